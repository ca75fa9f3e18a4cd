// The route maker: plays a route plan against the real game and writes the replay that the
// plan produced, with every event at the tick where the plan's condition came true.
//
//   route PLAN OUTPREFIX [--shorts] [--map MAP.png] [--jitter N] [--show-trial SEGMENT[:SEED]] [--quiet]
//   route PLAN --whole FILE [--shorts] [--map MAP.png] [--jitter N] [--quiet]
//
// writes the segments OUTPREFIX-1.replay, OUTPREFIX-2.replay, ... The main route runs from the
// start through checkpoint 0, both power-ups' grants, the teleport and the end sign; with --shorts
// the route climbs the shorts shaft from its foot into the teleport at its top. With --whole the
// same plan is played as one game from the title to its end, nothing saved or loaded on the way,
// and written as the one replay FILE: each cut only lets the player settle where the segments
// would save and load.
//
// A plan is a list of steps, one per line (# starts a comment):
//   down KEY | up KEY          key down / up now
//   press B | release B        mouse button B (0 left, 2 right) down / up now
//   aim X Y                    move the pointer onto world point (X, Y) as the screen shows it now
//   aimrel DX DY               move the pointer DX, DY layer units away from the player's figure
//   wait N                     let N ticks pass
//   until COND [and COND...] [max N]
//                              let ticks pass until the conditions hold (at most N, 3000 by default)
//   mark TEXT                  print where the player is
//   start                      press W in the title and wait until play has begun
//   save | load                the left Ctrl + C / left Ctrl + V chords, keys held apart far
//                              enough that an unsteady hand cannot swap them
//   segment                    end this segment here; the next one is a fresh game whose
//                              clipboard holds what this one left there
//   cut                        save, segment, start, load, and wait a second for the camera
//                              to settle on the loaded place: the player stands where it stood;
//                              in a whole run, only the second's wait
// Conditions: x, y (world position of the player's reference point), vx, vy (world velocity,
// right and down positive), jump, tick, compared with <, <=, >, >= to a number; or one of
// ground, air, dead, alive, hook, hookII, attached, attachedII, play.
// With --jitter N each written segment (or the whole run) is also played N times with every
// event moved by a random -2..+2 ticks, and the tool says how many of those trials do what the
// segment (or the run) does.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "NumberOption.h"
#include "RouteCheck.h"
#include "headless/LevelMap.h"
#include "render/PageLayers.h"

namespace {

using namespace tc;

struct Plan {
    std::vector<std::vector<std::string>> steps;
    std::vector<int> lines;
};

Plan readPlan(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    Plan p;
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        if (auto h = line.find('#'); h != std::string::npos) line.erase(h);
        std::istringstream ls(line);
        std::vector<std::string> words;
        for (std::string w; ls >> w;) words.push_back(w);
        if (words.empty()) continue;
        p.steps.push_back(words);
        p.lines.push_back(n);
    }
    return p;
}

class Maker {
public:
    // A whole run plays the plan as one game: its cuts neither save nor load.
    Maker(const route::Course& course, bool whole) : watcher_(course), segments_(1), whole_(whole) {
        options_.shorts = course.shorts;
        options_.level = route::sourceLevel();
        run_ = std::make_unique<HeadlessRun>(options_, layers_);
    }

    void execute(const Plan& plan, bool quiet) {
        for (std::size_t i = 0; i < plan.steps.size(); ++i) {
            line_ = plan.lines[i];
            step(plan.steps[i], quiet);
        }
    }
    const std::vector<std::vector<ReplayEvent>>& segments() {
        release();
        return segments_;
    }
    const std::vector<WorldPoint>& trace() const { return trace_; }

private:
    GameView view() const { return run_->loop().view(); }
    long tick() { return run_->loop().acceptedTicks; }

    [[noreturn]] void fail(const std::string& why) {
        const PlayerView p = view().player();
        throw std::runtime_error("plan line " + std::to_string(line_) + ": " + why + " (tick " +
                                 std::to_string(tick()) + ", player at " + std::to_string(-p.x) + ", " +
                                 std::to_string(-p.y) + ")");
    }

    void emit(ReplayEvent e) {
        e.tick = tick() + 1;
        if (whole_) {
            hold(e);
            return;
        }
        run_->deliver(e);
        segments_.back().push_back(e);
    }

    // A whole run holds the events of a tick back until the tick runs. A key let go in the very
    // tick it went down (a step that waits for what already holds) was never held: both are
    // left out, so that an unsteady hand cannot put the release first and leave the key held
    // through the rest of the run, as no cut comes to let it go.
    void hold(const ReplayEvent& e) {
        if (e.kind == ReplayEvent::KeyUp) {
            auto down = std::find_if(held_.begin(), held_.end(), [&](const ReplayEvent& h) {
                return h.kind == ReplayEvent::KeyDown && h.code == e.code;
            });
            if (down != held_.end()) {
                held_.erase(down);
                return;
            }
        }
        held_.push_back(e);
    }
    void release() {
        for (const ReplayEvent& e : held_) {
            run_->deliver(e);
            segments_.back().push_back(e);
        }
        held_.clear();
    }

    void advance() {
        release();
        run_->run(1);
        watcher_.observe(run_->loop().report(), tick());
        while (reported_ < watcher_.reached) {
            std::cerr << "  goal " << watcher_.course.nameOf(reported_) << " at tick " << watcher_.tickOf[reported_]
                      << "\n";
            ++reported_;
        }
        const PlayerView p = view().player();
        trace_.push_back({-p.x, -p.y});
    }

    double number(const std::string& s) {
        try {
            std::size_t used = 0;
            double v = std::stod(s, &used);
            if (used == s.size()) return v;
        } catch (const std::logic_error&) {
        }
        fail("\"" + s + "\" is not a number");
    }

    bool condition(const std::string& c) {
        const GameView g = view();
        const PlayerView p = g.player();
        if (c == "ground") return p.jump == p.coyoteTime && !p.death;
        if (c == "air") return p.jump < p.coyoteTime;
        if (c == "dead") return p.death;
        if (c == "alive") return !p.death;
        if (c == "hook") return p.hookHeld;
        if (c == "hookII") return p.hookHeldII;
        if (c == "attached") return g.hook().enabled;
        if (c == "attachedII") return g.hookII().enabled;
        if (c == "play") return g.title().check;
        static const char* ops[] = {"<=", ">=", "<", ">"};
        for (const char* op : ops) {
            auto at = c.find(op);
            if (at == std::string::npos) continue;
            const std::string var = c.substr(0, at);
            const double v = number(c.substr(at + std::string(op).size()));
            double have = 0;
            if (var == "x") have = -p.x;
            else if (var == "y") have = -p.y;
            else if (var == "vx") have = -p.velX;
            else if (var == "vy") have = -p.velY;
            else if (var == "jump") have = p.jump;
            else if (var == "tick") have = double(tick());
            else fail("unknown quantity \"" + var + "\"");
            const std::string o = op;
            return o == "<=" ? have <= v : o == ">=" ? have >= v : o == "<" ? have < v : have > v;
        }
        fail("unknown condition \"" + c + "\"");
    }

    void pointerAt(double designX, double designY) {
        const Rect r = view().layerRect();
        ReplayEvent e;
        e.kind = ReplayEvent::Move;
        e.x = std::round((r.left + designX * r.width / kDesignWidth) * 100) / 100;
        e.y = std::round((r.top + designY * r.height / kDesignHeight) * 100) / 100;
        emit(e);
    }

    void key(ReplayEvent::Kind kind, const std::string& code) {
        ReplayEvent e;
        e.kind = kind;
        e.code = code;
        emit(e);
    }
    void waitTicks(long n) {
        for (; n > 0; --n) advance();
    }
    // A chord with its keys six ticks apart: two ticks of jitter either way keep the order.
    void chord(const std::string& letter) {
        key(ReplayEvent::KeyDown, "ControlLeft");
        waitTicks(6);
        key(ReplayEvent::KeyDown, letter);
        waitTicks(6);
        key(ReplayEvent::KeyUp, letter);
        waitTicks(6);
        key(ReplayEvent::KeyUp, "ControlLeft");
        waitTicks(6);
    }

    void step(const std::vector<std::string>& w, bool quiet) {
        const std::string& verb = w[0];
        auto need = [&](std::size_t n) {
            if (w.size() != n + 1) fail(verb + " takes " + std::to_string(n) + " argument(s)");
        };
        if (verb == "down" || verb == "up") {
            need(1);
            ReplayEvent e;
            e.kind = verb == "down" ? ReplayEvent::KeyDown : ReplayEvent::KeyUp;
            e.code = w[1];
            emit(e);
        } else if (verb == "press" || verb == "release") {
            need(1);
            ReplayEvent e;
            e.kind = verb == "press" ? ReplayEvent::Press : ReplayEvent::Release;
            e.button = int(number(w[1]));
            emit(e);
        } else if (verb == "aim") {
            need(2);
            const CameraView c = view().camera();
            pointerAt(number(w[1]) + c.x, number(w[2]) + c.y);
        } else if (verb == "aimrel") {
            need(2);
            const CameraView c = view().camera();
            const PlayerView p = view().player();
            pointerAt(-p.x + c.x + number(w[1]), -p.y + c.y + number(w[2]));
        } else if (verb == "wait") {
            need(1);
            for (long n = long(number(w[1])); n > 0; --n) advance();
        } else if (verb == "until") {
            std::vector<std::string> conds;
            long max = 3000;
            for (std::size_t i = 1; i < w.size(); ++i) {
                if (w[i] == "and") continue;
                if (w[i] == "max" && i + 1 < w.size()) {
                    max = long(number(w[++i]));
                    continue;
                }
                conds.push_back(w[i]);
            }
            if (conds.empty()) fail("until needs a condition");
            for (long n = 0;; ++n) {
                bool all = true;
                for (const auto& c : conds) all = all && condition(c);
                if (all) break;
                if (n >= max) fail("condition not met within " + std::to_string(max) + " ticks");
                advance();
            }
        } else if (verb == "start") {
            need(0);
            // Held for six ticks, so that two ticks of jitter either way cannot put the release
            // before the press and leave W held into play.
            key(ReplayEvent::KeyDown, "KeyW");
            waitTicks(6);
            key(ReplayEvent::KeyUp, "KeyW");
            for (long n = 0; !view().title().check; ++n) {
                if (n > 600) fail("play did not begin");
                advance();
            }
            waitTicks(1);
        } else if (verb == "save" || verb == "load") {
            need(0);
            if (whole_) fail("a whole run neither saves nor loads a record");
            chord(verb == "save" ? "KeyC" : "KeyV");
        } else if (verb == "segment") {
            need(0);
            if (whole_) fail("a whole run is one game: it has no segments");
            options_.clipboard = run_->host().clipboard;
            run_ = std::make_unique<HeadlessRun>(options_, layers_);
            segments_.emplace_back();
            if (!quiet) std::cerr << "  segment " << segments_.size() << " begins\n";
        } else if (verb == "cut") {
            need(0);
            if (!whole_)
                for (const char* part : {"save", "segment", "start", "load"}) step({part}, quiet);
            waitTicks(kSettle);
        } else if (verb == "mark") {
            const PlayerView p = view().player();
            if (!quiet)
                std::cerr << "  mark";
            if (!quiet) {
                for (std::size_t i = 1; i < w.size(); ++i) std::cerr << " " << w[i];
                std::cerr << ": tick " << tick() << " at " << -p.x << ", " << -p.y << " v " << -p.velX << ", "
                          << -p.velY << (p.death ? " dead" : "") << "\n";
            }
        } else {
            fail("unknown step \"" + verb + "\"");
        }
    }

    route::GoalWatcher watcher_;
    HeadlessOptions options_;
    RecordingLayerSet layers_;
    std::unique_ptr<HeadlessRun> run_;
    std::vector<std::vector<ReplayEvent>> segments_;
    std::vector<ReplayEvent> held_;  // a whole run's events of the coming tick
    std::vector<WorldPoint> trace_;
    int reported_ = 0;
    int line_ = 0;
    bool whole_ = false;
    // The ticks a cut waits after the load for the camera to settle on the loaded place.
    static constexpr long kSettle = 60;
};

// What the command line asks for.
struct Request {
    std::string planPath, outPrefix, mapPath;
    std::string wholePath;  // the whole run's replay, instead of segments
    long trials = 0;  // jittered trials per segment
    long showSegment = 0, showSeed = 0;
    bool quiet = false;
    route::Course course = route::Course::mainRoute();
};

const char* const kUsage =
    "usage: route PLAN OUTPREFIX [--shorts] [--map MAP.png] [--jitter N] [--show-trial SEGMENT[:SEED]] "
    "[--quiet]\n"
    "       route PLAN --whole FILE [--shorts] [--map MAP.png] [--jitter N] [--quiet]\n";

// The largest number of jittered trials and the largest seed a trial is asked for.
constexpr long kMostTrials = 100000;
constexpr long kLargestSeed = 2147483647;

// Reads the command line; nothing when it does not hold a plan and a prefix. A bad number
// throws tools::BadOption.
std::optional<Request> readRequest(const std::vector<std::string>& args) {
    Request r;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool valued = a == "--map" || a == "--jitter" || a == "--show-trial" || a == "--whole";
        if (valued && i + 1 >= args.size()) return std::nullopt;
        if (a == "--map") r.mapPath = args[++i];
        else if (a == "--whole") r.wholePath = args[++i];
        else if (a == "--jitter") r.trials = tools::wholeNumberOption(a, args[++i], 0, kMostTrials);
        else if (a == "--quiet") r.quiet = true;
        else if (a == "--shorts") r.course = route::Course::shortsShaft();
        else if (a == "--show-trial") {
            const std::string v = args[++i];
            const auto colon = v.find(':');
            r.showSegment = tools::wholeNumberOption("--show-trial's segment", v.substr(0, colon), 1, kMostTrials);
            if (colon != std::string::npos)
                r.showSeed = tools::wholeNumberOption("--show-trial's seed", v.substr(colon + 1), 0, kLargestSeed);
        } else if (r.planPath.empty()) r.planPath = a;
        else if (r.outPrefix.empty()) r.outPrefix = a;
        else return std::nullopt;
    }
    // Segments or a whole run, never both: a whole run has no trial of a segment to show.
    if (r.planPath.empty() || r.outPrefix.empty() == r.wholePath.empty()) return std::nullopt;
    if (!r.wholePath.empty() && r.showSegment) return std::nullopt;
    return r;
}

// The first lines of every replay the tool writes: a comment that says where it comes from and
// what it starts from, and the window's size it was made at. Its pointer positions are that
// window's pixels, and a run at any other size is taken to it, so the replay plays the same
// there.
void beginReplay(std::ostream& out, const std::string& says) {
    const WindowSize played = HeadlessOptions{}.size;
    out << "# " << says << "\n";
    out << replayLine(ReplayEvent{ReplayEvent::Size, 1, {}, 0, played.width, played.height}) << "\n";
}

// Writes the made segments as OUTPREFIX-1.replay, ... and removes the segments left over from
// a longer route of an earlier run, which would otherwise join the chain.
void writeSegments(const Request& r, const std::vector<std::vector<ReplayEvent>>& made) {
    for (std::size_t k = 0; k < made.size(); ++k) {
        std::ofstream out(route::segmentPath(r.outPrefix, int(k + 1)));
        beginReplay(out, "Made by tools/route from " + r.planPath + "; segment " + std::to_string(k + 1) + " of " +
                             std::to_string(made.size()) +
                             (k == 0 ? ", played from a fresh start." : ", loads the record the segment before it saved."));
        for (const auto& e : made[k]) out << replayLine(e) << "\n";
    }
    for (int k = int(made.size()) + 1; std::remove(route::segmentPath(r.outPrefix, k).c_str()) == 0; ++k) {
    }
}

// Writes the whole run as one replay.
void writeWhole(const Request& r, const std::vector<ReplayEvent>& made) {
    std::ofstream out(r.wholePath);
    beginReplay(out, "Made by tools/route --whole from " + r.planPath +
                         ": the whole run in one game, played from a fresh start, no record loaded.");
    for (const auto& e : made) out << replayLine(e) << "\n";
    if (!out.flush()) throw std::runtime_error("cannot write " + r.wholePath);
}

// Plays the whole run as written and says where it went: its goals and its splits, each with
// its tick; then as many jittered trials as asked. Answers how many goals it reached.
int checkWhole(const Request& r) {
    const std::vector<ReplayEvent> events = route::readReplay(r.wholePath);
    const route::RunOutcome o = route::playRun(events, 600, r.course);
    for (const route::Split& s : o.splits)
        std::cerr << "  split: checkpoint " << s.checkpoint << " at tick " << s.tick << "\n";
    std::cerr << "whole run: " << events.size() << " events, " << route::lastTick(events) << " ticks, " << o.reached
              << "/" << r.course.count() << " goals, " << o.splits.size() << " checkpoints, " << o.deaths << " deaths, "
              << o.loads << " records loaded, ends at " << o.x << ", " << o.y << "\n";
    int passed = 0;
    for (long s = 1; s <= r.trials; ++s) {
        std::string why;
        const route::RunOutcome t = route::playRun(route::jitter(events, std::uint64_t(s)), 600, r.course);
        const bool ok = route::finished(t, &why, r.course);
        passed += ok;
        if (ok) continue;
        std::cerr << "    trial " << s << ": " << why << ", " << t.deaths << " deaths";
        if (!t.splits.empty())
            std::cerr << ", last checkpoint " << t.splits.back().checkpoint << " at tick " << t.splits.back().tick;
        if (t.firstDeath) std::cerr << ", first death at tick " << t.firstDeath;
        std::cerr << "; ends at " << t.x << ", " << t.y << "\n";
    }
    if (r.trials) std::cerr << "    jitter: " << passed << "/" << r.trials << " trials\n";
    return route::finished(o, nullptr, r.course) ? o.reached : 0;
}

// Plays one jittered trial of segment k and prints where the player goes, then the trial's
// events.
void showTrial(const route::SegmentCheck& check, std::size_t k, std::uint64_t seed, const route::Course& course) {
    const auto& segment = check.segments[k];
    RecordingLayerSet layers;
    HeadlessOptions options;
    options.level = route::sourceLevel();
    options.replay = route::jitter(segment, seed);
    options.clipboard = check.clipboardBefore(k);
    options.shorts = course.shorts;
    HeadlessRun run(options, layers);
    for (long t = 1; t <= route::lastTick(options.replay) + 100; ++t) {
        run.run(1);
        const PlayerView p = run.loop().view().player();
        if (t % 10 == 0) std::cerr << t << ": " << -p.x << ", " << -p.y << " v " << -p.velX << ", " << -p.velY << "\n";
    }
    for (const auto& e : options.replay) std::cout << replayLine(e) << "\n";
}

// Plays segment k's jittered trials and says how many do what the plain segment does.
void jitterTrials(const route::SegmentCheck& check, std::size_t k, long trials) {
    int passed = 0;
    for (long s = 1; s <= trials; ++s) {
        std::string why;
        route::Outcome o;
        const bool ok = check.trial(k, std::uint64_t(s), &why, &o);
        passed += ok;
        if (!ok) std::cerr << "    trial " << s << ": " << why << "; ends at " << o.x << ", " << o.y << "\n";
    }
    if (trials) std::cerr << "    jitter: " << passed << "/" << trials << " trials\n";
}

// The checkpoints the route never passes: each should sit where a player goes.
void reportCheckpoints(const route::SegmentCheck& check, const route::Course& course) {
    RecordingLayerSet layers;
    HeadlessOptions options;
    options.level = route::sourceLevel();
    options.shorts = course.shorts;
    HeadlessRun run(options, layers);
    const auto& marks = run.loop().view().level().checkpoint;
    std::string missed;
    std::size_t passed = 0;
    for (std::size_t i = 0; i < marks.size(); ++i) {
        if (check.checkpoints >> i & 1)
            ++passed;
        else
            missed += " " + std::to_string(i);
    }
    std::cerr << "checkpoints passed: " << passed << "/" << marks.size() << (missed.empty() ? "" : ", missed:" + missed)
              << "\n";
}

// Plays the written segments as a chain, reports each, and answers how many goals the chain
// reached.
int checkSegments(const Request& r) {
    const route::SegmentCheck check(route::readSegments(r.outPrefix), r.course);
    const auto& segments = check.segments;
    int reached = 0;
    for (std::size_t k = 0; k < segments.size(); ++k) {
        const route::Outcome& plain = check.plain[k];
        std::cerr << "segment " << k + 1 << ": " << segments[k].size() << " events, " << route::lastTick(segments[k])
                  << " ticks, goals " << check.startGoal[k] << " -> " << plain.reached << ", " << plain.deaths
                  << " deaths, ends at " << plain.x << ", " << plain.y << "\n";
        if (r.showSegment == long(k + 1)) showTrial(check, k, std::uint64_t(r.showSeed), r.course);
        jitterTrials(check, k, r.trials);
        reached = plain.reached;
    }
    std::cerr << "chain: " << reached << "/" << r.course.count() << " goals\n";
    reportCheckpoints(check, r.course);
    return reached;
}

}  // namespace

int main(int argc, char** argv) {
    std::optional<Request> request;
    try {
        request = readRequest(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const tools::BadOption& e) {
        std::cerr << "route: " << e.what() << "\n";
        return tools::kUsageStatus;
    }
    if (!request) {
        std::cerr << kUsage;
        return tools::kUsageStatus;
    }
    const Request& r = *request;

    // Make the route: play the plan and write the segments it produced, and the map.
    const bool whole = !r.wholePath.empty();
    Maker maker(r.course, whole);
    int status = 0;
    try {
        maker.execute(readPlan(r.planPath), r.quiet);
    } catch (const std::exception& e) {
        std::cerr << "route: " << e.what() << "\n";
        status = 1;
    }
    try {
        if (whole)
            writeWhole(r, maker.segments().front());
        else
            writeSegments(r, maker.segments());
    } catch (const std::exception& e) {
        std::cerr << "route: " << e.what() << "\n";
        return 1;
    }
    if (!r.mapPath.empty()) {
        std::string why;
        if (!writeLevelMap(r.mapPath, why, route::sourceLevel(), maker.trace())) std::cerr << "route: " << why << "\n";
    }
    if (status) return status;

    // Check them: the chain (or the whole run) as written, then with an unsteady hand.
    return (whole ? checkWhole(r) : checkSegments(r)) == r.course.count() ? 0 : 3;
}
