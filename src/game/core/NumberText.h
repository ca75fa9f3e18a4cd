// How numbers become text in the game's overlays, saves and editor lines.
#pragma once

#include <string>

namespace tc {

// The shortest decimal text that reads back to the same double ("12", "-0.5", "29.11").
// Whole values carry no decimal point; NaN and the infinities read "NaN", "Infinity".
std::string shortestNumber(double v);

// Nearest integer, halves upward: 2.5 -> 3, -2.5 -> -2, -0.4 -> 0.
double roundHalfUp(double v);

}  // namespace tc
