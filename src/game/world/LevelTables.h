// The level's tables. Their rows live in text files under levels/, in the very form the map
// editor writes to the clipboard, and are turned into code when the game is built.
#pragma once

#include <vector>

#include "world/Hitbox.h"

namespace tc::tables {

std::vector<Hitbox> mainGround();
std::vector<Hitbox> mainLava();
std::vector<Hitbox> mainCheckpoint();
std::vector<Hitbox> mainTeleport();
std::vector<Hitbox> mainEnabler();
std::vector<Hitbox> mainDoor();

std::vector<Hitbox> shortsGround();
std::vector<Hitbox> shortsLava();
std::vector<Hitbox> shortsCheckpoint();
std::vector<Hitbox> shortsTeleport();

std::vector<Hitbox> sceneryLayer0();
std::vector<Hitbox> sceneryLayer1();
std::vector<Hitbox> sceneryLayer2();
std::vector<Hitbox> sceneryLayer3();
std::vector<Hitbox> sceneryLayer4();
std::vector<Hitbox> sceneryLayer5();
std::vector<Hitbox> sceneryLayer6();

}  // namespace tc::tables
