#include "enemy/Spawn.h"

namespace tc {

Spawn::Spawn(Game&, bool execute) {
    if (execute) value.push_back(Enemy{-438, -509, 0});
}

}  // namespace tc
