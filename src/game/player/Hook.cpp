#include "player/Hook.h"

#include <string>

#include "Game.h"
#include "core/NumberText.h"

namespace tc {

Hook::Hook(Game& g) : game(g) {}

void Hook::aim() {
    const auto& m = game.camera.keyMan.mousePos;
    const auto& p = game.player;
    const double dx = (m.x + m.cx) + (p.x - game.camera.x);
    const double dy = (m.y + m.cy) + (p.y - game.camera.y);
    const double d = std::sqrt(dx * dx + dy * dy);
    if (d < threshold)
        trajectory = {0, 0};
    else
        trajectory = {dx / d, dy / d};
}

void Hook::mouseUpdate() {
    aim();
    x2 = -game.player.x;
    y2 = -game.player.y;
    fixed = false;
}

void Hook::update() {
    auto& p = game.player;
    const auto& cam = game.camera;
    x1 = -p.x + cam.x;
    y1 = -p.y + cam.y - 15;
    length = std::hypot(x2 + cam.x - x1, y2 + cam.y - y1);
    if (motion) move(trajectory.x, trajectory.y);
    if (!game.debug.grappleHookTest) {
        enabled = false;
        visibility = false;
    }
    if (length > targetLength && enabled) {
        p.velX += (x1 - (x2 + cam.x)) / 70;
        p.velY += (y1 - (y2 + cam.y)) / 130 + 0.1;
    }
    if (length > maxLength && visibility) {
        enabled = false;
        visibility = false;
        game.audio.breakSound();
    }
}

void Hook::move(double x, double y) {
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
    const MapLayer& ground = *game.map.ground;
    bool snapped = false;
    ground.grid().walk(tip, [&](std::size_t i) {
        if (!collisionCheck(ground, i)) return false;
        enabled = true;
        motion = false;
        if (snapEveryRow_ || !snapped) {
            fixPos(ground, i);
            game.audio.hookHitSound();
            snapped = true;
        }
        return false;
    });
    const MapLayer& lava = *game.map.lava;
    lava.grid().walk(tip, [&](std::size_t i) {
        if (!collisionCheck(lava, i)) return false;
        if (!lava.hitboxes[i].extraInfoI.isSet()) {
            visibility = false;
            enabled = false;
            motion = false;
            game.audio.breakSound();
        } else {
            enabled = true;
            motion = false;
            fixPos(lava, i);
            game.audio.hookHitSound();
        }
        return false;
    });
}

void Hook::fixPos(const MapLayer& type, std::size_t i) {
    const Hitbox& r = type.hitboxes[i];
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
    game.host.log(shortestNumber(yTopCompare) + " " + shortestNumber(yBottomCompare) + " " +
                  shortestNumber(xLeftCompare) + " " + shortestNumber(xRightCompare));
}

HookII::HookII(Game& g) : Hook(g) {
    maxLength = std::numeric_limits<double>::quiet_NaN();
    snapEveryRow_ = false;
}

void HookII::mouseUpdate() { aim(); }

void HookII::setup() {
    x2 = -game.player.x;
    y2 = -game.player.y;
    fixed = false;
}

void HookII::update() {
    const auto& p = game.player;
    const auto& cam = game.camera;
    x1 = -p.x + cam.x;
    y1 = -p.y + cam.y - 15;
    length = 20;
    if (motion) {
        move(trajectory.x, trajectory.y);
        game.host.log(shortestNumber(trajectory.x) + " " + shortestNumber(trajectory.y));
        mouseUpdate();
    }
    if (!game.debug.grappleHookTest) {
        enabled = false;
        visibility = false;
    }
    if (enabled) movePlayer();
}

void HookII::move(double x, double y) {
    const auto& p = game.player;
    y2 = (y2 + (-p.y + 200 * y)) / 2;
    x2 = (x2 + (-p.x + 200 * x)) / 2;
    colide();
}

void HookII::movePlayer() {
    aim();
    auto& p = game.player;
    p.velX = (-(p.x + (x2 - 200 * trajectory.x)) + 4 * p.velX) / 7;
    p.velY = (-(p.y + (y2 - 200 * trajectory.y)) + 4 * p.velY) / 7;
}

}  // namespace tc
