// The four stacked layers of the game's page, bottom first.
#pragma once

#include "render/Canvas.h"

namespace tc {

struct Layers {
    Canvas& gameScreen;      // background, scenery, world, bodies, texts, menu
    Canvas& balls;           // the power-up orbs
    Canvas& postProcessing;  // the vignette, shown through a 30 px blur
    Canvas& ui;              // the sign panel
};

// The design surface every layer is drawn in: 2514 x 1377 units.
inline constexpr double kDesignWidth = 2514;
inline constexpr double kDesignHeight = 1377;

}  // namespace tc
