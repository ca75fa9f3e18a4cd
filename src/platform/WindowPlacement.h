// Where the window first appears. SDL asks for a place of its own choosing (the middle of the
// screen) and, on X11, marks it as chosen by the user, which window managers obey; the
// window manager is the one that should choose.
#pragma once

#include <SDL.h>

namespace tc {

// Called on a window that is not shown yet: takes back the position request SDL made, so the
// window manager places the window when it is shown. Does nothing outside X11, or when the X
// library cannot be reached.
void letWindowManagerPlace(SDL_Window* window);

}  // namespace tc
