// The layers of the two map sets. Each is a list of rectangles from a level table, drawn
// in its own colour; what touching a row does belongs to the player, the hooks and enemies.
#pragma once

#include <string_view>

#include "world/RowLayer.h"

namespace tc {

class Canvas;

// A layer of a map set, as the frame renderer draws it with the camera offset.
class MapLayer : public RowLayer {
public:
    virtual ~MapLayer() = default;
    virtual void drawLayer(Canvas& layer, double cameraX, double cameraY) const = 0;
};

// Ground: near-black rock. Also builds stepped pyramids.
class MainGround : public MapLayer {
public:
    MainGround();
    void stairs(double x, double y, double width, double height, int step, double stepH) {
        appendStairs(hitboxes.edit(), x, y, width, height, step, stepH);
    }
    void drawLayer(Canvas& layer, double cameraX, double cameraY) const override {
        draw(layer, cameraX, cameraY, "#0f0f0f");
    }
};

// Lava kills; a row whose extraInfoI is set holds a hook and is drawn darker.
class MainLava : public MapLayer {
public:
    MainLava();
    void drawLayer(Canvas& layer, double cameraX, double cameraY) const override;
};

class MainCheckpoint : public MapLayer {
public:
    MainCheckpoint();
    void drawLayer(Canvas& layer, double cameraX, double cameraY) const override {
        draw(layer, cameraX, cameraY, "rgba(0, 255, 50, .3)");
    }
};

class MainTeleport : public MapLayer {
public:
    MainTeleport();
    void drawLayer(Canvas& layer, double cameraX, double cameraY) const override {
        draw(layer, cameraX, cameraY, "#dbb000");
    }
};

// Power-ups: every row hidden, never drawn; the key hints mark their places.
class MainEnabler : public MapLayer {
public:
    MainEnabler();
    void drawLayer(Canvas&, double, double) const override {}
};

class MainDoor : public MapLayer {
public:
    MainDoor();
    void drawLayer(Canvas& layer, double cameraX, double cameraY) const override {
        draw(layer, cameraX, cameraY, "#203f3f");
    }
};

class ShortsGround : public MapLayer {
public:
    ShortsGround();
    void drawLayer(Canvas& layer, double cameraX, double cameraY) const override {
        draw(layer, cameraX, cameraY, "#0f0f0f");
    }
};

class ShortsLava : public MapLayer {
public:
    ShortsLava();
    void drawLayer(Canvas& layer, double cameraX, double cameraY) const override {
        draw(layer, cameraX, cameraY, "#500000");
    }
};

class ShortsCheckpoint : public MapLayer {
public:
    ShortsCheckpoint();
    void drawLayer(Canvas& layer, double cameraX, double cameraY) const override {
        draw(layer, cameraX, cameraY, "rgba(0, 255, 50, .3)");
    }
};

class ShortsTeleport : public MapLayer {
public:
    ShortsTeleport();
    void drawLayer(Canvas& layer, double cameraX, double cameraY) const override {
        draw(layer, cameraX, cameraY, "#dbb000");
    }
};

}  // namespace tc
