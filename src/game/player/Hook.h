// The two grappling hooks. The first (left button) shoots its head toward the pointer at 80
// units per tick, catches on the first ground it meets and pulls the body like a spring; it
// snaps past 2000 units. The second (right button) eases its head out to 200 units toward
// the pointer, catches ground within that reach and swings the body around the anchor.
#pragma once

#include <cmath>
#include <limits>

namespace tc {

class Game;
class MapLayer;

class Hook {
public:
    explicit Hook(Game& game);
    virtual ~Hook() = default;

    virtual void update();
    // Aims, and puts the head back on the body.
    virtual void mouseUpdate();
    // Fires the head again from the body (the second hook's press).
    virtual void setup() {}
    void colide();
    void fixPos(const MapLayer& type, std::size_t i);
    virtual void move(double x, double y);

    Game& game;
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
    // The unit vector from the body toward the pointer, or (0, 0) within the threshold.
    void aim();
    bool collisionCheck(const MapLayer& type, std::size_t i) const;
    // The first hook snaps onto every ground row that holds the head; the second only once.
    bool snapEveryRow_ = true;
};

class HookII : public Hook {
public:
    explicit HookII(Game& game);

    void update() override;
    void mouseUpdate() override;
    void setup() override;
    void move(double x, double y) override;
    void movePlayer();
};

}  // namespace tc
