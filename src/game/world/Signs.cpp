/*
 * Tests the player against each sign's box, eases the size of the key picture, toggles the reading
 * panel and passes the changes on to the tick's report. SignMaker::update turns the +1 or -1 from
 * Sign::update into an opened or closed note, while watchEnd follows arrival at the first sign in
 * a flag of its own. Both rely on Sign::holds for the box test.
 */
#include "world/Signs.h"

#include "input/KeyManager.h"
#include "player/Player.h"
#include "render/Canvas.h"
#include "TickReport.h"

namespace tc {

// The given point is not the box corner: the box starts 13 to the left of it and 25 above, so a
// sign made at (16097, 207) has its corner at (16084, 182).
Sign::Sign(double x_, double y_, std::vector<std::string> text_, double w, double h)
    : x(x_ - 13), y(y_ - 25), width(w), height(h), text(std::move(text_)) {}

bool Sign::holds(const Player& player) const {
    // The player's position is kept negated.
    const double px = -player.x;
    const double py = -player.y;
    // For the box at (16084, 182) with the default size of 200, a player stored at (-16100, -200)
    // becomes (16100, 200) and is inside; one stored at x -16084 lies on the edge and is not.
    return x < px && px < x + width && y < py && py < y + height;
}

int Sign::update(const Player& player, KeyManager& keyman) {
    const bool was = interact;
    if (holds(player)) {
        // Each update closes a tenth of the gap to 100, so from 0 the size runs 10, 19, 27.1 and
        // levels off below 100.
        tipSize = (tipSize * 9 + 100) / 10;
        if (keyman.wasKeyJustPressed("KeyE")) interact = !interact;
    } else {
        // Outside, a tenth of the size goes on each update: 100, 90, 81 and so on towards 0.
        tipSize = tipSize * 9 / 10;
        interact = false;
    }
    // The difference from the state at entry covers both ways of closing, by the key and by
    // walking out of the box.
    return int(interact) - int(was);
}

void Sign::nDraw(Canvas& layer, double cameraX, double cameraY) const {
    layer.drawImage(kSignImage, x + cameraX, y + cameraY, width, height);
    // The picture is centred on the box and grows upwards from its top edge. At size 100 its top
    // lies about 90.9 above the box, so the lowest 9 or so overlap the board.
    layer.drawImage(kTipImage, x + cameraX + width / 2 - tipSize / 2, y + cameraY - tipSize / 1.1, tipSize,
                    tipSize);
}

SignMaker::SignMaker() {
    // This sign has to stay first in the list, because watchEnd takes signs.front() as the end of
    // the level.
    signs.emplace_back(16097, 207,
                       std::vector<std::string>{"", "end of demo map", "map overhual coming soon ish", "the end",
                                                "goodbye", ""});
    signs.emplace_back(3359, -2303,
                       std::vector<std::string>{"{by the way, you can save and load}",
                                                "{CTRL C to save (copy it to a text file)}", "{CTRL V to load}",
                                                "{however, if you are on firefox you can't load}", "",
                                                "{The Developer}"});
    signs.emplace_back(19636, -5422,
                       std::vector<std::string>{"Welcome To The Map Guide Zone", "",
                                                "Signs Need To Be 150 Y Up From The Ground",
                                                "Use Shift \\ E To See The Coords Of The Ground", "", ""});
    signs.emplace_back(19836, -5422,
                       std::vector<std::string>{"Make Sure The Player Can Pass What You Make",
                                                "The Map Editor Makes Temporary HitBoxes That Go To Your ",
                                                "Clipboard", "(Unless You Are On FireFox, Use A Real Browser)", "",
                                                "Also, Make Sure The Death Hitboxes Aren't Right By A CheckPoint"});
    signs.emplace_back(-16368, -5877,
                       std::vector<std::string>{"Jump Down, Trust Me", "Nothing Can Possibly Go Wrong With That", "",
                                                std::string(14, ' ') + "[good luck]",
                                                std::string(12, ' ') + "[you'll need it]" + std::string(21, ' ') +
                                                    "[- the travler]",
                                                std::string(78, ' ') + "- The Sign Maker"});
    signs.emplace_back(-19077, -2689,
                       std::vector<std::string>{std::string(14, ' ') + "[go through that portal on the left]",
                                                std::string(16, ' ') + "[that will lead you to a pickaxe]",
                                                "[that path is much harder than what you have done]",
                                                std::string(33, ' ') + "[good luck]", "",
                                                std::string(78, ' ') + "[- the travler]"});
}

void SignMaker::update(const Player& player, KeyManager& keyman, TickReport& report) {
    for (std::size_t i = 0; i < signs.size(); ++i) {
        const int change = signs[i].update(player, keyman);
        // The report gets the sign's index, so reordering the list changes which number stands for
        // which sign.
        if (change > 0) report.noteSignOpened(i);
        if (change < 0) report.noteSignClosed(i);
    }
}

void SignMaker::watchEnd(const Player& player, TickReport& report) {
    const bool at = !signs.empty() && signs.front().holds(player);
    // Compared with the flag from the previous call before that flag is overwritten, so standing
    // in the box is noted once per arrival; leaving and coming back notes it again.
    if (at && !atEnd_) report.noteEndSign();
    atEnd_ = at;
}

}  // namespace tc
