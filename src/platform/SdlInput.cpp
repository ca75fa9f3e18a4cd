#include "platform/SdlInput.h"

#include "platform/KeyNames.h"

namespace tc {

std::optional<ReplayEvent> gameEvent(const SDL_Event& e, long tick) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // A held key repeats its down event; the game hears one down per press.
            if (e.key.repeat) return std::nullopt;
            return ReplayEvent{e.type == SDL_KEYDOWN ? ReplayEvent::KeyDown : ReplayEvent::KeyUp, tick,
                               physicalKeyName(e.key.keysym.scancode)};
        case SDL_MOUSEMOTION:
            return ReplayEvent{ReplayEvent::Move, tick, {}, 0, double(e.motion.x), double(e.motion.y)};
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // SDL counts 1 left, 2 middle, 3 right, 4 and 5 the side buttons.
            const int button = int(e.button.button) - 1;
            if (button < 0 || button > 4) return std::nullopt;
            return ReplayEvent{e.type == SDL_MOUSEBUTTONDOWN ? ReplayEvent::Press : ReplayEvent::Release, tick, {},
                               button, double(e.button.x), double(e.button.y)};
        }
        default: return std::nullopt;
    }
}

}  // namespace tc
