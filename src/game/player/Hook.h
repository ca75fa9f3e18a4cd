// The two grappling hooks. The first (left button) shoots its head toward the pointer at 80
// units per tick, catches on the first ground it meets and pulls the body like a spring; it
// snaps past 2000 units. The second (right button) eases its head out to 200 units toward
// the pointer, catches ground within that reach and swings the body around the anchor.
// Each hook listens for its own mouse button: pressed it fires, let go it breaks.
#pragma once

#include <cmath>
#include <limits>

#include "player/HookLine.h"

namespace tc {

class Camera;
class Debug;
class Host;
class KeyManager;
class Map;
class MapLayer;
class Player;
class Sound;
class WindowEvents;
struct PointerEvent;

// What a hook reads and acts on: the body it hangs from (pulled or swung through named
// calls), the pointer it aims at, the ground it catches on, and the other hook, which must
// not be out for this one to fire (paired by the root once both exist).
struct HookLinks {
    Host& host;
    Sound& audio;
    const Debug& debug;
    const Camera& camera;
    const KeyManager& keys;
    const Map& map;
    Player& player;
    WindowEvents& events;
};

class Hook : public HookLine {
public:
    // `button` is the mouse button this hook listens for.
    explicit Hook(HookLinks links, int button = 0);
    // The other hook, whose line must not be out for this one to fire.
    void pairWith(const HookLine& other) { other_ = &other; }
    virtual ~Hook() = default;

    bool attached() const override { return enabled; }
    bool lineOut() const override { return visibility; }
    void detach() override {
        enabled = false;
        visibility = false;
    }

    virtual void update();
    // Aims, and puts the head back on the body.
    virtual void mouseUpdate();
    // Fires the head again from the body (the second hook's press).
    virtual void setup() {}
    void colide();
    void fixPos(const MapLayer& type, std::size_t i);
    virtual void move(double x, double y);

    bool enabled = false;     // attached
    bool visibility = false;  // the line is out
    double x1 = 0, y1 = 0;    // line start, layer coordinates
    double x2 = 0, y2 = 0;    // head, world coordinates
    double length = 0;
    double targetLength = 0;
    double maxLength = 2000;
    struct Vec {
        double x = 0, y = 0;
    } trajectory;
    double speed = 80;
    double threshold = 5;
    bool motion = false;
    bool fixed = false;
    double yTopCompare = 0, xLeftCompare = 0, yBottomCompare = 0, xRightCompare = 0;

protected:
    // Whether the player holds this hook.
    virtual bool held() const;
    // The press: the head goes back on the body and aims; the release: what the line does
    // as it breaks.
    virtual void launch() { mouseUpdate(); }
    virtual void retract() { mouseUpdate(); }
    void buttonDown(const PointerEvent& e);
    void buttonUp(const PointerEvent& e);

    HookLinks links_;
    const HookLine* other_ = nullptr;
    int button_;

    // The unit vector from the body toward the pointer, or (0, 0) within the threshold.
    void aim();
    bool collisionCheck(const MapLayer& type, std::size_t i) const;
    // The first hook snaps onto every ground row that holds the head; the second only once.
    bool snapEveryRow_ = true;
};

class HookII : public Hook {
public:
    explicit HookII(HookLinks links);

    void update() override;
    void mouseUpdate() override;
    void setup() override;
    void move(double x, double y) override;
    void movePlayer();

protected:
    bool held() const override;
    void launch() override { setup(); }
    void retract() override {}
};

}  // namespace tc
