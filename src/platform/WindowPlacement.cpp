/*
 * Caps a window's size by setting a maximum, then shrinking a windowed one already past it.
 */
#include "platform/WindowPlacement.h"

#include <algorithm>

#include "runmode/Replay.h"

namespace tc {

void keepWithinLargestFrame(SDL_Window* window) {
    SDL_SetWindowMaximumSize(window, kLargestWindowSide, kLargestWindowSide);
    if (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) return;
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    // Each side is cut separately, so a window that is only too wide keeps its height.
    if (w > kLargestWindowSide || h > kLargestWindowSide)
        SDL_SetWindowSize(window, std::min(w, kLargestWindowSide), std::min(h, kLargestWindowSide));
}

}  // namespace tc
