// The ghost of a raced run: where its figure stood after each world step of play, and at
// which step it first took each checkpoint. It is worked out ahead by a game of its own
// (runmode/GhostReplay.h), never read from the live game, so racing it changes nothing the
// live world does. Plain data in a header of its own: the session holds it and asks where
// the ghost stands, the run modes' library fills it, and neither links the other.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "render/GhostPose.h"

namespace tc {

struct GhostTrack {
    // poses[s]: the figure after s world steps of play (poses[0]: as play began). A step the
    // figure was hidden (dead) holds nothing: the ghost is not drawn then.
    std::vector<std::optional<GhostPose>> poses;
    // held[s]: the game's inputs the run held after s world steps (InputDisplay's bits),
    // beside poses[s].
    std::vector<unsigned> held;
    // Checkpoint number (from 1) -> the first step after which the run had taken it.
    std::map<int, long> checkpointSteps;
    // Why the run cannot be raced (the replay does not read, never starts play), or empty.
    std::string problem;

    bool usable() const { return problem.empty() && !poses.empty(); }

    // Where the ghost stands after `step` steps of play, counted from the start or, from a
    // practice checkpoint, from the step the run first took it. Nothing past the run's end,
    // or when the run never took that checkpoint.
    std::optional<GhostPose> at(long step, int fromCheckpoint = 0) const {
        const auto s = index(step, fromCheckpoint);
        if (!s || *s >= poses.size()) return std::nullopt;
        return poses[*s];
    }
    // What the run held then, as at() counts the steps; nothing past its end.
    std::optional<unsigned> heldAt(long step, int fromCheckpoint = 0) const {
        const auto s = index(step, fromCheckpoint);
        if (!s || *s >= held.size()) return std::nullopt;
        return held[*s];
    }

private:
    std::optional<std::size_t> index(long step, int fromCheckpoint) const {
        long s = step;
        if (fromCheckpoint > 0) {
            const auto it = checkpointSteps.find(fromCheckpoint);
            if (it == checkpointSteps.end()) return std::nullopt;
            s += it->second;
        }
        if (s < 0) return std::nullopt;
        return std::size_t(s);
    }
};

}  // namespace tc
