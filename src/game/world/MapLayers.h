// The layers of the two map sets. Each is a list of rectangles from the level's table, drawn
// in the table's colour; what touching a row does belongs to the player, the hooks and enemies.
#pragma once

#include <optional>

#include "world/Level.h"
#include "world/RowLayer.h"

namespace tc {

class Canvas;

// A layer of a map set, as the frame renderer draws it with the camera offset: every row in
// the table's colour, a row whose extraInfoI is set (lava that holds a hook) in its held
// colour when the table has one.
class MapLayer : public RowLayer {
public:
    explicit MapLayer(const LayerTable& table) : color_(table.color), heldColor_(table.heldColor) {
        hitboxes = table.rows;
    }
    virtual ~MapLayer() = default;
    void drawLayer(Canvas& layer, double cameraX, double cameraY) const;

private:
    std::optional<Color> color_, heldColor_;
};

// Ground: near-black rock. Also builds stepped pyramids.
class MainGround : public MapLayer {
public:
    using MapLayer::MapLayer;
    void stairs(double x, double y, double width, double height, int step, double stepH) {
        appendStairs(hitboxes.edit(), x, y, width, height, step, stepH);
    }
};

// Lava kills; a row whose extraInfoI is set holds a hook and is drawn darker.
class MainLava : public MapLayer {
public:
    using MapLayer::MapLayer;
};

class MainCheckpoint : public MapLayer {
public:
    using MapLayer::MapLayer;
};

class MainTeleport : public MapLayer {
public:
    using MapLayer::MapLayer;
};

// Power-ups: every row hidden, never drawn; the key hints mark their places.
class MainEnabler : public MapLayer {
public:
    using MapLayer::MapLayer;
};

class MainDoor : public MapLayer {
public:
    using MapLayer::MapLayer;
};

class ShortsGround : public MapLayer {
public:
    using MapLayer::MapLayer;
};

class ShortsLava : public MapLayer {
public:
    using MapLayer::MapLayer;
};

class ShortsCheckpoint : public MapLayer {
public:
    using MapLayer::MapLayer;
};

class ShortsTeleport : public MapLayer {
public:
    using MapLayer::MapLayer;
};

}  // namespace tc
