/*
 * Checks a recorded run by going over its bytes twice. The first pass reads every line without
 * playing, to enforce the limits, find contradictions and count skips and pauses; the second plays
 * each sitting headless and compares state hashes. A tally carries the run's timer from one
 * sitting to the next, so the sittings must be played in file order. Helpers throw a private
 * refusal type, which verifyReplay() turns into a verdict, and the command-line entry adds file
 * reading, printing and the exit status.
 */
#include "headless/Verify.h"

#include <fstream>
#include <istream>
#include <ostream>
#include <streambuf>

#include "FrameLoop.h"
#include "core/Hash64.h"
#include "files/FileRead.h"
#include "headless/HeadlessRun.h"
#include "runmode/LayerSet.h"
#include "session/PlaySession.h"
#include "session/RunTimer.h"

namespace tc {
namespace {

// A replay's bytes read in place, as a stream the replay reader takes.
class BytesBuffer : public std::streambuf {
public:
    // Copies nothing: the stream reads straight from the caller's bytes, which must outlive this
    // buffer. No seeking is provided, so each pass over a replay builds a new buffer.
    explicit BytesBuffer(std::string_view bytes) {
        char* p = const_cast<char*>(bytes.data());  // only ever read
        // The whole view is the get area and underflow() is not overridden, so running off its
        // end, or starting with an empty view, reads as end of file.
        setg(p, p, p + bytes.size());
    }
};

// Thrown by the helpers below and caught in verifyReplay(), which copies `line` into `problem`.
// The text must therefore read on from "the replay FILE".
struct Refusal {
    std::string line;
};

// What the sittings played so far came to: the run's timer as the session counted it.
struct Tally {
    RunTimer run;
    // While this is false the next sitting starts without taking anything up, as the first one
    // does.
    bool started = false;  // a sitting's timer has counted (play began)
};

// The hashes this game was built with.
void checkMadeFor(const ReplayHeader& h, const FrameLoop& game) {
    // The level is compared before the rules, so a replay that differs in both is reported as made
    // for another level.
    if (h.level != game.levelHash())
        throw Refusal{"was made for another level (level " + hashText(h.level) + "; this game plays level " +
                      hashText(game.levelHash()) + ")"};
    if (h.rules != game.rulesHash())
        throw Refusal{"was made with other rules (rules " + hashText(h.rules) + "; this game's are " +
                      hashText(game.rulesHash()) + ")"};
}

std::string lineText(long line) { return "line " + std::to_string(line) + ": "; }

// Reads the whole replay once without playing it: every line must read, and nothing in it may
// take the verification past its limits or contradict itself. Counts what is only counted
// (skips, pauses, sittings).
void lookOver(std::string_view bytes, const VerifyLimits& limits, Verification& v) {
    BytesBuffer buffer(bytes);
    std::istream in(&buffer);
    ReplayReader reader(in);
    try {
        // verifyReplay() dereferences the first header without a test of its own, relying on this
        // refusal.
        if (!reader.header())
            throw Refusal{"has no header: it does not say which game and level it was made with, so it cannot be "
                          "verified (--headless --replay still plays it)"};
        long ticksBefore = 0;  // the ticks the earlier sittings play
        int sittings = 0;
        do {
            // Counted before the sitting's events are read: with a limit of 100, the 101st sitting
            // is refused on its header.
            if (++sittings > limits.mostSittings)
                throw Refusal{"was refused: " + lineText(reader.lineNumber()) + "more than " +
                              std::to_string(limits.mostSittings) + " sittings"};
            const ReplayHeader& h = *reader.header();
            std::optional<long> closedAt;
            bool sized = false;
            long last = 0;
            while (auto e = reader.next()) {
                if (closedAt)
                    throw Refusal{"was refused: " + lineText(e->line) + "a line after the close of tick " +
                                  std::to_string(*closedAt) + " (nothing after a sitting's close is played)"};
                // The limit is reduced instead of adding to the event's tick, because a huge tick
                // in the file could overflow the sum. With the default 1,296,000 ticks and
                // 1,000,000 in earlier sittings, this one may name ticks up to 296,000.
                if (e->tick > limits.mostTicks - ticksBefore)
                    throw Refusal{"was refused: " + lineText(e->line) + "tick " + std::to_string(e->tick) +
                                  " would take the run past the most a verification plays (" +
                                  std::to_string(limits.mostTicks) + " ticks, " + runTimeText(limits.mostTicks) + ")"};
                switch (e->kind) {
                    case ReplayEvent::Size:
                        // Just the sitting's first size event has to agree with the header; later
                        // ones are resizes during play and may differ.
                        if (!sized && (e->x != h.width || e->y != h.height))
                            throw Refusal{"was refused: " + lineText(e->line) + "the window is " + std::to_string(long(e->x)) +
                                          " by " + std::to_string(long(e->y)) + " where the header says " +
                                          std::to_string(h.width) + " by " + std::to_string(h.height)};
                        sized = true;
                        break;
                    case ReplayEvent::Skip:
                        ++v.skips;
                        v.skippedPeriods += e->periods;
                        break;
                    case ReplayEvent::Pause: ++v.pauses; break;
                    case ReplayEvent::Close: closedAt = e->tick; break;
                    default: break;
                }
                last = e->tick;
            }
            // A sitting counts for the tick of its last line, whether or not that line is a close.
            ticksBefore += last;
        } while (reader.nextSitting());
    } catch (const ReplayError& e) {
        throw Refusal{"does not read: " + e.message};
    }
}

// Plays one sitting to its close (or its last line) and adds what it came to.
std::optional<HeadlessRun::Mismatch> playSitting(ReplayReader& reader, int sitting, Tally& tally, Verification& v,
                                                const std::shared_ptr<const Level>& level) {
    const ReplayHeader& h = *reader.header();
    // verifyReplay() has already checked the first sitting's version, so this catches a later
    // sitting recorded with another one.
    if (h.version != gameVersion())
        throw Refusal{"was taken up by tumblecrag " + h.version + " in sitting " + std::to_string(sitting) + " (this is " +
                      gameVersion() + ")"};
    HeadlessOptions o;
    o.level = level;
    o.size = WindowSize{double(h.width), double(h.height)};
    o.seed = h.seed;
    // The run takes its events from the caller's reader, so that verifyReplay() can go on to the
    // next sitting with the same reader afterwards.
    o.replayReader = &reader;
    RecordingLayerSet layers(RecordingLayerSet::Keep::Nothing);
    HeadlessRun run(o, layers);
    checkMadeFor(h, run.loop());
    PlaySession& session = run.session();
    // A later sitting is the run taken up again: its Continue takes up this run, unless the
    // run was over, whose file the game closes for good.
    if (tally.started && tally.run.stopped)
        throw Refusal{"was refused: sitting " + std::to_string(sitting) +
                      " takes up a run that was over at the end sign (a finished run's file is closed for good)"};
    // Must come before the first tick. The tally is replaced at the end of a sitting, not added
    // to, so without this the earlier sittings' time, deaths and splits would be lost.
    if (tally.started) session.takeUpRun(tally.run);
    for (;;) {
        const long tick = run.loop().acceptedTicks;
        // With a close at tick 120, the loop still plays when 119 ticks are accepted and ends at
        // 120. A sitting without a close ends once its events are used up and its last tick is
        // reached. A differing hash does not end the loop; it is answered after it.
        if (run.closedAt() && tick >= *run.closedAt()) break;
        if (!run.closedAt() && run.replayOver() && tick >= run.lastReplayTick()) break;
        run.run(1, [&](FrameLoop& loop) {
            // A non-zero endTick doubles as the "already found" flag, so the first arrival is
            // kept. The tick counts from the start of this sitting, which is why the sitting is
            // stored with it.
            if (!v.endTick && loop.report().endSignReached() && session.timer().stopped) {
                v.endTick = loop.acceptedTicks;
                v.endSitting = sitting;
            }
        });
    }
    v.hashes += run.hashesChecked();
    // A sitting that ends without a run in play leaves the tally of the earlier ones as it was.
    if (session.playing()) {
        tally.run = session.timer();
        tally.started = true;
    }
    return run.mismatch();
}

}  // namespace

int Verification::exitStatus() const {
    switch (verdict) {
        case Verdict::Clean: return kVerifiedClean;
        case Verdict::Marked: return kVerifiedMarked;
        // NotVerified and Refused share one status. kVerifyUnreadable does not come from here;
        // runVerify() answers it itself.
        default: return kNotVerified;
    }
}

Verification verifyReplay(std::string_view bytes, std::shared_ptr<const Level> level, const VerifyLimits& limits) {
    Verification v;
    // The verdict starts as Refused, so returning early needs only the reason filled in.
    if (bytes.size() > limits.mostBytes) {
        v.problem = "was refused: " + std::to_string(bytes.size()) + " bytes, more than the " +
                    std::to_string(limits.mostBytes) + " a verification reads";
        return v;
    }
    Tally tally;
    try {
        // Runs to the end of the file before any tick is played, so a fault in the last sitting is
        // refused without playing the first.
        lookOver(bytes, limits, v);
        BytesBuffer buffer(bytes);
        std::istream in(&buffer);
        ReplayReader reader(in);
        // A copy, because the reader moves on to other headers as the sittings are played.
        const ReplayHeader first = *reader.header();
        v.header = true;
        v.version = first.version;
        v.build = first.build;
        v.level = first.level;
        v.rules = first.rules;
        v.width = first.width;
        v.height = first.height;
        v.seed = first.seed;
        // A run is proved by the game it was played with: another version may play the same
        // level by other rules that no hash of ours reads.
        if (first.version != gameVersion())
            throw Refusal{"was made with tumblecrag " + first.version + " (this is " + gameVersion() +
                          "): verify it with that version"};
        do {
            ++v.sittings;
            // Play stops at the first sitting with a mismatch, since later ones would take up a
            // run that already differs from the recording.
            if (auto m = playSitting(reader, v.sittings, tally, v, level)) {
                v.verdict = Verification::Verdict::NotVerified;
                v.mismatchTick = m->tick;
                v.mismatchLine = m->line;
                v.mismatchSitting = v.sittings;
                v.replayHash = m->replay;
                v.gameHash = m->game;
                v.lastMatched = m->lastMatched;
                v.problem = mismatchText(*m) + (v.sittings > 1 ? " of sitting " + std::to_string(v.sittings) : "");
                break;
            }
        } while (reader.nextSitting());
    } catch (const Refusal& r) {
        // Header fields and counts gathered so far stay in the result, but time, deaths and splits
        // are still at their defaults here.
        v.verdict = Verification::Verdict::Refused;
        v.problem = r.line;
        return v;
    } catch (const ReplayError& e) {
        v.verdict = Verification::Verdict::Refused;
        v.problem = "does not read: " + e.message;
        return v;
    }
    const RunTimer& t = tally.run;
    v.ticks = t.ticks;
    v.deaths = t.deaths;
    for (std::size_t i = 0; i < t.splits.size(); ++i)
        v.splits.push_back(VerifiedSplit{int(i) + 1, t.splits[i].checkpoint, t.splits[i].ticks});
    v.marks = t.marks;
    v.marksText = runMarksText(t.marks);
    // The verdict and problem were set in the loop above; the timer's figures are filled in even
    // so.
    if (v.mismatchTick) return v;
    if (!t.stopped) {
        v.verdict = Verification::Verdict::NotVerified;
        v.problem = "the run never reached the end sign";
    } else {
        v.verdict = t.clean() ? Verification::Verdict::Clean : Verification::Verdict::Marked;
    }
    return v;
}

void printVerification(const Verification& v, const std::string& path, std::ostream& out, std::ostream& err) {
    if (v.verdict == Verification::Verdict::Refused) {
        err << "tumblecrag: the replay " << path << " " << v.problem << "\n";
        return;
    }
    out << "replay: " << path << "\n";
    out << "made with: tumblecrag " << v.version << "\n";
    out << "build: " << (v.build.empty() ? "not named (a replay made before builds were named)" : v.build) << "\n";
    out << "level: " << hashText(v.level) << "\n";
    out << "window: " << v.width << " by " << v.height << "\n";
    out << "seed: " << v.seed << "\n";
    // The figures of a run that differed are held back from the printout, which also makes "every
    // one matched" further down true whenever it is printed.
    if (v.mismatchTick) {
        out << "did not verify: line " << v.mismatchLine << ": " << v.problem << "\n";
        return;
    }
    if (v.sittings > 1) out << "sittings: " << v.sittings << "\n";
    if (v.endTick)
        out << "end sign: reached at tick " << v.endTick
            << (v.sittings > 1 ? " of sitting " + std::to_string(v.endSitting) : std::string()) << "\n";
    else
        out << "end sign: not reached\n";
    // This time covers all sittings together, while the end sign's tick above counts within its
    // own sitting.
    out << "time: " << runTimeText(v.ticks) << " (" << v.ticks << " ticks of play)\n";
    out << "deaths: " << v.deaths << "\n";
    for (const VerifiedSplit& s : v.splits)
        out << "split " << s.place << ": checkpoint " << s.checkpoint << " at " << runTimeText(s.ticks) << " ("
            << s.ticks << " ticks)\n";
    out << "late frames: " << v.skips << ", " << v.skippedPeriods << " tick periods dropped\n";
    out << "pauses: " << v.pauses << "\n";
    out << "marks: " << v.marksText << "\n";
    out << "state checks: " << v.hashes << ", every one matched\n";
    switch (v.verdict) {
        case Verification::Verdict::NotVerified: out << "did not verify: " << v.problem << "\n"; break;
        case Verification::Verdict::Marked: out << "verified: a marked run (" << v.marksText << ")\n"; break;
        case Verification::Verdict::Clean: out << "verified: a clean run\n"; break;
        case Verification::Verdict::Refused: break;
    }
}

int runVerify(const std::string& path, std::ostream& out, std::ostream& err, std::shared_ptr<const Level> level,
              const VerifyLimits& limits) {
    const FileRead check = checkRegularFile(path);
    if (!check.ok()) {
        err << "tumblecrag: cannot read the replay " << path << ": " << check.problem << "\n";
        return kVerifyUnreadable;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        err << "tumblecrag: cannot read the replay " << path << "\n";
        return kVerifyUnreadable;
    }
    // One byte past the limit is enough to refuse it.
    std::string bytes(limits.mostBytes + 1, '\0');
    // A file shorter than the buffer sets the fail and end bits, which is the normal case, so only
    // bad() is treated as an error.
    in.read(bytes.data(), std::streamsize(bytes.size()));
    if (in.bad()) {
        err << "tumblecrag: cannot read the replay " << path << "\n";
        return kVerifyUnreadable;
    }
    // Cuts the zero padding off. A file over the limit keeps its one extra byte, and
    // verifyReplay() refuses it by size.
    bytes.resize(std::size_t(in.gcount()));
    const Verification v = verifyReplay(bytes, std::move(level), limits);
    printVerification(v, path, out, err);
    // Flushed before the test, because a failed write of buffered text may not show in the
    // stream's state until then.
    out.flush();
    if (!out) {
        err << "tumblecrag: cannot write what --verify found to standard output\n";
        // Replaces even a clean verdict, so a caller does not get a success status when the report
        // was not written.
        return kNotVerified;
    }
    return v.exitStatus();
}

}  // namespace tc
