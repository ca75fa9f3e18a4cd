/*
 * Picks each row's fill and leaves the drawing to RowLayer::drawRows, which skips far-off rows.
 */
#include "world/MapLayers.h"

#include "render/Canvas.h"

namespace tc {

void MapLayer::drawLayer(Canvas& layer, double cameraX, double cameraY) const {
    if (!heldColor_) {
        drawRows(layer, cameraX, cameraY, [&](const Hitbox&) -> const std::optional<Color>& { return color_; });
        return;
    }
    // extraInfoI is read at every draw, so setting it recolours the row without a rebuild.
    drawRows(layer, cameraX, cameraY, [&](const Hitbox& h) -> const std::optional<Color>& {
        return h.extraInfoI.isSet() ? heldColor_ : color_;
    });
}

}  // namespace tc
