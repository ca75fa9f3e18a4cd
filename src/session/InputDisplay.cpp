#include "session/InputDisplay.h"

#include "render/Canvas.h"
#include "render/DesignSize.h"

namespace tc {
namespace {

struct Shown {
    unsigned bit;
    const char* label;
    int column, row;
};
constexpr Shown kShown[] = {
    {inputs::kJump, "Jump", 1, 0},  {inputs::kHook, "Hook", 0, 0},
    {inputs::kHookII, "Hook II", 2, 0}, {inputs::kLeft, "Left", 0, 1},
    {inputs::kFall, "Fall", 1, 1},  {inputs::kRight, "Right", 2, 1},
};

constexpr double kBoxW = 230, kBoxH = 100, kGap = 10, kPad = 20, kHead = 90;
// The least size of its letters: 14 px at the window's first 800 px.
constexpr double kSize = 0.56;

}  // namespace

void drawInputDisplay(Canvas& c, unsigned held, const std::string& who, double left, double bottom) {
    const double zoomed = c.scale();
    const double base = double(c.width()) / kDesignWidth;
    const double top = bottom - kInputDisplayHeight;
    c.setScale(base);
    // An opaque plate: what lies behind never changes how the letters read.
    c.setFillStyle("rgb(16, 16, 20)");
    c.fillRect(left, top, kInputDisplayWidth, kInputDisplayHeight);
    auto write = [&](const std::string& text, double x, double y, const char* colour) {
        c.setScale(base * kSize);
        c.setFillStyle(colour);
        c.fillText(text, x / kSize, y / kSize);
        c.setScale(base);
    };
    write(who, left + kPad, top + 65, "rgb(235, 235, 235)");  // 15:1 on the plate
    for (const Shown& s : kShown) {
        const double x = left + kPad + s.column * (kBoxW + kGap), y = top + kHead + s.row * (kBoxH + kGap);
        const bool on = (held & s.bit) != 0;
        // Held: a white box, black letters (21:1); free: a grey rim, light grey letters (8:1).
        c.setFillStyle(on ? "rgb(255, 255, 255)" : "rgb(110, 110, 118)");
        c.fillRect(x, y, kBoxW, kBoxH);
        if (!on) {
            c.setFillStyle("rgb(16, 16, 20)");
            c.fillRect(x + 5, y + 5, kBoxW - 10, kBoxH - 10);
        }
        write(s.label, x + 20, y + 66, on ? "rgb(0, 0, 0)" : "rgb(170, 170, 176)");
    }
    c.setScale(zoomed);
}

}  // namespace tc
