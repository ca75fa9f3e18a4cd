// Seams between rocks: the level's rock is many opaque rectangles of one colour laid against
// and over each other, with lava hanging from it and lying against it. Drawn each on its own with anti-aliased edges, two rectangles that
// meet inside a pixel each cover only their share of it, and what lies beneath (the sky, the
// scenery) shows through as a thin line along the joint. Where such a joint is, both edges
// are moved onto the same whole-pixel line, so the joint is closed; every other edge keeps
// its anti-aliasing.
#pragma once

#include <cstdint>
#include <vector>

namespace tc {

// A solid, opaque rectangle of a layer, in the layer's pixels.
struct SolidBox {
    double x0, y0, x1, y1;
    std::uint32_t color;  // the colour as painted (0xRRGGBB); only boxes of one colour join
};

// Moves onto whole pixels every edge that meets, within a pixel, the opposite edge of another
// box of the same colour alongside it (the two touch or overlap by less than a pixel). A box
// that would be left with no width or height keeps its edges as they were on that axis.
// Where boxes of two colours meet so (lava hanging from rock), the one drawn first (earlier
// in `boxes`) reaches on under the other to the pixel line past the joint, and the later one
// keeps its edge.
void closeSeams(std::vector<SolidBox>& boxes);

}  // namespace tc
