// Which keys, mouse buttons and gamepad buttons play which of the game's actions. The game
// logic knows nothing of this: it still hears its own key names ("KeyW") and pointer buttons;
// the window turns what the player touched into those names through these bindings.
//
// A binding names the player's input:
//   - a key by its place on the keyboard, as the game names keys ("KeyW", "ArrowUp", "Digit1");
//   - a mouse button as "Mouse0" (primary) to "Mouse4";
//   - a gamepad input by SDL's controller names ("a", "dpleft", "rightshoulder") or one of
//     the analogue ones: "lefttrigger", "righttrigger", "leftx-", "leftx+", "lefty-", "lefty+".
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tc {

// What an action makes the game hear: one of its key names, or a pointer button.
struct GameInput {
    std::string key;  // empty for a pointer button
    int button = -1;  // 0 primary, 2 secondary
    bool operator==(const GameInput&) const = default;
    bool operator<(const GameInput& o) const { return key != o.key ? key < o.key : button < o.button; }
};

struct Action {
    const char* id;     // the name in the settings file
    const char* label;  // the name on the Controls page
    GameInput target;
    std::vector<std::string> keys;  // default keyboard and mouse inputs
    std::vector<std::string> pad;   // default gamepad inputs
};

// Every action the player can rebind, in the order of the Controls page.
const std::vector<Action>& gameActions();
std::optional<std::size_t> actionIndex(std::string_view id);

// Inputs that never take part in bindings: the developer chords' Backslash, the save and
// load chords' left Ctrl, the pause key, and the pad's start and guide buttons.
bool isReservedInput(std::string_view input);
bool isKeyboardOrMouseInput(std::string_view input);
bool isPadInput(std::string_view input);

struct Bindings {
    struct Row {
        std::vector<std::string> keys, pad;
        bool operator==(const Row&) const = default;
    };
    std::vector<Row> rows;  // one per game action, same order

    static Bindings defaults();
    bool operator==(const Bindings&) const = default;

    // Binds `input` (keyboard, mouse or pad) to action `action`, replacing that action's
    // inputs of the same kind and taking the input away from any other action. Answers false
    // for an input that cannot be bound.
    bool bind(std::size_t action, const std::string& input);
};

using BindingLog = std::function<void(std::string_view)>;

// The bindings' lines of a settings file: "keys.<action>=KeyW ArrowUp" and
// "pad.<action>=a", every action, in the table's order.
std::string bindingsText(const Bindings& b);

// Reads the binding lines of a settings text, skipping every line that is not one
// ("keys." or "pad." before the '='). Actions without a line keep their defaults. A binding
// line that is garbled, overlong, binary, names an unknown action or input, or binds a
// reserved input is ignored; the text's ignored lines give one log line in all, and their
// number in `badLines` when asked.
Bindings readBindings(std::string_view text, const BindingLog& log, int* badLines = nullptr);

// Whether a settings line is one of the bindings' (so other readers can leave it alone).
bool isBindingLine(std::string_view line);

// The bindings kept in the settings file at `path`: defaults when it is missing; a file that
// is not a regular file or is larger than 64 KiB counts as missing, with one log line.
Bindings loadBindings(const std::string& path, const BindingLog& log);

}  // namespace tc
