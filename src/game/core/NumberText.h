// How numbers become text in the game's overlays, saves and editor lines.
#pragma once

#include <string>

namespace tc {

// The shortest decimal text that reads back to the same double ("12", "-0.5", "29.11").
// Whole values carry no decimal point; NaN and the infinities read "NaN", "Infinity".
std::string shortestNumber(double v);

// The same digits as shortestNumber, always in plain decimal: no exponent, however small or
// large the value ("0.0000001", "1000000000000000000000"). NaN and the infinities as above.
std::string plainNumber(double v);

// Nearest integer, halves upward: 2.5 -> 3, -2.5 -> -2, -0.4 -> 0.
double roundHalfUp(double v);

}  // namespace tc
