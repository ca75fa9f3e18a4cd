// The view: an offset that turns world coordinates into layer coordinates, and a zoom.
// It follows the player with easing, can lead toward the pointer, is nudged with I/J/K/L
// or flown freely with them, zooms with Equal and Minus, and hands its offset to the input
// manager every step so that pointer positions can be turned into world positions.
#pragma once

#include <optional>
#include <string_view>

namespace tc {

class Debug;
class Game;
class KeyManager;

class Camera {
public:
    Camera(double x, double y, Debug& debug, KeyManager& keyMan, Game& game);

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
    double midX = 2514.0 / 2, midY = 1377.0 / 2;
    double omidX = 2514.0 / 2, omidY = 1377.0 / 2;
    double zoom = 1;
    Game& game;
};

}  // namespace tc
