/*
 * Builds each layer object from the level's tables and puts it into the set's unique_ptr members.
 * Assigning a member destroys the layer it held, so a pointer to a layer must not be kept across a
 * swap.
 */
#include "world/Map.h"

namespace tc {

Map::Map(const Level& level) : level_(level) { Main(); }

void Map::Main() {
    const MapTables& t = level_.main;
    ground = std::make_unique<MainGround>(t.ground);
    lava = std::make_unique<MainLava>(t.lava);
    teleport = std::make_unique<MainTeleport>(t.teleport);
    checkpoint = std::make_unique<MainCheckpoint>(t.checkpoint);
    enabler = std::make_unique<MainEnabler>(t.enabler);
    // The signs start afresh too: panels closed, tips at size 0 and playerAtEnd() false.
    sign = std::make_unique<SignMaker>(level_.signs);
    door = std::make_unique<MainDoor>(t.door);
}

void Map::shorts() {
    const MapTables& t = level_.shorts;
    ground = std::make_unique<ShortsGround>(t.ground);
    lava = std::make_unique<ShortsLava>(t.lava);
    teleport = std::make_unique<ShortsTeleport>(t.teleport);
    checkpoint = std::make_unique<ShortsCheckpoint>(t.checkpoint);
}

}  // namespace tc
