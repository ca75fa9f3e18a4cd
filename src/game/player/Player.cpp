#include "player/Player.h"

#include <cmath>

#include "Tuning.h"
#include "audio/Sound.h"
#include "core/Host.h"
#include "debug/Debug.h"
#include "input/ArrowPointer.h"
#include "input/KeyManager.h"
#include "player/Camera.h"
#include "player/HookLine.h"
#include "world/Map.h"

namespace tc {

using body::kWholeBody;

Player::Player(double x_, double y_, KeyManager& km, Debug& d, Map& m, PlayerLinks links)
    : x(x_), y(y_), respawnX(x_), respawnY(y_), debug(d), keyManager(km), map(m), links_(links) {
    playerHitbox = body::parts();
}

Scheduler::Wait Player::sleep(double ms) { return links_.scheduler.sleep(ms); }

const Hitbox& Player::part(int index) const {
    return playerHitbox[index == kWholeBody ? 6 : static_cast<std::size_t>(index)];
}

void Player::update() {
    if (debug.noClip) {
        updateVelocityNoclip();
        moveNoclip();
    } else if (!death) {
        updateVelocity();
        move();
    }
    if (jump > 0) {
        wallJumpAmmountLeft = 1;
        wallJumpAmmountRight = 1;
    }
    if (keyManager.wasKeyJustPressed("KeyR") && !keyManager.isKeyPressed("ShiftLeft") &&
        !keyManager.isKeyPressed("AltLeft"))
        die(DeathCause::RestartKey);
    hidden = death;
    pickupProgress();
}

void Player::updateVelocity() {
    bool check = false;
    if (keyManager.isKeyPressed("KeyD")) {
        check = true;
        velX -= velChange;
        // The cap also turns a fast leftward swing into full rightward speed.
        if (std::fabs(velX) > maxVelX) velX = -maxVelX;
        if (velY < 0 && wallJumpRight) velY /= kTuning.wallSlideDivisor;
    }
    if (keyManager.isKeyPressed("KeyA")) {
        check = true;
        velX += velChange;
        if (velX > maxVelX) velX = maxVelX;
        if (velY < 0 && wallJumpLeft) {
            velY /= kTuning.wallSlideDivisor;
            links_.host.log("wallslide");
        }
    }
    if (keyManager.isKeyPressed("KeyW") || keyManager.isKeyPressed("Space")) {
        velY += float_;
        velY += float_;
        if (velY <= 0 && jump > 0) {
            // Walking off a ledge and jumping late: the silent jump.
            velY += jumpVel;
        } else if (keyManager.wasKeyJustPressed("KeyW") || keyManager.wasKeyJustPressed("Space")) {
            if (jump > 0) {
                velY += jumpVel;
                links_.audio.jumpSound();
            } else if (wallJumpLeft) {
                body::wallJump(*this, true);
                links_.audio.wallJumpSound();
            } else if (wallJumpRight) {
                body::wallJump(*this, false);
                links_.audio.wallJumpSound();
            }
        }
        jump = 0;
    }
    if (keyManager.isKeyPressed("KeyS")) {
        velY -= kTuning.diveSpeed;
        avgVelY += kTuning.diveWobble;
    }
    if (links_.hook.attached() || links_.hookII.attached())
        velX *= hookFriction;
    else if (jump == 5)
        velX *= check ? friction : stopFriction;
    else
        velX *= airFriction;
    velY -= gravity;
    velY *= kTuning.fallDrag;
    if (velY > maxVelY + kTuning.fallCapMargin) velY = kTuning.fallCapSpeed;
    if (velY < -maxVelY) {
        velY = kTuning.riseResetSpeed;
        links_.host.log("fixed velocity");
    }
    avgVelY = (avgVelY + velY + std::fabs(velX)) / kTuning.wobbleSpan;
}

void Player::move() {
    x += velX;
    y += velY;
    jump -= 1;
    colide();
}

bool Player::collisionCheck(int partIndex, std::size_t i, const MapLayer& type) const {
    return body::cornerTouches(body::partBox(part(partIndex), x, y), type.hitboxes[i]);
}

GridBox Player::bodyBox() const { return body::partBox(part(kWholeBody), x, y); }

// Every body part lies within the whole-body box, so a row that misses that box, edges
// included, holds no corner of any part. Skipping such rows changes no outcome; it only
// spares the part tests for the rows far from the body, which are nearly all of them. The
// box follows the body through every correction, and each pass walks, in row order, the
// rows the ground's grid finds near the box where it stands at that row's turn.
template <class Visit>
void Player::groundPass(Visit&& visit) {
    const MapLayer& ground = *map.ground;
    const auto& rows = ground.hitboxes;
    auto canTouch = [&](const Hitbox& r) {
        const GridBox b = bodyBox();
        return r.x <= b.right && r.x + r.width >= b.left && r.y <= b.bottom && r.y + r.height >= b.top;
    };
    ground.grid().walk([&] { return bodyBox(); }, [&](std::size_t i) { return canTouch(rows[i]) && visit(i); });
}

void Player::colide() {
    wallJumpLeft = false;
    wallJumpRight = false;
    if (getUnstuck()) return;
    wallPasses();
    floorAndCeilingPasses();
    ledgePasses();
    triggers();
}

// Stuck inside a rectangle: out along the axis of the larger speed, and nothing else acts.
bool Player::getUnstuck() {
    const MapLayer& ground = *map.ground;
    const auto& rows = ground.hitboxes;
    bool stuck = false;
    groundPass([&](std::size_t i) {
        if (!(collisionCheck(0, i, ground) && collisionCheck(1, i, ground) && collisionCheck(2, i, ground) &&
              collisionCheck(3, i, ground)))
            return false;
        const Hitbox& r = rows[i];
        if (std::fabs(velX) > std::fabs(velY)) {
            if (velX > 0) {
                velX = 0;
                x = -r.x - kTuning.bodyHalfWidth - r.width;
            } else {
                if (velX < 0) velX = 0;
                x = -r.x + kTuning.bodyHalfWidth;
            }
        } else {
            if (velY > 0) {
                velY = 0;
                y = -r.y - kTuning.bodyAboveRef - r.height;
            } else {
                if (velY < 0) velY = 0;
                y = -r.y + kTuning.bodyBelowRef;
                jump = coyoteTime;
            }
        }
        stuck = true;
        return true;
    });
    return stuck;
}

void Player::wallPasses() {
    const MapLayer& ground = *map.ground;
    const auto& rows = ground.hitboxes;
    // Left wall: the body's left side on the row's right face.
    groundPass([&](std::size_t i) {
        if (collisionCheck(2, i, ground) && !collisionCheck(3, i, ground)) {
            if (velX > 0) velX = 0;
            x = -rows[i].x - kTuning.bodyHalfWidth - rows[i].width;
            wallJumpLeft = true;
        }
        return false;
    });
    // Right wall: the body's right side on the row's left face.
    groundPass([&](std::size_t i) {
        if (collisionCheck(3, i, ground) && !collisionCheck(2, i, ground)) {
            if (velX < 0) velX = 0;
            x = -rows[i].x + kTuning.bodyHalfWidth;
            wallJumpRight = true;
        }
        return false;
    });
}

void Player::floorAndCeilingPasses() {
    const MapLayer& ground = *map.ground;
    const auto& rows = ground.hitboxes;
    // Ground: feet on the row's top.
    groundPass([&](std::size_t i) {
        if (collisionCheck(0, i, ground) && !collisionCheck(1, i, ground)) {
            if (velY < 0) velY = 0;
            y = -rows[i].y + kTuning.bodyBelowRef;
            jump = coyoteTime;
        }
        return false;
    });
    // Ceiling: head against the row's underside.
    groundPass([&](std::size_t i) {
        if (collisionCheck(1, i, ground) && !collisionCheck(0, i, ground)) {
            if (velY > 0) velY = 0;
            y = -rows[i].y - kTuning.bodyAboveRef - rows[i].height;
        }
        return false;
    });
}

// Tall strips: they stop the body at ledges from 30 units up but make no wall to slide on.
void Player::ledgePasses() {
    const MapLayer& ground = *map.ground;
    const auto& rows = ground.hitboxes;
    groundPass([&](std::size_t i) {
        if (collisionCheck(4, i, ground)) {
            if (velX > 0) velX = 0;
            x = -rows[i].x - kTuning.bodyHalfWidth - rows[i].width;
        }
        return false;
    });
    groundPass([&](std::size_t i) {
        if (collisionCheck(5, i, ground)) {
            if (velX < 0) velX = 0;
            x = -rows[i].x + kTuning.bodyHalfWidth;
        }
        return false;
    });
}

// A trigger row holds a corner of the whole body, so it touches the body's box: each layer
// walks only the rows its grid finds near the box, in row order.
void Player::triggers() {
    auto touching = [&](const MapLayer& layer, auto&& act) {
        layer.grid().walk([&] { return bodyBox(); }, [&](std::size_t i) {
            if (collisionCheck(kWholeBody, i, layer)) act(layer.hitboxes[i], i);
            return false;
        });
    };
    touching(*map.lava, [&](const Hitbox& h, std::size_t) {
        if (!death) die(h.hidden ? DeathCause::HiddenLava : DeathCause::Lava);
    });
    touching(*map.enabler, [&](const Hitbox& h, std::size_t) { check(h.extraInfoI.text(), h.extraInfoII); });
    std::uint64_t touchedNow = 0;
    touching(*map.checkpoint, [&](const Hitbox&, std::size_t i) {
        respawnX = x;
        respawnY = y;
        if (i < TickReport::kMostIndexed) touchedNow |= std::uint64_t(1) << i;
    });
    links_.report.noteCheckpoints(touchedNow, touchedNow & ~touching_);
    touching_ = touchedNow;
    touching(*map.teleport, [&](const Hitbox& t, std::size_t) {
        x = t.extraInfoI.number();
        y = t.extraInfoII.number();
        velX = t.extraInfoIII.number();
        links_.report.noteTeleport();
    });
}

void Player::updateVelocityNoclip() {
    if (keyManager.isKeyPressed("KeyD")) velX -= noclipVelChange;
    if (keyManager.isKeyPressed("KeyA")) velX += noclipVelChange;
    if (keyManager.isKeyPressed("KeyW") || keyManager.isKeyPressed("Space")) {
        velY += noclipVelChange;
        if (velY > maxVelY) velY = maxVelY;
    }
    // The editor's S chords go with these modifiers and must not move the flight down.
    if (keyManager.isKeyPressed("KeyS") && !keyManager.isKeyPressed("ShiftLeft") &&
        !keyManager.isKeyPressed("ShiftRight") && !keyManager.isKeyPressed("AltLeft")) {
        velY -= noclipVelChange;
        if (std::fabs(velY) > maxVelY) velY = -maxVelY;
    }
    if (velY < -maxVelY) velY = -maxVelY;
}

void Player::moveNoclip() {
    x += velX;
    y += velY;
    velX *= kTuning.noclipDrag;
    velY *= kTuning.noclipDrag;
}

void Player::drawHitbox(const Camera& camera) const {
    Canvas& c = links_.gameScreen;
    const double ox = -x + camera.x, oy = -y + camera.y;
    part(kWholeBody).draw(c, ox, oy, "#909090");
    part(4).draw(c, ox, oy, "#c0c0c0");
    part(5).draw(c, ox, oy, "#c0c0c0");
    for (int i = 0; i < 4; ++i) part(i).draw(c, ox, oy, "#f0f0f0");
}

Sequence Player::die(DeathCause cause) {
    // A restart while already dead brings the body back once more but is the same death.
    if (!death) links_.report.noteDeath(cause);
    death = true;
    links_.hook.detach();
    links_.hookII.detach();
    links_.audio.hurtSound();
    co_await sleep(kTuning.respawnWaitMs);
    x = respawnX;
    velX = 0;
    y = respawnY;
    velY = 0;
    death = false;
    links_.hook.detach();
    links_.hookII.detach();
    links_.report.noteRespawn();
}

Sequence Player::check(std::string valC, Payload) {
    if (valC == "hook" && !anim && !hookHeld) {
        orbAlpha = 1;
        anim = true;
        co_await sleep(kTuning.hookGrantWaitMs);
        links_.audio.powerUpSound();
        co_await sleep(kTuning.hookGrantWaitMs);
        change = "hook";
        links_.pointer.show();
    } else if (valC == "hookII" && !anim && !hookHeldII) {
        orbAlpha = 1;
        anim = true;
        co_await sleep(kTuning.hookIIGrantWaitMs);
        links_.audio.powerUpSound();
        change = "hookII";
        links_.pointer.show();
    }
}

// A ring of eight orbs around the player, 1000 to 1500 units out.
void Player::spawnRing() {
    static constexpr double kOffsets[8][2] = {{-1000, 1000}, {0, 1500},    {0, -1500}, {-1000, -1000},
                                              {-1500, 0},    {1500, 0},    {1000, -1000}, {1000, 1000}};
    for (const auto& o : kOffsets)
        orb.emplace_back(x + o[0], y + o[1], 20, *this, links_.drawUtils, "rgba(255,255,255,1)");
}

void Player::pickupProgress() {
    orbAlpha -= kTuning.orbFade;
    if (anim && orbAlpha >= 0) {
        spawnRing();
        orbAlpha -= kTuning.orbRingFade;
    }
    if (orbAlpha <= 0 && anim && !hookHeld && change == "hook")
        grant(hookHeld, map.level().hookBackdrop, PowerUp::Hook);
    if (orbAlpha <= 0 && anim && !hookHeldII && change == "hookII")
        grant(hookHeldII, map.level().hookIIBackdrop, PowerUp::HookII);
}

// The level says what the background eases toward with each power-up; without a word from it
// the background keeps its course.
void Player::grant(bool& held, const std::optional<Backdrop>& look, PowerUp which) {
    held = true;
    if (backdrop_ && look) backdrop_->setBackdropTarget(*look);
    anim = false;
    links_.report.noteGrant(which);
}

void Player::saveTo(SaveRecord& r) const {
    r.x = x;
    r.y = y;
    r.hook = hookHeld;
    r.hookII = hookHeldII;
    r.rx = respawnX;
    r.ry = respawnY;
}

void Player::loadFrom(const SaveRecord& r) {
    x = std::floor(r.x);
    y = std::floor(r.y);
    hookHeld = r.hook;
    hookHeldII = r.hookII;
    respawnX = std::floor(r.rx);
    respawnY = std::floor(r.ry);
}

}  // namespace tc
