// Keys are known to the game by where they sit on the keyboard, not by the letter the
// layout prints on them: "KeyW" is the key right of Q on any layout. SDL's scancodes mean
// the same thing, so this is a straight table from scancode to the game's key name.
#pragma once

#include <SDL_scancode.h>

#include <string>

namespace tc {

// The physical key name of a scancode, such as "KeyA", "Digit1", "ShiftLeft" or "F5".
// A key without a name of its own answers "Unidentified": the game still hears it (and
// writes its "Unexpected key code" line) but no known key matches it.
std::string physicalKeyName(SDL_Scancode code);

}  // namespace tc
