// Fixtures that drive one body step by step. A BodyArena is a player alone on an empty map
// with its input snapshot, built without the game root; an Arena is a whole game in play
// whose world is emptied, for the tests that need the camera, the hooks or the picture too.
#pragma once

#include <string>
#include <vector>

#include "TestWorld.h"

namespace tc::test {

// Empties every layer a body touches, and the signs.
inline void emptyMap(Map& m) {
    for (MapLayer* layer : {m.ground.get(), m.lava.get(), m.teleport.get(), m.checkpoint.get(), m.enabler.get(),
                            m.door.get()})
        layer->hitboxes.clear();
    m.sign->signs.clear();
}

// Steps one body by writing the key snapshot directly, as a roll-over would leave it.
class BodyDriver {
public:
    Rows& ground() { return map_->ground->hitboxes; }
    Rows& lava() { return map_->lava->hitboxes; }
    Rows& checkpoint() { return map_->checkpoint->hitboxes; }
    Rows& teleport() { return map_->teleport->hitboxes; }
    Rows& enabler() { return map_->enabler->hitboxes; }

    // Puts the body at rest with its feet on world height `floorTop`, its reference point at
    // world x `worldX`, as a ground contact leaves it.
    void standAt(double worldX, double floorTop) {
        body_->x = -worldX;
        body_->y = -floorTop + 50;
        body_->velX = body_->velY = 0;
        body_->jump = body_->coyoteTime;
    }

    void justPressed(const std::string& code) { setKey(code, true, false); }
    void held(const std::string& code) { setKey(code, true, true); }
    void released(const std::string& code) { setKey(code, false, false); }
    void setKey(const std::string& code, bool now, bool before) {
        auto slot = *KeyManager::slotOf(code);
        keys_->keyBuffer[slot] = now;
        keys_->keysCurrentlyPressed[slot] = now;
        keys_->keysPressedLastFrame[slot] = before;
    }
    // One player update; a key just pressed is held from the next step on.
    void step() {
        body_->update();
        keys_->keysPressedLastFrame = keys_->keysCurrentlyPressed;
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) step();
    }

    int soundCount(const std::string& path) const {
        int n = 0;
        for (const auto& s : host_->sounds)
            if (s.path == path) ++n;
        return n;
    }
    int logCount(const std::string& line) const {
        int n = 0;
        for (const auto& l : host_->logLines)
            if (l == line) ++n;
        return n;
    }

protected:
    void drive(Player& body, KeyManager& keys, Map& map, HeadlessHost& host) {
        body_ = &body;
        keys_ = &keys;
        map_ = &map;
        host_ = &host;
        emptyMap(map);
        host.sounds.clear();
        host.logLines.clear();
    }

private:
    Player* body_ = nullptr;
    KeyManager* keys_ = nullptr;
    Map* map_ = nullptr;
    HeadlessHost* host_ = nullptr;
};

// A hook that is never out: the body alone, with nothing pulling it.
struct IdleHook final : HookLine {
    bool attached() const override { return false; }
    bool lineOut() const override { return false; }
    void detach() override {}
};

// A player on an empty map, its input snapshot, and what its constructor asks for: a host
// that keeps the log and the sounds, the clock of its timed sequences, the developer
// switches (for no-clip) and two idle hooks. No root, no title, no frame loop.
struct BodyArena : BodyDriver {
    BodyArena() {
        host.keepLog = true;
        drive(p, km, map, host);
    }

    HeadlessHost host;
    Scheduler scheduler;
    Random random{1};
    WindowEvents events;
    RecordingLayers layers{false};
    LayerFit fit = LayerFit::of(layers.gameScreen);
    KeyManager km{events, host, fit};
    ArrowPointer pointer{host};
    Debug debug{km, host, pointer};
    Map map{*committedLevel()};
    Sound audio{host, scheduler, random, debug};
    IdleHook hook, hookII;
    DrawUtils drawUtils{layers.layers()};
    TickReport report;
    Player p{-438, -509, km, debug, map,
             PlayerLinks{host, scheduler, audio, hook, hookII, pointer, drawUtils, layers.gameScreen, report}};
};

// A whole game in play whose world is emptied, so a test can build its own rooms from a few
// rectangles and drive the player, the camera or the hooks one step at a time.
struct Arena : BodyDriver {
    TestWorld w;  // built first: the references below point into it

    Arena() : g(w.game()), p(g.player), km(g.keyManager) {
        w.startPlay();
        drive(p, km, g.map, w.host());
    }

    // A key going down between ticks, seen as just pressed by the next full tick.
    void pressBeforeNextTick(const std::string& code) {
        w.down(code);
        auto slot = *KeyManager::slotOf(code);
        km.keysPressedLastFrame[slot] = km.keysCurrentlyPressed[slot];
        km.keysCurrentlyPressed[slot] = true;
    }

    Game& g;
    Player& p;
    KeyManager& km;
};

}  // namespace tc::test
