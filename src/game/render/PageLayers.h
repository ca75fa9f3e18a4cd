// The four stacked layers of the game's page, bottom first.
#pragma once

#include "core/Host.h"
#include "render/Canvas.h"
#include "render/DesignSize.h"

namespace tc {

struct Rect {
    double left = 0, top = 0, width = 0, height = 0;
};

struct PageLayers {
    Canvas& gameScreen;      // background, scenery, world, bodies, texts, menu
    Canvas& balls;           // the power-up orbs
    Canvas& postProcessing;  // the vignette, shown through a 30 px blur
    Canvas& ui;              // the sign panel
};

// The on-screen rectangle of the game_screen layer: its bitmap, centred in the window.
inline Rect layerRect(const Host& host, const Canvas& gameScreen) {
    const WindowSize win = host.windowSize();
    const double w = gameScreen.width(), h = gameScreen.height();
    return Rect{(win.width - w) / 2, (win.height - h) / 2, w, h};
}

}  // namespace tc
