// The game's key pictures for the player's own bindings: the hints on the rock, the sign's
// prompt and the title's lines show the key the player plays each action on (or, after a
// pad was the last input, the pad's button). With the default bindings and the keyboard
// nothing stands in for anything: every picture is the game's own.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "render/Canvas.h"
#include "session/Bindings.h"

namespace tc {

struct KeysShown {
    PictureStandIns standIns;     // by the game's picture path
    std::string start = "W";      // "Press W To Start"
    std::string continues = "C";  // "Press C To Continue"
    bool operator==(const KeysShown&) const = default;
};

// The picture of a key or mouse button among the game's own ("/assets/images/keys/..."),
// by its input name and the label the player's layout gives it; empty when there is none.
std::string keyPicturePath(std::string_view input, std::string_view label);

// `labels`: how an input is named to the player (the layout's legends, the pad's buttons);
// `exists`: whether the game has a picture at a path.
KeysShown keysShown(const Bindings& bindings, bool padLast, const std::function<std::string(std::string_view)>& labels,
                    const std::function<bool(std::string_view)>& exists);

}  // namespace tc
