#include "world/Hitbox.h"

#include <cmath>
#include <cstdlib>

#include "render/Canvas.h"

namespace tc {

bool Payload::isSet() const {
    if (auto d = std::get_if<double>(&value_)) return *d != 0;
    if (auto b = std::get_if<bool>(&value_)) return *b;
    return true;  // any text, even an empty one, is set
}

double Payload::number() const {
    if (auto d = std::get_if<double>(&value_)) return *d;
    if (auto b = std::get_if<bool>(&value_)) return *b ? 1 : 0;
    const auto& s = std::get<std::string>(value_);
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    return (s.empty() || *end != '\0') ? std::nan("") : v;
}

std::string Payload::text() const {
    if (auto s = std::get_if<std::string>(&value_)) return *s;
    return "";
}

void Hitbox::draw(Canvas& layer, double cameraX, double cameraY) const {
    if (hidden) return;
    layer.fillRect(cameraX + x, cameraY + y, width, height);
}

void Hitbox::draw(Canvas& layer, double cameraX, double cameraY, std::string_view color) const {
    if (hidden) return;
    layer.setFillStyle(color);
    layer.fillRect(cameraX + x, cameraY + y, width, height);
}

}  // namespace tc
