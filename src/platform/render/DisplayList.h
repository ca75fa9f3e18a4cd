// What one layer was asked to draw during a tick, resolved to the layer's bitmap pixels.
// The game draws the title menu and the debug boxes onto game_screen after it has drawn the
// orbs, the vignette and the sign panel, so the window cannot draw in call order: each layer
// keeps its own list, and the compositor replays the lists bottom layer first.
#pragma once

#include <string>
#include <vector>

#include "render/Canvas.h"

namespace tc {

struct RenderOp {
    enum Kind { Rect, GradientRect, Disc, UpperHalfDisc, LowerHalfDisc, Segment, Text, Image } kind = Rect;
    // Rect, GradientRect, Image: the box. Disc: centre (x, y), radius w. Segment: (x, y) to (w, h).
    double x = 0, y = 0, w = 0, h = 0;
    double size = 0;     // Segment: line width; Text: font size; all in pixels
    double outline = 0;  // Text: the outline's stroke width in pixels, 0 for the fill
    Color color;         // straight (not premultiplied) colour; 0..255 channels, 0..1 opacity
    RadialGradient gradient;  // GradientRect only, in pixels
    std::string text;         // Text: the text; Image: the picture's store key
    double imageScale = 1;    // Image at its natural size: pixels per picture pixel

    // The pixel box the op can touch (a little generous for round and anti-aliased edges).
    void bounds(double& x0, double& y0, double& x1, double& y1) const;
    // True when the op cannot reach the w x h bitmap at all.
    bool outside(double width, double height) const;
    // A solid rectangle covering the whole w x h bitmap.
    bool coversAll(double width, double height) const;
};

// A Canvas that records its resolved shapes instead of drawing them.
class LayerCanvas : public Canvas {
public:
    std::vector<RenderOp> ops;

protected:
    void onResize(int width, int height) override;
    void renderRect(double x, double y, double w, double h, const Paint& paint) override;
    void renderDisc(double cx, double cy, double r, const Color& c) override;
    void renderHalfDisc(double cx, double cy, double r, bool upper, const Color& c) override;
    void renderSegment(double x1, double y1, double x2, double y2, double width, const Color& c) override;
    void renderText(std::string_view text, double x, double y, const Color& c, double outlineWidth,
                    bool outline) override;
    void renderImage(std::string_view path, double x, double y, double w, double h) override;

private:
    void push(RenderOp op);
};

// A colour change that a translucent full-layer veil makes to everything below it:
// c' = c * m + k per channel. Veils in a row compose into one tint.
struct Tint {
    double m = 1;
    double k[3] = {0, 0, 0};
    Color apply(const Color& c) const;
    bool identity() const { return m == 1 && k[0] == 0 && k[1] == 0 && k[2] == 0; }
};

// How to replay a layer's list: ops before `first` are hidden under an opaque full-layer
// fill and are skipped; `folded` veils are not drawn but tinted into the ops below them.
// Folding a veil is exact when everything under it is opaque (the scenery's veils lie on the
// background fill) and every op below can take a tint (solid shapes and text, not pictures
// or gradients).
struct ReplayPlan {
    std::size_t first = 0;
    std::vector<char> folded;
    std::vector<Tint> tint;
};
ReplayPlan planReplay(const std::vector<const RenderOp*>& ops, double width, double height);

}  // namespace tc
