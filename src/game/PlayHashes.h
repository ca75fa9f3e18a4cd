// What a replay keeps to know the game it was made with: a hash of the level (every row of
// the map sets and the signs), a hash of the rules (the tuning the player, the hooks, the
// camera and the enemies start with, the tick's length and the rules' own version), and a
// hash of the whole game state at a tick. A replay whose level or rules hash is not this
// game's is refused; one whose state hash differs at a tick names that tick.
#pragma once

#include <cstdint>

#include "world/Level.h"

namespace tc {

class Game;

// Raised by hand whenever a change to the game's code changes how it plays (a collision rule,
// a timed wait, the order of a step) without changing any number the rules hash reads: every
// replay made before is then refused instead of played wrongly.
inline constexpr int kRulesVersion = 1;

// The level's hash is taken from the level as it was read: levelHash(const Level&), Level.h.

// The rules of a game root as it was built (read before its first tick): the rules' version,
// the tick's length, every named tuning number of the step (Tuning.h), and the tuning the
// player, the hooks, the camera and the enemies start with.
std::uint64_t rulesHash(const Game& game);

// Everything of the game root that decides what happens next, taken to the last bit: the
// title, the keys and the pointer, the camera, the player and its orbs, both hooks, the
// enemies, the live map set (the editor may change it), the signs, the records, the picture's
// easing and the debug switches. What the host owns (sounds playing, the clipboard) is not in
// it. Whoever adds state to a subsystem adds it here too.
std::uint64_t stateHash(const Game& game);

}  // namespace tc
