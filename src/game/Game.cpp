#include "Game.h"

namespace tc {

Game::Game(Host& h, Layers l, Scheduler& s, Random& r)
    : host(h),
      layers(l),
      scheduler(s),
      random(r),
      keyManager(*this),
      debug(keyManager, *this),
      menu(*this),
      drawUtils(layers),
      storage(*this),
      camera(850, 600, debug, keyManager, *this),
      mapEdit(camera, keyManager, drawUtils, *this),
      keys(camera, *this),
      Background(camera),
      audio(*this),
      map(*this),
      hook(*this),
      hookII(*this),
      player(-438, -509, keyManager, debug, map, camera, *this),
      gameDisplayer(*this, map, camera, player, debug, Background),
      enemy(*this, false) {}

Rect Game::layerRect() const {
    const WindowSize win = host.windowSize();
    const double w = layers.gameScreen.width(), h = layers.gameScreen.height();
    return Rect{(win.width - w) / 2, (win.height - h) / 2, w, h};
}

void Game::showPointer() {
    if (pointerShown_) return;
    pointerShown_ = true;
    host.showArrowPointer();
}

}  // namespace tc
