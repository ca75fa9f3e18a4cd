// The look shared by every page of the pause panel: the game's colours (the sign panel's
// greys, the title's outlined white, the figure's green and the hook's brown) and the two
// ways a page draws on its layer, outlined text and plain boxes.
#pragma once

#include <string_view>

#include "render/Canvas.h"
#include "render/PageLayers.h"

namespace tc::panel {

// Every page is as wide as the pause panel, centred on the design surface.
constexpr double kWidth = 1900;
constexpr double kLeft = (kDesignWidth - kWidth) / 2;

inline constexpr Ink kEdge = "#33363f";
inline constexpr Ink kPaper = "#d8d8d8";
inline constexpr Ink kInk = "#33363f";      // text on the paper: 8.5:1
inline constexpr Ink kChosen = "#3f5a3f";   // the chosen row, the figure's green darkened: white on it 7.5:1
inline constexpr Ink kWaiting = "#8a5200";  // a row waiting for a key, the hook's brown darkened: white on it 6.4:1
inline constexpr Ink kAccent = "#A06000";   // a slider's filled steps

// The least size of a page's text, of the game's 80 px face: 14 px letters in the window's
// first 800 x 600 (80 x 0.56 x 800 / 2514 = 14.3).
constexpr double kLeastText = 0.56;

// A text's outline is the colour of what it lies on, so the letters stand out by their fill
// alone and nothing pale rims them.
// Outlined text as the game draws it, at `size` times the game's 80 px face.
inline void text(Canvas& c, double base, double size, std::string_view s, double x, double y, const Ink& outline,
                 const Ink& fill) {
    c.setScale(base * size);
    c.setStroke(outline);
    c.setLineWidth(8);
    c.strokeText(s, x / size, y / size);
    c.setFill(fill);
    c.fillText(s, x / size, y / size);
    c.setScale(base);
}

inline void rect(Canvas& c, double x, double y, double w, double h, const Ink& color) {
    c.setFill(color);
    c.fillRect(x, y, w, h);
}

}  // namespace tc::panel
