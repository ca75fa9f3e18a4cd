// Racing and practising: the game speed's clock, the ghost of a raced run, practice from a
// checkpoint reached, the marks these leave on a run, and the checkpoint notice.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "TestWorld.h"
#include "headless/RecordRun.h"
#include "headless/State.h"
#include "runmode/GhostReplay.h"
#include "runmode/Replay.h"
#include "session/GameClock.h"
#include "session/PracticeBests.h"
#include "session/PracticeBook.h"
#include "session/PlaySession.h"
#include "session/panel/PracticePage.h"
#include "runmode/RecordingCanvas.h"
#include "session/HeldInputs.h"

namespace tc {
namespace {

// The ghost of the replay at `path`, played on the committed level.
GhostSource ghostOf(const std::string& path) {
    GhostSource source{path};
    source.level = test::committedLevel();
    return source;
}

std::string freshFolder() {
    std::string t = std::string(::testing::TempDir()) + "/race.XXXXXX";
    if (!::mkdtemp(t.data())) ADD_FAILURE() << "no temporary folder";
    return t;
}

std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

void spit(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string replayPath(const std::string& name) { return std::string(TUMBLECRAG_SOURCE_DIR) + "/replays/" + name; }

long lastTick(const std::string& path) {
    std::ifstream in(path);
    long last = 0;
    for (const auto& e : parseReplay(in)) last = e.tick;
    return last;
}

// --- Game speed ----------------------------------------------------------------------------

// A window that calls back every `periodMs` of its own clock for `seconds`, with the game's
// clock at `percent`: the ticks the frame loop's gate accepted.
long ticksAccepted(int percent, double periodMs, double seconds) {
    test::TestWorld w({}, false);
    FrameLoop& loop = w.loop();
    GameClock clock;
    clock.setSpeed(percent, 0);
    const long before = loop.acceptedTicks;
    for (double t = periodMs; t <= seconds * 1000; t += periodMs) {
        loop.runTimers(clock.now(t));
        loop.tick(clock.now(t));
    }
    return loop.acceptedTicks - before;
}

TEST(GameSpeed, TheWindowAcceptsThatFractionOfSixtyTicksASecond) {
    struct Case {
        int percent;
        double periodMs;  // a spinning loop (1 ms) and a 60 Hz display (16.67 ms)
        long perSecond;
    };
    for (const Case c : {Case{100, 1, 60}, Case{50, 1, 30}, Case{70, 1, 42}, Case{50, 1000.0 / 60, 30},
                         Case{80, 1000.0 / 60, 48}, Case{20, 1, 30}, Case{150, 1, 60}}) {
        const long n = ticksAccepted(c.percent, c.periodMs, 10);
        EXPECT_NEAR(double(n) / 10, double(c.perSecond), 0.3) << c.percent << " % every " << c.periodMs << " ms";
    }
}

TEST(GameSpeed, PausesAndChangesKeepTheGameTimeThatPassed) {
    GameClock c;
    EXPECT_EQ(c.now(1000), 1000);
    c.setSpeed(50, 1000);
    EXPECT_EQ(c.now(1000), 1000);
    EXPECT_EQ(c.now(3000), 2000);
    c.pause(3000);
    EXPECT_EQ(c.now(9000), 2000);
    c.setSpeed(100, 9000);  // changed in the pause panel
    c.resume(10000);
    EXPECT_EQ(c.now(10500), 2500);
    EXPECT_EQ(c.windowMsFor(10), 10);
    c.setSpeed(60, 10500);
    EXPECT_NEAR(c.windowMsFor(6), 10, 1e-9);
}

// Each tick is the same tick: a death's wait, timed in the game's milliseconds, takes the
// same number of accepted ticks at half speed as at full speed.
TEST(GameSpeed, TimedWaitsTakeTheSameTicksAtEverySpeed) {
    auto respawnTicks = [](int percent) {
        test::TestWorld w({}, false);
        FrameLoop& loop = w.loop();
        GameClock clock;
        clock.setSpeed(percent, 0);
        long deathTick = -1;
        for (double t = 1; t < 60000; t += 1) {
            const double now = clock.now(t);
            loop.runTimers(now);
            if (loop.acceptedTicks == 5) w.down("KeyW");
            if (loop.acceptedTicks == 7) w.up("KeyW");
            if (!loop.tick(now)) continue;
            const TickReport& r = loop.report();
            if (r.started()) w.down("KeyR");
            if (r.deaths()) {
                w.up("KeyR");
                deathTick = loop.acceptedTicks;
            }
            if (r.respawns() && deathTick > 0) return loop.acceptedTicks - deathTick;
        }
        return -1L;
    };
    // The virtual clock's count: one period of the game's clock per tick.
    test::TestWorld virtualClock({}, false);
    virtualClock.startPlay();
    virtualClock.down("KeyR");
    while (!virtualClock.loop().report().deaths()) virtualClock.ticks(1);
    virtualClock.up("KeyR");
    long exact = 0;
    while (!virtualClock.loop().report().respawns()) {
        virtualClock.ticks(1);
        ++exact;
    }
    // A window's callbacks fall anywhere within a period, at full speed as at any other, so
    // the wait may end one tick either side of the virtual clock's; never more.
    for (int percent : {100, 90, 70, 60, 50}) EXPECT_NEAR(respawnTicks(percent), exact, 1) << percent << " %";
}

// --- Replay lines and marks ----------------------------------------------------------------

const std::string kRecordWords = "-14012 2056 true false 167 199 216 -14012 2056 300 1500";

TEST(RunLines, SpeedAndPracticeLinesReadBackAsWritten) {
    std::istringstream in("1 speed 50\n3 practice 3 " + kRecordWords + "\n9 speed 100\n");
    const auto events = parseReplay(in);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, ReplayEvent::Speed);
    EXPECT_EQ(events[0].button, 50);
    EXPECT_EQ(events[1].kind, ReplayEvent::Practice);
    EXPECT_EQ(events[1].button, 3);
    ASSERT_TRUE(readRecord(events[1].code).record);
    EXPECT_TRUE(readRecord(events[1].code).record->hook);
    EXPECT_EQ(replayLine(events[0]), "1 speed 50");
    EXPECT_EQ(replayLine(events[1]), "3 practice 3 " + kRecordWords);
}

TEST(RunLines, BadSpeedAndPracticeLinesAreRefusedWithTheirLine) {
    for (const std::string& bad : std::vector<std::string>{"1 speed 40", "1 speed 55", "1 speed 110", "1 speed", "1 practice 0 " + kRecordWords,
                                  "1 practice 3 1 2 3", "1 practice 3 " + kRecordWords + " 7",
                                  "1 practice 3 x 2056 true false 167 199 216 -14012 2056 300 1500"}) {
        std::istringstream in("1 down KeyW\n" + bad + "\n");
        try {
            parseReplay(in);
            ADD_FAILURE() << bad << " was taken";
        } catch (const ReplayError& e) {
            EXPECT_EQ(e.message.rfind("line 2: ", 0), 0u) << bad << ": " << e.message;
        }
    }
}

TEST(RunMarks, SayWhatTheRunCarries) {
    RunMarks m;
    EXPECT_FALSE(m.marked());
    EXPECT_EQ(m.text(), "");
    m.noteSpeed(100);
    EXPECT_FALSE(m.marked());
    m.noteSpeed(60);
    m.noteSpeed(80);  // back up: the slowest stays
    EXPECT_TRUE(m.assisted());
    EXPECT_EQ(m.text(), "game speed 60 %");
    m.practiceFrom = 3;
    EXPECT_EQ(m.text(), "practice from checkpoint 3, game speed 60 %");
}

// A run played at half speed reaches the end sign like any other, is timed, but sets no best;
// the same run at full speed does.
TEST(RunMarks, AnAssistedRunSetsNoBest) {
    for (int speed : {50, 100}) {
        const std::string path = freshFolder() + "/progress.txt";
        HeadlessOptions o = tc::test::withLevel();
        o.progressPath = path;
        o.replay = {ReplayEvent{ReplayEvent::Speed, 1, {}, speed}};
        test::TestWorld w(o);
        w.startPlay();
        w.ticks(100);
        // Put down in the end sign's box, no developer switch used (which would mark the run).
        const Sign& end = w.game().map.sign->signs.at(0);
        w.player().x = -(end.x + end.width / 2);
        w.player().y = -(end.y + end.height / 2);
        w.ticks(1);
        ASSERT_TRUE(w.run.session().timer().stopped) << speed;
        EXPECT_EQ(w.run.session().marks().assisted(), speed < 100);
        EXPECT_EQ(w.run.session().bestTicks().has_value(), speed == 100) << speed;
        w.run.close();
        EXPECT_EQ(slurp(path + ".timer").find("best") != std::string::npos, speed == 100) << slurp(path + ".timer");
    }
}

// --- The ghost -----------------------------------------------------------------------------

// A copy of a replay with every event after the start `late` ticks later: a run that trails
// the original.
std::string lateCopy(const std::string& from, long late) {
    std::ifstream in(from);
    std::string out;
    for (ReplayEvent e : parseReplay(in)) {
        if (e.tick > 3) e.tick += late;
        out += replayLine(e) + "\n";
    }
    const std::string path = freshFolder() + "/late.replay";
    spit(path, out);
    return path;
}

struct Played {
    std::string trace;
    std::vector<std::optional<GhostPose>> ghostDrawn;  // per tick: the ghost figure's body drawn
    std::vector<std::size_t> ops;                      // per tick: shapes on the game's layer
};

Played play(const std::string& replay, const std::string& ghost, long ticks) {
    HeadlessOptions o = tc::test::withLevel();
    o.replayPath = replay;
    o.ghostPath = ghost;
    test::TestWorld w(o);
    EXPECT_EQ(w.run.startOptions(), "");
    Played p;
    w.run.run(ticks, [&](FrameLoop& loop) {
        p.trace += traceRow(loop) + "\n";
        p.ghostDrawn.push_back(w.game().gameDisplayer.ghost);
        p.ops.push_back(w.layers.gameScreen.ops.size());
    });
    return p;
}

TEST(Ghost, TheLiveRunIsTheSameWithItAndTheFrameShowsItOnlyWhenOn) {
    const std::string live = replayPath("route-1.replay");
    const long ticks = lastTick(live) + 60;
    const Played off = play(live, "", ticks);
    const Played on = play(live, lateCopy(live, 30), ticks);
    EXPECT_EQ(on.trace, off.trace);
    long shown = 0, extraShapes = 0;
    for (std::size_t i = 0; i < on.ops.size(); ++i) {
        EXPECT_FALSE(off.ghostDrawn[i]);
        if (on.ghostDrawn[i]) {
            ++shown;
            // The ghost's three pieces and its two outlines (two arcs of twelve strokes and two
            // sides each), drawn under the live figure.
            if (on.ops[i] == off.ops[i] + 3 + 2 * 26) ++extraShapes;
        } else {
            EXPECT_EQ(on.ops[i], off.ops[i]) << "tick " << i + 1;
        }
    }
    EXPECT_GT(shown, ticks / 2);
    EXPECT_EQ(extraShapes, shown);
}

TEST(Ghost, TheTrackFollowsTheRunStepByStep) {
    // The ghost of a run raced by the same run stands exactly where the live figure stands.
    const std::string live = replayPath("route-1.replay");
    const GhostTrack track = ghostFromReplay(ghostOf(live));
    ASSERT_TRUE(track.usable()) << track.problem;
    HeadlessOptions o = tc::test::withLevel();
    o.replayPath = live;
    o.ghostPath = live;
    test::TestWorld w(o);
    ASSERT_EQ(w.run.startOptions(), "");
    long compared = 0;
    w.run.run(lastTick(live), [&](FrameLoop& loop) {
        const auto& shown = w.game().gameDisplayer.ghost;
        if (!shown || !loop.view().title().check) return;
        // The frame of this tick drew the figure as the step before left it; the ghost too.
        ++compared;
        const long before = w.run.session().stepsPlayed() - loop.report().steps();
        ASSERT_EQ(*shown, track.at(before).value());
    });
    EXPECT_GT(compared, 100);
    const PlayerView p = w.loop().view().player();
    const auto last = track.at(w.run.session().stepsPlayed());
    ASSERT_TRUE(last);
    EXPECT_EQ(last->x, p.x);
    EXPECT_EQ(last->y, p.y);
}

// What the ghost's input display shows: at every step of play the track holds the actions
// its run held then, as the run's own input says.
TEST(Ghost, TheTrackHoldsWhatTheRunHeldStepByStep) {
    const std::string live = replayPath("route-1.replay");
    const GhostTrack track = ghostFromReplay(ghostOf(live));
    ASSERT_TRUE(track.usable()) << track.problem;
    ASSERT_EQ(track.held.size(), track.poses.size());
    std::ifstream in(live);
    const std::vector<ReplayEvent> events = parseReplay(in);
    HeadlessOptions o = tc::test::withLevel();
    o.replayPath = live;
    test::TestWorld w(o);
    std::set<std::string> keys;
    unsigned buttons = 0;
    std::size_t next = 0;
    long compared = 0;
    std::set<unsigned> seen;
    w.run.run(lastTick(live), [&](FrameLoop& loop) {
        for (; next < events.size() && events[next].tick <= loop.acceptedTicks; ++next) {
            const ReplayEvent& e = events[next];
            if (e.kind == ReplayEvent::KeyDown) keys.insert(e.code);
            if (e.kind == ReplayEvent::KeyUp) keys.erase(e.code);
            if (e.kind == ReplayEvent::Press) buttons |= 1u << unsigned(e.button);
            if (e.kind == ReplayEvent::Release) buttons &= ~(1u << unsigned(e.button));
        }
        if (!loop.view().title().check) return;
        const auto held = track.heldAt(w.run.session().stepsPlayed());
        ASSERT_TRUE(held) << "tick " << loop.acceptedTicks;
        EXPECT_EQ(*held, heldActions(keys, buttons)) << "tick " << loop.acceptedTicks;
        seen.insert(*held);
        ++compared;
    });
    EXPECT_GT(compared, 100);
    EXPECT_GE(seen.size(), 3u);  // the run held several things: the check compares something
    EXPECT_FALSE(track.heldAt(long(track.held.size())));
}

TEST(Ghost, ARecordedRunWithItsHeaderIsRacedLikeTheInputItWasRecordedFrom) {
    // The window's recordings carry a header, state hashes and the clipboard's reads: the
    // ghost plays them as the headless run does, so its track is the same.
    const std::string plain = replayPath("route-2.replay");
    const std::string folder = freshFolder();
    const std::string recorded = folder + "/recorded.replay";
    std::string clipboard;
    {
        HeadlessOptions o = tc::test::withLevel();
        o.replayPath = replayPath("route-1.replay");
        test::TestWorld w(o, false);
        w.run.run(lastTick(o.replayPath) + 240);
        clipboard = w.host().clipboard;
    }
    {
        HeadlessOptions o = tc::test::withLevel();
        std::ifstream in(plain);
        o.replay = parseReplay(in);
        o.clipboard = clipboard;
        spit(recorded, recordRun(std::move(o), lastTick(plain) + 60));
    }
    std::ifstream in(recorded);
    std::string first;
    std::getline(in, first);
    ASSERT_EQ(first.rfind("tumblecrag replay", 0), 0u) << first;
    // The recording holds the clipboard's text itself: no clipboard is handed to its ghost.
    const GhostTrack fromRecording = ghostFromReplay(ghostOf(recorded));
    GhostSource fromInput = ghostOf(plain);
    fromInput.clipboard = clipboard;
    const GhostTrack fromPlain = ghostFromReplay(fromInput);
    ASSERT_TRUE(fromRecording.usable()) << fromRecording.problem;
    ASSERT_TRUE(fromPlain.usable()) << fromPlain.problem;
    ASSERT_GT(fromPlain.poses.size(), 100u);
    const std::size_t n = std::min(fromPlain.poses.size(), fromRecording.poses.size());
    for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(fromRecording.poses[i], fromPlain.poses[i]) << "step " << i;
}

TEST(Ghost, AReplayThatCannotBeRacedIsRefusedWithOneLine) {
    const std::string folder = freshFolder();
    spit(folder + "/bad.replay", "1 down KeyW\n0 up KeyW\n");
    spit(folder + "/idle.replay", "5 move 10 10\n");
    // A recorded run of another level: its header names a level hash this game does not have.
    spit(folder + "/other-level.replay",
         "tumblecrag replay 1\nversion 0.0.0\nlevel 0123456789abcdef\nrules 0123456789abcdef\n"
         "window 800 600\nseed 1\n1 down KeyW\n3 up KeyW\n");
    const std::pair<std::string, std::string> cases[] = {
        {folder + "/missing.replay", "cannot read the replay"},
        {folder + "/bad.replay", "line 2: "},
        {folder + "/idle.replay", "never starts play"},
        {folder + "/other-level.replay", "made for another level"},
    };
    for (const auto& [path, says] : cases) {
        HeadlessOptions o = tc::test::withLevel();
        o.ghostPath = path;
        o.ticks = 10;
        test::RecordingLayers layers(false);
        std::ostringstream err;
        EXPECT_EQ(runHeadlessCommand(o, layers, err), 2) << path;
        const std::string said = err.str();
        EXPECT_NE(said.find(says), std::string::npos) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
}

// --- Practice ------------------------------------------------------------------------------

// The route's first segments, chained through the clipboard as the route tool chains them,
// played with a progress file: the checkpoints they take are kept beside it.
std::string progressOfTheRoute(int segments) {
    const std::string path = freshFolder() + "/progress.txt";
    std::string clipboard;
    for (int i = 1; i <= segments; ++i) {
        HeadlessOptions o = tc::test::withLevel();
        o.progressPath = path;
        o.replayPath = replayPath("route-" + std::to_string(i) + ".replay");
        o.clipboard = clipboard;
        test::TestWorld w(o, false);
        w.run.run(lastTick(o.replayPath) + 240);
        w.run.close();
        clipboard = w.host().clipboard;
    }
    return path;
}

TEST(Practice, StartsAtEachCheckpointReachedWithItsHooksAndRGoesBackThere) {
    const std::string progress = progressOfTheRoute(4);
    const std::string kept = slurp(progress), keptTimer = slurp(progress + ".timer"),
                      keptBook = slurp(progress + ".checkpoints");
    struct Case {
        int checkpoint;
        bool hook;
    };
    std::map<int, long> bests;
    // The hook is picked up between the second and the third checkpoint of the route.
    for (const Case c : {Case{1, false}, Case{2, false}, Case{3, true}, Case{5, true}}) {
        HeadlessOptions o = tc::test::withLevel();
        o.progressPath = progress;
        o.practice = c.checkpoint;
        test::TestWorld w(o, false);
        ASSERT_EQ(w.run.startOptions(), "") << c.checkpoint;
        while (!w.game().menu.check) w.ticks(1);
        w.ticks(2);
        const Hitbox& box = w.game().map.checkpoint->hitboxes.at(std::size_t(c.checkpoint - 1));
        const PlayerView at = w.loop().view().player();
        // The respawn point is where the body stood in the checkpoint when it was taken.
        const GridBox body = at.body;
        EXPECT_TRUE(body.left < box.x + box.width && box.x < body.right && body.top < box.y + box.height &&
                    box.y < body.bottom)
            << "checkpoint " << c.checkpoint;
        EXPECT_EQ(at.respawnX, at.x);
        EXPECT_EQ(at.respawnY, at.y);
        EXPECT_EQ(at.hookHeld, c.hook) << c.checkpoint;
        EXPECT_TRUE(w.run.session().practising());
        EXPECT_EQ(w.run.session().marks().practiceFrom, c.checkpoint);

        // Away from it, through any checkpoint on the way, then R: back where practice began.
        w.down("KeyD");
        w.down("KeyW");
        w.ticks(90);
        w.up("KeyD");
        w.up("KeyW");
        EXPECT_NE(w.loop().view().player().x, at.x);
        EXPECT_GT(w.run.session().segmentTicks(), 80);
        EXPECT_FALSE(w.run.session().segmentBest());
        // The next checkpoint ends the segment (its time is the best so far) and moves the
        // respawn point there; R still goes back to the chosen one.
        const Hitbox& next = w.game().map.checkpoint->hitboxes.at(std::size_t(c.checkpoint));
        w.player().x = -(next.x + next.width / 2);
        w.player().y = -(next.y + next.height / 2);
        w.ticks(1);
        ASSERT_TRUE(w.loop().report().checkpointTaken(std::size_t(c.checkpoint)));
        ASSERT_TRUE(w.run.session().segmentBest());
        EXPECT_EQ(*w.run.session().segmentBest(), w.run.session().segmentTicks());
        EXPECT_NE(w.loop().view().player().respawnX, at.x);
        w.down("KeyR");
        w.ticks(1);
        w.up("KeyR");
        w.ticks(60);
        const PlayerView back = w.loop().view().player();
        EXPECT_EQ(back.x, at.x) << c.checkpoint;
        EXPECT_EQ(back.y, at.y) << c.checkpoint;
        EXPECT_EQ(back.hookHeld, c.hook);
        EXPECT_LT(w.run.session().segmentTicks(), 60);
        EXPECT_GT(*w.run.session().segmentBest(), 80);
        w.run.close();
        // Practice writes nothing: not the progress, not the counts or a best, not the list.
        EXPECT_EQ(slurp(progress), kept);
        EXPECT_EQ(slurp(progress + ".timer"), keptTimer);
        EXPECT_EQ(slurp(progress + ".checkpoints"), keptBook);
        // The stretch's best outlives the game: kept beside the progress in a file of its
        // own, which the next game reads.
        const long best = *w.run.session().segmentBest();
        EXPECT_NE(slurp(progress + ".practice").find(std::to_string(c.checkpoint) + " " + std::to_string(best) + "\n"),
                  std::string::npos)
            << slurp(progress + ".practice");
        bests[c.checkpoint] = best;
    }
    HeadlessOptions o = tc::test::withLevel();
    o.progressPath = progress;
    o.practice = 3;
    test::TestWorld again(o, false);
    ASSERT_EQ(again.run.startOptions(), "");
    EXPECT_EQ(again.run.session().stretchBests().bests(), bests);
    for (int i = 0; i < 2000 && !again.game().menu.check; ++i) again.ticks(1);
    ASSERT_TRUE(again.run.session().segmentBest());
    EXPECT_EQ(*again.run.session().segmentBest(), bests[3]);
    again.run.close();
    EXPECT_EQ(slurp(progress), kept);
}

// The stretch bests' file: what it writes reads back; a line that is not a stretch and its
// time refuses the file; only a better time replaces a best.
TEST(Practice, TheStretchBestsReadBackKeepTheLeastAndABadFileIsRefused) {
    const std::map<int, long> bests{{1, 354}, {2, 90}, {17, 4000}};
    std::string why;
    EXPECT_EQ(PracticeBests::read(PracticeBests::text(bests), why), bests) << why;
    EXPECT_EQ(PracticeBests::read("", why), (std::map<int, long>{}));
    EXPECT_EQ(PracticeBests::read("3 120\r\n\n5 60\n", why), (std::map<int, long>{{3, 120}, {5, 60}})) << why;
    for (const char* bad : {"3", "x 12", "3 12 4", "0 12", "3 -5", "3 99999999999", "3 12\n3 11\n", "3 1.5"}) {
        why.clear();
        EXPECT_FALSE(PracticeBests::read(bad, why)) << bad;
        EXPECT_NE(why.find("line"), std::string::npos) << bad;
    }
    const std::string progress = freshFolder() + "/progress.txt";
    {
        PracticeBests b(progress, {});
        EXPECT_TRUE(b.note(4, 300));
        EXPECT_FALSE(b.note(4, 300));  // as good is no better
        EXPECT_FALSE(b.note(4, 310));
        EXPECT_TRUE(b.note(4, 250));
        EXPECT_TRUE(b.note(2, 100));
        EXPECT_EQ(b.sum(), 350);
    }
    PracticeBests again(progress, {});
    EXPECT_EQ(again.bests(), (std::map<int, long>{{2, 100}, {4, 250}}));
    spit(progress + ".practice", "not a stretch\n");
    std::vector<std::string> said;
    PracticeBests refused(progress, [&](std::string_view l) { said.emplace_back(l); });
    EXPECT_TRUE(refused.bests().empty());
    EXPECT_FALSE(said.empty());
}

TEST(Practice, ACheckpointNotReachedIsRefused) {
    const std::string progress = freshFolder() + "/progress.txt";
    HeadlessOptions o = tc::test::withLevel();
    o.progressPath = progress;
    o.practice = 2;
    test::TestWorld w(o, false);
    EXPECT_NE(w.run.startOptions().find("checkpoint 2 has not been reached"), std::string::npos);
    HeadlessOptions none = tc::test::withLevel();
    none.practice = 2;
    test::TestWorld nofile(none, false);
    EXPECT_NE(nofile.run.startOptions().find("--progress"), std::string::npos);
}

TEST(Practice, TheListReadsBackAndABadOneIsKeptAside) {
    std::map<int, std::string> book;
    SaveRecord r;
    r.x = r.rx = -5227;
    r.y = r.ry = -512;
    book[1] = recordText(r);
    r.hook = true;
    book[7] = recordText(r);
    std::string why;
    const auto back = PracticeBook::read(PracticeBook::text(book), why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(*back, book);
    for (const std::string& bad : std::vector<std::string>{"x " + kRecordWords, "0 " + kRecordWords, "3 1 2", "3 " + kRecordWords + " 9"})
        EXPECT_FALSE(PracticeBook::read(bad + "\n", why)) << bad;

    const std::string folder = freshFolder();
    spit(folder + "/progress.txt.checkpoints", "3 not a record\n");
    std::vector<std::string> said;
    PracticeBook refused(folder + "/progress.txt", [&](std::string_view l) { said.emplace_back(l); });
    EXPECT_TRUE(refused.reached().empty());
    EXPECT_EQ(slurp(folder + "/progress.txt.checkpoints.bad"), "3 not a record\n");
    EXPECT_EQ(said.size(), 1u);
}

// --- The checkpoint notice -----------------------------------------------------------------

bool drew(const RecordingCanvas& c, const std::string& text) {
    for (const auto& op : c.ops)
        if (op.kind == DrawOp::FillText && op.text == text) return true;
    return false;
}

TEST(CheckpointNotice, ShownWithTheSplitWhenTheTimerIsOnForAFewSeconds) {
    for (bool timer : {false, true}) {
        test::TestWorld w;
        w.startPlay();
        w.ticks(10);
        const Hitbox& box = w.game().map.checkpoint->hitboxes.at(4);
        w.player().x = -(box.x + box.width / 2);
        w.player().y = -(box.y + box.height / 2);
        w.ticks(1);
        ASSERT_TRUE(w.loop().report().checkpointTaken(4));
        const std::string split = runTimeText(w.run.session().timer().ticks);
        const std::string total = std::to_string(w.game().map.checkpoint->hitboxes.size());
        w.run.session().drawOverlays(timer);
        EXPECT_EQ(drew(w.layers.ui, "Checkpoint 5 / " + total), timer);
        EXPECT_EQ(drew(w.layers.ui, split), timer);
        w.ticks(PlaySession::kCheckpointNoticeTicks + 1);
        w.run.session().drawOverlays(timer);
        EXPECT_FALSE(drew(w.layers.ui, "Checkpoint 5 / " + total));
    }
}

}  // namespace
}  // namespace tc

namespace tc {
namespace {

// The Practice page lists the checkpoints reached in the level's order; choosing one closes
// the panel (the game resumes) and hands the choice over once.
TEST(PracticePage, ListsTheCheckpointsReachedInOrderAndHandsOverTheChoice) {
    using O = PauseMenu::Outcome;
    PracticePage page;
    page.setReached({{5, "r5"}, {1, "r1"}, {3, "r3"}}, 18);
    PauseMenu m;
    m.addPage("Practice", page, kRacePage);
    Settings s;
    m.openOn(page);
    EXPECT_EQ(page.rows(), 3);
    RecordingCanvas c(true);
    c.setSize(1257, 688);
    m.draw(c, s);
    std::vector<std::string> rows;
    for (const auto& op : c.ops)
        if (op.kind == DrawOp::FillText && op.text.rfind("Checkpoint ", 0) == 0) rows.push_back(op.text);
    EXPECT_EQ(rows, (std::vector<std::string>{"Checkpoint 1 / 18", "Checkpoint 3 / 18", "Checkpoint 5 / 18"}));

    EXPECT_EQ(m.key("ArrowDown", s), O::Redraw);
    EXPECT_EQ(m.key("ArrowDown", s), O::Redraw);
    EXPECT_FALSE(page.takeChoice());
    EXPECT_EQ(m.key("Enter", s), O::Resume);
    EXPECT_EQ(page.takeChoice(), 5);
    EXPECT_FALSE(page.takeChoice());

    // Opened straight (P in the title), Escape goes one page back: to where it was opened
    // from, the panel closed. Opened from its row, Escape goes back to the page of that row.
    m.openOn(page);
    EXPECT_EQ(m.key("Escape", s), O::Resume);
    EXPECT_FALSE(page.takeChoice());
    m.open();
    while (m.currentPage().items[std::size_t(m.chosen())].label != kRacePage) m.key("ArrowDown", s);
    m.key("Enter", s);
    while (m.currentPage().items[std::size_t(m.chosen())].label != "Practice") m.key("ArrowDown", s);
    EXPECT_EQ(m.key("Enter", s), O::Redraw);
    EXPECT_EQ(m.key("Escape", s), O::Redraw);
    EXPECT_EQ(m.currentPage().title, kRacePage);
    EXPECT_EQ(m.currentPage().items[std::size_t(m.chosen())].label, "Practice");
    EXPECT_EQ(m.key("Escape", s), O::Redraw);
    EXPECT_EQ(m.page(), 0);
    EXPECT_EQ(m.key("Escape", s), O::Resume);
    EXPECT_FALSE(page.takeChoice());

    // A pointer click on a row chooses it.
    m.openOn(page);
    const auto row = page.rowBox(1);
    EXPECT_EQ(m.click(row.x + 5, row.y + 5, s), O::Resume);
    EXPECT_EQ(page.takeChoice(), 3);
}

}  // namespace
}  // namespace tc
