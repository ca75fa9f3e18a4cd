// An enemy: a body with the player's size and physics that steers itself toward the player
// instead of reading the movement keys.
#pragma once

#include <cstddef>
#include <vector>

#include "world/Body.h"
#include "world/GroundGrid.h"
#include "world/Hitbox.h"

namespace tc {

class HookLine;
class Host;
class KeyManager;
class Map;
class MapLayer;
class Player;
class Sound;

// What an enemy reads and acts on: the player it chases, the fast-fall key it obeys, the
// first hook whose pull slows it, the ground it collides with, the log and the sounds.
struct EnemyLinks {
    Host& host;
    Sound& audio;
    KeyManager& keyManager;
    Map& map;
    const Player& player;
    const HookLine& hook;
};

class Enemy {
public:
    // Positions in negated form, like the player's: the body stands at world (-x, -y).
    Enemy(double x, double y, EnemyLinks links);

    // One world step: steering, movement and the collision passes.
    void update();
    void updateVelocity();

    // The part of the body box with the given index (0-5, or 100 for the whole body).
    const Hitbox& part(int index) const;

    double x, y;
    double velX = 0, velY = 0;
    double maxVelX = 100;
    double maxVelY = 50;
    double avgVelY = 0;
    double velChange = 3.5;
    double friction = 0.8;
    double hookFriction = 0.95;
    double airFriction = 0.85;
    double jump = 0;
    double coyoteTime = 5;
    double jumpVel = 30;
    double float_ = 0.35;  // "float": lift added twice per tick while below the player
    double gravity = 1.5;
    bool wallJumpLeft = false;
    bool wallJumpRight = false;
    double wallJumpAmmountLeft = 0;
    double wallJumpAmmountRight = 0;
    double wallJumpVelY = 40;
    double wallJumpVelX = 60;
    std::vector<Hitbox> playerHitbox;  // parts 0-5, then the whole body at index 6
    KeyManager& keyManager;
    Map& map;

private:
    EnemyLinks links_;
    void move();
    bool collisionCheck(int part, std::size_t i, const MapLayer& type) const;
    // The whole-body box where the enemy stands now, in layer coordinates.
    GridBox bodyBox() const;
    void colide();
};

}  // namespace tc
