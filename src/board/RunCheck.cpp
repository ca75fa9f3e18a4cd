/*
 * Judges a submitted replay in two stages. checkSubmission reads the text without playing it and
 * throws Refused at the first thing wrong. checkRun goes through that same check again, then hands
 * the replay to verifyReplay and copies its verdict into a RunCheck. Both measure the replay
 * against the same RunLimits and the level given.
 */
#include "board/RunCheck.h"

#include <sstream>

#include "FrameLoop.h"
#include "core/Hash64.h"
#include "headless/HeadlessRun.h"
#include "headless/Verify.h"
#include "runmode/LayerSet.h"
#include "runmode/Replay.h"

namespace tc::board {
namespace {

// The hashes this game plays `level` by, read from a game root as the verifier builds it.
ReplayIdentity thisGame(const std::shared_ptr<const Level>& level) {
    HeadlessOptions o;
    o.level = level;
    // The run is built only to ask its loop for the two hashes; nothing here steps it, so no
    // layers need recording.
    RecordingLayerSet layers(RecordingLayerSet::Keep::Nothing);
    HeadlessRun run(o, layers);
    return ReplayIdentity{hashText(run.loop().levelHash()), hashText(run.loop().rulesHash())};
}

// Passes line feed, carriage return, tab and 0x20 to 0x7e. A zero byte, 0x7f and everything from
// 0x80 up fail, so accented UTF-8 text does too.
bool printable(std::string_view text) {
    for (unsigned char c : text)
        if (!(c == '\n' || c == '\r' || c == '\t' || (c >= 0x20 && c < 0x7f))) return false;
    return true;
}

}  // namespace

ReplayIdentity checkSubmission(std::string_view replay, const RunLimits& limits,
                               const std::shared_ptr<const Level>& level) {
    // The size is checked before the text is scanned and copied, so an oversized body costs
    // neither.
    if (replay.empty()) throw Refused{"the body is empty: a run is sent as its replay"};
    if (replay.size() > limits.bytes)
        throw Refused{"the replay is larger than " + std::to_string(limits.bytes) + " bytes"};
    if (!printable(replay)) throw Refused{"the replay is not text: a replay holds only printable characters"};
    std::istringstream in{std::string(replay)};
    ReplayReader reader(in);
    // Refused does not derive from ReplayError, so the refusals thrown in here pass the catch
    // below with their own words.
    try {
        if (!reader.header()) throw Refused{"the replay has no header: it does not say which game and level it was made with"};
        const ReplayHeader first = *reader.header();
        const ReplayIdentity game = thisGame(level);
        if (first.version != gameVersion())
            throw Refused{"made with tumblecrag " + first.version + "; this board plays " + gameVersion()};
        if (hashText(first.level) != game.level) throw Refused{"made for another level (" + hashText(first.level) + ")"};
        if (hashText(first.rules) != game.rules) throw Refused{"made with other rules (" + hashText(first.rules) + ")"};
        // The first sitting is already open, so counting starts at 1: with a limit of 16, the
        // seventeenth is refused.
        int sittings = 1;
        for (;;) {
            // Reads the sitting to its end. A tick equal to the limit passes: at the default,
            // 108000 is taken and 108001 refused.
            while (auto e = reader.next())
                if (e->tick > limits.ticks)
                    throw Refused{"names tick " + std::to_string(e->tick) + ", longer than a board plays (" +
                                  std::to_string(limits.ticks) + " ticks a sitting)"};
            if (!reader.nextSitting()) break;
            if (++sittings > limits.sittings)
                throw Refused{"has more than " + std::to_string(limits.sittings) + " sittings"};
        }
        return ReplayIdentity{hashText(first.level), hashText(first.rules)};
    } catch (const ReplayError& e) {
        throw Refused{"the replay does not read: " + e.message};
    }
}

// A Refused is turned into a result with its reason and verified false; the other fields keep
// their defaults.
RunCheck checkRun(std::string_view replay, const RunLimits& limits, const std::shared_ptr<const Level>& level) {
    RunCheck c;
    try {
        c.made = checkSubmission(replay, limits, level);
    } catch (const Refused& r) {
        c.reason = r.reason;
        return c;
    }
    VerifyLimits bounds;
    bounds.mostBytes = limits.bytes;
    // The verifier's bound covers the whole replay, not one sitting: by default 108000 * 16 =
    // 1728000 ticks.
    bounds.mostTicks = limits.ticks * limits.sittings;
    bounds.mostSittings = limits.sittings;
    const Verification v = verifyReplay(replay, level, bounds);
    c.verified = v.verified();
    c.reason = c.verified ? "" : v.problem;
    c.tick = v.mismatchTick;
    c.ticks = v.ticks;
    c.deaths = v.deaths;
    for (const VerifiedSplit& s : v.splits) c.splits.push_back(Split{s.checkpoint, s.ticks});
    c.marks = v.marks;
    c.sittings = v.sittings;
    return c;
}

}  // namespace tc::board
