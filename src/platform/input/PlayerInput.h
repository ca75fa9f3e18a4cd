// Everything the player plays with, as the window sees it: the keyboard and the mouse through
// the bindings, and the gamepads. The window hands each of its events here and gets back the
// game's own events, to deliver and to record.
#pragma once

#include <SDL_events.h>

#include <vector>

#include "platform/input/Gamepads.h"
#include "platform/input/InputRouter.h"
#include "runmode/Replay.h"

namespace tc {

class GameView;

// Where the pad's aim puts the pointer, in window pixels: the figure's place on screen plus
// the stick's direction times the first hook's reach, so any hook fired flies that way.
struct PointerPlace {
    double x = 0, y = 0;
};
PointerPlace padPointer(const GameView& game, const Aim& aim);

class PlayerInput {
public:
    explicit PlayerInput(Bindings bindings = Bindings::defaults()) : router_(std::move(bindings)) {}

    // The game's events for one window event stamped `tick`: keys, mouse buttons and moves,
    // and controller events (a pad plugged in or out, its buttons and sticks).
    std::vector<ReplayEvent> fromWindow(const SDL_Event& e, long tick);
    // While a pad's right stick is pushed the pointer follows the figure; call once before
    // every tick. Nothing when the pointer is already there or no stick is pushed.
    std::vector<ReplayEvent> followAim(const GameView& game, long tick);
    // Whether a pad's start button asked for the pause since the last call.
    bool takePauseRequest();
    // What the game hears of one pad event (the window hands the pause panel its own).
    std::vector<ReplayEvent> fromPad(const PadEvent& e, long tick);
    // Whether the event lets go of a key or mouse button that holds something in the game.
    bool releasesHeld(const SDL_Event& e) const;

    InputRouter& router() { return router_; }
    Gamepads& pads() { return pads_; }

private:

    InputRouter router_;
    Gamepads pads_;
    bool pauseRequested_ = false;
};

}  // namespace tc
