/*
 * Turns window and pad inputs into game events in two steps: the way down looks up an input's
 * targets, then press and release keep the books. held_ remembers what each source took and
 * holders_ counts the sources per target; both change only in press and release, and must change
 * together. A release never consults the bindings again. Outgoing button events carry the one
 * pointer position that mouse and pad aim share.
 */
#include "platform/input/InputRouter.h"

#include <algorithm>
#include <cmath>

namespace tc {
namespace {

// The colon closes the pad number, so padGone's prefix for pad 1, "pad1:", does not match
// "pad12:a".
std::string padSource(int pad, std::string_view input) {
    return "pad" + std::to_string(pad) + ":" + std::string(input);
}

bool isTargetOfSomeAction(const GameInput& in) {
    const auto& actions = gameActions();
    return std::any_of(actions.begin(), actions.end(), [&](const Action& a) { return a.target == in; });
}

}  // namespace

// Searches the key lists of all rows, the window's own actions included, so keyTargets can tell a
// key that targetsOf skipped from one bound to nothing.
bool InputRouter::boundToAny(std::string_view input) const {
    return std::any_of(bindings_.rows.begin(), bindings_.rows.end(), [&](const Bindings::Row& r) {
        return std::find(r.keys.begin(), r.keys.end(), input) != r.keys.end();
    });
}

InputRouter::InputRouter(Bindings bindings) : bindings_(std::move(bindings)) {}

std::vector<GameInput> InputRouter::targetsOf(std::string_view input, bool pad) const {
    std::vector<GameInput> out;
    const auto& actions = gameActions();
    // Row i belongs to action i, and the loop stops at the shorter list. An input found in several
    // rows yields several targets, in action order.
    for (std::size_t i = 0; i < actions.size() && i < bindings_.rows.size(); ++i) {
        // The window's own actions (New run) never reach the game.
        if (windowsOwn(actions[i])) continue;
        const auto& list = pad ? bindings_.rows[i].pad : bindings_.rows[i].keys;
        if (std::find(list.begin(), list.end(), input) != list.end()) out.push_back(actions[i].target);
    }
    return out;
}

// The first rule that matches answers: chords, then the title, then the bindings, then the
// fallbacks. An empty answer is a silent key, which press still records as held.
std::vector<GameInput> InputRouter::keyTargets(const std::string& code) const {
    const GameInput itself{code, -1};
    // The chords speak the game's own keys, whatever the bindings say.
    if (backslash_ || isReservedInput(code) || (controlLeft_ && (code == "KeyC" || code == "KeyV"))) return {itself};
    if (title_ && (code == "KeyW" || code == "KeyC")) return {itself};
    auto bound = targetsOf(code, false);
    if (!bound.empty()) return bound;
    // A key of the window's own actions (New run) is the window's: the game never hears it.
    if (boundToAny(code)) return {};
    // The up arrow jumps beside the jump row's two keys while no action is bound to it.
    if (code == "ArrowUp") return {gameActions()[*actionIndex("jump")].target};
    // A key no action uses passes as itself; an action's own key that was bound away is
    // silent, or the old key would still play it.
    if (isTargetOfSomeAction(itself)) return {};
    return {itself};
}

std::vector<ReplayEvent> InputRouter::fromWindow(const ReplayEvent& raw) {
    switch (raw.kind) {
        case ReplayEvent::Move:
            x_ = raw.x;
            y_ = raw.y;
            return {raw};
        case ReplayEvent::KeyDown: {
            const std::string source = "key:" + raw.code;
            // Drops repeated downs of a held key, silent ones too, since press records a source
            // even without targets.
            if (held_.count(source)) return {};
            // The flags are set before keyTargets runs, so Backslash already counts as held for
            // its own press and passes as itself.
            if (raw.code == "Backslash") backslash_ = true;
            if (raw.code == "ControlLeft") controlLeft_ = true;
            return press(source, keyTargets(raw.code), raw.tick);
        }
        case ReplayEvent::KeyUp:
            if (raw.code == "Backslash") backslash_ = false;
            if (raw.code == "ControlLeft") controlLeft_ = false;
            return release("key:" + raw.code, raw.tick);
        case ReplayEvent::Press:
        case ReplayEvent::Release: {
            // The position is taken even when the button then yields nothing, so later button
            // events carry the newest place.
            x_ = raw.x;
            y_ = raw.y;
            const std::string input = "Mouse" + std::to_string(raw.button);
            const std::string source = "mouse:" + input;
            if (raw.kind == ReplayEvent::Release) return release(source, raw.tick);
            if (held_.count(source)) return {};
            const GameInput itself{{}, raw.button};
            auto targets = targetsOf(input, false);
            if (targets.empty() && !isTargetOfSomeAction(itself)) targets = {itself};
            return press(source, targets, raw.tick);
        }
        // The window's size is no one's binding: it passes as it came.
        case ReplayEvent::Size:
        case ReplayEvent::Speed:
        case ReplayEvent::Practice: return {raw};
        default: return {};  // not the window's: the clock's, the clipboard's, the checks
    }
    return {};
}

std::vector<ReplayEvent> InputRouter::padDown(int pad, std::string_view input, long tick) {
    const std::string source = padSource(pad, input);
    if (held_.count(source)) return {};
    // An unbound pad input has no fallback to itself: it gives no events, yet stays held until
    // padUp or padGone.
    return press(source, targetsOf(input, true), tick);
}

std::vector<ReplayEvent> InputRouter::padUp(int pad, std::string_view input, long tick) {
    return release(padSource(pad, input), tick);
}

std::vector<ReplayEvent> InputRouter::padGone(int pad, long tick) {
    const std::string prefix = padSource(pad, "");
    std::vector<std::string> sources;
    // Names are gathered first because release erases from held_, which would invalidate this
    // loop's iterator.
    for (const auto& [source, targets] : held_)
        if (source.compare(0, prefix.size(), prefix) == 0) sources.push_back(source);
    std::vector<ReplayEvent> out;
    for (const auto& s : sources)
        for (auto& e : release(s, tick)) out.push_back(std::move(e));
    return out;
}

std::vector<ReplayEvent> InputRouter::pointerTo(double x, double y, long tick) {
    x = std::round(x);
    y = std::round(y);
    // Compared after rounding: with the pointer at 100, 100.4 changes nothing while 100.6 moves it
    // to 101.
    if (x == x_ && y == y_) return {};
    x_ = x;
    y_ = y;
    return {ReplayEvent{ReplayEvent::Move, tick, {}, 0, x, y}};
}

bool InputRouter::holds(const GameInput& target) const {
    auto it = holders_.find(target);
    return it != holders_.end() && it->second > 0;
}

std::vector<ReplayEvent> InputRouter::press(const std::string& source, const std::vector<GameInput>& targets,
                                            long tick) {
    std::vector<ReplayEvent> out;
    auto& held = held_[source];
    for (const auto& t : targets) {
        if (std::find(held.begin(), held.end(), t) != held.end()) continue;
        held.push_back(t);
        // Only the first holder makes an event. With a key and a pad button on one target the
        // count goes 0, 1, 2 and the second press is silent.
        if (holders_[t]++ > 0) continue;
        if (t.button < 0)
            out.push_back(ReplayEvent{ReplayEvent::KeyDown, tick, t.key});
        else
            out.push_back(ReplayEvent{ReplayEvent::Press, tick, {}, t.button, x_, y_});
    }
    return out;
}

std::vector<ReplayEvent> InputRouter::release(const std::string& source, long tick) {
    auto it = held_.find(source);
    if (it == held_.end()) return {};
    std::vector<ReplayEvent> out;
    for (const auto& t : it->second) {
        // The reverse of press: from two holders, the first release leaves 1 and is silent, the
        // second reaches 0, drops the entry and sends the up event.
        if (--holders_[t] > 0) continue;
        holders_.erase(t);
        if (t.button < 0)
            out.push_back(ReplayEvent{ReplayEvent::KeyUp, tick, t.key});
        else
            out.push_back(ReplayEvent{ReplayEvent::Release, tick, {}, t.button, x_, y_});
    }
    held_.erase(it);
    return out;
}

}  // namespace tc
