// How readable a drawn text is: the contrast ratio between its fill and what lies under it
// (every box drawn before it at its place, composited over a given ground), and between its
// fill and its outline, as a page of recorded drawing shows them.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <variant>
#include <vector>

#include "render/Canvas.h"
#include "runmode/RecordingCanvas.h"

namespace tc::test {

inline double relativeLuminance(const Color& c) {
    auto lin = [](double v) {
        v /= 255;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}

inline double contrastRatio(const Color& a, const Color& b) {
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

inline Color over(const Color& top, const Color& under) {
    const double a = top.a;
    return Color{top.r * a + under.r * (1 - a), top.g * a + under.g * (1 - a), top.b * a + under.b * (1 - a), 1};
}

struct TextReading {
    std::string text;
    double againstGround = 0;   // fill against what lies under the text
    double againstOutline = 0;  // fill against its own outline (0 without one)
};

// Every filled text of `ops`, read over `ground`. The place a text is read at is a little
// right of its left end and a third of the face's height above its baseline, in pixels.
inline std::vector<TextReading> readTexts(const std::vector<DrawOp>& ops, const Color& ground) {
    std::vector<TextReading> out;
    for (std::size_t i = 0; i < ops.size(); ++i) {
        const DrawOp& t = ops[i];
        if (t.kind != DrawOp::FillText) continue;
        const Color* fill = std::get_if<Color>(&t.paint);
        if (!fill || fill->a <= 0) continue;
        const double px = t.x * t.scale + 2, py = (t.y - Canvas::kFontPx / 3) * t.scale;
        Color under = ground;
        const Color* outline = nullptr;
        for (std::size_t j = 0; j < i; ++j) {
            const DrawOp& r = ops[j];
            if (r.kind == DrawOp::Resize) under = ground;
            if (r.kind == DrawOp::StrokeText && r.text == t.text && r.x * r.scale == t.x * t.scale &&
                r.y * r.scale == t.y * t.scale)
                outline = std::get_if<Color>(&r.paint);
            if (r.kind != DrawOp::Rect) continue;
            const Color* c = std::get_if<Color>(&r.paint);
            const double x0 = r.x * r.scale, y0 = r.y * r.scale, x1 = (r.x + r.w) * r.scale, y1 = (r.y + r.h) * r.scale;
            if (c && px >= std::min(x0, x1) && px < std::max(x0, x1) && py >= std::min(y0, y1) &&
                py < std::max(y0, y1))
                under = over(*c, under);
        }
        const Color seen = over(*fill, under);
        out.push_back({t.text, contrastRatio(seen, under), outline ? contrastRatio(seen, over(*outline, under)) : 0});
    }
    return out;
}

}  // namespace tc::test
