/*
 * Reads a payload slot as a flag or a number, and fills a rectangle shifted by the camera offset
 * unless it is hidden.
 */
#include "world/Hitbox.h"

#include <cmath>
#include <cstdlib>

#include "render/Canvas.h"

namespace tc {

bool Payload::isSet() const {
    if (kind_ == Kind::Text) return true;  // any text, even an empty one, is set
    return number_ != 0;
}

double Payload::number() const {
    if (kind_ != Kind::Text) return number_;
    char* end = nullptr;
    double v = std::strtod(text_.c_str(), &end);
    // The text must be numeric to its end: "12" gives 12, while "12px" stops at the p and gives
    // NaN, as the empty text does.
    return (text_.empty() || *end != '\0') ? std::nan("") : v;
}

void Hitbox::draw(Canvas& layer, double cameraX, double cameraY) const {
    if (hidden) return;
    layer.fillRect(cameraX + x, cameraY + y, width, height);
}

void Hitbox::draw(Canvas& layer, double cameraX, double cameraY, const Ink& color) const {
    if (hidden) return;
    layer.setFill(color);
    layer.fillRect(cameraX + x, cameraY + y, width, height);
}

void Hitbox::draw(Canvas& layer, double cameraX, double cameraY, const std::optional<Color>& color) const {
    if (hidden) return;
    if (color) layer.setFillColor(*color);
    layer.fillRect(cameraX + x, cameraY + y, width, height);
}

}  // namespace tc
