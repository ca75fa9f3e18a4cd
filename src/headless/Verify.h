// Proving a recorded run: verifyReplay() plays a replay's bytes again headless, every sitting of
// it, touching no file, within stated limits, and answers what the run was; `tumblecrag
// --verify FILE.replay` prints that answer. Everything it says is worked out again from the
// replay's input by the same code the window plays with (the session's timer reading the
// game's tick reports); nothing is taken from what the file says of itself, apart from the
// header's size and seed, which it checks against the events and prints.
//
// This header needs no window and no SDL: a program that links the headless library (a run
// board checking what players send) calls verifyReplay() directly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tc {

struct Level;

// Exit statuses: the run reached the end sign and every state hash matched, clean / marked;
// it did not verify (a hash that differs, another level or rules, never at the end sign, a
// replay that does not read, a limit passed); the file could not be read at all.
inline constexpr int kVerifiedClean = 0;
inline constexpr int kVerifiedMarked = 3;
inline constexpr int kNotVerified = 1;
inline constexpr int kVerifyUnreadable = 2;

// What one verification may take at most. Every limit is checked before a tick is played, so
// a replay past one is refused at once, whatever tick its last line names.
struct VerifyLimits {
    long mostTicks = 6L * 60 * 60 * 60;  // six hours of play at 60 ticks a second, all sittings together
    std::size_t mostBytes = std::size_t(16) << 20;  // 16 MiB
    int mostSittings = 100;
};

// A checkpoint reached for the first time in the run: its place in the route (1 for the first
// reached), its index among the level's checkpoints (from 0), and the run's ticks of play by then.
struct VerifiedSplit {
    int place = 0;
    int checkpoint = 0;
    long ticks = 0;
    bool operator==(const VerifiedSplit&) const = default;
};

struct Verification {
    enum class Verdict {
        Clean,        // reached the end sign, every state check matched, no mark
        Marked,       // the same, with marks (see marksText)
        NotVerified,  // played, but a state check differed or the end sign was never reached
        Refused,      // not played (or stopped): a bad line, another game, a limit passed
    };
    Verdict verdict = Verdict::Refused;
    // Why the run did not verify, one line that reads after "the replay FILE" (for Refused:
    // "was made for another level (...)", "does not read: line 4: ..."), or after "did not
    // verify: " (for NotVerified); empty for a verified run.
    std::string problem;

    // The first sitting's header; `header` false for a replay without one (then refused).
    bool header = false;
    std::string version, build;  // build: empty for a replay made before builds were named
    std::uint64_t level = 0, rules = 0;
    int width = 0, height = 0;
    std::uint64_t seed = 0;

    // What the sittings played came to.
    int sittings = 0;
    long endTick = 0;  // the accepted tick the end sign was reached in, 0 for never
    int endSitting = 0;
    long ticks = 0;    // ticks of play, the run's time
    long deaths = 0;
    std::vector<VerifiedSplit> splits;
    unsigned marks = 0;     // RunMark bits
    std::string marksText;  // "none", or the marks named
    long skips = 0;         // late frames: skip lines, and the tick periods they dropped in all
    long skippedPeriods = 0;
    long pauses = 0;        // pause lines
    long hashes = 0;        // state checks compared (all matched unless mismatchTick)

    // The first state check that differed: its tick, its line in the file, its sitting, both
    // hashes, and the last tick that matched before it (0 for none).
    long mismatchTick = 0;
    long mismatchLine = 0;
    int mismatchSitting = 0;
    std::uint64_t replayHash = 0, gameHash = 0;
    long lastMatched = 0;

    bool verified() const { return verdict == Verdict::Clean || verdict == Verdict::Marked; }
    // The process status --verify ends with.
    int exitStatus() const;
};

// Plays `bytes` as a replay on `level`, within `limits`; a replay made for another level is
// refused.
Verification verifyReplay(std::string_view bytes, std::shared_ptr<const Level> level, const VerifyLimits& limits = {});

// What --verify prints of a verification: the run on `out`, a refusal as one line on `err`.
void printVerification(const Verification& v, const std::string& path, std::ostream& out, std::ostream& err);

// `tumblecrag --verify FILE.replay`: reads the file (at most limits.mostBytes), verifies it,
// prints it; answers the exit status.
int runVerify(const std::string& path, std::ostream& out, std::ostream& err, std::shared_ptr<const Level> level,
              const VerifyLimits& limits = {});

}  // namespace tc
