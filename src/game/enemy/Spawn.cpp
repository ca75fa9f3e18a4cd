/*
 * Places at most one enemy, at world (438, 509) because positions are negated.
 */
#include "enemy/Spawn.h"

namespace tc {

Spawn::Spawn(EnemyLinks links, bool execute) {
    if (execute) value.emplace_back(-438, -509, links);
}

}  // namespace tc
