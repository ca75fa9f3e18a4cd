// The body of the player and of the enemies: a 50 x 125 box around the reference point, seen
// as seven parts, and the corner test that tells whether a part touches a rectangle.
#pragma once

#include <vector>

#include "Tuning.h"
#include "world/GroundGrid.h"
#include "world/Hitbox.h"

namespace tc::body {

// The index that names the whole body among the parts.
inline constexpr int kWholeBody = 100;

// The seven parts, as offsets from the reference point in world orientation (y down): parts
// 0-5, then the whole body at index 6.
inline std::vector<Hitbox> parts() {
    const Tuning& t = kTuning;
    const double bx = -t.bodyHalfWidth, by = -t.bodyAboveRef, w = 2 * t.bodyHalfWidth,
                 h = t.bodyAboveRef + t.bodyBelowRef;
    const double in = t.sensorInset, thick = t.sensorThickness, shortM = t.shortStripMargin,
                 tallM = t.tallStripMargin;
    return {
        Hitbox(bx + in, by + h - thick, w - 2 * in, thick),                  // 0 bottom strip
        Hitbox(bx + in, by, w - 2 * in, thick),                              // 1 top strip
        Hitbox(bx, by + shortM, thick, h - 2 * shortM),                      // 2 short left strip
        Hitbox(bx + w - thick, by + shortM, thick, h - 2 * shortM),          // 3 short right strip
        Hitbox(bx, by + tallM, thick, h - 2 * tallM),                        // 4 tall left strip
        Hitbox(bx + w - thick, by + tallM, thick, h - 2 * tallM),            // 5 tall right strip
        Hitbox(bx, by, w, h),                                                // 100 whole body
    };
}

// The part's edges in layer coordinates, for a body standing at negated (x, y).
inline GridBox partBox(const Hitbox& part, double x, double y) {
    return GridBox{part.x - x, part.y - y, part.x + part.width - x, part.y + part.height - y};
}

// A corner of the box lies inside the rectangle or on its border.
inline bool cornerTouches(const GridBox& b, const Hitbox& r) {
    const bool vertical = (b.top >= r.y && b.top <= r.y + r.height) || (b.bottom >= r.y && b.bottom <= r.y + r.height);
    const bool horizontal = (b.left >= r.x && b.left <= r.x + r.width) || (b.right >= r.x && b.right <= r.x + r.width);
    return vertical && horizontal;
}

// A jump off a wall, the same for the player and the enemies: up by a boost that weakens with
// every jump off the same wall in a row (and is smaller while the body still rises), away from
// that wall, and the other wall's count starts over.
template <class Jumper>
void wallJump(Jumper& b, bool offLeftWall) {
    if (offLeftWall) {
        const double boost = (b.wallJumpVelY - 10) / (b.wallJumpAmmountLeft / 2 + 0.4);
        b.velY += b.velY < 0 ? boost : boost / 1.3;
        b.velX -= b.wallJumpVelX;
        b.wallJumpAmmountLeft += 0.5;
        b.wallJumpAmmountRight = 1;
    } else {
        const double boost = (b.wallJumpVelY - 10) / (b.wallJumpAmmountRight / 2 + 0.4);
        b.velY += b.velY < 0 ? boost : boost / 1.3;
        b.velX += b.wallJumpVelX;
        b.wallJumpAmmountRight += 0.5;
        b.wallJumpAmmountLeft = 1;
    }
}

}  // namespace tc::body
