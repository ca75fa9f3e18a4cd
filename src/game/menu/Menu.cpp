/*
 * Draws the two title lines at the current opacity and runs the timed fade that lowers it.
 */
#include "menu/Menu.h"

#include <string>

#include "core/NumberText.h"

namespace tc {

std::string spacedTitle(std::string_view text) {
    static constexpr std::string_view kHairSpace = "\xE2\x80\x8A";  // U+200A
    std::string out;
    bool letterBefore = false;
    for (char c : text) {
        if (c == ' ') {
            out += ' ';
            letterBefore = false;
            continue;
        }
        // The hair space goes in before a letter that follows another, so none trails a word: "Go
        // W" becomes G, hair space, o, blank, W.
        if (letterBefore) out += kHairSpace;
        out += c;
        letterBefore = true;
    }
    return out;
}

Menu::Menu(PageLayers layers, Scheduler& s) : scheduler(s), draw(layers) {}

Scheduler::Wait Menu::sleep(double ms) { return scheduler.sleep(ms); }

void Menu::drawMenu() const {
    const Ink outline = fadedColor(70, 70, 70, opacity), fill = fadedColor(255, 255, 255, opacity);
    static const std::string kStart = spacedTitle("Press W To Start");
    static const std::string kName = spacedTitle("Tumblecrag");
    draw.Text(startKey == "W" ? kStart : spacedTitle("Press " + startKey + " To Start"), 600, 500, outline, fill);
    draw.Text(kName, 600, 300, outline, fill);
}

Sequence Menu::fade() {
    checkDos = true;
    // Twenty steps of 0.05 take opacity from 1 to about 0, and the 16 ms waits add up to 320 ms
    // before `check` is set.
    for (int i = 0; i < 20; ++i) {
        opacity -= 0.05;
        co_await sleep(16);
    }
    check = true;
}

}  // namespace tc
