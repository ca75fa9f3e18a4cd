/*
 * Tests the player against each sign's box and passes what changed to the tick's report. Reading
 * and the end sign keep separate state, so update() and watchEnd() do not depend on each other.
 */
#include "world/Signs.h"

#include "input/KeyManager.h"
#include "player/Player.h"
#include "render/Canvas.h"
#include "TickReport.h"

namespace tc {

// The box's corner lies 13 left of and 25 above the given place: (16097, 207) gives (16084, 182).
Sign::Sign(double x_, double y_, std::vector<std::string> text_, double w, double h)
    : x(x_ - 13), y(y_ - 25), width(w), height(h), text(std::move(text_)) {}

bool Sign::holds(const Player& player) const {
    // The player's position is kept negated.
    const double px = -player.x;
    const double py = -player.y;
    return x < px && px < x + width && y < py && py < y + height;
}

int Sign::update(const Player& player, KeyManager& keyman) {
    const bool was = interact;
    if (holds(player)) {
        // Covers a tenth of the way to 100 each time: 0, 10, 19, 27.1.
        tipSize = (tipSize * 9 + 100) / 10;
        if (keyman.wasKeyJustPressed("KeyE")) interact = !interact;
    } else {
        tipSize = tipSize * 9 / 10;
        interact = false;
    }
    return int(interact) - int(was);
}

void Sign::nDraw(Canvas& layer, double cameraX, double cameraY) const {
    layer.drawImage(kSignImage, x + cameraX, y + cameraY, width, height);
    layer.drawImage(kTipImage, x + cameraX + width / 2 - tipSize / 2, y + cameraY - tipSize / 1.1, tipSize,
                    tipSize);
}

SignMaker::SignMaker(const std::vector<SignPlace>& places) {
    for (const SignPlace& p : places) signs.emplace_back(p.x, p.y, p.text);
}

void SignMaker::update(const Player& player, KeyManager& keyman, TickReport& report) {
    for (std::size_t i = 0; i < signs.size(); ++i) {
        const int change = signs[i].update(player, keyman);
        if (change > 0) report.noteSignOpened(i);
        if (change < 0) report.noteSignClosed(i);
    }
}

void SignMaker::watchEnd(const Player& player, TickReport& report) {
    // The emptiness test comes first because front() on an empty vector is undefined.
    const bool at = !signs.empty() && signs.front().holds(player);
    // Only arrival is reported; staying inside adds nothing until the player leaves and returns.
    if (at && !atEnd_) report.noteEndSign();
    atEnd_ = at;
}

}  // namespace tc
