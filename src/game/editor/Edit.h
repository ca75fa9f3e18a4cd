// The in-game map editor: draw rectangles with the mouse, commit them, and write them to
// the clipboard as ready-made table lines while adding them to the live layer.
#pragma once

#include <vector>

#include "world/Hitbox.h"

namespace tc {

class Camera;
class DrawUtils;
class Game;
class KeyManager;

class Edit {
public:
    Edit(Camera& camera, KeyManager& keyMan, DrawUtils& drawUtils, Game& game);

    void update();
    void drawHitbox();

    Camera& camera;
    KeyManager& keyMan;
    DrawUtils& drawUtlils;
    Game& game;
    std::vector<Hitbox> tempHitboxes;
    int hitNum = 0;
    int layer = 0;
    int layerOffset = 1;
};

}  // namespace tc
