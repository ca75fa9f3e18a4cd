/*
 * Builds stepped mounds by appending rectangles to a row list.
 */
#include "world/RowLayer.h"

namespace tc {

void appendStairs(std::vector<Hitbox>& rows, double x, double y, double width, double height, int step,
                  double stepH) {
    // With width 100 and stepH 10, slab 2 is 60 wide and sits 20 further right and 20 higher than
    // slab 0.
    for (int i = 0; i < step; ++i)
        rows.emplace_back(x + stepH * i, y - stepH * i, width - 2 * stepH * i, height);
}

}  // namespace tc
