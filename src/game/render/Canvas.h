// One drawing layer, as the game sees it: a bitmap of some size with a uniform scale, a
// current fill (colour or radial gradient), a stroke colour and a line width, and the few
// shapes the game draws. The state rules live here, once, for every backend: setting the
// size clears the layer and resets the state; a colour text that is not a colour and a line
// width that is not positive leave the previous value in force; negative radii draw nothing.
// Backends (the SDL window, the recording canvas of the tests) only render resolved shapes.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "render/Color.h"
#include "render/DesignSize.h"

namespace tc {

struct GradientStop {
    double offset;
    Color color;
};

// A gradient between two concentric circles around (cx, cy).
struct RadialGradient {
    double cx = 0, cy = 0, r0 = 0, r1 = 0;
    std::vector<GradientStop> stops;
};

using Paint = std::variant<Color, RadialGradient>;

// What is drawn in place of one of the game's key pictures when the player plays that key's
// action on another input: that input's own picture, or, when it has none, a cap of the
// picture's size with the input's name on it (round for a pad's button), or a pad's cross
// with one arm lit; none of them: nothing.
struct PictureStandIn {
    enum class Shape { Key, Button, Cross };
    std::string picture;
    std::string label;
    Shape shape = Shape::Key;
    int arm = 0;  // Cross: the arm lit, 0 up, 1 right, 2 down, 3 left
    bool operator==(const PictureStandIn&) const = default;
};
using PictureStandIns = std::map<std::string, PictureStandIn, std::less<>>;

class Canvas {
public:
    // The font every text is drawn in: an 80 px sans-serif face.
    static constexpr double kFontPx = 80;

    virtual ~Canvas() = default;

    int width() const { return width_; }
    int height() const { return height_; }
    // Sets the bitmap size, which clears the layer and resets scale, colours and line width.
    void setSize(int width, int height);

    double scale() const { return scale_; }
    void setScale(double s) { scale_ = s; }

    const Paint& fill() const { return fill_; }
    const Color& stroke() const { return stroke_; }
    double lineWidth() const { return lineWidth_; }

    // A colour text read now, for texts from outside the code (a test, a tool); the game's own
    // draw calls pass an Ink, read while compiling, or a colour worked out from numbers.
    void setFillStyle(std::string_view colorText);
    void setFillColor(const Color& c) { fill_ = c; }
    // An Ink with no colour leaves the current one in force.
    void setFill(const Ink& ink) {
        if (ink.color()) fill_ = *ink.color();
    }
    void setStroke(const Ink& ink) {
        if (ink.color()) stroke_ = *ink.color();
    }
    void setFillGradient(RadialGradient g) { fill_ = std::move(g); }
    void setStrokeStyle(std::string_view colorText);
    void setLineWidth(double w);

    // All coordinates are in the layer's units, before the scale.
    void fillRect(double x, double y, double w, double h);
    void fillDisc(double cx, double cy, double r);
    // The half of the disc above (upper) or below its centre line.
    void fillHalfDisc(double cx, double cy, double r, bool upper);
    // A straight segment with round caps in the stroke colour and current line width.
    void strokeSegment(double x1, double y1, double x2, double y2);
    // Text with its left baseline end at (x, y); the outline uses the current line width
    // with miter joins (limit 2).
    void strokeText(std::string_view text, double x, double y);
    void fillText(std::string_view text, double x, double y);
    // A picture of the asset store, at its natural size or scaled to w x h. A picture that
    // is not available draws nothing.
    void drawImage(std::string_view path, double x, double y);
    void drawImage(std::string_view path, double x, double y, double w, double h);
    // Pictures drawn from now on in place of others, by path (none: every picture as itself).
    // Setting the size keeps them.
    void setStandIns(PictureStandIns standIns) { standIns_ = std::move(standIns); }
    // The natural size of a picture drawn as a cap, as the key pictures are.
    static constexpr double kKeyPictureSize = 100;

protected:
    virtual void onResize(int width, int height) = 0;
    virtual void renderRect(double x, double y, double w, double h, const Paint& paint) = 0;
    virtual void renderDisc(double cx, double cy, double r, const Color& c) = 0;
    virtual void renderHalfDisc(double cx, double cy, double r, bool upper, const Color& c) = 0;
    virtual void renderSegment(double x1, double y1, double x2, double y2, double width, const Color& c) = 0;
    virtual void renderText(std::string_view text, double x, double y, const Color& c, double outlineWidth,
                            bool outline) = 0;
    // w and h are negative for the picture's natural size.
    virtual void renderImage(std::string_view path, double x, double y, double w, double h) = 0;

private:
    const Color* solidFill() const { return std::get_if<Color>(&fill_); }
    // Draws what stands in for `path`, when something does; w and h negative: natural size.
    bool drewStandIn(std::string_view path, double x, double y, double w, double h);

    PictureStandIns standIns_;

    int width_ = int(kDesignWidth);
    int height_ = int(kDesignHeight);
    double scale_ = 1;
    Paint fill_ = Color{0, 0, 0, 1};
    Color stroke_{0, 0, 0, 1};
    double lineWidth_ = 1;
};

}  // namespace tc
