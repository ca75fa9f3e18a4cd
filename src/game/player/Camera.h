// The view: an offset that turns world coordinates into layer coordinates, and a zoom.
// It follows the player with easing, can lead toward the pointer, is nudged with I/J/K/L
// or flown freely with them, zooms with Equal and Minus, and hands its offset to the input
// manager every step so that pointer positions can be turned into world positions.
#pragma once

#include <optional>
#include <string_view>

#include "render/DesignSize.h"

namespace tc {

class Canvas;
struct LayerFit;
class Debug;
class Host;
class KeyManager;
class Player;
class WindowEvents;

class Camera {
public:
    // Follows `player`; listens for the pointer on `events`, taken relative to the
    // game_screen layer where `fit` puts it in `host`'s window.
    Camera(double x, double y, Debug& debug, KeyManager& keyMan, const Player& player, WindowEvents& events,
           const Host& host, const LayerFit& fit);

    void update();
    void move();
    void playerUpdateVel();
    void Zoom(std::string_view direction);

    double x, y;
    double mouseX = 0, mouseY = 0;
    Debug& debug;
    KeyManager& keyMan;
    struct Point {
        double x, y;
    };
    std::optional<Point> mousePos;  // pointer relative to the game_screen layer, window pixels
    double velX = 0, velY = 0;
    double playerSetVelX = 0, playerSetVelY = 0;
    double speed = 10;
    double midX = kDesignWidth / 2, midY = kDesignHeight / 2;
    double omidX = kDesignWidth / 2, omidY = kDesignHeight / 2;
    double zoom = 1;

private:
    const Player& player_;
};

}  // namespace tc
