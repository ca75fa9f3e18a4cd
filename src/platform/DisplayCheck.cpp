/*
 * Judges the display by the name of SDL's running video driver, and an explicit choice in the
 * environment overrules that.
 */
#include "platform/DisplayCheck.h"

#include <SDL.h>

#include <string_view>

namespace tc {

std::optional<std::string> noDisplayReason() {
    const char* current = SDL_GetCurrentVideoDriver();
    // A null name (SDL video not started) matches neither driver below, so no reason is returned.
    const std::string_view driver = current ? current : "";
    if (driver != "offscreen" && driver != "dummy") return std::nullopt;
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (asked && *asked) return std::nullopt;  // chosen on purpose (tests, recordings)
    return "no display was found (DISPLAY and WAYLAND_DISPLAY name none that can be opened; SDL offered only its \"" +
           std::string(driver) + "\" video driver, which shows nothing)";
}

}  // namespace tc
