/*
 * A press puts the head at the body and sets it in motion; each update then moves the head, tests
 * it against ground and lava, and while attached changes the player's velocity. Of the flags,
 * motion lets the head travel, visibility lets it catch, enabled means it holds, and fixed stops
 * further tests until the head is put back on the body. The player's position is negated world
 * coordinates, the head's is plain world coordinates.
 */
#include "player/Hook.h"

#include <string>

#include "Tuning.h"
#include "audio/Sound.h"
#include "core/Host.h"
#include "core/NumberText.h"
#include "debug/Debug.h"
#include "input/KeyManager.h"
#include "input/WindowEvents.h"
#include "player/Camera.h"
#include "player/Player.h"
#include "world/Map.h"

namespace tc {

// Both listeners hold this hook's address, so it must stay where it is while mouse events can
// still arrive.
Hook::Hook(HookLinks links, int button) : links_(links), button_(button) {
    links.events.onMouseDown([this](const PointerEvent& e) { buttonDown(e); });
    links.events.onMouseUp([this](const PointerEvent& e) { buttonUp(e); });
}

bool Hook::held() const { return links_.player.hookHeld; }

// Left Shift with a button belongs to the editor, not the hooks.
void Hook::buttonDown(const PointerEvent& e) {
    if (links_.keys.isKeyPressed("ShiftLeft")) return;
    if (e.button == button_ && held() && !(other_ && other_->lineOut())) {
        visibility = true;
        enabled = false;
        motion = true;
        launch();
        links_.audio.hookSound();
    }
}

void Hook::buttonUp(const PointerEvent& e) {
    if (links_.keys.isKeyPressed("ShiftLeft")) return;
    if (e.button == button_ && held() && visibility) {
        visibility = false;
        enabled = false;
        motion = true;
        retract();
        links_.audio.breakSound();
    }
}

void Hook::aim() {
    const auto& m = links_.keys.mousePos;
    const auto& p = links_.player;
    // The body stands at -p.x + camera.x in the layer; subtracting that from the pointer gives the
    // signs used here.
    const double dx = (m.x + m.cx) + (p.x - links_.camera.x);
    const double dy = (m.y + m.cy) + (p.y - links_.camera.y);
    const double d = std::sqrt(dx * dx + dy * dy);
    if (d < threshold)
        trajectory = {0, 0};
    else
        trajectory = {dx / d, dy / d};
}

void Hook::mouseUpdate() {
    aim();
    x2 = -links_.player.x;
    y2 = -links_.player.y;
    fixed = false;
}

void Hook::update() {
    auto& p = links_.player;
    const auto& cam = links_.camera;
    x1 = -p.x + cam.x;
    y1 = -p.y + cam.y - kTuning.hookAnchorHeight;
    length = std::hypot(x2 + cam.x - x1, y2 + cam.y - y1);
    if (motion) move(trajectory.x, trajectory.y);
    if (!links_.debug.grappleHookTest) {
        enabled = false;
        visibility = false;
    }
    // A body right of the head gives a positive x difference, and positive velX moves left, so the
    // pull goes toward the head.
    if (length > targetLength && enabled)
        p.pull((x1 - (x2 + cam.x)) / kTuning.hookPullDivisorX, (y1 - (y2 + cam.y)) / kTuning.hookPullDivisorY + kTuning.hookLift);
    if (length > maxLength && visibility) {
        enabled = false;
        visibility = false;
        links_.audio.breakSound();
    }
}

void Hook::move(double x, double y) {
    // The trajectory has length one, so each pass shifts the head one unit and tests it; a catch
    // ends the loop early.
    for (int i = 0; i < speed && !enabled; ++i) {
        x2 += x;
        y2 += y;
        colide();
    }
}

bool Hook::collisionCheck(const MapLayer& type, std::size_t i) const {
    const Hitbox& r = type.hitboxes[i];
    return r.y <= y2 && y2 <= r.y + r.height && r.x <= x2 && x2 <= r.x + r.width;
}

// The hook's tip is a point: a row holding it touches the point's box, so each layer walks
// only the rows its grid finds at the tip, in row order, from the tip's place at each turn.
void Hook::colide() {
    if (!visibility || fixed) return;
    auto tip = [&] { return GridBox{x2, y2, x2, y2}; };
    const MapLayer& ground = *links_.map.ground;
    bool snapped = false;
    ground.grid().walk(tip, [&](std::size_t i) {
        if (!collisionCheck(ground, i)) return false;
        enabled = true;
        motion = false;
        if (snapEveryRow_ || !snapped) {
            fixPos(ground, i);
            links_.audio.hookHitSound();
            snapped = true;
        }
        return false;
    });
    // Lava is tested after ground, at the snapped tip, so a lava row without extraInfoI there
    // undoes a ground catch.
    const MapLayer& lava = *links_.map.lava;
    lava.grid().walk(tip, [&](std::size_t i) {
        if (!collisionCheck(lava, i)) return false;
        if (!lava.hitboxes[i].extraInfoI.isSet()) {
            visibility = false;
            enabled = false;
            motion = false;
            links_.audio.breakSound();
        } else {
            enabled = true;
            motion = false;
            fixPos(lava, i);
            links_.audio.hookHitSound();
        }
        return false;
    });
}

void Hook::fixPos(const MapLayer& type, std::size_t i) {
    const Hitbox& r = type.hitboxes[i];
    // The head goes to the nearest edge: for a row at (0, 0) sized 100 by 50 and a tip at (10, 3),
    // the distances are top 3, left 10, bottom 47 and right 90, so y2 becomes 0.
    yTopCompare = std::fabs(y2 - r.y);
    xLeftCompare = std::fabs(x2 - r.x);
    yBottomCompare = std::fabs(y2 - (r.y + r.height));
    xRightCompare = std::fabs(x2 - (r.x + r.width));
    // Strict comparisons: a tie goes to the later choice, and the right edge takes the rest.
    if (yTopCompare < xLeftCompare && yTopCompare < yBottomCompare && yTopCompare < xRightCompare)
        y2 = r.y;
    else if (yBottomCompare < xLeftCompare && yBottomCompare < xRightCompare)
        y2 = r.y + r.height;
    else if (xLeftCompare < xRightCompare)
        x2 = r.x;
    else
        x2 = r.x + r.width;
    fixed = true;
    links_.host.log(shortestNumber(yTopCompare) + " " + shortestNumber(yBottomCompare) + " " +
                  shortestNumber(xLeftCompare) + " " + shortestNumber(xRightCompare));
}

HookII::HookII(HookLinks links) : Hook(links, 2) {
    maxLength = std::numeric_limits<double>::quiet_NaN();
    snapEveryRow_ = false;
}

void HookII::mouseUpdate() { aim(); }

bool HookII::held() const { return links_.player.hookHeldII; }

// No aiming here: the first move uses the direction from the last aim, and update aims again after
// each move.
void HookII::setup() {
    x2 = -links_.player.x;
    y2 = -links_.player.y;
    fixed = false;
}

void HookII::update() {
    const auto& p = links_.player;
    const auto& cam = links_.camera;
    x1 = -p.x + cam.x;
    y1 = -p.y + cam.y - kTuning.hookAnchorHeight;
    length = kTuning.pickaxeStartLength;
    if (motion) {
        move(trajectory.x, trajectory.y);
        links_.host.log(shortestNumber(trajectory.x) + " " + shortestNumber(trajectory.y));
        mouseUpdate();
    }
    if (!links_.debug.grappleHookTest) {
        enabled = false;
        visibility = false;
    }
    if (enabled) movePlayer();
}

void HookII::move(double x, double y) {
    const auto& p = links_.player;
    // Averaging with the target halves the gap each tick: with a reach of 200, a still body at 0
    // and the pointer to the right, x2 runs 0, 100, 150, 175.
    y2 = (y2 + (-p.y + kTuning.pickaxeReach * y)) / 2;
    x2 = (x2 + (-p.x + kTuning.pickaxeReach * x)) / 2;
    colide();
}

void HookII::movePlayer() {
    aim();
    auto& p = links_.player;
    const Tuning& t = kTuning;
    // The body is wanted one reach from the anchor, opposite the pointer. With reach 200, x2 = 300
    // and trajectory (1, 0) that is world x 100; a body at 150 has p.x = -150, giving 50, which is
    // leftward, before the kept speed is mixed in.
    const double velX = (-(p.x + (x2 - t.pickaxeReach * trajectory.x)) + t.pickaxeSpeedKept * p.velX) / t.pickaxeSpeedSpan;
    const double velY = (-(p.y + (y2 - t.pickaxeReach * trajectory.y)) + t.pickaxeSpeedKept * p.velY) / t.pickaxeSpeedSpan;
    p.setVelocity(velX, velY);
}

}  // namespace tc
