// The four stacked layers of the game's page, bottom first.
#pragma once

#include <cmath>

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

// The bitmap size the four layers are fitted to in the window and the scale they draw at.
// A step of the tick fits them (the pointer is read through it); the painter sizes the
// layers to it.
struct LayerFit {
    int width = int(kDesignWidth), height = int(kDesignHeight);
    double scale = 1;

    // What a layer is now.
    static LayerFit of(const Canvas& layer) { return LayerFit{layer.width(), layer.height(), layer.scale()}; }
    // The largest bitmap of the design's proportions (`designWidth` x `designHeight`) that
    // fits the window, in whole pixels, drawn at the scale that fills it and zoomed.
    static LayerFit toWindow(const WindowSize& win, double designWidth, double designHeight, double zoom);
    // Sizes `layer` to the fit, which clears it, and sets its scale.
    void apply(Canvas& layer) const {
        layer.setSize(width, height);
        layer.setScale(scale);
    }
};

inline LayerFit LayerFit::toWindow(const WindowSize& win, double designWidth, double designHeight, double zoom) {
    const double W = win.width > 0 ? win.width : 0.0, H = win.height > 0 ? win.height : 0.0;
    const double A = designWidth / designHeight;
    double w = std::floor(W), h = std::floor(W / A);
    double s;
    if (h >= H) {
        h = std::floor(H);
        w = std::floor(H * A);
        s = H / designHeight;
    } else {
        s = W / designWidth;
    }
    return LayerFit{static_cast<int>(w), static_cast<int>(h), s * zoom};
}

// The on-screen rectangle of the game_screen layer: its bitmap, centred in the window.
inline Rect layerRect(const Host& host, const LayerFit& fit) {
    const WindowSize win = host.windowSize();
    const double w = fit.width, h = fit.height;
    return Rect{(win.width - w) / 2, (win.height - h) / 2, w, h};
}

}  // namespace tc
