#include "session/FreshStartQuestion.h"

#include <string>

#include "core/NumberText.h"
#include "menu/Menu.h"

namespace tc {

FreshStartQuestion::FreshStartQuestion(PageLayers layers) : layers_(layers), draw_(layers) {}

bool FreshStartQuestion::takesKey(bool down, std::string_view code, bool progressKept, const TitleView& title,
                                  std::string_view shownAs, bool pad, bool holdRelease) {
    if (code == "KeyW" && !down && openingWHeld_) {
        // The opening W's own release: the game never heard it go down.
        openingWHeld_ = false;
        return true;
    }
    if (!down) {
        // The answer let go before the game had a tick with it down would be lost with it:
        // the game reads a key in the tick after it went down. The release waits one tick.
        if (holdRelease && code == answer_ && !releaseHeld_) {
            releaseHeld_ = true;
            return true;
        }
        return false;
    }
    if (asking_) {
        // W again starts afresh and C continues, both as the title always took them.
        if (code == "KeyW" || code == "KeyC") {
            asking_ = false;
            answer_ = std::string(code);
            releaseHeld_ = false;
        }
        return false;
    }
    if (code != "KeyW" || !progressKept || title.check || title.checkDos) return false;
    asking_ = true;
    openingWHeld_ = true;
    // The key that opened the question is the one its line names: every key that starts
    // starts afresh.
    again_ = "Press " + std::string(shownAs.empty() ? "W" : shownAs) + " Again To Start Afresh";
    back_ = pad ? "Press B To Go Back" : "Press Escape To Go Back";
    return true;
}

std::optional<std::string> FreshStartQuestion::releaseDue() {
    // A tick has passed with the answer down: from now on its release goes straight through.
    std::optional<std::string> due;
    if (releaseHeld_) due = answer_;
    answer_.clear();
    releaseHeld_ = false;
    return due;
}

void FreshStartQuestion::draw(const TitleView& title) {
    if (!asking_ || title.check || title.checkDos) return;
    // On the dark rock right of the title's lines, in the title's face and colours: the
    // question level with "Press W To Start", what it means above it, the answers below.
    struct Line {
        std::string_view text;
        double size;  // of the title's face
        double y;
    };
    const Line kLines[] = {
        {"Your Kept Progress Stays", 0.6, 300},
        {"Until Your First Checkpoint", 0.6, 375},
        {"Start Afresh?", 1, 500},
        {again_, 0.6, 600},
        {back_, 0.6, 675},
    };
    constexpr double kLeft = 1560;
    Canvas& c = layers_.gameScreen;
    const double scale = c.scale();
    // As bright as the title's lines, which fade in as the game opens.
    const Ink outline = fadedColor(70, 70, 70, title.opacity), fill = fadedColor(255, 255, 255, title.opacity);
    for (const Line& line : kLines) {
        c.setScale(scale * line.size);
        draw_.Text(spacedTitle(line.text), kLeft / line.size, line.y / line.size, outline,
                   fill);
    }
    c.setScale(scale);
}

}  // namespace tc
