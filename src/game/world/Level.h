// The level as a value: the rows of every layer of both map sets and of the scenery, each
// layer's colours, the signs, the key hints, the start points and the power-ups' backdrops.
// It is read once, at start, from a level folder (LevelReader.h) and the game is built from
// it; nothing in the game's code knows a row.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "render/BackdropTarget.h"
#include "render/Color.h"
#include "world/Hitbox.h"

namespace tc {

// One layer's table and how it is drawn. A layer the level does not name has no rows and no
// colour (a row the editor adds to it then takes the surface's current fill).
struct LayerTable {
    std::vector<Hitbox> rows;
    std::optional<Color> color;
    // The colour of a row whose extraInfoI is set (lava that holds a hook); none: `color`.
    std::optional<Color> heldColor;
    bool operator==(const LayerTable&) const = default;
};

// The layers of one map set, in the map set's order.
struct MapTables {
    LayerTable ground, lava, teleport, checkpoint, enabler, door;
    bool operator==(const MapTables&) const = default;
};

// A sign as the level places it: the point it is built from (its box lies 13 left of and 25
// above it) and its six lines.
struct SignPlace {
    double x = 0, y = 0;
    std::vector<std::string> text;
    bool operator==(const SignPlace&) const = default;
};

// A key hint painted on the rock, at world (x, y). The hints are painted in the order the
// level lists them.
struct KeyHint {
    enum class Kind { Picture, Jump, HookTip, HookState, PickaxeState };
    Kind kind = Kind::Picture;
    double x = 0, y = 0;
    std::string picture;  // Picture: the asset key of the picture drawn at its natural size
    std::string side;     // HookTip: "left" or "right"
    bool operator==(const KeyHint&) const = default;
};

// A place a body is put, in the negated form bodies keep.
struct StartPoint {
    double x = 0, y = 0;
    bool operator==(const StartPoint&) const = default;
};

struct Level {
    static constexpr int kSceneryLayers = 7;  // layer0 (near) and layer1..layer6 (far)

    MapTables main;
    // The shorts shaft's set: ground, lava, teleport and checkpoint (the rest stays the main
    // set's). A level without a shaft leaves it empty and `shaft` unset.
    MapTables shorts;
    std::array<LayerTable, kSceneryLayers> scenery;
    std::vector<SignPlace> signs;
    std::vector<KeyHint> hints;
    StartPoint start;
    std::optional<StartPoint> shaft;
    // What the background eases toward when each power-up is granted.
    std::optional<Backdrop> hookBackdrop, hookIIBackdrop;

    bool operator==(const Level&) const = default;
};

// Everything of the level that changes how the game plays, to the last bit: every row of
// both map sets and of the scenery with its payloads, the signs' places and lines, the start
// points and the backdrops. The colours and the key hints are only drawn, and are left out.
std::uint64_t levelHash(const Level& level);

class Hash64;
// A table's rows into a hash: their count, then each row's box, hidden flag and payloads.
// The level hash and the state hash (the editor's added rows) take rows this one way.
void hashRows(Hash64& h, const std::vector<Hitbox>& rows);

}  // namespace tc
