// A run played headless from a list of events and written as the window records a run: the
// header, every event at its tick, the state hashes where the game writes them and the close.
// The route tool makes its one-replay runs with it, and the tests make the runs they verify.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "headless/HeadlessRun.h"
#include "runmode/ReplayWriter.h"

namespace tc {

// Plays `ticks` ticks of `options` (its `replay` events, its size and seed) and answers the
// replay text. A plan's buttons act where the pointer last moved to: a press or release is
// written at that place.
std::string recordRun(HeadlessOptions options, long ticks);
// The same into `writer`, each tick's lines sent once the tick is played (as the window
// records), so a kill leaves every tick played but the last; false when a write failed, the
// run then cut short.
bool recordRun(HeadlessOptions options, long ticks, ReplayWriter& writer);
// The same, with the default options and these events.
std::string recordRun(const std::vector<ReplayEvent>& events, long ticks, std::shared_ptr<const Level> level);

}  // namespace tc
