// Signs stand along the way: walking up to one grows an E key above it, and E opens its six
// lines in the panel that the frame renderer slides up from the bottom.
#pragma once

#include <string>
#include <vector>

#include "world/Level.h"

namespace tc {

class Canvas;
class KeyManager;
class Player;
class TickReport;

class Sign {
public:
    Sign(double x = 0, double y = 0, std::vector<std::string> text = {"placeholder", "line 2"},
         double width = 200, double height = 200);

    // Whether the player's reference point stands strictly inside the box, where the sign is
    // read; a point on its edge is outside.
    bool holds(const Player& player) const;

    // The reading test: the E picture grows while the player stands in the box, and E toggles
    // the panel there; outside, it shrinks and the panel closes. Answers whether the panel
    // opened (+1), closed (-1) or neither (0).
    int update(const Player& player, KeyManager& keyman);
    // The signboard scaled to the box, and the E picture centred over it.
    void nDraw(Canvas& layer, double cameraX, double cameraY) const;

    double x, y, width, height;
    std::vector<std::string> text;
    double tipSize = 0;
    bool interact = false;
    static constexpr const char* kSignImage = "/assets/images/sign.png";
    static constexpr const char* kTipImage = "/assets/images/keys/E_Key_Dark.png";
};

class SignMaker {
public:
    // The level's signs, in its order.
    explicit SignMaker(const std::vector<SignPlace>& places);
    // Every sign's reading test, in index order; the panels that open or close are told to
    // the tick's report.
    void update(const Player& player, KeyManager& keyman, TickReport& report);
    // After the world step: the player arriving in the end sign's box is told to the report.
    // The end sign is the first of the level's signs, the one that ends the level.
    void watchEnd(const Player& player, TickReport& report);
    // Whether the player stood in the end sign's box after the last world step.
    bool playerAtEnd() const { return atEnd_; }
    std::vector<Sign> signs;

private:
    bool atEnd_ = false;  // the player stood in the end sign's box after the last step
};

}  // namespace tc
