// An orb of a power-up pickup: it is pulled toward the player, swings through it, shrinks as
// it closes in and is hidden for good once small; after about ten seconds the pull turns
// into a push that sends any orb still showing off into the distance.
#pragma once

#include <optional>
#include <string>

#include "render/Color.h"

namespace tc {

class Canvas;
class DrawUtils;
class Player;

class Orb {
public:
    Orb(double x, double y, double size, Player& player, DrawUtils& draw, std::string color = "#fff");

    void update();
    void Draw(Canvas& ctx, double cameraX, double cameraY) const;

    double x, y;  // negated form, like the player's
    double velX = 0, velY = 0;
    double velChange = 2;
    double avgSize = 0;
    double size;
    DrawUtils* draw;
    Player* player;
    std::string color;  // as the pickup wrote it (the state keeps the text)
    std::optional<Color> shade;  // the colour read from it once, when the orb is made
    bool hidden = false;
};

}  // namespace tc
