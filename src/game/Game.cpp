/*
 * Wires the game root: the constructor hands each subsystem references to the others it works
 * with, then makes the links that had to wait until both ends existed.
 */
#include "Game.h"

namespace tc {

// Members are built in the order Game.h declares them, whatever the order here. Storage and camera
// receive the player before it is built, so their constructors may keep that reference but must
// not read through it.
Game::Game(Host& h, PageLayers l, Scheduler& s, Random& r, const Level& lv)
    : level(lv),
      host(h),
      layers(l),
      scheduler(s),
      random(r),
      pointer(h),
      layerFit(LayerFit::of(layers.gameScreen)),
      keyManager(events, host, layerFit),
      debug(keyManager, host, pointer),
      menu(layers, scheduler),
      drawUtils(layers),
      storage(keyManager, host, scheduler, player, report),
      camera(850, 600, debug, keyManager, player, events, host, layerFit),
      mapEdit(camera, keyManager, drawUtils, EditLinks{host, events, layers.gameScreen, layerFit, map, Background}),
      keys(camera, layers.gameScreen, debug, player, level.hints),
      Background(camera, level.scenery),
      audio(host, scheduler, random, debug),
      map(level),
      hook(hookLinks()),
      hookII(hookLinks()),
      player(level.start.x, level.start.y, keyManager, debug, map,
             PlayerLinks{host, scheduler, audio, hook, hookII, pointer, drawUtils, layers.gameScreen, report}),
      gameDisplayer(layers, host, layerFit, map, camera, player, debug, Background,
                    ShownParts{keys, menu, enemy, hook, hookII, storage}),
      enemy(enemyLinks(), false) {
    // The links that point at subsystems built later than the one that holds them.
    hook.pairWith(hookII);
    hookII.pairWith(hook);
    player.showOn(gameDisplayer);
    storage.showOn(gameDisplayer);
}

// The tc:: is needed: the bare name would find this member, which takes no arguments.
Rect Game::layerRect() const { return tc::layerRect(host, layerFit); }

}  // namespace tc
