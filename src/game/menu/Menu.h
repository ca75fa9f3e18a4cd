// The title: the game's name and "Press W To Start" over the standing world, fading out
// in twenty steps when W is pressed. Once the fade ends the game is in play for good.
#pragma once

#include <string>
#include <string_view>

#include "core/Scheduler.h"
#include "render/DrawUtils.h"

namespace tc {


class Menu {
public:
    Menu(PageLayers layers, Scheduler& scheduler);

    void drawMenu() const;
    // The fade, a timed sequence; the frame loop starts it and does not wait for it.
    Sequence fade();
    Scheduler::Wait sleep(double ms);

    Scheduler& scheduler;
    DrawUtils draw;
    // The key "Press ... To Start" names: the player's own (or the pad's button) when the
    // window says so.
    std::string startKey = "W";
    double opacity = 1;
    bool checkDos = false;  // the fade has begun
    bool check = false;     // the fade has ended: in play
};

// Spaces a text out as the title does: a hair space between letters, a blank between words.
std::string spacedTitle(std::string_view text);

}  // namespace tc
