#include "enemy/Enemy.h"

#include <cmath>

#include "Tuning.h"
#include "audio/Sound.h"
#include "core/Host.h"
#include "core/NumberText.h"
#include "input/KeyManager.h"
#include "player/HookLine.h"
#include "player/Player.h"
#include "world/Map.h"

namespace tc {

using body::kWholeBody;

Enemy::Enemy(double x0, double y0, EnemyLinks links)
    : x(x0), y(y0), keyManager(links.keyManager), map(links.map), links_(links) {
    playerHitbox = body::parts();
}

const Hitbox& Enemy::part(int index) const {
    return playerHitbox[index == kWholeBody ? 6 : static_cast<std::size_t>(index)];
}

void Enemy::update() {
    updateVelocity();
    move();
    // On the ground (or just off it) both walls are fresh again.
    if (jump > 0) {
        wallJumpAmmountLeft = 1;
        wallJumpAmmountRight = 1;
    }
}

void Enemy::updateVelocity() {
    const Player& player = links_.player;
    links_.host.log(shortestNumber(x) + " " + shortestNumber(player.x));

    // Run toward the player's side.
    if (x > player.x) {
        velX -= velChange;
        if (std::fabs(velX) > maxVelX) velX = -maxVelX;
        if (velY < 0 && wallJumpRight) velY /= 2;
    } else if (x < player.x) {
        velX += velChange;
        if (velX > maxVelX) velX = maxVelX;
        if (velY < 0 && wallJumpLeft) velY /= 2;
    }

    // Below the player: float up, and jump or wall-jump when it can.
    if (y < player.y) {
        velY += float_;
        velY += float_;
        if (velY <= 0 && jump > 0) {
            velY += jumpVel;  // already falling inside the jump window: a silent jump
        } else if (jump > 0) {
            velY += jumpVel;
            links_.audio.jumpSound();
        } else if (wallJumpLeft) {
            body::wallJump(*this, true);
            links_.audio.wallJumpSound();
        } else if (wallJumpRight) {
            body::wallJump(*this, false);
            links_.audio.wallJumpSound();
        }
        jump = 0;
    }

    // The player's fast-fall key pulls every enemy down too.
    if (keyManager.isKeyPressed("KeyS")) {
        velY -= 2;
        avgVelY += 4;
    }

    if (jump == 5)
        velX *= friction;
    else if (links_.hook.attached())
        velX *= hookFriction;
    else
        velX *= airFriction;

    velY -= gravity;
    velY *= kTuning.fallDrag;

    if (velY > maxVelY + kTuning.fallCapMargin) velY = maxVelY + kTuning.fallCapMargin;
    if (velY < -maxVelY) {
        velY = -maxVelY;
        links_.host.log("fixed velocity");
    }
    avgVelY = (avgVelY + velY + std::fabs(velX)) / kTuning.wobbleSpan;
}

void Enemy::move() {
    x += velX;
    y += velY;
    jump -= 1;
    colide();
}

bool Enemy::collisionCheck(int partIndex, std::size_t i, const MapLayer& type) const {
    return body::cornerTouches(body::partBox(part(partIndex), x, y), type.hitboxes[i]);
}

GridBox Enemy::bodyBox() const { return body::partBox(part(kWholeBody), x, y); }

// The enemy's passes mirror the player's, but they are kept apart on purpose: the enemy
// places itself with its own arithmetic (-(x + width) - 25 where the player computes
// -x - 25 - width), which can differ in the last bit, and it ends with the teleport alone
// instead of the player's four trigger layers. Every part lies within the whole-body box, so
// a row holding a corner of a part touches that box: each pass walks, in row order, only the
// rows the layer's grid finds near the box where the body stands at that row's turn.
void Enemy::colide() {
    wallJumpLeft = false;
    wallJumpRight = false;
    const MapLayer& ground = *map.ground;
    const auto& rows = ground.hitboxes;
    auto pass = [&](auto&& visit) { ground.grid().walk([&] { return bodyBox(); }, visit); };

    // Stuck inside a rectangle: out along the axis of the larger speed, and nothing else acts
    // this step.
    bool stuck = false;
    pass([&](std::size_t i) {
        if (!(collisionCheck(0, i, ground) && collisionCheck(1, i, ground) && collisionCheck(2, i, ground) &&
              collisionCheck(3, i, ground)))
            return false;
        const Hitbox& r = rows[i];
        if (std::fabs(velX) > std::fabs(velY)) {
            if (velX > 0) {
                velX = 0;
                x = -(r.x + r.width) - kTuning.bodyHalfWidth;
            } else {
                if (velX < 0) velX = 0;
                x = -r.x + kTuning.bodyHalfWidth;
            }
        } else {
            if (velY > 0) {
                velY = 0;
                y = -(r.y + r.height) - kTuning.bodyAboveRef;
            } else {
                if (velY < 0) velY = 0;
                y = -r.y + kTuning.bodyBelowRef;
                jump = coyoteTime;
            }
        }
        stuck = true;
        return true;
    });
    if (stuck) return;
    // Left wall: the body's left side on the row's right face.
    pass([&](std::size_t i) {
        if (collisionCheck(2, i, ground) && !collisionCheck(3, i, ground)) {
            if (velX > 0) velX = 0;
            x = -(rows[i].x + rows[i].width) - kTuning.bodyHalfWidth;
            wallJumpLeft = true;
        }
        return false;
    });
    // Right wall: the body's right side on the row's left face.
    pass([&](std::size_t i) {
        if (collisionCheck(3, i, ground) && !collisionCheck(2, i, ground)) {
            if (velX < 0) velX = 0;
            x = -rows[i].x + kTuning.bodyHalfWidth;
            wallJumpRight = true;
        }
        return false;
    });
    // Ground: feet on the row's top.
    pass([&](std::size_t i) {
        if (collisionCheck(0, i, ground) && !collisionCheck(1, i, ground)) {
            if (velY < 0) velY = 0;
            y = -rows[i].y + kTuning.bodyBelowRef;
            jump = coyoteTime;
        }
        return false;
    });
    // Ceiling: head against the row's underside.
    pass([&](std::size_t i) {
        if (collisionCheck(1, i, ground) && !collisionCheck(0, i, ground)) {
            if (velY > 0) velY = 0;
            y = -(rows[i].y + rows[i].height) - kTuning.bodyAboveRef;
        }
        return false;
    });
    // Tall strips: ledges from 30 units up stop the body but make no wall to jump off.
    pass([&](std::size_t i) {
        if (collisionCheck(4, i, ground)) {
            if (velX > 0) velX = 0;
            x = -(rows[i].x + rows[i].width) - kTuning.bodyHalfWidth;
        }
        return false;
    });
    pass([&](std::size_t i) {
        if (collisionCheck(5, i, ground)) {
            if (velX < 0) velX = 0;
            x = -rows[i].x + kTuning.bodyHalfWidth;
        }
        return false;
    });
    // Teleports carry enemies exactly as they carry the player.
    const MapLayer& teleport = *map.teleport;
    teleport.grid().walk([&] { return bodyBox(); }, [&](std::size_t i) {
        if (collisionCheck(kWholeBody, i, teleport)) {
            const Hitbox& t = teleport.hitboxes[i];
            x = t.extraInfoI.number();
            y = t.extraInfoII.number();
            velX = t.extraInfoIII.number();
        }
        return false;
    });
}

}  // namespace tc
