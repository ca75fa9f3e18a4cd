// The tick report on the real level: each event of a scene in the tick it must name. A thing
// done in a tick's world step belongs to that tick; a thing that happens between ticks (a
// respawn, a clipboard read) to the next accepted one; a key that goes down between ticks is
// seen by the step of the tick after the one that takes it in.
#include <gtest/gtest.h>

#include <fstream>
#include <type_traits>

#include "TestWorld.h"

namespace tc {
namespace {

static_assert(std::is_trivially_copyable_v<TickReport>, "a report is copied every tick without allocating");

std::string freshFolder() {
    std::string t = std::string(::testing::TempDir()) + "/report.XXXXXX";
    if (!::mkdtemp(t.data())) ADD_FAILURE() << "no temporary folder";
    return t;
}

// A game whose every accepted tick's report and game time are kept, by tick number.
struct Scene : test::TestWorld {
    explicit Scene(HeadlessOptions o = {}) : TestWorld(std::move(o), false) {
        reports.emplace_back();  // tick 0: none
        times.push_back(0);
    }

    void play(long n) {
        run.run(n, [&](FrameLoop& loop) {
            ASSERT_EQ(loop.report().tick(), long(reports.size()));
            reports.push_back(loop.report());
            times.push_back(run.now());
        });
    }
    void startPlay() {
        down("KeyW");
        play(1);
        up("KeyW");
        while (!game().menu.check) play(1);
        play(1);
    }
    long now() const { return long(reports.size()) - 1; }
    // The key goes down now, is taken in by the next tick and seen by the step of the one after.
    long press(const std::string& code) {
        down(code);
        play(1);
        up(code);
        return now() + 1;
    }
    // The ticks whose report says so.
    template <class Pred>
    std::vector<long> ticksWhere(Pred pred) const {
        std::vector<long> out;
        for (long t = 1; t < long(reports.size()); ++t)
            if (pred(reports[t])) out.push_back(t);
        return out;
    }
    // The first accepted tick at least `ms` of game time after tick `t`.
    long firstTickAfter(long t, double ms) const {
        for (long k = t + 1; k < long(times.size()); ++k)
            if (times[k] >= times[t] + ms) return k;
        return -1;
    }
    // The player's reference point at world (x, y), at rest.
    void putAt(double x, double y) {
        player().x = -x;
        player().y = -y;
        player().velX = player().velY = 0;
    }
    void putIn(const Hitbox& h) { putAt(h.x + h.width / 2, h.y + h.height / 2); }
    // The player standing at rest with its feet on world height `floorTop`.
    void standAt(double x, double floorTop) {
        putAt(x, floorTop - 50);
        player().jump = player().coyoteTime;
    }

    std::vector<TickReport> reports;
    std::vector<double> times;
};

using Ticks = std::vector<long>;

// --- Deaths and respawns ----------------------------------------------------------------------

TEST(TickReport, EachDeathInTheTickOfItsStepWithItsCauseAndTheRespawnHalfASecondLater) {
    struct Case {
        const char* name;
        DeathCause cause;
    };
    for (const Case c : {Case{"lava", DeathCause::Lava}, Case{"hidden lava", DeathCause::HiddenLava},
                         Case{"restart key", DeathCause::RestartKey}}) {
        Scene s;
        s.startPlay();
        long expected = 0;
        switch (c.cause) {
            case DeathCause::Lava:  // the pool right of the start area
                s.putIn(s.game().map.lava->hitboxes.at(3));
                expected = s.now() + 1;
                break;
            case DeathCause::HiddenLava:  // the open floor band of the wide hall, drawn as nothing
                ASSERT_TRUE(s.game().map.lava->hitboxes.at(39).hidden);
                s.putAt(-11000, -2500);
                expected = s.now() + 1;
                break;
            case DeathCause::RestartKey: expected = s.press("KeyR"); break;
        }
        s.play(80);
        EXPECT_EQ(s.ticksWhere([](const TickReport& r) { return r.deaths() > 0; }), Ticks{expected}) << c.name;
        EXPECT_EQ(s.reports[expected].deaths(), 1) << c.name;
        EXPECT_EQ(s.reports[expected].deathCause(), c.cause) << c.name;
        // The wait of 500 ms ends between ticks: the respawn is the next accepted tick's.
        const long back = s.firstTickAfter(expected, 500);
        EXPECT_EQ(s.ticksWhere([](const TickReport& r) { return r.respawns() > 0; }), Ticks{back}) << c.name;
    }
}

TEST(TickReport, RestartWhileDeadIsTheSameDeathButBringsTheBodyBackTwice) {
    Scene s;
    s.startPlay();
    const long first = s.press("KeyR");
    s.play(5);
    const long again = s.press("KeyR");
    s.play(70);
    EXPECT_EQ(s.ticksWhere([](const TickReport& r) { return r.deaths() > 0; }), Ticks{first});
    EXPECT_EQ(s.ticksWhere([](const TickReport& r) { return r.respawns() > 0; }),
              (Ticks{s.firstTickAfter(first, 500), s.firstTickAfter(again, 500)}));
}

// --- Checkpoints, teleports and power-ups -----------------------------------------------------

TEST(TickReport, CheckpointsAreTakenInTheTickTheBodyEntersThemAndTouchedInEveryTickOfContact) {
    struct Case {
        const char* name;
        bool shaft;
        std::size_t checkpoint;
        long after;  // ticks after the placing
    };
    const Case cases[] = {
        {"standing in checkpoint 0 before the pool", false, 0, 1},
        {"on the hook pedestal's top, the thin checkpoint 4 by the body's bottom edge", false, 4, 1},
        {"against the left side of the narrow checkpoint 7", false, 7, 1},
        {"carried by the teleport: the checkpoint at its end in the tick after", false, 10, 2},
        {"on the pickaxe pedestal's top, checkpoint 11 with power-up 1", false, 11, 1},
        {"the shaft's first checkpoint", true, 0, 1},
    };
    for (const Case& c : cases) {
        HeadlessOptions o = tc::test::withLevel();
        o.shorts = c.shaft;
        Scene s(o);
        s.startPlay();
        const auto& marks = s.game().map.checkpoint->hitboxes;
        const Hitbox& h = marks.at(c.checkpoint);
        switch (c.checkpoint) {
            case 4: s.standAt(h.x + h.width / 2, -2382); break;
            case 7: s.putAt(h.x + 2 - 25, h.y + h.height / 2); break;
            case 10: s.putIn(s.game().map.teleport->hitboxes.at(0)); break;
            case 11: s.standAt(h.x + h.width / 2, 9231); break;
            default: s.putIn(h);
        }
        const long placed = s.now();
        s.play(20);
        const long expected = placed + c.after;
        EXPECT_EQ(s.ticksWhere([&](const TickReport& r) { return r.checkpointTaken(c.checkpoint); }), Ticks{expected})
            << c.name;
        EXPECT_EQ(s.reports[expected].checkpointsTaken(), std::uint64_t(1) << c.checkpoint) << c.name;
        // Every tick of contact moved the respawn point; the body stays in it to the end.
        for (long t = expected; t <= s.now(); ++t)
            EXPECT_TRUE(s.reports[t].checkpointsTouched() >> c.checkpoint & 1) << c.name << " tick " << t;
        EXPECT_EQ(s.player().respawnX, s.player().x) << c.name;
        if (c.checkpoint == 10) {
            EXPECT_EQ(s.ticksWhere([](const TickReport& r) { return r.teleported(); }), Ticks{placed + 1});
        }
    }
}

TEST(TickReport, ACheckpointLeftAndEnteredAgainIsTakenAgain) {
    Scene s;
    s.startPlay();
    const Hitbox h = s.game().map.checkpoint->hitboxes.at(0);
    s.standAt(h.x + h.width / 2, 562);
    s.play(3);
    s.standAt(h.x - 200, 562);  // out on the floor beside it
    s.play(3);
    s.standAt(h.x + h.width / 2, 562);
    s.play(3);
    const Ticks taken = s.ticksWhere([](const TickReport& r) { return r.checkpointTaken(0); });
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[1] - taken[0], 6);
}

TEST(TickReport, WalkingIntoACheckpointTakesItInTheFirstTickTheRespawnPointMoves) {
    Scene s;
    s.startPlay();
    const Hitbox h = s.game().map.checkpoint->hitboxes.at(0);
    s.standAt(h.x - 300, 562);
    const double before = s.player().respawnX;
    s.down("KeyD");
    long moved = -1;
    for (int i = 0; i < 120 && moved < 0; ++i) {
        s.play(1);
        if (s.player().respawnX != before) moved = s.now();
    }
    ASSERT_GT(moved, 0) << "never reached the checkpoint";
    s.play(5);
    EXPECT_EQ(s.ticksWhere([](const TickReport& r) { return r.checkpointTaken(0); }), Ticks{moved});
}

TEST(TickReport, APowerUpIsGrantedInTheTickItsHookBecomesHeld) {
    Scene s;
    s.startPlay();
    const Hitbox& p = s.game().map.enabler->hitboxes.at(0);  // the hook, on its pedestal
    s.standAt(p.x + p.width / 2, -2382);
    const long touch = s.now() + 1;
    long held = -1;
    for (int i = 0; i < 200 && held < 0; ++i) {
        s.play(1);
        if (s.player().hookHeld) held = s.now();
    }
    ASSERT_GT(held, 0);
    s.play(10);
    EXPECT_EQ(s.ticksWhere([](const TickReport& r) { return r.granted(PowerUp::Hook); }), Ticks{held});
    EXPECT_TRUE(s.ticksWhere([](const TickReport& r) { return r.granted(PowerUp::HookII); }).empty());
    // The hook's pickup waits 750 ms, plays its sound, and waits 750 ms more; each wait ends
    // between ticks, and the rings have run out by then: the grant is the next tick's.
    EXPECT_EQ(held, s.firstTickAfter(s.firstTickAfter(touch, 750), 750));
}

// --- Saves, loads and where play starts -------------------------------------------------------

TEST(TickReport, ASaveInTheChordsTickAndALoadInTheTickAfterTheClipboardAnswers) {
    Scene s;
    s.startPlay();
    s.down("ControlLeft");
    const long save = s.press("KeyC");
    s.play(150);  // past the save's two-second notice
    const long chord = s.press("KeyV");
    s.up("ControlLeft");
    s.play(5);
    EXPECT_EQ(s.ticksWhere([](const TickReport& r) { return r.saved(); }), Ticks{save});
    EXPECT_EQ(s.ticksWhere([](const TickReport& r) { return r.loaded(RecordSource::Clipboard); }), Ticks{chord + 1});
    EXPECT_TRUE(s.ticksWhere([](const TickReport& r) { return r.loaded(RecordSource::Progress); }).empty());
}

TEST(TickReport, PlayStartsFreshFromContinueOrInTheShaftInTheFirstTickOfPlay) {
    const std::string progress = freshFolder() + "/progress.txt";
    std::ofstream(progress) << "-9000\n-700\ntrue\nfalse\n167\n199\n216\n-9000\n-700\n300\n1500\n";
    struct Case {
        const char* name;
        PlayStart from;
    };
    for (const Case c : {Case{"W", PlayStart::Fresh}, Case{"C", PlayStart::Continue}, Case{"shaft", PlayStart::Shaft}}) {
        HeadlessOptions o = tc::test::withLevel();
        o.shorts = c.from == PlayStart::Shaft;
        if (c.from == PlayStart::Continue) o.progressPath = progress;
        Scene s(o);
        s.play(3);
        s.press(c.from == PlayStart::Continue ? "KeyC" : "KeyW");
        s.play(40);
        const Ticks started = s.ticksWhere([](const TickReport& r) { return r.started().has_value(); });
        ASSERT_EQ(started.size(), 1u) << c.name;
        const long first = started[0];
        EXPECT_EQ(s.reports[first].started(), c.from) << c.name;
        // The first world step is that tick's: none before it, one in each tick from then on.
        EXPECT_EQ(s.ticksWhere([](const TickReport& r) { return r.steps() > 0; }).front(), first) << c.name;
        for (long t = first; t <= s.now(); ++t) EXPECT_EQ(s.reports[t].steps(), 1) << c.name;
        // Continue's record lands at the end of that tick; the player holds its hook from then on.
        EXPECT_EQ(s.ticksWhere([](const TickReport& r) { return r.loaded(RecordSource::Progress); }),
                  c.from == PlayStart::Continue ? Ticks{first} : Ticks{})
            << c.name;
        EXPECT_EQ(s.player().hookHeld, c.from == PlayStart::Continue) << c.name;
    }
}

// --- Signs ------------------------------------------------------------------------------------

TEST(TickReport, SignPanelsOpenAndCloseWithEAndTheEndSignIsReachedOnEntering) {
    Scene s;
    s.startPlay();
    const Sign sign1 = s.game().map.sign->signs.at(1);
    s.standAt(sign1.x + sign1.width / 2, -2153);  // on the ledge under sign 1
    s.play(2);
    const long open = s.press("KeyE");
    s.play(2);
    const long shut = s.press("KeyE");
    s.play(2);
    const long reopen = s.press("KeyE");
    s.play(2);
    s.standAt(sign1.x - 400, -2153);  // walked out: the panel closes
    const long left = s.now() + 1;
    s.play(3);
    EXPECT_EQ(s.ticksWhere([](const TickReport& r) { return r.signsOpened() == 2u; }), (Ticks{open, reopen}));
    EXPECT_EQ(s.ticksWhere([](const TickReport& r) { return r.signsClosed() == 2u; }), (Ticks{shut, left}));

    // The end sign: reached in the step that ends inside its box, once while the player stays.
    const Sign end = s.game().map.sign->signs.at(0);
    s.game().debug.noClip = true;  // to stand still in the box
    s.putAt(end.x + end.width / 2, end.y + end.height / 2);
    const long arrived = s.now() + 1;
    s.play(10);
    s.putAt(end.x - 500, end.y);
    s.play(2);
    s.putAt(end.x + end.width / 2, end.y + end.height / 2);
    const long back = s.now() + 1;
    s.play(2);
    EXPECT_EQ(s.ticksWhere([](const TickReport& r) { return r.endSignReached(); }), (Ticks{arrived, back}));
    EXPECT_EQ(s.reports[arrived].endSignStep(), 1);
    // Nothing else happened in those ticks.
    EXPECT_TRUE(s.reports[arrived + 1].quiet());
}

TEST(TickReport, EveryCheckpointAndSignOfBothMapSetsHasABitOfItsOwn) {
    for (bool shaft : {false, true}) {
        HeadlessOptions o = tc::test::withLevel();
        o.shorts = shaft;
        test::TestWorld w(o, false);
        EXPECT_LE(w.game().map.checkpoint->hitboxes.size(), TickReport::kMostIndexed) << shaft;
        EXPECT_LE(w.game().map.sign->signs.size(), TickReport::kMostIndexed) << shaft;
    }
}

// --- Ticks that do not run as they come -------------------------------------------------------

TEST(TickReport, ADroppedTickReportsNothingAndWhatHappenedMeanwhileGoesToTheNextAcceptedOne) {
    Scene s;
    s.startPlay();
    s.press("KeyR");
    s.play(1);
    const TickReport before = s.loop().report();
    // A callback too early for the gate: nothing runs, the last report stands.
    EXPECT_FALSE(s.loop().tick(s.run.now() + 1));
    EXPECT_EQ(s.loop().report().tick(), before.tick());
    EXPECT_EQ(s.loop().report().deaths(), before.deaths());
    s.play(60);
    EXPECT_EQ(s.ticksWhere([](const TickReport& r) { return r.respawns() > 0; }).size(), 1u);
}

TEST(TickReport, WithTheLagSwitchEveryStepAndEveryDeathIsReportedOnce) {
    Scene s;
    s.startPlay();
    const long before = s.now();
    s.game().debug.lag = true;
    for (int i = 0; i < 4; ++i) {
        // Held long enough for a delayed roll-over of the keys to see it.
        s.down("KeyR");
        s.play(8);
        s.up("KeyR");
        s.play(40);
    }
    s.game().debug.lag = false;
    s.play(10);  // every delayed step has run
    int steps = 0, deaths = 0, respawns = 0;
    for (long t = before + 1; t <= s.now(); ++t) {
        steps += s.reports[t].steps();
        deaths += s.reports[t].deaths();
        respawns += s.reports[t].respawns();
    }
    EXPECT_EQ(steps, s.now() - before);
    EXPECT_EQ(deaths, 4);
    EXPECT_EQ(respawns, 4);
    // Some steps really did run late: some ticks' reports hold none, some two.
    EXPECT_FALSE(s.ticksWhere([&](const TickReport& r) { return r.tick() > before && r.steps() != 1; }).empty());
}

}  // namespace
}  // namespace tc
