// What the game hears of SDL's input events: keys by position, mouse buttons counted from
// 0 (primary, middle, secondary, then the side buttons), pointer moves in logical window
// pixels. The window delivers these to the game (runmode/EventDelivery.h) and, with --record,
// writes them as replay lines, so a played run can be replayed headless.
#pragma once

#include <SDL_events.h>

#include <optional>

#include "runmode/Replay.h"

namespace tc {

// The game's event for an SDL event, stamped with `tick` (the tick it will be seen before).
// Nothing for events the game does not hear: auto-repeated key downs, unknown buttons,
// window and other events.
std::optional<ReplayEvent> gameEvent(const SDL_Event& e, long tick);

}  // namespace tc
