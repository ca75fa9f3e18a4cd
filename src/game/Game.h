// The game root: owns exactly one of every subsystem, built in a fixed order, and the
// services they share (the host, the layers, the timed-sequence scheduler, random numbers,
// the window's input handlers, the pointer). The root wires them: each subsystem is given
// only the collaborators it uses, and acts on another through named calls.
#pragma once

#include "audio/Sound.h"
#include "core/Host.h"
#include "core/Random.h"
#include "core/Scheduler.h"
#include "debug/Debug.h"
#include "editor/Edit.h"
#include "enemy/Spawn.h"
#include "input/ArrowPointer.h"
#include "input/KeyManager.h"
#include "input/WindowEvents.h"
#include "menu/Menu.h"
#include "player/Camera.h"
#include "player/Hook.h"
#include "player/Player.h"
#include "render/DrawUtils.h"
#include "render/GameDisplayer.h"
#include "render/PageLayers.h"
#include "storage/Storage.h"
#include "TickReport.h"
#include "world/Background.h"
#include "world/Keys.h"
#include "world/Level.h"
#include "world/Map.h"

namespace tc {

// The root's member carries the class's own name, which C++ only allows through an alias.
using BackgroundScenery = Background;

class Game {
public:
    // The game of `level`, which must outlive it.
    Game(Host& host, PageLayers layers, Scheduler& scheduler, Random& random, const Level& level);
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // A wait of `ms` milliseconds inside a timed sequence.
    Scheduler::Wait sleep(double ms) { return scheduler.sleep(ms); }

    // The on-screen rectangle of the game_screen layer: its bitmap, centred in the window.
    Rect layerRect() const;

    // Whether the arrow pointer has replaced the hidden one (it stays for the rest of the run).
    bool pointerShown() const { return pointer.shown(); }

    // What every enemy of this world is given: the player it chases and the world it moves in.
    EnemyLinks enemyLinks() { return EnemyLinks{host, audio, keyManager, map, player, hook}; }

    // The level the world is built from, and the services, set up before any subsystem.
    const Level& level;
    Host& host;
    PageLayers layers;
    Scheduler& scheduler;
    Random& random;
    WindowEvents events;
    ArrowPointer pointer;
    // What happens from the end of the last accepted tick on, noted by the subsystems as it
    // happens; the frame loop hands it to the driver at the end of each accepted tick.
    TickReport report;
    // The layers' fit in the window as the last frame's step (or a redraw) left it: where
    // the pointer falls on the layer is read through it.
    LayerFit layerFit;

    // The subsystems, in the order they are built.
    KeyManager keyManager;
    Debug debug;
    Menu menu;
    DrawUtils drawUtils;
    Storage storage;
    Camera camera;
    Edit mapEdit;
    Keys keys;
    BackgroundScenery Background;
    Sound audio;
    Map map;
    Hook hook;
    HookII hookII;
    Player player;
    GameDisplayer gameDisplayer;
    Spawn enemy;

private:
    HookLinks hookLinks() { return HookLinks{host, audio, debug, camera, keyManager, map, player, events}; }
};

}  // namespace tc
