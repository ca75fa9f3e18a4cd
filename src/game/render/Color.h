// Colours as values. The game's code writes its colours as text ("#33363f",
// "rgba(0, 0, 0, .2)", "white"), and that text is read while compiling (an Ink): a draw call
// never reads a colour text. Texts that come from outside (a level file) are read once, where
// they are read, by parseColor.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "core/Trim.h"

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
// A colour whose channels are worked out while playing (a fade's opacity), as the text
// "rgba(r, g, b, a)" with each number written out would read: nothing when one is not
// finite (such a number's text is no colour number).
std::optional<Color> fadedColor(double r, double g, double b, double a);

namespace colortext {

// The reading of a colour text while compiling, with the same rules as parseColor; a text
// that is not a colour does not compile (the throw is not a constant expression).
consteval int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    throw "not a hex digit";
}

// Digits with an optional point and sign; m / 10^k of two exact doubles is the double nearest
// the decimal, as strtod reads it.
consteval double number(std::string_view s) {
    s = trim(s);
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) throw "not a number";
    double mantissa = 0, scale = 1;
    int digits = 0;
    bool point = false;
    for (char c : s) {
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9') throw "not a colour number";
        mantissa = mantissa * 10 + (c - '0');
        if (point) scale *= 10;
        if (++digits > 15) throw "too many digits";
    }
    if (digits == 0) throw "not a number";
    const double v = mantissa / scale;
    return negative ? -v : v;
}

// Nearest whole number, halves upward, clamped to 0..255.
consteval double channel(double v) {
    double whole = double(static_cast<long long>(v));
    if (whole > v) whole -= 1;
    if (v - whole >= 0.5) whole += 1;
    return whole < 0 ? 0 : whole > 255 ? 255 : whole;
}

consteval Color read(std::string_view text) {
    std::string_view s = trim(text);
    if (s.empty()) throw "not a colour";
    if (s.front() == '#') {
        s.remove_prefix(1);
        if (s.size() == 3)
            return Color{hexDigit(s[0]) * 17.0, hexDigit(s[1]) * 17.0, hexDigit(s[2]) * 17.0, 1};
        if (s.size() == 6)
            return Color{hexDigit(s[0]) * 16.0 + hexDigit(s[1]), hexDigit(s[2]) * 16.0 + hexDigit(s[3]),
                         hexDigit(s[4]) * 16.0 + hexDigit(s[5]), 1};
        throw "not a colour";
    }
    if (const auto open = s.find('('); open != std::string_view::npos) {
        const std::string_view name = trim(s.substr(0, open));
        if ((name != "rgb" && name != "rgba") || s.back() != ')') throw "not a colour";
        std::string_view args = s.substr(open + 1, s.size() - open - 2);
        std::array<double, 4> v{0, 0, 0, 1};
        std::size_t count = 0;
        while (true) {
            if (count == 4) throw "too many numbers";
            const auto comma = args.find(',');
            v[count++] = number(args.substr(0, comma));
            if (comma == std::string_view::npos) break;
            args.remove_prefix(comma + 1);
        }
        if (count != 3 && count != 4) throw "not a colour";
        return Color{channel(v[0]), channel(v[1]), channel(v[2]), v[3] < 0 ? 0 : v[3] > 1 ? 1 : v[3]};
    }
    if (s == "transparent") return Color{0, 0, 0, 0};
    struct Named {
        std::string_view name;
        unsigned rgb;
    };
    constexpr Named kNames[] = {
        {"black", 0x000000}, {"white", 0xffffff}, {"red", 0xff0000},       {"green", 0x008000},
        {"lime", 0x00ff00},  {"blue", 0x0000ff},  {"yellow", 0xffff00},    {"cyan", 0x00ffff},
        {"aqua", 0x00ffff},  {"magenta", 0xff00ff}, {"fuchsia", 0xff00ff}, {"gray", 0x808080},
        {"grey", 0x808080},  {"silver", 0xc0c0c0}, {"maroon", 0x800000},   {"navy", 0x000080},
        {"olive", 0x808000}, {"purple", 0x800080}, {"teal", 0x008080},     {"orange", 0xffa500},
    };
    for (const Named& n : kNames)
        if (n.name == s)
            return Color{double((n.rgb >> 16) & 0xff), double((n.rgb >> 8) & 0xff), double(n.rgb & 0xff), 1};
    throw "not a colour";
}

}  // namespace colortext

// What a draw call paints with: a colour, or none (a colour worked out from numbers that are
// not all numbers), which leaves the layer's current colour in force. A text in the code
// ("#33363f") becomes one while compiling.
class Ink {
public:
    consteval Ink(const char* text) : color_(colortext::read(text)) {}
    constexpr Ink(const Color& c) : color_(c) {}
    constexpr Ink(const std::optional<Color>& c) : color_(c) {}

    constexpr const std::optional<Color>& color() const { return color_; }
    constexpr bool operator==(const Ink&) const = default;

private:
    std::optional<Color> color_;
};

}  // namespace tc
