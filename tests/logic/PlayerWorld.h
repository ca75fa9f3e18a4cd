// A game in play whose world is emptied, so a test can build its own rooms from a few
// rectangles and drive the player, the camera or the hooks one step at a time.
#pragma once

#include <string>
#include <vector>

#include "TestWorld.h"

namespace tc::test {

struct Arena {
    TestWorld w;  // built first: the references below point into it

    Arena() : g(w.game()), p(g.player), km(g.keyManager) {
        w.startPlay();
        auto& m = g.map;
        for (MapLayer* layer : {m.ground.get(), m.lava.get(), m.teleport.get(), m.checkpoint.get(),
                                m.enabler.get(), m.door.get()})
            layer->hitboxes.clear();
        m.sign->signs.clear();
        w.host().sounds.clear();
        w.host().logLines.clear();
    }

    Rows& ground() { return g.map.ground->hitboxes; }
    Rows& lava() { return g.map.lava->hitboxes; }
    Rows& checkpoint() { return g.map.checkpoint->hitboxes; }
    Rows& teleport() { return g.map.teleport->hitboxes; }
    Rows& enabler() { return g.map.enabler->hitboxes; }

    // Puts the body at rest with its feet on world height `floorTop`, its reference point at
    // world x `worldX`, as a ground contact leaves it.
    void standAt(double worldX, double floorTop) {
        p.x = -worldX;
        p.y = -floorTop + 50;
        p.velX = p.velY = 0;
        p.jump = p.coyoteTime;
    }

    // Key snapshot written directly, as a roll-over would leave it.
    void justPressed(const std::string& code) { setKey(code, true, false); }
    void held(const std::string& code) { setKey(code, true, true); }
    void released(const std::string& code) { setKey(code, false, false); }
    void setKey(const std::string& code, bool now, bool before) {
        auto slot = *KeyManager::slotOf(code);
        km.keyBuffer[slot] = now;
        km.keysCurrentlyPressed[slot] = now;
        km.keysPressedLastFrame[slot] = before;
    }
    // One player update; a key just pressed is held from the next step on.
    void step() {
        p.update();
        km.keysPressedLastFrame = km.keysCurrentlyPressed;
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) step();
    }

    int soundCount(const std::string& path) {
        int n = 0;
        for (const auto& s : w.host().sounds)
            if (s.path == path) ++n;
        return n;
    }
    int logCount(const std::string& line) {
        int n = 0;
        for (const auto& l : w.host().logLines)
            if (l == line) ++n;
        return n;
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
