// Where the player's files live: the XDG folders of the game. Options and gamepad mappings go
// in the config folder, progress (and what a run keeps beside it) in the data folder. This is
// the one place the program looks the folders up.
#pragma once

#include <string>

namespace tc {

struct PlayerFolder {
    // $XDG_CONFIG_HOME/tumblecrag (or ~/.config/tumblecrag), $XDG_DATA_HOME/tumblecrag (or
    // ~/.local/share/tumblecrag). Empty when neither the variable nor HOME is set to an
    // absolute path: the game then keeps nothing there.
    std::string path;
    std::string problem;  // when empty: why, in a few words ("HOME is not set")
    bool usable() const { return !path.empty(); }
};

PlayerFolder configFolder();
PlayerFolder dataFolder();

}  // namespace tc
