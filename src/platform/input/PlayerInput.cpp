/*
 * Joins the gamepads and the router: a window event is offered to the pads first, and what they
 * make of it, or else the keyboard or mouse event read from it, goes through the router. The aim
 * is not driven by events; followAim() polls it and places the pointer from the current game
 * state.
 */
#include "platform/input/PlayerInput.h"

#include <cmath>

#include "GameView.h"
#include "platform/KeyNames.h"
#include "platform/SdlInput.h"
#include "render/PageLayers.h"

namespace tc {

PointerPlace padPointer(const GameView& game, const Aim& aim) {
    // The hooks aim from the figure's place in the layer's design pixels.
    const CameraView camera = game.camera();
    const PlayerView player = game.player();
    const double figureX = camera.x - player.x;
    const double figureY = camera.y - player.y;
    const double maxLength = game.hook().maxLength;
    // An endless hook would put the pointer at infinity, so a finite reach takes its place.
    const double reach = std::isfinite(maxLength) ? maxLength : 2000;
    const Rect r = game.layerRect();
    // Scales design pixels to the layer's rectangle: with left 10 and twice the design width,
    // design x 300 lands at 610.
    return PointerPlace{r.left + (figureX + aim.x * reach) * r.width / kDesignWidth,
                        r.top + (figureY + aim.y * reach) * r.height / kDesignHeight};
}

std::vector<ReplayEvent> PlayerInput::fromWindow(const SDL_Event& e, long tick) {
    std::vector<PadEvent> padEvents;
    if (pads_.handle(e, padEvents)) {
        std::vector<ReplayEvent> out;
        for (const auto& p : padEvents)
            for (auto& ev : fromPad(p, tick)) out.push_back(std::move(ev));
        return out;
    }
    auto raw = gameEvent(e, tick);
    if (!raw) return {};
    return router_.fromWindow(*raw);
}

std::vector<ReplayEvent> PlayerInput::fromPad(const PadEvent& e, long tick) {
    switch (e.kind) {
        case PadEvent::Down: return router_.padDown(e.pad, e.input, tick);
        case PadEvent::Up: return router_.padUp(e.pad, e.input, tick);
        case PadEvent::Gone: return router_.padGone(e.pad, tick);
        // Sends the game nothing; the flag stays up until takePauseRequest(), so several presses
        // before that count as one.
        case PadEvent::Pause: pauseRequested_ = true; return {};
    }
    return {};
}

std::vector<ReplayEvent> PlayerInput::followAim(const GameView& game, long tick) {
    const auto aim = pads_.aim();
    if (!aim) return {};
    const PointerPlace p = padPointer(game, *aim);
    return router_.pointerTo(p.x, p.y, tick);
}

// Ask before fromWindow() gets the same event, since the release erases the source. The names must
// match those built in InputRouter::fromWindow().
bool PlayerInput::releasesHeld(const SDL_Event& e) const {
    if (e.type == SDL_KEYUP) return router_.holdsSource("key:" + physicalKeyName(e.key.keysym.scancode));
    // SDL counts buttons from 1, the sources from 0: the left button is Mouse0.
    if (e.type == SDL_MOUSEBUTTONUP) return router_.holdsSource("mouse:Mouse" + std::to_string(int(e.button.button) - 1));
    return false;
}

bool PlayerInput::takePauseRequest() {
    const bool asked = pauseRequested_;
    pauseRequested_ = false;
    return asked;
}

}  // namespace tc
