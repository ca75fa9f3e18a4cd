#include "editor/Edit.h"

#include "Game.h"

namespace tc {

Edit::Edit(Camera& cam, KeyManager& km, DrawUtils& du, Game& g)
    : camera(cam), keyMan(km), drawUtlils(du), game(g) {}

void Edit::update() { layerOffset = layer + 1; }

void Edit::drawHitbox() {}

}  // namespace tc
