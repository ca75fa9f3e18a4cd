/*
 * Integrates a damped pull toward the player and derives the drawn radius from the remaining
 * distance.
 */
#include "player/Orb.h"

#include <cmath>

#include "player/Player.h"
#include "render/DrawUtils.h"

namespace tc {

Orb::Orb(double x_, double y_, double size_, Player& p, DrawUtils& d, std::string c)
    : x(x_), y(y_), size(size_), draw(&d), player(&p), color(std::move(c)) {}

void Orb::update() {
    const Player& p = *player;
    velX += (x - p.x) / 600 * (velChange + 0.1);
    velY += (y - p.y) / 600 * (velChange + 0.1);
    // Once this drops below -0.1, the factor above turns negative and pushes.
    velChange -= std::fabs(velChange) / 500 + 0.002;
    velX *= 0.97;
    velY *= 0.97;
    x -= velX;
    y -= velY;
    size = (std::fabs(p.x - x) + std::fabs(p.y - y)) / 25 * 1.5;
    // Smoothing starts from 0: a size of 120 gives 15 on the first tick.
    avgSize = (avgSize * 7 + size) / 8;
    if (avgSize <= 3) hidden = true;
}

void Orb::Draw(Canvas& ctx, double cameraX, double cameraY) const {
    if (hidden) return;
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(avgSize)) return;
    draw->Circle(-x + cameraX, -y + cameraY, avgSize, color, &ctx);
}

}  // namespace tc
