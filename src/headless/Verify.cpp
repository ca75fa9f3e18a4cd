#include "headless/Verify.h"

#include <fstream>
#include <ostream>

#include "FrameLoop.h"
#include "core/Hash64.h"
#include "files/FileRead.h"
#include "headless/HeadlessRun.h"
#include "runmode/LayerSet.h"
#include "session/PlaySession.h"
#include "session/RunTimer.h"

namespace tc {
namespace {

// What the sittings played so far came to: the run's timer as the session counted it.
struct Tally {
    RunTimer run;
    bool started = false;  // a sitting's timer has counted (play began)
    long endTick = 0;      // the accepted tick the end sign was reached in, 0 for never
    int endSitting = 0;
    long hashes = 0;
};

struct Refusal {
    std::string line;
};

// The hashes this game was built with.
void checkMadeFor(const ReplayHeader& h, const FrameLoop& game) {
    if (h.level != game.levelHash())
        throw Refusal{"made for another level (level " + hashText(h.level) + "; this game plays level " +
                      hashText(game.levelHash()) + ")"};
    if (h.rules != game.rulesHash())
        throw Refusal{"made with other rules (rules " + hashText(h.rules) + "; this game's are " +
                      hashText(game.rulesHash()) + ")"};
}

// Plays one sitting to its close (or its last line) and adds what it came to.
std::optional<HeadlessRun::Mismatch> playSitting(ReplayReader& reader, int sitting, Tally& tally,
                                                const std::shared_ptr<const Level>& level) {
    const ReplayHeader& h = *reader.header();
    if (h.version != gameVersion())
        throw Refusal{"taken up by tumblecrag " + h.version + " in sitting " + std::to_string(sitting) + " (this is " +
                      gameVersion() + ")"};
    HeadlessOptions o;
    o.level = level;
    o.size = WindowSize{double(h.width), double(h.height)};
    o.seed = h.seed;
    o.replayReader = &reader;
    RecordingLayerSet layers(RecordingLayerSet::Keep::Nothing);
    HeadlessRun run(o, layers);
    checkMadeFor(h, run.loop());
    PlaySession& session = run.session();
    // A later sitting is the run taken up again: its Continue takes up this run.
    if (tally.started) session.takeUpRun(tally.run);
    for (;;) {
        const long tick = run.loop().acceptedTicks;
        if (run.closedAt() && tick >= *run.closedAt()) break;
        if (!run.closedAt() && run.replayOver() && tick >= run.lastReplayTick()) break;
        run.run(1, [&](FrameLoop& loop) {
            if (!tally.endTick && loop.report().endSignReached() && session.timer().stopped) {
                tally.endTick = loop.acceptedTicks;
                tally.endSitting = sitting;
            }
        });
    }
    tally.hashes += run.hashesChecked();
    if (session.playing()) {
        tally.run = session.timer();
        tally.started = true;
    }
    return run.mismatch();
}

}  // namespace

int runVerify(const std::string& path, std::ostream& out, std::ostream& err, std::shared_ptr<const Level> level) {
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
    ReplayReader reader(in);
    Tally tally;
    int sittings = 0;
    try {
        if (!reader.header()) {
            err << "tumblecrag: the replay " << path
                << " has no header: it does not say which game and level it was made with, so it cannot be "
                   "verified (--headless --replay still plays it)\n";
            return kNotVerified;
        }
        const ReplayHeader first = *reader.header();
        // A run is proved by the game it was played with: another version may play the same
        // level by other rules that no hash of ours reads.
        if (first.version != gameVersion())
            throw Refusal{"made with tumblecrag " + first.version + " (this is " + gameVersion() +
                          "): verify it with that version"};
        out << "replay: " << path << "\n";
        out << "made with: tumblecrag " << first.version << "\n";
        out << "level: " << hashText(first.level) << "\n";
        do {
            ++sittings;
            if (auto m = playSitting(reader, sittings, tally, level)) {
                out << "did not verify: " << mismatchText(*m) << (sittings > 1 ? " of sitting " + std::to_string(sittings) : "")
                    << "\n";
                return kNotVerified;
            }
        } while (reader.nextSitting());
    } catch (const Refusal& r) {
        err << "tumblecrag: the replay " << path << " was " << r.line << "\n";
        return kNotVerified;
    } catch (const ReplayError& e) {
        err << "tumblecrag: the replay " << path << ", " << e.message << "\n";
        return kNotVerified;
    }
    if (sittings > 1) out << "sittings: " << sittings << "\n";
    if (tally.endTick)
        out << "end sign: reached at tick " << tally.endTick
            << (sittings > 1 ? " of sitting " + std::to_string(tally.endSitting) : std::string()) << "\n";
    else
        out << "end sign: not reached\n";
    const RunTimer& t = tally.run;
    out << "time: " << runTimeText(t.ticks) << " (" << t.ticks << " ticks of play)\n";
    out << "deaths: " << t.deaths << "\n";
    for (std::size_t i = 0; i < t.splits.size(); ++i)
        out << "split " << i + 1 << ": checkpoint " << t.splits[i].checkpoint << " at " << runTimeText(t.splits[i].ticks)
            << " (" << t.splits[i].ticks << " ticks)\n";
    out << "marks: " << runMarksText(t.marks) << "\n";
    out << "state checks: " << tally.hashes << ", every one matched\n";
    if (!t.stopped) {
        out << "did not verify: the run never reached the end sign\n";
        return kNotVerified;
    }
    if (!t.clean()) {
        out << "verified: a marked run (" << runMarksText(t.marks) << ")\n";
        return kVerifiedMarked;
    }
    out << "verified: a clean run\n";
    return kVerifiedClean;
}

}  // namespace tc
