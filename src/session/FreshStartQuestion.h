// The title's question before a fresh start, when there is kept progress to lose: W (or
// whatever the window turns into the game's W: a key bound to start, the pad's A) opens it
// instead of starting, and then W again starts afresh, C continues and Escape (the pad's B or
// start) goes back to the title as it was. It stands between the window and the game: the W
// that opens it never reaches the game, so a recording holds only the W that started.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "GameView.h"
#include "render/DrawUtils.h"
#include "render/PageLayers.h"

namespace tc {

class FreshStartQuestion {
public:
    // The lines go on the game_screen layer of `layers`, beside the title's own.
    explicit FreshStartQuestion(PageLayers layers);

    // A key of the game's own (by its game name) going down or up, before the game hears it.
    // Answers true when the question takes it and the game must not hear it. It asks only in
    // the title before its fade, and only when `progressKept` (Continue is offered).
    // `shownAs` is how the player's own key (or pad button, `pad`) that made it is shown: the
    // question names that key as the one that starts afresh, and the pad's B as the way back.
    // With `holdRelease`, the release of an answer that comes before the game has had a tick
    // with the answer down is held back for releaseDue(), so a press and release within one
    // tick still answers.
    bool takesKey(bool down, std::string_view code, bool progressKept, const TitleView& title,
                  std::string_view shownAs = "W", bool pad = false, bool holdRelease = false);
    // After every accepted tick: the answer's release held back, to reach the game with the
    // next tick; nothing when none is held.
    std::optional<std::string> releaseDue();
    // Escape: back to the title, which asks again at the next W.
    void goBack() { asking_ = false; }
    bool asking() const { return asking_; }

    // Draws the question over the title while it asks.
    void draw(const TitleView& title);

private:
    PageLayers layers_;
    DrawUtils draw_;
    bool asking_ = false;
    bool openingWHeld_ = false;  // the W that opened it has not come up yet
    std::string answer_;         // the answer's key, until a tick has passed with it down
    bool releaseHeld_ = false;   // ... and its release came before that tick
    std::string again_ = "Press W Again To Start Afresh";
    std::string back_ = "Press Escape To Go Back";
};

}  // namespace tc
