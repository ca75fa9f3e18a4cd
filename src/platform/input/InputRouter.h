// Where what the player touches becomes what the game hears. Keys, mouse buttons and pad
// inputs go through the bindings and come out as the game's own key names and pointer
// buttons, as the same down/up, press/release and move events a keyboard and mouse make: the
// window hands them to the game and --record writes them, so a run played with remapped keys
// or a gamepad replays headless like any other.
//
// Every input that holds a game key is a source; the game key goes down when its first
// source goes down and up when its last source lets go, so a key held on the keyboard and on
// the pad at once stays down until both are released. A source lets go of exactly what it
// took, whatever happened to the bindings or the chords meanwhile.
//
// The developer chords and the save and load chords are not remapped: while Backslash is
// held every key reaches the game as itself, and so do C and V while left Ctrl is held. In
// the title, W and C are what the title's lines say they are, whatever they are bound to:
// W starts (as does every key bound to jumping) and C continues.
//
// The up arrow jumps too, beside the two keys of the jump row, for as long as no action is
// bound to it: it is the third of jumping's default keys, which the Controls page's two
// places leave out.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "session/Bindings.h"
#include "runmode/Replay.h"

namespace tc {

class InputRouter {
public:
    explicit InputRouter(Bindings bindings = Bindings::defaults());

    // New bindings count for inputs pressed from now on.
    void setBindings(Bindings bindings) { bindings_ = std::move(bindings); }
    // Whether the game shows its title: keys pressed from now on follow the title's lines.
    void setTitle(bool title) { title_ = title; }
    const Bindings& bindings() const { return bindings_; }

    // A key, mouse button or pointer move as the window reports it (keys by their physical
    // names); answers what the game hears of it.
    std::vector<ReplayEvent> fromWindow(const ReplayEvent& raw);
    // A pad input (see session/Bindings.h for the names) going down or up on pad `pad`.
    std::vector<ReplayEvent> padDown(int pad, std::string_view input, long tick);
    std::vector<ReplayEvent> padUp(int pad, std::string_view input, long tick);
    // The pad is gone: everything it held is let go.
    std::vector<ReplayEvent> padGone(int pad, long tick);
    // The pointer placed by the pad's aim, in whole window pixels; nothing when it is there.
    std::vector<ReplayEvent> pointerTo(double x, double y, long tick);

    // Whether any source holds the game key or pointer button.
    bool holds(const GameInput& target) const;
    // Whether a source ("key:KeyA", "mouse:Mouse0", "pad3:a") holds anything it took.
    bool holdsSource(const std::string& source) const { return held_.count(source) > 0; }

private:
    std::vector<GameInput> targetsOf(std::string_view input, bool pad) const;
    std::vector<GameInput> keyTargets(const std::string& code) const;
    bool boundToAny(std::string_view input) const;
    std::vector<ReplayEvent> press(const std::string& source, const std::vector<GameInput>& targets, long tick);
    std::vector<ReplayEvent> release(const std::string& source, long tick);

    Bindings bindings_;
    std::map<std::string, std::vector<GameInput>> held_;  // source -> what it holds
    std::map<GameInput, int> holders_;                    // game input -> how many sources
    double x_ = 0, y_ = 0;                                // where the pointer is
    bool backslash_ = false, controlLeft_ = false;       // held on the keyboard
    bool title_ = false;
};

}  // namespace tc
