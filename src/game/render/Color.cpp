#include "render/Color.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

#include "core/Trim.h"

namespace tc {
namespace {

struct Named {
    std::string_view name;
    unsigned rgb;
};

// The names a level designer is likely to type; the game itself uses white and black.
constexpr std::array<Named, 20> kNames{{
    {"black", 0x000000}, {"white", 0xffffff}, {"red", 0xff0000},     {"green", 0x008000},
    {"lime", 0x00ff00},  {"blue", 0x0000ff},  {"yellow", 0xffff00},  {"cyan", 0x00ffff},
    {"aqua", 0x00ffff},  {"magenta", 0xff00ff}, {"fuchsia", 0xff00ff}, {"gray", 0x808080},
    {"grey", 0x808080},  {"silver", 0xc0c0c0}, {"maroon", 0x800000}, {"navy", 0x000080},
    {"olive", 0x808000}, {"purple", 0x800080}, {"teal", 0x008080},   {"orange", 0xffa500},
}};

// Nearest whole number, halves upward. Adding 0.5 before the floor would round the largest
// double below one half up to 1, so the fraction is compared instead.
double clampChannel(double v) {
    double whole = std::floor(v);
    if (v - whole >= 0.5) whole += 1;
    return std::clamp(whole, 0.0, 255.0);
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<Color> parseHex(std::string_view h) {
    if (h.size() != 3 && h.size() != 6) return std::nullopt;
    int v[6];
    for (std::size_t i = 0; i < h.size(); ++i)
        if ((v[i] = hexDigit(h[i])) < 0) return std::nullopt;
    if (h.size() == 3) return Color{v[0] * 17.0, v[1] * 17.0, v[2] * 17.0, 1};
    return Color{v[0] * 16.0 + v[1], v[2] * 16.0 + v[3], v[4] * 16.0 + v[5], 1};
}

// One number of a functional colour: optional sign, digits with an optional point (".3"),
// optional exponent. The whole argument must be the number, blanks aside.
std::optional<double> parseNumber(std::string_view s) {
    s = trim(s);
    if (s.empty()) return std::nullopt;
    std::string buf(s);
    // strtod would also take "inf", "nan" and hexadecimal: not colour numbers.
    for (char c : buf)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' ||
              c == 'e' || c == 'E'))
            return std::nullopt;
    char* end = nullptr;
    double v = std::strtod(buf.c_str(), &end);
    if (end != buf.c_str() + buf.size()) return std::nullopt;
    return v;
}

std::optional<Color> parseFunctional(std::string_view name, std::string_view args) {
    std::array<double, 4> v{0, 0, 0, 1};
    std::size_t count = 0;
    while (true) {
        auto comma = args.find(',');
        auto piece = args.substr(0, comma);
        if (count == 4) return std::nullopt;
        auto n = parseNumber(piece);
        if (!n) return std::nullopt;
        v[count++] = *n;
        if (comma == std::string_view::npos) break;
        args.remove_prefix(comma + 1);
    }
    // rgb() and rgba() both take three or four numbers, as browsers do.
    if (count != 3 && count != 4) return std::nullopt;
    (void)name;
    return colorFromChannels(v[0], v[1], v[2], v[3]);
}

}  // namespace

std::optional<Color> colorFromChannels(double r, double g, double b, double a) {
    if (std::isnan(r) || std::isnan(g) || std::isnan(b) || std::isnan(a)) return std::nullopt;
    return Color{clampChannel(r), clampChannel(g), clampChannel(b), std::clamp(a, 0.0, 1.0)};
}

std::optional<Color> fadedColor(double r, double g, double b, double a) {
    if (!std::isfinite(r) || !std::isfinite(g) || !std::isfinite(b) || !std::isfinite(a)) return std::nullopt;
    return colorFromChannels(r, g, b, a);
}

std::optional<Color> parseColor(std::string_view text) {
    auto s = trim(text);
    if (s.empty()) return std::nullopt;
    if (s.front() == '#') return parseHex(s.substr(1));
    auto open = s.find('(');
    if (open != std::string_view::npos) {
        if (s.back() != ')') return std::nullopt;
        auto name = lower(trim(s.substr(0, open)));
        if (name != "rgb" && name != "rgba") return std::nullopt;
        return parseFunctional(name, s.substr(open + 1, s.size() - open - 2));
    }
    auto name = lower(s);
    if (name == "transparent") return Color{0, 0, 0, 0};
    for (const auto& n : kNames)
        if (n.name == name)
            return Color{double((n.rgb >> 16) & 0xff), double((n.rgb >> 8) & 0xff), double(n.rgb & 0xff), 1};
    return std::nullopt;
}

}  // namespace tc
