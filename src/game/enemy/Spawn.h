// The spawner that places the enemies. The game builds its spawner with spawning off, so
// its world holds no enemies.
#pragma once

#include <vector>

#include "enemy/Enemy.h"

namespace tc {

class Spawn {
public:
    // With `execute` on, one enemy stands on the player's start position.
    Spawn(EnemyLinks links, bool execute = true);
    std::vector<Enemy> value;
};

}  // namespace tc
