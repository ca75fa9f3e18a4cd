// The map set: the world's layers, built from the level's tables and reached by every
// subsystem through the set at the moment of use, so that swapping the set (Main() /
// shorts()) acts everywhere at once.
#pragma once

#include <memory>

#include "world/Level.h"
#include "world/MapLayers.h"
#include "world/Signs.h"

namespace tc {

class Map {
public:
    // Built from `level`, which must outlive the set: Main() and shorts() build from it again.
    explicit Map(const Level& level);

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

    // The level the set is built from.
    const Level& level() const { return level_; }

private:
    const Level& level_;
};

}  // namespace tc
