// The one rectangle record of the game: ground, lava, checkpoints, teleports, power-ups,
// doors, scenery bars, body parts and the editor's rectangles are all Hitboxes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "render/Color.h"

namespace tc {

class Canvas;

// A payload slot holds a number, a text or a truth value; its meaning depends on the layer.
class Payload {
public:
    enum class Kind { Number, Truth, Text };

    Payload(double v = 0) : number_(v) {}
    Payload(int v) : number_(double(v)) {}
    Payload(bool v) : kind_(Kind::Truth), number_(v ? 1 : 0) {}
    Payload(std::string v) : kind_(Kind::Text), text_(std::move(v)) {}
    Payload(const char* v) : kind_(Kind::Text), text_(v) {}

    Kind kind() const { return kind_; }
    // Set means anything but 0 or false.
    bool isSet() const;
    // The slot as a number: a truth value reads 1 or 0, a text its numeric value or NaN.
    double number() const;
    // The slot as a text ("" for numbers and truth values).
    std::string text() const { return kind_ == Kind::Text ? text_ : std::string(); }
    bool truth() const { return kind_ == Kind::Truth && number_ != 0; }
    bool operator==(const Payload&) const = default;

private:
    Kind kind_ = Kind::Number;
    double number_ = 0;
    std::string text_;
};

class Hitbox {
public:
    Hitbox() = default;
    Hitbox(double x, double y, double width = 0, double height = 0, bool hidden = false,
           Payload extraInfoI = 0.0, Payload extraInfoII = 0.0, Payload extraInfoIII = 1.0,
           Payload extraInfoIIII = 1.0)
        : x(x), y(y), width(width), height(height), hidden(hidden), extraInfoI(std::move(extraInfoI)),
          extraInfoII(std::move(extraInfoII)), extraInfoIII(std::move(extraInfoIII)),
          extraInfoIIII(std::move(extraInfoIIII)) {}

    // Fills the rectangle at (cameraX + x, cameraY + y) on the given layer, in `color`, or in
    // the layer's current fill colour when no colour is given. A hidden rectangle draws nothing.
    void draw(Canvas& layer, double cameraX, double cameraY) const;
    void draw(Canvas& layer, double cameraX, double cameraY, const Ink& color) const;
    // The same with the colour already read: nothing keeps the layer's current fill, as a
    // text that is not a colour does.
    void draw(Canvas& layer, double cameraX, double cameraY, const std::optional<Color>& color) const;
    template <class Camera>
    void nDraw(Canvas& layer, const Camera& camera, const Ink& color) const {
        draw(layer, camera.x, camera.y, color);
    }
    template <class Camera>
    void nDraw(Canvas& layer, const Camera& camera) const {
        draw(layer, camera.x, camera.y);
    }

    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    bool hidden = false;
    Payload extraInfoI = 0.0;
    Payload extraInfoII = 0.0;
    Payload extraInfoIII = 1.0;
    Payload extraInfoIIII = 1.0;

    bool operator==(const Hitbox&) const = default;
};

}  // namespace tc
