// A map layer: an ordered list of rectangles built from a level table. Every pass over a
// layer visits its rows in index order.
#pragma once

#include <vector>

#include "world/Hitbox.h"

namespace tc {

class Canvas;

struct Layer {
    std::vector<Hitbox> hitboxes;

    // Every row through its own draw, in index order.
    template <class Camera>
    void nDraw(Canvas& layer, const Camera& camera, std::string_view color) const {
        for (const auto& h : hitboxes) h.nDraw(layer, camera, color);
    }
    void draw(Canvas& layer, double cameraX, double cameraY, std::string_view color) const {
        for (const auto& h : hitboxes) h.draw(layer, cameraX, cameraY, color);
    }
};

// Appends a stepped pyramid: slab i lies stepH higher and stepH narrower on each side than
// slab i - 1; all slabs share one height, so they overlap into a solid mound.
void appendStairs(std::vector<Hitbox>& rows, double x, double y, double width, double height, int step,
                  double stepH);

}  // namespace tc
