#include "player/Camera.h"

#include "debug/Debug.h"
#include "input/KeyManager.h"
#include "input/WindowEvents.h"
#include "player/Player.h"

namespace tc {

Camera::Camera(double x_, double y_, Debug& d, KeyManager& km, const Player& player, WindowEvents& events,
               const Host& host, const LayerFit& fit)
    : x(x_), y(y_), debug(d), keyMan(km), player_(player) {
    events.onPointerMove([this, &host, &fit](const PointerEvent& e) {
        PointerEvent p = KeyManager::getMousePos(layerRect(host, fit), e);
        mousePos = Point{p.x, p.y};
    });
}

void Camera::update() {
    // The lead is measured from a fixed window-pixel point of the layer, not its centre.
    if (mousePos) {
        mouseX = -(mousePos->x - 1676.0 / 2) / 3;
        mouseY = -(mousePos->y - 918.0 / 2) / 3;
    }
    if (!debug.freeCam) {
        move();
    } else {
        velX = 0;
        velY = 0;
    }
    playerUpdateVel();
    if (keyMan.wasKeyJustPressed("Equal")) Zoom("in");
    if (keyMan.wasKeyJustPressed("Minus")) Zoom("out");
    x -= velX + playerSetVelX;
    y -= velY + playerSetVelY;
    keyMan.followCamera(x, y);
}

void Camera::move() {
    const auto& p = player_;
    if (debug.cursorCamera) {
        velX = ((x - midX) - (p.x + mouseX)) / 5;
        velY = ((y - midY) - (p.y + mouseY)) / 5;
    } else {
        velX = ((x - midX) - p.x) / 5;
        velY = ((y - midY) - p.y) / 5;
    }
}

void Camera::playerUpdateVel() {
    if (keyMan.isKeyPressed("KeyI")) playerSetVelY -= speed;
    if (keyMan.isKeyPressed("KeyJ")) playerSetVelX -= speed;
    if (keyMan.isKeyPressed("KeyK")) playerSetVelY += speed;
    if (keyMan.isKeyPressed("KeyL")) playerSetVelX += speed;
    playerSetVelX *= 0.9;
    playerSetVelY *= 0.9;
}

void Camera::Zoom(std::string_view direction) {
    if (direction == "in") zoom -= 0.1;
    if (direction == "out") zoom += 0.1;
    midX = omidX / zoom;
    midY = omidY / zoom;
}

}  // namespace tc
