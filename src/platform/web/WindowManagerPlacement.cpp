// In the page the window is the canvas: it is where the page puts it.
#include "platform/WindowPlacement.h"

namespace tc {

void letWindowManagerPlace(SDL_Window*) {}

}  // namespace tc
