/*
 * Paints a level's key hints by sending each one, by its kind, to a small drawing method. Places
 * arrive in world coordinates and the camera offset must be added exactly once: drawImage adds it
 * itself, while hookState and pickaxeState expect it already added by their caller. The tool icons
 * read the player's held flags at each draw, so they follow a pickup without any state kept here.
 */
#include "world/Keys.h"

#include "debug/Debug.h"
#include "player/Camera.h"
#include "player/Player.h"
#include "render/Canvas.h"

namespace tc {

Keys::Keys(Camera& cam, Canvas& screen, const Debug& d, const Player& p, const std::vector<KeyHint>& h)
    : camera(cam), gameScreen(screen), debug(d), player(p), hints(h) {}

void Keys::drawKeys() const {
    if (debug.shortsMap) return;
    for (const KeyHint& h : hints) drawHint(h);
}

void Keys::drawHint(const KeyHint& h) const {
    switch (h.kind) {
        case KeyHint::Kind::Picture: drawImage(h.picture, h.x, h.y); return;
        case KeyHint::Kind::Jump: jump(h.x, h.y); return;
        case KeyHint::Kind::HookTip: hookTip(h.x, h.y, h.side); return;
        case KeyHint::Kind::HookState: hookState(h.x + camera.x, h.y + camera.y); return;
        case KeyHint::Kind::PickaxeState: pickaxeState(h.x + camera.x, h.y + camera.y); return;
    }
}

void Keys::drawImage(std::string_view img, double x, double y, double width, double height) const {
    Canvas& c = gameScreen;
    // A negative width, the default, stands for the natural size; the height is then ignored.
    if (width < 0)
        c.drawImage(img, x + camera.x, y + camera.y);
    else
        c.drawImage(img, x + camera.x, y + camera.y, width, height);
}

void Keys::jump(double x, double y) const {
    drawImage(keyW, x, y);
    drawImage(keySpace, x, y + 50);
}

void Keys::hookTip(double x, double y, std::string_view type) const {
    if (type == "left") {
        drawImage(leftClick, x, y);
        // The icon goes 100 to the right of the mouse picture; the right-hand tip mirrors this.
        hookState(x + 100 + camera.x, y + camera.y);
    } else if (type == "right") {
        drawImage(rightClick, x + 100, y);
        pickaxeState(x + camera.x, y + camera.y);
    }
}

void Keys::hookState(double x, double y) const {
    gameScreen.drawImage(player.hookHeld ? hookEnabled : hookDisabled, x, y, 100, 100);
}

void Keys::pickaxeState(double x, double y) const {
    gameScreen.drawImage(player.hookHeldII ? pickaxeEnabled : pickaxeDisabled, x, y, 100, 100);
}

}  // namespace tc
