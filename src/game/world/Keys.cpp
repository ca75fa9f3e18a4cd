#include "world/Keys.h"

#include "debug/Debug.h"
#include "player/Camera.h"
#include "player/Player.h"
#include "render/Canvas.h"

namespace tc {

Keys::Keys(Camera& cam, Canvas& screen, const Debug& d, const Player& p)
    : camera(cam), gameScreen(screen), debug(d), player(p) {}

void Keys::drawKeys() const {
    if (debug.shortsMap) return;
    drawMisc();
    hookTip(5347, -621, "left");
    hookTip(13821, -2632, "left");
    jump(2273, 642);
    jump(5419, 644);
    jump(8150, 188);
    jump(7533, -389);
    hookTip(5291, 7562, "right");
}

void Keys::drawMisc() const {
    drawImage(keyD, 388, 600);
    drawImage(keyS, 17620, -3280);
    drawImage(keyW, 17620, -3380);
    drawImage(warnLava, 5976, -1211);
    drawImage(warnLava, 5976, -811);
    drawImage(warnLava, 5976, -1611);
    hookState(11302 + camera.x, -2227 + camera.y);
    pickaxeState(4424 + camera.x, 9345 + camera.y);
    hookTip(5743, 9072, "right");
}

void Keys::drawImage(std::string_view img, double x, double y, double width, double height) const {
    Canvas& c = gameScreen;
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
