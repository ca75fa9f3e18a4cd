#include "platform/KeyNames.h"

#include "session/KeyNames.h"

namespace tc {

// SDL's scancodes are the keyboard's USB usage numbers.
static_assert(SDL_SCANCODE_A == 4 && SDL_SCANCODE_1 == 30 && SDL_SCANCODE_F1 == 58 && SDL_SCANCODE_F13 == 104 &&
              SDL_SCANCODE_RETURN == 40 && SDL_SCANCODE_LCTRL == 224 && SDL_SCANCODE_AUDIOPLAY == 261);

std::string physicalKeyName(SDL_Scancode code) { return keyNameOfUsage(int(code)); }

}  // namespace tc
