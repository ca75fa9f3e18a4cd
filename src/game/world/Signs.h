// Signs stand along the way: walking up to one grows an E key above it, and E opens its six
// lines in the panel that the frame renderer slides up from the bottom.
#pragma once

#include <string>
#include <vector>

namespace tc {

class Canvas;
class KeyManager;
class Player;

class Sign {
public:
    Sign(double x = 0, double y = 0, std::vector<std::string> text = {"placeholder", "line 2"},
         double width = 200, double height = 200);

    // The reading test: the E picture grows while the player's reference point is strictly
    // inside the box, and E toggles the panel there; outside, it shrinks and the panel closes.
    void update(const Player& player, KeyManager& keyman);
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
    SignMaker();
    void update(const Player& player, KeyManager& keyman);
    std::vector<Sign> signs;
};

}  // namespace tc
