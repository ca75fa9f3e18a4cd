#include "platform/WindowPlacement.h"

namespace tc {

// Windows places a window SDL makes at an undefined position as it places any new window.
void letWindowManagerPlace(SDL_Window*) {}

}  // namespace tc
