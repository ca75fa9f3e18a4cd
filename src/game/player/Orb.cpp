/*
 * Each update steps an orb's velocity, position and smoothed size in that order, and Draw shows it
 * only while it is finite and not hidden.
 */
#include "player/Orb.h"

#include <cmath>

#include "Tuning.h"
#include "player/Player.h"
#include "render/DrawUtils.h"

namespace tc {

Orb::Orb(double x_, double y_, double size_, Player& p, DrawUtils& d, std::string c)
    : x(x_), y(y_), size(size_), draw(&d), player(&p), color(std::move(c)), shade(parseColor(color)) {}

void Orb::update() {
    const Player& p = *player;
    const Tuning& t = kTuning;
    velX += (x - p.x) / t.orbPullDistance * (velChange + t.orbPullBoost);
    velY += (y - p.y) / t.orbPullDistance * (velChange + t.orbPullBoost);
    // The absolute value keeps the subtracted amount from changing sign when velChange crosses
    // zero, so velChange goes on falling and the pull above turns into a push.
    velChange -= std::fabs(velChange) / t.orbSlowDivisor + t.orbSlowStep;
    velX *= t.orbDrag;
    velY *= t.orbDrag;
    x -= velX;
    y -= velY;
    size = (std::fabs(p.x - x) + std::fabs(p.y - y)) / t.orbSizeDivisor * t.orbSizeScale;
    avgSize = (avgSize * t.orbSizeKept + size) / t.orbSizeSpan;
    if (avgSize <= t.orbHiddenSize) hidden = true;
}

void Orb::Draw(Canvas& ctx, double cameraX, double cameraY) const {
    if (hidden) return;
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(avgSize)) return;
    draw->Circle(-x + cameraX, -y + cameraY, avgSize, shade, &ctx);
}

}  // namespace tc
