// The pacing gate, the frames-per-second count, the timed-sequence scheduler and the title.
#include <gtest/gtest.h>

#include <cmath>

#include "TestWorld.h"

namespace tc {
namespace {

using test::TestWorld;

constexpr double kPeriod = 1000.0 / 60.0;

// A loop started at time 0 with callbacks at the given times; answers which were accepted.
std::vector<bool> gate(const std::vector<double>& times) {
    test::RecordingLayers layers(false);
    HeadlessHost host;
    FrameLoop loop(host, layers.layers(), 0, 1, test::committedLevel());
    std::vector<bool> out;
    for (double t : times) out.push_back(loop.tick(t));
    return out;
}

TEST(PacingGate, FirstTickNoEarlierThanOnePeriod) {
    EXPECT_EQ(gate({16.6, 16.67}), (std::vector<bool>{false, true}));
}

TEST(PacingGate, JustShortCallbackIsDropped) {
    EXPECT_EQ(gate({kPeriod - 1e-9}), std::vector<bool>{false});
}

TEST(PacingGate, LateCallbackRunsOneTickAndStaysOnTheGrid) {
    test::RecordingLayers layers(false);
    HeadlessHost host;
    FrameLoop loop(host, layers.layers(), 0, 1, test::committedLevel());
    EXPECT_TRUE(loop.tick(105));
    EXPECT_EQ(loop.acceptedTicks, 1);
    // msPrev moves onto the grid of whole periods, within one period of the callback.
    EXPECT_NEAR(loop.msPrev, 6 * kPeriod, 1e-9);
    EXPECT_FALSE(loop.tick(110));
    EXPECT_TRUE(loop.tick(117));
}

TEST(PacingGate, DisplayRates) {
    struct Case {
        double hz;
        int minPerSecond, maxPerSecond;
    };
    for (Case c : {Case{30, 30, 30}, Case{60, 55, 60}, Case{75, 59, 61}, Case{120, 59, 61}, Case{144, 59, 61}}) {
        test::RecordingLayers layers(false);
        HeadlessHost host;
        FrameLoop loop(host, layers.layers(), 0, 1, test::committedLevel());
        // Ten seconds of callbacks; count the accepted ticks of the last nine.
        long atOne = 0;
        for (int i = 1; i <= int(c.hz * 10); ++i) {
            loop.tick(i * 1000.0 / c.hz);
            if (i == int(c.hz)) atOne = loop.acceptedTicks;
        }
        double perSecond = double(loop.acceptedTicks - atOne) / 9;
        EXPECT_GE(perSecond, c.minPerSecond) << c.hz << " Hz";
        EXPECT_LE(perSecond, c.maxPerSecond) << c.hz << " Hz";
    }
}

TEST(FramesPerSecond, ReadsZeroForTheFirstSecondThenTheCount) {
    TestWorld w;
    w.ticks(59);
    EXPECT_EQ(w.game().debug.fpsCount, 0);
    w.ticks(61);
    // Refreshed one second after every tick with the ticks counted since the expiring one.
    EXPECT_GE(w.game().debug.fpsCount, 59);
    EXPECT_LE(w.game().debug.fpsCount, 60);
}

TEST(Scheduler, ContinuationsDueTogetherRunInTheOrderTheirWaitsBegan) {
    Scheduler s;
    std::vector<int> order;
    s.setNow(0);
    s.after(30, [&] { order.push_back(1); });
    s.after(10, [&] { order.push_back(2); });
    s.after(20, [&] { order.push_back(3); });
    s.runDue(5);
    EXPECT_TRUE(order.empty());
    s.runDue(40);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

Sequence waitTwice(Scheduler& s, std::vector<std::string>& log, std::string name, double ms) {
    log.push_back(name + " start");
    co_await s.sleep(ms);
    log.push_back(name + " middle");
    co_await s.sleep(ms);
    log.push_back(name + " end");
}

TEST(Scheduler, AWaitSuspendsOnlyItsOwnSequence) {
    Scheduler s;
    std::vector<std::string> log;
    waitTwice(s, log, "a", 10);
    waitTwice(s, log, "b", 5);
    EXPECT_EQ(log, (std::vector<std::string>{"a start", "b start"}));
    s.runDue(5);
    EXPECT_EQ(log.back(), "b middle");
    s.runDue(10);
    EXPECT_EQ(log, (std::vector<std::string>{"a start", "b start", "b middle", "a middle", "b end"}));
    s.runDue(20);
    EXPECT_EQ(log.back(), "a end");
    EXPECT_TRUE(s.idle());
}

TEST(Scheduler, PendingSequencesAreDroppedWithTheScheduler) {
    std::vector<std::string> log;
    {
        Scheduler s;
        waitTwice(s, log, "a", 10);
    }
    EXPECT_EQ(log.size(), 1u);  // no leak, no resumption (the sanitizer build checks the leak)
}

TEST(TitleMenu, FadeTakesTwentyStepsAndWHeldStartsItOnce) {
    TestWorld w;
    w.down("KeyW");
    w.ticks(1);  // the roll-over at the end of tick 1 sees W
    EXPECT_FALSE(w.game().menu.checkDos);
    w.ticks(1);  // tick 2: just pressed, the fade starts
    EXPECT_TRUE(w.game().menu.checkDos);
    EXPECT_NEAR(w.game().menu.opacity, 0.95, 1e-12);
    const double started = w.run.now();
    long ticks = 0;
    while (!w.game().menu.check) {
        w.ticks(1);
        ++ticks;
    }
    EXPECT_EQ(ticks, 20);
    EXPECT_GE(w.run.now() - started, 320);
    EXPECT_LT(w.game().menu.opacity, 1e-9);
    EXPECT_TRUE(w.game().menu.check);
    // The world step begins in the first accepted tick after the fade has ended.
    EXPECT_EQ(w.loop().lastFrameMenu, false);
}

TEST(TitleMenu, StartOfPlayHappensOnce) {
    TestWorld w;
    w.startPlay();
    w.ticks(200);
    int menuSounds = 0, primed = 0;
    for (const auto& s : w.host().sounds) {
        if (s.path == "assets/audio/menu.wav" && s.volume == 0.15) ++menuSounds;
        if (s.volume == 0.01) ++primed;
    }
    EXPECT_EQ(menuSounds, 1);
    EXPECT_EQ(primed, 7);
    EXPECT_EQ(w.game().gameDisplayer.targetR, 167);
    EXPECT_EQ(w.game().gameDisplayer.targetG, 167);
}

TEST(TitleMenu, TextsAreSpacedWithHairSpaces) {
    EXPECT_EQ(spacedTitle("To W"), "T\xE2\x80\x8Ao W");
    EXPECT_EQ(spacedTitle("Press W To Start").size(), std::string("Press W To Start").size() + 3 * 9);
}

}  // namespace
}  // namespace tc
