/*
 * Decides which keys, mouse buttons and pad inputs play which action. The table in gameActions()
 * gives the actions and their defaults, and a Bindings holds one row for each at the same index.
 * bind() and clear() change single slots while keeping a key on each action they touch.
 * bindingsText() saves the lists that differ from the defaults. BindingLines takes such lines back
 * one at a time through read(), and finish() then merges the old jump row and refills rows left
 * without keys.
 */
#include "session/Bindings.h"

#include <algorithm>
#include <sstream>

#include "core/Trim.h"
#include "session/KeyNames.h"

namespace tc {
namespace {

// A key target has button -1 and a button target an empty key; windowsOwn() looks for a target
// with neither.
GameInput key(const char* k) { return GameInput{k, -1}; }
GameInput button(int b) { return GameInput{{}, b}; }

// The pad's inputs by SDL's names, then the analogue ones the pad layer turns into presses.
constexpr std::string_view kPadInputs[] = {
    "a",           "b",         "x",         "y",          "back",       "guide",        "start",
    "leftstick",   "rightstick", "leftshoulder", "rightshoulder", "dpup", "dpdown",      "dpleft",
    "dpright",     "misc1",     "paddle1",   "paddle2",    "paddle3",    "paddle4",      "touchpad",
    "lefttrigger", "righttrigger", "leftx-", "leftx+",     "lefty-",     "lefty+",
};

// A binding line longer than this is none the game wrote.
constexpr std::size_t kMaxLine = 256;

// Before jumping had one row, Space jumped on a row of its own.
constexpr std::string_view kOldSecondJump = "jump2";

// Bytes above 0x7f fail whether char is signed or not: as negative numbers they miss the lower
// bound, as positive ones the upper.
bool printableAscii(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
}

// Splits at white space, so repeated spaces make no empty words and an empty value gives an empty
// list.
std::vector<std::string> words(std::string_view s) {
    std::vector<std::string> out;
    std::istringstream in{std::string(s)};
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

std::string joined(const std::vector<std::string>& ws) {
    std::string out;
    for (const auto& w : ws) out += (out.empty() ? "" : " ") + w;
    return out;
}

bool has(const std::vector<std::string>& list, const std::string& input) {
    return std::find(list.begin(), list.end(), input) != list.end();
}

// Two lists of one kind made one: the first of each, then the rest, at most two in all.
std::vector<std::string> joinedRows(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    // Both first inputs go in front so that neither list crowds the other out. {KeyW, ArrowUp} and
    // {Space} are queued as KeyW, Space, KeyW, ArrowUp, Space, and the result is KeyW, Space.
    std::vector<std::string> order;
    if (!a.empty()) order.push_back(a[0]);
    if (!b.empty()) order.push_back(b[0]);
    order.insert(order.end(), a.begin(), a.end());
    order.insert(order.end(), b.begin(), b.end());
    std::vector<std::string> out;
    for (const auto& in : order)
        if (out.size() < Bindings::kSlots && !has(out, in)) out.push_back(in);
    return out;
}

}  // namespace

// An action's position here is its index in Bindings::rows and in the `action` arguments, whereas
// saved lines use the id. Reordering the table therefore keeps saved lines readable, but renaming
// an id makes read() refuse them. finish() also relies on the id "jump" being present.
const std::vector<Action>& gameActions() {
    static const std::vector<Action> actions{
        {"left", "Run left", key("KeyA"), {"KeyA", "ArrowLeft"}, {"dpleft", "leftx-"}},
        {"right", "Run right", key("KeyD"), {"KeyD", "ArrowRight"}, {"dpright", "leftx+"}},
        // The game jumps on W and on Space alike; W also starts from the title.
        // The up arrow jumps too while it is bound to nothing (see InputRouter).
        {"jump", "Jump and start (Up arrow too)", key("KeyW"), {"KeyW", "Space"}, {"a"}},
        {"continue", "Continue, in the title", key("KeyC"), {"KeyC"}, {"y"}},
        {"fall", "Fall faster", key("KeyS"), {"KeyS", "ArrowDown"}, {"dpdown", "lefty+"}},
        {"checkpoint", "Back to the checkpoint", key("KeyR"), {"KeyR"}, {"back"}},
        // A fresh run at once, from any moment: the window's own, no game key.
        {"newrun", "New run", GameInput{}, {"Backspace"}, {}},
        {"read", "Read a sign", key("KeyE"), {"KeyE"}, {"b"}},
        {"hook1", "First hook", button(0), {"Mouse0"}, {"righttrigger", "rightshoulder"}},
        {"hook2", "Second hook", button(2), {"Mouse2"}, {"lefttrigger", "leftshoulder"}},
        {"viewup", "Nudge the view up", key("KeyI"), {"KeyI"}, {}},
        {"viewleft", "Nudge the view left", key("KeyJ"), {"KeyJ"}, {}},
        {"viewdown", "Nudge the view down", key("KeyK"), {"KeyK"}, {}},
        {"viewright", "Nudge the view right", key("KeyL"), {"KeyL"}, {}},
        {"zoomout", "Zoom out", key("Equal"), {"Equal"}, {}},
        {"zoomin", "Zoom in", key("Minus"), {"Minus"}, {}},
        {"mute", "Mute the music", key("KeyM"), {"KeyM"}, {}},
    };
    return actions;
}

bool windowsOwn(const Action& a) { return a.target.key.empty() && a.target.button < 0; }

// The answer is worded to follow the input's name, as in "KeyP opens Practice in the title". Only
// the three actions listed are barred from KeyP; the others may have it.
std::optional<std::string> titleConflict(std::size_t action, std::string_view input) {
    if (input != "KeyP" || action >= gameActions().size()) return std::nullopt;
    const std::string_view id = gameActions()[action].id;
    if (id != "jump" && id != "continue" && id != "newrun") return std::nullopt;
    return std::string("opens Practice in the title");
}

std::optional<std::size_t> actionIndex(std::string_view id) {
    const auto& actions = gameActions();
    for (std::size_t i = 0; i < actions.size(); ++i)
        if (id == actions[i].id) return i;
    return std::nullopt;
}

// Both bind() and BindingLines::read() refuse these, so neither a player's choice nor an edited
// line can take them over.
bool isReservedInput(std::string_view input) {
    return input == "Backslash" || input == "ControlLeft" || input == "Escape" || input == "F11" ||
           input == "start" || input == "guide";
}

bool isPadInput(std::string_view input) {
    return std::find(std::begin(kPadInputs), std::end(kPadInputs), input) != std::end(kPadInputs);
}

// The length check limits mouse names to Mouse0 through Mouse4; a name such as Mouse10 is left to
// isKeyName().
bool isKeyboardOrMouseInput(std::string_view input) {
    if (input.size() == 6 && input.substr(0, 5) == "Mouse" && input[5] >= '0' && input[5] <= '4') return true;
    return isKeyName(input);
}

Bindings Bindings::defaults() {
    Bindings b;
    for (const auto& a : gameActions()) b.rows.push_back(Row{a.keys, a.pad});
    return b;
}

// All refusals come before the first change to a row, so a refused bind leaves the bindings as
// they were. Putting KeyR in the first slot of jump, with the default rows, swaps: jump becomes
// KeyR, Space and checkpoint gets KeyW. Putting ArrowLeft in the second, empty slot of continue
// just takes it from left, which keeps KeyA.
Bindings::Change Bindings::bind(std::size_t action, bool pad, std::size_t slot, const std::string& input) {
    Change c;
    if (action >= rows.size() || slot >= kSlots) return c;
    if (isReservedInput(input) || !(isPadInput(input) || isKeyboardOrMouseInput(input))) {
        c.why = "cannot be bound";
        return c;
    }
    if (isPadInput(input) != pad) {
        c.why = pad ? "is no pad button" : "is a pad button";
        return c;
    }
    if (!pad) {
        if (auto why = titleConflict(action, input)) {
            c.why = *why;
            return c;
        }
    }
    auto listOf = [&](std::size_t a) -> std::vector<std::string>& { return pad ? rows[a].pad : rows[a].keys; };
    std::vector<std::string>& mine = listOf(action);
    if (has(mine, input)) {
        c.kind = Change::Unchanged;
        return c;
    }
    // Empty when the slot lies past the end of the list: the input is then added, and there is
    // nothing to give in exchange.
    const std::string old = slot < mine.size() ? mine[slot] : std::string();
    // Every other action that plays the input gives it up: for the slot's old input when
    // there is one, else simply, unless that takes its last key.
    for (std::size_t o = 0; o < rows.size(); ++o) {
        if (o == action || !has(listOf(o), input)) continue;
        // Only keys are protected, since a pad list may be empty. With an old input to give, no
        // count is needed: the other row either receives it or has it already, so a key remains.
        if (old.empty() && !pad && listOf(o).size() == 1) {
            c.other = o;
            c.why = "is the only key of " + std::string(gameActions()[o].label);
            return c;
        }
        // Nor may a swap hand the title's own key to an action the title plays.
        if (!pad && !old.empty() && !has(listOf(o), old) && titleConflict(o, old)) {
            // With KeyP as the only key of read, for instance, binding KeyC there would hand KeyP
            // to continue.
            c.other = o;
            c.why = "would give " + std::string(gameActions()[o].label) + " P, which opens Practice in the title";
            return c;
        }
    }
    // Goes through all rows without stopping at the first match, because lines read from a file
    // may give one input to several actions.
    for (std::size_t o = 0; o < rows.size(); ++o) {
        std::vector<std::string>& theirs = listOf(o);
        if (o == action || !has(theirs, input)) continue;
        c.other = o;
        if (!old.empty() && !has(theirs, old)) {
            std::replace(theirs.begin(), theirs.end(), input, old);
            c.kind = Change::Swapped;
            c.given = old;
        } else {
            theirs.erase(std::remove(theirs.begin(), theirs.end(), input), theirs.end());
            // One swap settles the kind, even if a later row merely loses the input.
            if (c.kind != Change::Swapped) c.kind = Change::Taken;
        }
    }
    // Lists have no gaps: on an empty pad list, binding the second slot fills the first.
    if (slot < mine.size())
        mine[slot] = input;
    else
        mine.push_back(input);
    if (c.kind == Change::Refused) c.kind = Change::Bound;
    return c;
}

// The last key of an action cannot be cleared, but its last pad input can. Later inputs move down
// a slot: clearing the first of KeyA, ArrowLeft leaves ArrowLeft as the first.
bool Bindings::clear(std::size_t action, bool pad, std::size_t slot) {
    if (action >= rows.size()) return false;
    std::vector<std::string>& list = pad ? rows[action].pad : rows[action].keys;
    if (slot >= list.size() || (!pad && list.size() == 1)) return false;
    list.erase(list.begin() + std::ptrdiff_t(slot));
    return true;
}

bool isBindingLine(std::string_view line) {
    line = trim(line);
    return line.substr(0, 5) == "keys." || line.substr(0, 4) == "pad.";
}

// A list equal to its default is not written, so it follows the table if the defaults change. An
// emptied list is written with nothing after the equals sign, as in "pad.jump=", which reads back
// as empty instead of as the default.
std::string bindingsText(const Bindings& b) {
    std::string out;
    const auto& actions = gameActions();
    for (std::size_t i = 0; i < actions.size() && i < b.rows.size(); ++i) {
        if (b.rows[i].keys != actions[i].keys) out += std::string("keys.") + actions[i].id + "=" + joined(b.rows[i].keys) + "\n";
        if (b.rows[i].pad != actions[i].pad) out += std::string("pad.") + actions[i].id + "=" + joined(b.rows[i].pad) + "\n";
    }
    return out;
}

// Answers nothing on success, else the reason for refusal. The checks come before any row is
// touched, so a refused line changes nothing.
std::optional<std::string> BindingLines::read(std::string_view line) {
    if (line.size() > kMaxLine) return "too long";
    line = trim(line);
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return "not key=value";
    if (!printableAscii(line)) return "not plain text";
    const std::string_view name = trim(line.substr(0, eq));
    const bool pad = name.substr(0, 4) == "pad.";
    // The prefix is cut by length alone, 4 for "pad." and otherwise 5 for "keys.", so the line
    // must be one that isBindingLine() accepts; substr throws on a shorter name.
    const std::string_view id = name.substr(pad ? 4 : 5);
    const auto action = actionIndex(id);
    if (!action && id != kOldSecondJump) return "no such action";
    std::vector<std::string> inputs = words(line.substr(eq + 1));
    for (const auto& in : inputs) {
        if (isReservedInput(in)) return in + " is kept for the game's own keys";
        if (!pad && action)
            if (auto why = titleConflict(*action, in)) return in + " " + *why;
        if (pad ? !isPadInput(in) : !isKeyboardOrMouseInput(in)) return in + (pad ? " is no pad input" : " is no key");
    }
    // Surplus inputs are dropped without refusing the line, though they had to pass the checks
    // above as well.
    if (inputs.size() > Bindings::kSlots) inputs.resize(Bindings::kSlots);
    // Created once, so that separate keys.jump2 and pad.jump2 lines fill the same row.
    if (!action && !oldSecondJump_) oldSecondJump_.emplace();
    Bindings::Row& row = action ? b_.rows[*action] : *oldSecondJump_;
    (pad ? row.pad : row.keys) = std::move(inputs);
    return std::nullopt;
}

Bindings BindingLines::finish() const {
    Bindings b = b_;
    if (oldSecondJump_) {
        Bindings::Row& jump = b.rows[*actionIndex("jump")];
        jump.keys = joinedRows(jump.keys, oldSecondJump_->keys);
        jump.pad = joinedRows(jump.pad, oldSecondJump_->pad);
    }
    // An action left without a key (today's files have them) gets back its own default keys
    // that are free, or else those of the action that took its key, as a swap would have.
    const auto& actions = gameActions();
    // Looks at the rows as they stand at each call, so a key just handed out no longer counts as
    // free, and a candidate listed twice is added once.
    auto unused = [&](const std::string& k) {
        return std::none_of(b.rows.begin(), b.rows.end(), [&](const Bindings::Row& r) { return has(r.keys, k); });
    };
    // If continue was read with KeyR and checkpoint with no key, checkpoint's candidates are its
    // own KeyR, then continue's default KeyC. KeyR is in use, so checkpoint gets KeyC. No default
    // key is KeyP, so titleConflict() need not be asked here.
    for (std::size_t i = 0; i < b.rows.size(); ++i) {
        if (!b.rows[i].keys.empty()) continue;
        std::vector<std::string> candidates = actions[i].keys;
        for (const auto& k : actions[i].keys)
            for (std::size_t o = 0; o < b.rows.size(); ++o)
                if (has(b.rows[o].keys, k)) candidates.insert(candidates.end(), actions[o].keys.begin(), actions[o].keys.end());
        for (const auto& k : candidates)
            if (b.rows[i].keys.size() < Bindings::kSlots && unused(k)) b.rows[i].keys.push_back(k);
    }
    return b;
}

}  // namespace tc
