// Key hints painted on the rock: the keys to press at a place, lava warnings, and icons of
// the two tools that show whether the player already holds them.
#pragma once

#include <string_view>
#include <vector>

#include "world/Level.h"

namespace tc {

class Camera;
class Canvas;
class Debug;
class Player;

class Keys {
public:
    // Paints the level's `hints` on `gameScreen` through the camera, and shows whether
    // `player` holds each tool.
    Keys(Camera& cam, Canvas& gameScreen, const Debug& debug, const Player& player, const std::vector<KeyHint>& hints);

    // Every hint of the level, in its order; none in the shorts shaft, whose rock is not the
    // main map's.
    void drawKeys() const;
    // One hint, through the pieces below.
    void drawHint(const KeyHint& hint) const;
    void jump(double x, double y) const;
    void hookTip(double x, double y, std::string_view type) const;
    // Both take surface coordinates (the camera offset already added).
    void hookState(double x, double y) const;
    void pickaxeState(double x, double y) const;
    // At world (x, y); natural size unless a size is given.
    void drawImage(std::string_view img, double x, double y, double width = -1, double height = -1) const;

    Camera& camera;
    Canvas& gameScreen;
    const Debug& debug;
    const Player& player;
    const std::vector<KeyHint>& hints;

    static constexpr const char* keyD = "/assets/images/keys/D_Key_Dark.png";
    static constexpr const char* keyW = "/assets/images/keys/W_Key_Dark.png";
    static constexpr const char* keyS = "/assets/images/keys/S_Key_Dark.png";
    static constexpr const char* keySpace = "/assets/images/keys/Space_Key_Dark.png";
    static constexpr const char* leftClick = "/assets/images/keys/Mouse_Left_Key_Dark.png";
    static constexpr const char* rightClick = "/assets/images/keys/Mouse_Right_Key_Dark.png";
    static constexpr const char* warnLava = "/assets/images/warn.png";
    static constexpr const char* hookEnabled = "/assets/images/hookEnabled.png";
    static constexpr const char* hookDisabled = "/assets/images/hookDisabled.png";
    static constexpr const char* pickaxeEnabled = "/assets/images/pickaxeEnabled.png";
    static constexpr const char* pickaxeDisabled = "/assets/images/pickaxeDisabled.png";
};

}  // namespace tc
