// How an input event reaches the game, the same in both run modes: the window hands it what
// its input router made of SDL's events (and --record writes it), a headless run what the
// replay says. Keys go by name; a button goes down and up where the pointer last moved to,
// and the primary button going up is also a click; a pointer move is a move. Replay lines for
// buttons carry no position, so the window's buttons land where its replay will put them.
#pragma once

#include "input/WindowEvents.h"
#include "runmode/Replay.h"

namespace tc {

class EventDelivery {
public:
    explicit EventDelivery(const WindowEvents& game) : game_(game) {}

    // Hands one event to the game's window handlers. The window's size (a `size` line) is not
    // the game's to hear: the driver sets it on its host.
    void deliver(const ReplayEvent& e);

private:
    const WindowEvents& game_;
    double x_ = 0, y_ = 0;  // where the pointer last moved to
};

}  // namespace tc
