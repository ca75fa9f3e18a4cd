// The route replays: a chain of segments, the first played from a fresh start and each later
// one loading the record the one before it saved, never with no-clip, reaches checkpoint 0, the
// first power-up's grant, the teleport, the second power-up's grant and the end sign, in that
// order, passing every checkpoint on the way; and an unsteady hand still gets through every
// segment. The same route played as one game, the whole run, gets there too without a record.
#include <gtest/gtest.h>

#include "logic/TestLevel.h"

#include "../../tools/route/RouteCheck.h"
#include "Sanitizer.h"

namespace tc {
namespace {

std::vector<std::vector<ReplayEvent>> routeSegments() {
    return route::readSegments(TUMBLECRAG_SOURCE_DIR "/replays/route");
}

bool pressed(const ReplayEvent& e, const char* code) { return e.kind == ReplayEvent::KeyDown && e.code == code; }

std::vector<ReplayEvent> wholeRun() { return route::readReplay(TUMBLECRAG_SOURCE_DIR "/replays/full-run.replay"); }

TEST(Route, SegmentsChainFromAFreshStartThroughEveryGoalInOrder) {
    const auto segments = routeSegments();
    ASSERT_GE(segments.size(), 2u);
    for (std::size_t k = 0; k < segments.size(); ++k) {
        bool loads = false, ctrl = false;
        for (const auto& e : segments[k]) {
            // No developer aid: no-clip and the other debug chords sit on the backslash.
            EXPECT_FALSE(pressed(e, "Backslash")) << "segment " << k + 1 << " tick " << e.tick;
            if (e.kind == ReplayEvent::KeyDown || e.kind == ReplayEvent::KeyUp) {
                if (e.code == "ControlLeft") ctrl = e.kind == ReplayEvent::KeyDown;
                if (pressed(e, "KeyV") && ctrl) loads = true;
            }
        }
        // The first segment starts from a fresh game; every later one starts from the record.
        EXPECT_EQ(loads, k > 0) << "segment " << k + 1;
    }
    const route::SegmentCheck chain(segments);
    for (std::size_t k = 0; k < segments.size(); ++k) {
        std::string why;
        EXPECT_TRUE(route::didItsPart(chain.plain[k], chain.plain[k].reached, chain.last(k), &why))
            << "segment " << k + 1 << ": " << why;
        EXPECT_GE(chain.plain[k].reached, chain.startGoal[k]);
    }
    EXPECT_EQ(chain.plain.back().reached, chain.course.count())
        << "stuck before " << chain.course.nameOf(chain.plain.back().reached) << " at " << chain.plain.back().x << ", "
        << chain.plain.back().y;
    // Every checkpoint sits where the route passes: each took the respawn point on the way.
    RecordingLayerSet layers;
    HeadlessRun fresh(tc::test::withLevel(), layers);
    const std::size_t marks = fresh.loop().view().level().checkpoint.size();
    for (std::size_t i = 0; i < marks; ++i) EXPECT_TRUE(chain.checkpoints >> i & 1) << "checkpoint " << i << " missed";
    // Without the record the segments after the first go nowhere: the chain really carries it.
    const route::Outcome cold = route::playSegment(segments.back(), "", chain.startGoal.back(), 600);
    EXPECT_LT(cold.reached, chain.course.count());
}

TEST(Route, GoalsCountOnlyInOrder) {
    // Reaching the end sign first does not count: the watcher waits for checkpoint 0.
    route::GoalWatcher w;
    TickReport end;
    end.noteStep();
    end.noteEndSign();
    w.observe(end, 1);
    EXPECT_EQ(w.reached, 0);
    TickReport grant;
    grant.noteGrant(PowerUp::Hook);
    w.observe(grant, 2);
    EXPECT_EQ(w.reached, 0);
    TickReport other;
    other.noteCheckpoints(0b110, 0b110);  // checkpoints 1 and 2, not 0
    w.observe(other, 3);
    EXPECT_EQ(w.reached, 0);
    TickReport first;
    first.noteCheckpoints(1, 1);
    w.observe(first, 4);
    w.observe(grant, 5);
    EXPECT_EQ(w.reached, 2);
    EXPECT_EQ(w.tickOf[0], 4);
    EXPECT_EQ(w.tickOf[1], 5);
    EXPECT_EQ(w.checkpoints, 0b111u);
}

// Every segment says the window size its pointer positions belong to, so it plays the same in
// a run of any other size: each segment, chained as made but in a window of another size,
// leaves the very record it leaves at the size it was made at.
TEST(Route, SegmentsCarryTheirWindowSizeAndPlayTheSameAtAnyOther) {
#ifdef TUMBLECRAG_SLOW_UNDER_SANITIZER
    GTEST_SKIP() << "the whole route twice takes too long under the sanitizer";
#endif
    const auto segments = routeSegments();
    const route::SegmentCheck chain(segments);
    for (std::size_t k = 0; k < segments.size(); ++k) {
        ASSERT_FALSE(segments[k].empty());
        const ReplayEvent& first = segments[k].front();
        EXPECT_EQ(first.kind, ReplayEvent::Size) << "segment " << k + 1;
        EXPECT_EQ(first.tick, 1) << "segment " << k + 1;
        for (WindowSize other : {WindowSize{1920, 1080}, WindowSize{1280, 1024}}) {
            RecordingLayerSet layers;
            HeadlessOptions options = tc::test::withLevel();
            options.replay = segments[k];
            options.clipboard = chain.clipboardBefore(k);
            options.size = other;
            HeadlessRun run(options, layers);
            run.run(chain.plain[k].ticks);
            EXPECT_EQ(run.host().clipboard, chain.plain[k].clipboard)
                << "segment " << k + 1 << " at " << other.width << "x" << other.height;
        }
    }
}

TEST(Route, JitterMovesEveryEventByAtMostTwoTicksAndKeepsTickOrder) {
    const auto events = routeSegments().at(1);
    for (std::uint64_t seed = 1; seed <= 3; ++seed) {
        const auto moved = route::jitter(events, seed);
        ASSERT_EQ(moved.size(), events.size());
        EXPECT_EQ(moved.front().kind, ReplayEvent::Size) << "the window's size stays first, at tick 1";
        EXPECT_EQ(moved.front().tick, 1);
        long shifted = 0;
        for (std::size_t i = 1; i < moved.size(); ++i) EXPECT_LE(moved[i - 1].tick, moved[i].tick);
        long sumBefore = 0, sumAfter = 0;
        for (const auto& e : events) sumBefore += e.tick;
        for (const auto& e : moved) sumAfter += e.tick;
        EXPECT_LE(std::labs(sumAfter - sumBefore), long(2 * events.size()));
        for (std::size_t i = 0; i < moved.size(); ++i) shifted += moved[i].tick != events[i].tick;
        EXPECT_GT(shifted, 0);
    }
}

// Every segment, played five times with each event moved by a random -2..+2 ticks, does its
// part in at least four: the route does not hang on a single frame-perfect input.
TEST(Route, EverySegmentSurvivesTwoTicksOfJitterOnEveryEvent) {
#ifdef TUMBLECRAG_SLOW_UNDER_SANITIZER
    GTEST_SKIP() << "five trials of every segment take too long under the sanitizer";
#endif
    const route::SegmentCheck chain(routeSegments());
    for (std::size_t k = 0; k < chain.segments.size(); ++k) {
        std::string failures;
        EXPECT_GE(chain.trials(k, 5, &failures), 4) << "segment " << k + 1 << ":" << failures;
    }
}

// The whole run: one replay from the title (W) to the end sign, played with nothing on the
// clipboard. It reaches every goal of the route in order without dying, never presses a save or
// load chord nor loads a record (as the tick reports say, not as the records suggest), and
// takes the checkpoints the segmented route takes, in the same order: a split at each, each at
// its own later tick, checkpoint 0's split the very tick of the route's first goal, all before
// the end sign.
TEST(Route, TheWholeRunGoesFromTheTitleToTheEndSignWithoutARecordTakingEveryCheckpointInOrder) {
#ifdef TUMBLECRAG_SLOW_UNDER_SANITIZER
    GTEST_SKIP() << "the whole route twice takes too long under the sanitizer";
#endif
    const auto events = wholeRun();
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events.front().kind, ReplayEvent::Size) << "the window's size comes first, at tick 1";
    EXPECT_EQ(events.front().tick, 1);
    EXPECT_TRUE(pressed(events.at(1), "KeyW")) << "the run starts in the title with W";
    for (std::size_t i = 0; i < events.size(); ++i) {
        const ReplayEvent& e = events[i];
        EXPECT_FALSE(pressed(e, "Backslash")) << "tick " << e.tick;
        EXPECT_FALSE(pressed(e, "ControlLeft") || pressed(e, "ControlRight")) << "a chord at tick " << e.tick;
        // A key let go in the tick it went down could be swapped by an unsteady hand and stay
        // held for the rest of the run.
        for (std::size_t j = i + 1; j < events.size() && events[j].tick == e.tick; ++j)
            EXPECT_FALSE(e.kind == ReplayEvent::KeyDown && events[j].kind == ReplayEvent::KeyUp && events[j].code == e.code)
                << e.code << " down and up at tick " << e.tick;
    }

    const route::RunOutcome run = route::playRun(events);
    std::string why;
    EXPECT_TRUE(route::finished(run, &why)) << why << ", ends at " << run.x << ", " << run.y;
    EXPECT_EQ(run.loads, 0);
    EXPECT_EQ(run.saves, 0);
    ASSERT_EQ(run.reached, route::Course::mainRoute().count());

    const route::SegmentCheck chain(routeSegments());
    std::vector<std::size_t> order;
    for (const route::Split& s : run.splits) order.push_back(s.checkpoint);
    EXPECT_EQ(order, chain.taken) << "the checkpoints the whole run takes, in order, against the route's";
    ASSERT_FALSE(run.splits.empty());
    EXPECT_EQ(run.splits.front().checkpoint, 0u);
    EXPECT_EQ(run.splits.front().tick, run.goalTick.front()) << "checkpoint 0 is the route's first goal";
    for (std::size_t i = 1; i < run.splits.size(); ++i)
        EXPECT_LT(run.splits[i - 1].tick, run.splits[i].tick) << "split " << i;
    EXPECT_LT(run.splits.back().tick, run.goalTick.back()) << "every split comes before the end sign";
    EXPECT_LE(run.goalTick.back(), route::lastTick(events) + 600);
}

// The whole run, played five times with each event moved by a random -2..+2 ticks, still
// reaches the end sign without a death in at least four: its slips add up with no cut to start
// again from, but no key is left held and no step hangs on a single frame.
TEST(Route, TheWholeRunMostlySurvivesTwoTicksOfJitterOnEveryEvent) {
#ifdef TUMBLECRAG_SLOW_UNDER_SANITIZER
    GTEST_SKIP() << "five whole runs take too long under the sanitizer";
#endif
    const auto events = wholeRun();
    int passed = 0;
    std::string failures;
    for (std::uint64_t seed = 1; seed <= 5; ++seed) {
        const route::RunOutcome run = route::playRun(route::jitter(events, seed));
        std::string why;
        if (route::finished(run, &why))
            ++passed;
        else
            failures += " seed " + std::to_string(seed) + ": " + why + ";";
    }
    EXPECT_GE(passed, 4) << failures;
}

// What makes a run no whole run is read from the game's reports: the run's first seconds (up to
// where it lets go of D short of checkpoint 0), then R (a death), a save chord and a load
// chord, stops short, and counts the death, the save and the load; had it reached the end
// sign, the death and then the load would still fail it.
TEST(Route, ARunThatStopsShortDiesOrLoadsARecordIsNotFinished) {
    std::vector<ReplayEvent> events;
    for (const auto& e : wholeRun()) {
        events.push_back(e);
        if (e.kind == ReplayEvent::KeyUp && e.code == "KeyD") break;
    }
    ASSERT_LT(events.back().tick, 320);
    const std::pair<long, const char*> keys[] = {
        {320, "KeyR"}, {400, "ControlLeft"}, {406, "KeyC"}, {450, "ControlLeft"}, {456, "KeyV"}};
    for (const auto& [tick, code] : keys) {
        events.push_back({ReplayEvent::KeyDown, tick, code});
        events.push_back({ReplayEvent::KeyUp, tick + (code[0] == 'C' ? 12 : 4), code});
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const ReplayEvent& a, const ReplayEvent& b) { return a.tick < b.tick; });
    route::RunOutcome run = route::playRun(events, 60);
    EXPECT_EQ(run.deaths, 1);
    EXPECT_EQ(run.saves, 1);
    EXPECT_EQ(run.loads, 1);
    std::string why;
    EXPECT_FALSE(route::finished(run, &why));
    EXPECT_EQ(why, std::string("stuck before ") + route::Course::mainRoute().nameOf(run.reached));
    EXPECT_LT(run.reached, route::Course::mainRoute().count());

    run.reached = route::Course::mainRoute().count();
    EXPECT_FALSE(route::finished(run, &why));
    EXPECT_EQ(why, "1 deaths");
    run.deaths = 0;
    EXPECT_FALSE(route::finished(run, &why));
    EXPECT_EQ(why, "1 records loaded");
    run.loads = 0;
    EXPECT_TRUE(route::finished(run));
}

}  // namespace
}  // namespace tc
