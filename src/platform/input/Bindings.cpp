/*
 * Keeps the table of game actions and turns the player's keys and pad inputs for them into
 * settings lines and back. A row of Bindings belongs to the action at the same position in
 * gameActions(), which ties the defaults, rebinding, writing and reading together. Reading starts
 * from the defaults and lets good lines replace single lists, so missing or broken text still
 * gives a full set of rows. Rebinding and reading put inputs through the same reserved and
 * known-name checks.
 */
#include "platform/input/Bindings.h"

#include <SDL_scancode.h>

#include <algorithm>
#include <sstream>

#include "core/Trim.h"
#include "platform/KeyNames.h"
#include "platform/input/ControllerMappings.h"

namespace tc {
namespace {

// A key carries its name and -1 for the button; a mouse button carries an empty name and its
// number.
GameInput key(const char* k) { return GameInput{k, -1}; }
GameInput button(int b) { return GameInput{{}, b}; }

// The pad's inputs by SDL's names, then the analogue ones the pad layer turns into presses.
constexpr std::string_view kPadInputs[] = {
    "a",           "b",         "x",         "y",          "back",       "guide",        "start",
    "leftstick",   "rightstick", "leftshoulder", "rightshoulder", "dpup", "dpdown",      "dpleft",
    "dpright",     "misc1",     "paddle1",   "paddle2",    "paddle3",    "paddle4",      "touchpad",
    "lefttrigger", "righttrigger", "leftx-", "leftx+",     "lefty-",     "lefty+",
};

constexpr std::size_t kMaxLine = 256;

// Tries the name of every scancode in turn. "Unidentified" is refused first, so it can't be bound
// even if a scancode answers to it.
bool knownKeyName(std::string_view name) {
    if (name == "Unidentified") return false;
    for (int s = 0; s < SDL_NUM_SCANCODES; ++s)
        if (physicalKeyName(SDL_Scancode(s)) == name) return true;
    return false;
}

// Bytes from 0x80 up fail whether char is signed (negative, so below 0x20) or unsigned (above
// 0x7e). A tab inside the line fails too.
bool printableAscii(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
}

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

}  // namespace

// Positions here index Bindings::rows, while saved lines go by id: reordering the table keeps old
// settings readable, but renaming an id turns its saved lines into bad ones.
const std::vector<Action>& gameActions() {
    static const std::vector<Action> actions{
        {"left", "Run left", key("KeyA"), {"KeyA", "ArrowLeft"}, {"dpleft", "leftx-"}},
        {"right", "Run right", key("KeyD"), {"KeyD", "ArrowRight"}, {"dpright", "leftx+"}},
        {"jump", "Jump; start in the title", key("KeyW"), {"KeyW", "ArrowUp"}, {"a"}},
        {"jump2", "Jump", key("Space"), {"Space"}, {}},
        {"continue", "Continue, in the title", key("KeyC"), {"KeyC"}, {"y"}},
        {"fall", "Fall faster", key("KeyS"), {"KeyS", "ArrowDown"}, {"dpdown", "lefty+"}},
        {"checkpoint", "Back to the checkpoint", key("KeyR"), {"KeyR"}, {"back"}},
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

std::optional<std::size_t> actionIndex(std::string_view id) {
    const auto& actions = gameActions();
    for (std::size_t i = 0; i < actions.size(); ++i)
        if (id == actions[i].id) return i;
    return std::nullopt;
}

bool isReservedInput(std::string_view input) {
    return input == "Backslash" || input == "ControlLeft" || input == "Escape" || input == "F11" ||
           input == "start" || input == "guide";
}

bool isPadInput(std::string_view input) {
    return std::find(std::begin(kPadInputs), std::end(kPadInputs), input) != std::end(kPadInputs);
}

bool isKeyboardOrMouseInput(std::string_view input) {
    // Takes exactly "Mouse0" to "Mouse4"; anything else, such as "Mouse5", has to pass as a key
    // name.
    if (input.size() == 6 && input.substr(0, 5) == "Mouse" && input[5] >= '0' && input[5] <= '4') return true;
    return knownKeyName(input);
}

Bindings Bindings::defaults() {
    Bindings b;
    for (const auto& a : gameActions()) b.rows.push_back(Row{a.keys, a.pad});
    return b;
}

// Takes the input away from whichever rows hold it, then makes it the only one of its kind in the
// chosen row. From the defaults, binding "Space" to jump empties jump2's keys and drops KeyW and
// ArrowUp from jump; jump's pad list keeps "a". A refused input changes nothing, as the checks
// come before the first erase.
bool Bindings::bind(std::size_t action, const std::string& input) {
    if (action >= rows.size() || isReservedInput(input)) return false;
    const bool pad = isPadInput(input);
    if (!pad && !isKeyboardOrMouseInput(input)) return false;
    for (auto& row : rows) {
        auto& list = pad ? row.pad : row.keys;
        list.erase(std::remove(list.begin(), list.end(), input), list.end());
    }
    (pad ? rows[action].pad : rows[action].keys) = {input};
    return true;
}

bool isBindingLine(std::string_view line) {
    line = trim(line);
    return line.substr(0, 5) == "keys." || line.substr(0, 4) == "pad.";
}

// An empty list is still written, as in "pad.jump2=", because a line left out would bring that
// action's default back on reading.
std::string bindingsText(const Bindings& b) {
    std::string out;
    const auto& actions = gameActions();
    for (std::size_t i = 0; i < actions.size() && i < b.rows.size(); ++i) {
        out += std::string("keys.") + actions[i].id + "=" + joined(b.rows[i].keys) + "\n";
        out += std::string("pad.") + actions[i].id + "=" + joined(b.rows[i].pad) + "\n";
    }
    return out;
}

Bindings readBindings(std::string_view text, const BindingLog& log, int* badLines) {
    Bindings b = Bindings::defaults();
    int bad = 0;
    long firstBad = 0, lineNo = 0;
    auto reject = [&] {
        // The count is tested before it goes up, so only the first bad line sets firstBad.
        if (!bad++) firstBad = lineNo;
    };
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may lack its newline; the rest then becomes empty, which ends the loop.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        ++lineNo;
        if (line.size() > kMaxLine) {
            // Whatever an overlong binding line was meant to be, it is none the game wrote.
            if (isBindingLine(line.substr(0, 16))) reject();
            continue;
        }
        if (!isBindingLine(line)) continue;
        line = trim(line);
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos || !printableAscii(line)) {
            reject();
            continue;
        }
        const std::string_view name = trim(line.substr(0, eq));
        const bool pad = name.substr(0, 4) == "pad.";
        // The name still holds its full prefix here, since '=' can only come after it, so the
        // substr stays in range. For "keys.=KeyA" the id is empty and matches no action.
        const auto action = actionIndex(name.substr(pad ? 4 : 5));
        const std::vector<std::string> inputs = words(line.substr(eq + 1));
        // No inputs at all also fits, which is how "keys.jump=" leaves an action without keys.
        const bool fits = std::all_of(inputs.begin(), inputs.end(), [&](const std::string& in) {
            return !isReservedInput(in) && (pad ? isPadInput(in) : isKeyboardOrMouseInput(in));
        });
        // One bad input rejects the whole line, so the list stays as the defaults or an earlier
        // good line set it. When several good lines name the same list, the last one wins.
        if (!action || !fits) {
            reject();
            continue;
        }
        (pad ? b.rows[*action].pad : b.rows[*action].keys) = inputs;
    }
    if (badLines) *badLines = bad;
    if (bad && log)
        log("settings: ignored " + std::to_string(bad) + " bad binding line" + (bad == 1 ? "" : "s") +
            " (the first is line " + std::to_string(firstBad) + "); those actions keep their other keys");
    return b;
}

Bindings loadBindings(const std::string& path, const BindingLog& log) {
    std::string why;
    const auto text = readSmallRegularFile(path, 64 * 1024, &why);
    if (!text) {
        // A missing file gives the defaults without a word; other reading failures give them too,
        // but are logged.
        if (why != "missing" && log) log("settings: " + path + " ignored for the controls: " + why);
        return Bindings::defaults();
    }
    return readBindings(*text, log);
}

}  // namespace tc
