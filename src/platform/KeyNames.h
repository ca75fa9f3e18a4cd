// The game's name of the key an SDL key event reports, by its place on the keyboard (see
// session/KeyNames.h: SDL's scancodes are the keyboard's USB usage numbers).
#pragma once

#include <SDL_scancode.h>

#include <string>

namespace tc {

// The physical key name of a scancode, such as "KeyA", "Digit1", "ShiftLeft" or "F5".
// A key without a name of its own answers "Unidentified": the game still hears it (and
// writes its "Unexpected key code" line) but no known key matches it.
std::string physicalKeyName(SDL_Scancode code);

}  // namespace tc
