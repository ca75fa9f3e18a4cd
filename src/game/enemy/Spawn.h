// The enemy spawner. The game builds it with spawning off, so the world holds no enemies.
#pragma once

#include <vector>

namespace tc {

class Game;

struct Enemy {
    double x = 0, y = 0, avgVelY = 0;
    void update() {}
};

class Spawn {
public:
    Spawn(Game& game, bool execute = true);
    std::vector<Enemy> value;
};

}  // namespace tc
