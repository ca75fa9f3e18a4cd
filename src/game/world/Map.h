// The map set: the world's layers, reached by every subsystem through the set at the moment
// of use, so that swapping the set (Main() / shorts()) acts everywhere at once.
#pragma once

#include <memory>

#include "world/MapLayers.h"
#include "world/Signs.h"

namespace tc {

class Map {
public:
    Map();

    // Builds the main set anew: ground, lava, teleport, checkpoint, power-ups, signs, doors.
    void Main();
    // Swaps in the shorts shaft's ground, lava, teleport and checkpoints; power-ups, signs
    // and doors stay as they are.
    void shorts();

    std::unique_ptr<MapLayer> ground;
    std::unique_ptr<MapLayer> lava;
    std::unique_ptr<MapLayer> teleport;
    std::unique_ptr<MapLayer> checkpoint;
    std::unique_ptr<MapLayer> enabler;
    std::unique_ptr<SignMaker> sign;
    std::unique_ptr<MapLayer> door;
};

}  // namespace tc
