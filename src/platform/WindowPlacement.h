// Where the window first appears, and how large it may grow. SDL asks for a place of its own choosing (the middle of the
// screen) and, on X11, marks it as chosen by the user, which window managers obey; the
// window manager is the one that should choose.
#pragma once

#include <SDL.h>

namespace tc {

// Called on a window that is not shown yet: takes back the position request SDL made, so the
// window manager places the window when it is shown. Does nothing outside X11, or when the X
// library cannot be reached.
void letWindowManagerPlace(SDL_Window* window);

// A frame is drawn at the window's size, so the window stays within the largest frame the
// game draws in the memory an ordinary machine has (kLargestWindowSide on a side): its maximum
// size tells a window manager, and a window made larger all the same (with no window manager
// to keep it) is brought back before anything is drawn at that size. Called once the window is
// made and whenever its size changes; a fullscreen window is the display's size.
void keepWithinLargestFrame(SDL_Window* window);

}  // namespace tc
