// Colour texts as the game writes them: names, "#rgb", "#rrggbb", rgb(...) and rgba(...).
#pragma once

#include <optional>
#include <string_view>

namespace tc {

// r, g, b are whole numbers in 0..255; a is in 0..1.
struct Color {
    double r = 0, g = 0, b = 0, a = 1;
    bool operator==(const Color&) const = default;
};

// Reads a colour text. Channels are rounded to the nearest whole number and clamped to
// 0..255, the opacity clamped to 0..1. Answers nothing for a text that is not a colour.
std::optional<Color> parseColor(std::string_view text);

// A colour from numeric channels, rounded and clamped like a parsed rgba() text;
// nothing when a channel is not a number.
std::optional<Color> colorFromChannels(double r, double g, double b, double a = 1);

}  // namespace tc
