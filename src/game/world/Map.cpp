/*
 * Fills the slots of the map set with newly built layers; construction starts with the main set.
 */
#include "world/Map.h"

namespace tc {

Map::Map() { Main(); }

void Map::Main() {
    ground = std::make_unique<MainGround>();
    lava = std::make_unique<MainLava>();
    teleport = std::make_unique<MainTeleport>();
    checkpoint = std::make_unique<MainCheckpoint>();
    enabler = std::make_unique<MainEnabler>();
    sign = std::make_unique<SignMaker>();
    door = std::make_unique<MainDoor>();
}

// Each assignment destroys the layer it replaces, so a reference kept across the swap dangles.
void Map::shorts() {
    ground = std::make_unique<ShortsGround>();
    lava = std::make_unique<ShortsLava>();
    teleport = std::make_unique<ShortsTeleport>();
    checkpoint = std::make_unique<ShortsCheckpoint>();
}

}  // namespace tc
