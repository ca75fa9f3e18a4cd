// The ghost's track from a replay: the replay is played by a game of its own, on a virtual
// clock, into layers that draw nothing and a host that keeps nothing, and the figure's place
// after every step of play is written down. It shares nothing with the live game, so it may
// run on a worker thread while the live game plays (a whole run takes well under a second).
#pragma once

#include <cstdint>
#include <future>
#include <memory>
#include <string>

#include "core/Host.h"
#include "session/GhostTrack.h"

namespace tc {

struct Level;

struct GhostSource {
    std::string replayPath;
    WindowSize size{800, 600};  // until the replay's first `size` line
    std::uint64_t seed = 1;
    std::string clipboard;      // what a Ctrl + V in the run reads (the headless run's own)
    // Steps of play written down at most (a replay that never ends is cut there).
    long mostSteps = 60L * 60 * 60;
    std::shared_ptr<const Level> level;  // the level the live game plays
};

// Plays the replay and answers its track, or a track whose `problem` says in one line why
// there is none.
GhostTrack ghostFromReplay(const GhostSource& source);

// The same on a worker thread; the future is ready when the track is.
std::future<GhostTrack> ghostFromReplayLater(GhostSource source);

}  // namespace tc
