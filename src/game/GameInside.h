// For the game's own tests: the whole game behind the frame loop's door, to build a scene
// (an emptied map, a player put somewhere, a switch flipped) and to look deep into it. Drivers
// and tools never include this: they read the loop's report and view and act through its
// commands (FrameLoop.h).
#pragma once

#include "FrameLoop.h"
#include "Game.h"

namespace tc {

struct GameInside {
    static Game& of(FrameLoop& loop) { return *loop.game_; }
};

}  // namespace tc
