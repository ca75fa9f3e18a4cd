// The designers' map of the whole main level: every layer drawn to one picture about 4000
// pixels across, with the checkpoints numbered, the signs, the key hints, the power-ups and
// the teleport with an arrow to where it leads.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace tc {

struct Level;

// A picture the key hints paint onto the rock, in world units.
struct HintPicture {
    std::string image;  // asset path
    double x = 0, y = 0, width = 0, height = 0;
};

// Where the key hints stand, taken from what the hint painter draws with the camera at rest.
std::vector<HintPicture> keyHintPictures(std::shared_ptr<const Level> level);

struct WorldPoint {
    double x = 0, y = 0;
};

// Writes the map as a PNG. `trace` (world points of the player, in order) is drawn over it
// when given, to show a route. Answers false with a reason on failure.
bool writeLevelMap(const std::string& path, std::string& error, std::shared_ptr<const Level> level,
                   const std::vector<WorldPoint>& trace = {});

}  // namespace tc
