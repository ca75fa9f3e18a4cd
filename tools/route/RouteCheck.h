// Plays the route's replays and follows the player through the route's goals in order:
// checkpoint 0, the first power-up's grant, the teleport, the second power-up's grant and the
// box of the end sign. The route comes in segments: the first starts from a fresh game, and
// each later one starts the game, loads (left Ctrl + V) the record that the segment before it
// saved (left Ctrl + C), and carries on from there. Shared by the route tool and the tests.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "FrameLoop.h"
#include "headless/HeadlessRun.h"
#include "runmode/LevelFolder.h"
#include "runmode/Replay.h"
#include "storage/Record.h"

namespace tc::route {

enum Goal { Checkpoint0, FirstPowerUp, Teleport, SecondPowerUp, EndSign, GoalCount };

inline const char* goalName(int g) {
    static const char* names[] = {"checkpoint 0", "first power-up", "teleport", "second power-up", "end sign",
                                  "done"};
    return names[std::clamp(g, 0, int(GoalCount))];
}

// The level the routes are made on: the source tree's levels/, read once.
inline const std::shared_ptr<const Level>& sourceLevel() {
    static const std::shared_ptr<const Level> level = levelFromFolder(TUMBLECRAG_SOURCE_DIR "/levels");
    return level;
}

// What a route plays on and what it must reach, in order.
struct Course {
    bool shorts = false;  // the shorts shaft instead of the main map
    std::vector<Goal> goals;

    static Course mainRoute() { return {false, {Checkpoint0, FirstPowerUp, Teleport, SecondPowerUp, EndSign}}; }
    // Up the shorts shaft from its foot and into the teleport at its top.
    static Course shortsShaft() { return {true, {Teleport}}; }
    int count() const { return int(goals.size()); }
    const char* nameOf(int reached) const { return reached < count() ? goalName(goals[reached]) : "done"; }
};

// Advances through the course's goals as the game's tick reports tell them, each only after
// the one before it, and notes every checkpoint that took the player's respawn point on the way.
class GoalWatcher {
public:
    explicit GoalWatcher(Course c = Course::mainRoute()) : course(std::move(c)), tickOf(course.goals.size()) {}

    Course course;
    int reached = 0;
    std::vector<long> tickOf;
    std::uint64_t checkpoints = 0;  // bit i: checkpoint i took the respawn point

    bool done() const { return reached >= course.count(); }

    void observe(const TickReport& r, long tick) {
        checkpoints |= r.checkpointsTouched();
        if (done()) return;
        bool hit = false;
        switch (course.goals[reached]) {
            case Checkpoint0: hit = r.checkpointTaken(0); break;
            case FirstPowerUp: hit = r.granted(PowerUp::Hook); break;
            case Teleport: hit = r.teleported(); break;
            case SecondPowerUp: hit = r.granted(PowerUp::HookII); break;
            case EndSign: hit = r.endSignReached(); break;
            default: break;
        }
        if (hit) tickOf[reached++] = tick;
    }
};

struct Outcome {
    int reached = 0;   // goals reached in order (counting those reached before the segment)
    long ticks = 0;    // ticks run
    long lastGoalTick = 0;
    int deaths = 0;
    std::uint64_t checkpoints = 0;  // the checkpoints that took the respawn point, bit by index
    double x = 0, y = 0;  // where the player ended, world position
    std::string clipboard;  // what the clipboard held at the end: the record the segment saved
    std::vector<std::size_t> taken;  // the checkpoints taken, each at its first taking, in order
};

// Adds the checkpoints a report says were taken to `order`, each the first time only, lowest
// index first within one tick; answers how many were new.
inline int noteFirstTakes(const TickReport& r, std::vector<std::size_t>& order) {
    int added = 0;
    for (std::size_t i = 0; i < TickReport::kMostIndexed; ++i) {
        if (!r.checkpointTaken(i) || std::find(order.begin(), order.end(), i) != order.end()) continue;
        order.push_back(i);
        ++added;
    }
    return added;
}

inline long lastTick(const std::vector<ReplayEvent>& events) { return events.empty() ? 0 : events.back().tick; }

// Plays one segment: a fresh game whose clipboard holds `clipboard`, fed the events; goals
// are counted from `startGoal` on. Runs until every goal is reached or `slack` ticks after
// the last event.
inline Outcome playSegment(const std::vector<ReplayEvent>& events, const std::string& clipboard, int startGoal,
                           long slack, const Course& course = Course::mainRoute()) {
    RecordingLayerSet layers;
    HeadlessOptions options;
    options.level = sourceLevel();
    options.replay = events;
    options.clipboard = clipboard;
    options.shorts = course.shorts;
    HeadlessRun run(options, layers);
    GoalWatcher w(course);
    w.reached = startGoal;
    Outcome out;
    const long limit = lastTick(events) + slack;
    while (run.loop().acceptedTicks < limit && !w.done()) {
        run.run(1);
        const TickReport& r = run.loop().report();
        w.observe(r, r.tick());
        out.deaths += r.deaths();
        noteFirstTakes(r, out.taken);
    }
    out.reached = w.reached;
    out.checkpoints = w.checkpoints;
    const PlayerView p = run.loop().view().player();
    out.x = -p.x;
    out.y = -p.y;
    out.ticks = run.loop().acceptedTicks;
    out.lastGoalTick = w.reached > startGoal ? w.tickOf[w.reached - 1] : 0;
    out.clipboard = run.host().clipboard;
    return out;
}

// Plays the events from a fresh start, until every goal is reached or `slack` ticks after the
// last event.
inline Outcome play(const std::vector<ReplayEvent>& events, long slack = 600,
                    const Course& course = Course::mainRoute()) {
    return playSegment(events, "", 0, slack, course);
}

// Where a saved record puts the player, world position; false when the text is no record.
inline bool recordPosition(const std::string& text, double& x, double& y) {
    const RecordReading r = readRecord(text);
    if (!r.record) return false;
    x = -std::floor(r.record->x);
    y = -std::floor(r.record->y);
    return true;
}

// A small, fixed generator, so that a seed means the same trial everywhere.
class SplitMix {
public:
    explicit SplitMix(std::uint64_t seed) : s_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (s_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }

private:
    std::uint64_t s_;
};

// Moves every event by its own random whole number of ticks in [-spread, spread], as an
// unsteady human hand would, and puts them back in tick order. The window's size is no hand's
// doing: it stays where it is.
inline std::vector<ReplayEvent> jitter(std::vector<ReplayEvent> events, std::uint64_t seed, int spread = 2) {
    SplitMix rng(seed);
    for (auto& e : events) {
        if (e.kind == ReplayEvent::Size) continue;
        const long shift = long(rng.next() % std::uint64_t(2 * spread + 1)) - spread;
        e.tick = std::max(1L, e.tick + shift);
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const ReplayEvent& a, const ReplayEvent& b) { return a.tick < b.tick; });
    return events;
}

inline std::vector<ReplayEvent> readReplay(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw ReplayError{"cannot read " + path};
    return parseReplay(in);
}

// The segment files PREFIX-1.replay, PREFIX-2.replay, ... up to the first one missing.
inline std::string segmentPath(const std::string& prefix, int k) { return prefix + "-" + std::to_string(k) + ".replay"; }

inline std::vector<std::vector<ReplayEvent>> readSegments(const std::string& prefix) {
    std::vector<std::vector<ReplayEvent>> segments;
    for (int k = 1;; ++k) {
        std::ifstream probe(segmentPath(prefix, k));
        if (!probe) break;
        segments.push_back(parseReplay(probe));
    }
    return segments;
}

// Whether a segment did its part: it reached the goals `wanted` asks of it without dying, and
// unless it ends the route, left a saved record on the clipboard.
inline bool didItsPart(const Outcome& o, int wanted, bool last, std::string* why = nullptr,
                       const Course& course = Course::mainRoute()) {
    auto fail = [&](const std::string& w) {
        if (why) *why = w;
        return false;
    };
    if (o.reached < wanted) return fail(std::string("stuck before ") + course.nameOf(o.reached));
    if (o.deaths) return fail(std::to_string(o.deaths) + " deaths");
    double x = 0, y = 0;
    if (!last && !recordPosition(o.clipboard, x, y)) return fail("saved no record");
    return true;
}

// A segment's jittered trial succeeds when it does its part and the next segment, played as
// made from the record the trial saved, still does its part: an unsteady hand leaves the
// player where the rest of the route can carry on.
struct SegmentCheck {
    std::vector<std::vector<ReplayEvent>> segments;
    Course course;
    std::vector<Outcome> plain;  // each segment played as made, in a chain from a fresh start
    std::vector<int> startGoal;
    std::uint64_t checkpoints = 0;  // every checkpoint the chain passed, bit by index
    std::vector<std::size_t> taken;  // the checkpoints the chain took, each at its first taking

    explicit SegmentCheck(std::vector<std::vector<ReplayEvent>> s, Course c = Course::mainRoute())
        : segments(std::move(s)), course(std::move(c)) {
        std::string clipboard;
        int reached = 0;
        for (std::size_t k = 0; k < segments.size(); ++k) {
            startGoal.push_back(reached);
            plain.push_back(playSegment(segments[k], clipboard, reached, slackOf(k), course));
            reached = plain.back().reached;
            clipboard = plain.back().clipboard;
            checkpoints |= plain.back().checkpoints;
            for (std::size_t i : plain.back().taken)
                if (std::find(taken.begin(), taken.end(), i) == taken.end()) taken.push_back(i);
        }
    }
    bool last(std::size_t k) const { return k + 1 == segments.size(); }
    long slackOf(std::size_t k) const { return last(k) ? 600 : 30; }
    const std::string& clipboardBefore(std::size_t k) const {
        static const std::string none;
        return k ? plain[k - 1].clipboard : none;
    }

    // Plays the jittered trials of seeds 1..seeds of segment k and counts those that do their
    // part; `failures` collects why each other one failed.
    int trials(std::size_t k, int seeds, std::string* failures = nullptr) const {
        int passed = 0;
        for (int seed = 1; seed <= seeds; ++seed) {
            std::string why;
            if (trial(k, std::uint64_t(seed), &why))
                ++passed;
            else if (failures)
                *failures += " seed " + std::to_string(seed) + ": " + why + ";";
        }
        return passed;
    }

    bool trial(std::size_t k, std::uint64_t seed, std::string* why = nullptr, Outcome* seen = nullptr) const {
        const Outcome o =
            playSegment(jitter(segments[k], seed), clipboardBefore(k), startGoal[k], slackOf(k), course);
        if (seen) *seen = o;
        if (!didItsPart(o, plain[k].reached, last(k), why, course)) return false;
        if (last(k)) return true;
        const Outcome next = playSegment(segments[k + 1], o.clipboard, o.reached, slackOf(k + 1), course);
        std::string nextWhy;
        if (didItsPart(next, plain[k + 1].reached, last(k + 1), &nextWhy, course)) return true;
        if (why) *why = "the next segment fails from its record: " + nextWhy;
        return false;
    }
};

// A whole run in one replay: from the title (W) to the end sign in one game, with nothing on
// the clipboard and no record loaded on the way.
struct Split {
    std::size_t checkpoint;  // its index in the level's checkpoint list
    long tick;               // the accepted tick it was first taken in
};

struct RunOutcome {
    int reached = 0;             // the course's goals reached in order
    std::vector<long> goalTick;  // the tick of each goal reached
    std::vector<Split> splits;   // every checkpoint taken, at its first taking, in order
    int deaths = 0;
    long firstDeath = 0;  // the tick of the first death, 0 without one
    int loads = 0;  // records loaded, from the clipboard or the progress record
    int saves = 0;
    long ticks = 0;
    double x = 0, y = 0;  // where the player ended, world position
};

// Plays a whole run from a fresh start with an empty clipboard, until the course's last goal
// or `slack` ticks after the last event, and notes its goals and splits as the tick reports
// tell them.
inline RunOutcome playRun(const std::vector<ReplayEvent>& events, long slack = 600,
                          const Course& course = Course::mainRoute()) {
    RecordingLayerSet layers;
    HeadlessOptions options;
    options.level = sourceLevel();
    options.replay = events;
    options.shorts = course.shorts;
    HeadlessRun run(options, layers);
    GoalWatcher w(course);
    RunOutcome out;
    std::vector<std::size_t> order;
    const long limit = lastTick(events) + slack;
    while (run.loop().acceptedTicks < limit && !w.done()) {
        run.run(1);
        const TickReport& r = run.loop().report();
        w.observe(r, r.tick());
        if (r.deaths() && !out.deaths) out.firstDeath = r.tick();
        out.deaths += r.deaths();
        out.loads += r.loaded(RecordSource::Clipboard) + r.loaded(RecordSource::Progress);
        out.saves += r.saved();
        for (int n = noteFirstTakes(r, order); n > 0; --n)
            out.splits.push_back({order[order.size() - std::size_t(n)], r.tick()});
    }
    out.reached = w.reached;
    out.goalTick.assign(w.tickOf.begin(), w.tickOf.begin() + w.reached);
    const PlayerView p = run.loop().view().player();
    out.x = -p.x;
    out.y = -p.y;
    out.ticks = run.loop().acceptedTicks;
    return out;
}

// Whether a whole run did what it must: every goal in order, no death, no record loaded.
inline bool finished(const RunOutcome& o, std::string* why = nullptr, const Course& course = Course::mainRoute()) {
    auto fail = [&](const std::string& w) {
        if (why) *why = w;
        return false;
    };
    if (o.reached < course.count()) return fail(std::string("stuck before ") + course.nameOf(o.reached));
    if (o.deaths) return fail(std::to_string(o.deaths) + " deaths");
    if (o.loads) return fail(std::to_string(o.loads) + " records loaded");
    return true;
}

}  // namespace tc::route
