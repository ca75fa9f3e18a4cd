#include "platform/input/KeyLabels.h"

#include <SDL_keyboard.h>

#include "platform/KeyNames.h"
#include "session/panel/ControlsPage.h"

namespace tc {

std::string layoutInputLabel(std::string_view input) {
    // The arrows and the mouse read better in words than as SDL's names.
    if (input.substr(0, 5) == "Arrow" || input.substr(0, 5) == "Mouse") return inputLabel(input);
    for (int s = 0; s < SDL_NUM_SCANCODES; ++s) {
        if (physicalKeyName(SDL_Scancode(s)) != input) continue;
        const char* name = SDL_GetKeyName(SDL_GetKeyFromScancode(SDL_Scancode(s)));
        if (name && *name) return name;
        break;
    }
    return inputLabel(input);
}

}  // namespace tc
