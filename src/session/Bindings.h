// Which keys, mouse buttons and gamepad buttons play which of the game's actions. The game
// logic knows nothing of this: it still hears its own key names ("KeyW") and pointer buttons;
// the window turns what the player touched into those names through these bindings.
//
// A binding names the player's input:
//   - a key by its place on the keyboard, as the game names keys ("KeyW", "ArrowUp", "Digit1");
//   - a mouse button as "Mouse0" (primary) to "Mouse4";
//   - a gamepad input by SDL's controller names ("a", "dpleft", "rightshoulder") or one of
//     the analogue ones: "lefttrigger", "righttrigger", "leftx-", "leftx+", "lefty-", "lefty+".
// Every action has up to two keys (keyboard or mouse) and up to two pad inputs, and always at
// least one key.
#pragma once

#include <cstddef>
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
    GameInput target;   // none (no key, no button): the window's own action, never the game's
    std::vector<std::string> keys;  // default keyboard and mouse inputs
    std::vector<std::string> pad;   // default gamepad inputs
};

// Every action the player can rebind, in the order of the Controls page.
const std::vector<Action>& gameActions();
// Whether the action is the window's own (New run): the game never hears its inputs.
bool windowsOwn(const Action& a);
// Why `input` cannot be one of action `action`'s keys, when the title takes it for its own
// line (P opens Practice there, so it can neither start, continue nor begin a new run).
std::optional<std::string> titleConflict(std::size_t action, std::string_view input);
std::optional<std::size_t> actionIndex(std::string_view id);

// Inputs that never take part in bindings: the developer chords' Backslash, the save and
// load chords' left Ctrl, the pause key, fullscreen, and the pad's start and guide buttons.
bool isReservedInput(std::string_view input);
bool isKeyboardOrMouseInput(std::string_view input);
bool isPadInput(std::string_view input);

struct Bindings {
    // Inputs of each kind (keys, pad) an action may have.
    static constexpr std::size_t kSlots = 2;

    struct Row {
        std::vector<std::string> keys, pad;  // at most kSlots each; keys never empty
        bool operator==(const Row&) const = default;
    };
    std::vector<Row> rows;  // one per game action, same order

    static Bindings defaults();
    bool operator==(const Bindings&) const = default;

    // What binding an input did.
    struct Change {
        enum Kind {
            Bound,      // the input plays the action now, no other action lost it
            Swapped,    // another action gave the input up and got the slot's old input instead
            Taken,      // another action gave the input up and keeps its other inputs
            Unchanged,  // the action already had the input
            Refused,    // nothing changed: see `why`
        } kind = Refused;
        std::size_t other = 0;  // Swapped, Taken: the action that gave the input up
        std::string given;      // Swapped: what that action got in exchange
        std::string why;        // Refused: a line for the player
    };

    // Binds `input` into slot `slot` (0 or 1) of the keys (`pad` false) or the pad inputs of
    // action `action`: replacing what the slot held, or adding when the slot is empty. An
    // input another action uses is moved over: that action gets the slot's old input in
    // exchange, and when there is none and the input is its only key, nothing is bound.
    Change bind(std::size_t action, bool pad, std::size_t slot, const std::string& input);
    // Empties a slot; the last key of an action stays. Answers whether anything changed.
    bool clear(std::size_t action, bool pad, std::size_t slot);
};

// The bindings' lines of a settings file, "keys.<action>=KeyW Space" and "pad.<action>=a",
// for the actions whose inputs differ from the defaults, in the table's order.
std::string bindingsText(const Bindings& b);

// Whether a settings line (blanks trimmed) is one of the bindings'.
bool isBindingLine(std::string_view line);

// Reads the binding lines of a settings text, one at a time, as the settings reader meets
// them. Actions without a line keep their defaults. Lines the game wrote before jumping had
// one row ("keys.jump2=Space") join the jump row, and an action a line left without a key
// gets back those of its default keys no other action has taken.
class BindingLines {
public:
    // Takes one line; answers why it cannot be taken, or nothing when it was.
    std::optional<std::string> read(std::string_view line);
    Bindings finish() const;

private:
    Bindings b_ = Bindings::defaults();
    std::optional<Bindings::Row> oldSecondJump_;
};

}  // namespace tc
