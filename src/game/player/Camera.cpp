/*
 * Eases the camera toward the player, optionally led by the pointer, and adds a push from four
 * keys. Each update() settles the lead, the follow velocity, the push and the zoom, then moves and
 * hands on the new offset. The pointer handler only stores a position for the next update().
 */
#include "player/Camera.h"

#include "Tuning.h"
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
        mouseX = -(mousePos->x - kTuning.leadOriginX / 2) / kTuning.leadDivisor;
        mouseY = -(mousePos->y - kTuning.leadOriginY / 2) / kTuning.leadDivisor;
    }
    if (!debug.freeCam) {
        move();
    } else {
        // The follow velocity persists between steps, so without this reset a freed camera would
        // drift on at its last speed.
        velX = 0;
        velY = 0;
    }
    playerUpdateVel();
    if (keyMan.wasKeyJustPressed("Equal")) Zoom("in");
    if (keyMan.wasKeyJustPressed("Minus")) Zoom("out");
    // velX is a share of the gap to the target, so subtracting it narrows the gap: if x is 100 too
    // large, it falls by 100 / cameraEaseDivisor.
    x -= velX + playerSetVelX;
    y -= velY + playerSetVelY;
    keyMan.followCamera(x, y);
}

void Camera::move() {
    const auto& p = player_;
    if (debug.cursorCamera) {
        velX = ((x - midX) - (p.x + mouseX)) / kTuning.cameraEaseDivisor;
        velY = ((y - midY) - (p.y + mouseY)) / kTuning.cameraEaseDivisor;
    } else {
        velX = ((x - midX) - p.x) / kTuning.cameraEaseDivisor;
        velY = ((y - midY) - p.y) / kTuning.cameraEaseDivisor;
    }
}

void Camera::playerUpdateVel() {
    if (keyMan.isKeyPressed("KeyI")) playerSetVelY -= speed;
    if (keyMan.isKeyPressed("KeyJ")) playerSetVelX -= speed;
    if (keyMan.isKeyPressed("KeyK")) playerSetVelY += speed;
    if (keyMan.isKeyPressed("KeyL")) playerSetVelX += speed;
    playerSetVelX *= kTuning.pushDecay;
    playerSetVelY *= kTuning.pushDecay;
}

void Camera::Zoom(std::string_view direction) {
    if (direction == "in") zoom -= kTuning.zoomStep;
    if (direction == "out") zoom += kTuning.zoomStep;
    // Computed from omidX rather than the last midX, so repeated zooms don't compound: at zoom 2,
    // midX is half of omidX.
    midX = omidX / zoom;
    midY = omidY / zoom;
}

}  // namespace tc
