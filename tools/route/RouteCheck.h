// Plays a route replay from a fresh start of the game and follows the player through the
// route's goals in order: checkpoint 0, the first power-up's grant, the teleport, the second
// power-up's grant and the box of the end sign. Shared by the route tool and the tests.
#pragma once

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "FrameLoop.h"
#include "headless/HeadlessRun.h"
#include "headless/RecordingCanvas.h"
#include "headless/Replay.h"

namespace tc::route {

enum Goal { Checkpoint0, FirstPowerUp, Teleport, SecondPowerUp, EndSign, GoalCount };

inline const char* goalName(int g) {
    static const char* names[] = {"checkpoint 0", "first power-up", "teleport", "second power-up", "end sign",
                                  "done"};
    return names[std::clamp(g, 0, int(GoalCount))];
}

// Layers that keep nothing: a route run needs no pictures.
class SilentLayers : public LayerSet {
public:
    SilentLayers() : a(false), b(false), c(false), d(false) {}
    Layers layers() override { return Layers{a, b, c, d}; }
    bool screenshot(const std::string&, const WindowSize&, std::string& error) override {
        error = "no pictures";
        return false;
    }

private:
    RecordingCanvas a, b, c, d;
};

// Whether the player's whole body touches the rectangle, by the game's corner test.
inline bool bodyTouches(const Player& p, const Hitbox& r) {
    const double left = -p.x - 25, right = -p.x + 25, top = -p.y - 75, bottom = -p.y + 50;
    const bool v = (top >= r.y && top <= r.y + r.height) || (bottom >= r.y && bottom <= r.y + r.height);
    const bool h = (left >= r.x && left <= r.x + r.width) || (right >= r.x && right <= r.x + r.width);
    return v && h;
}

// Advances through the goals, each only after the one before it.
class GoalWatcher {
public:
    int reached = 0;
    long tickOf[GoalCount] = {};

    void observe(Game& g, long tick) {
        if (reached >= GoalCount) return;
        const Player& p = g.player;
        bool hit = false;
        switch (reached) {
            case Checkpoint0:
                hit = !p.death && p.respawnX == p.x && p.respawnY == p.y &&
                      bodyTouches(p, g.map.checkpoint->hitboxes.at(0));
                break;
            case FirstPowerUp: hit = p.hookHeld; break;
            case Teleport: {
                const Hitbox& t = g.map.teleport->hitboxes.at(0);
                hit = p.x == t.extraInfoI.number() && p.y == t.extraInfoII.number();
                break;
            }
            case SecondPowerUp: hit = p.hookHeldII; break;
            case EndSign: {
                const Sign& s = g.map.sign->signs.at(0);
                const double px = -p.x, py = -p.y;
                hit = s.x < px && px < s.x + s.width && s.y < py && py < s.y + s.height;
                break;
            }
            default: break;
        }
        if (hit) tickOf[reached++] = tick;
    }
};

struct Outcome {
    int reached = 0;   // goals reached in order
    long ticks = 0;    // ticks run
    long lastGoalTick = 0;
    int deaths = 0;
    double x = 0, y = 0;  // where the player ended, world position
};

inline long lastTick(const std::vector<ReplayEvent>& events) { return events.empty() ? 0 : events.back().tick; }

// Plays the events from a fresh start, until every goal is reached or `slack` ticks after the
// last event.
inline Outcome play(const std::vector<ReplayEvent>& events, long slack = 600) {
    SilentLayers layers;
    HeadlessOptions options;
    options.replay = events;
    HeadlessRun run(options, layers);
    GoalWatcher w;
    Outcome out;
    const long limit = lastTick(events) + slack;
    bool wasDead = false;
    while (run.loop().acceptedTicks < limit && w.reached < GoalCount) {
        run.run(1);
        Game& g = run.loop().game();
        w.observe(g, run.loop().acceptedTicks);
        if (g.player.death && !wasDead) ++out.deaths;
        wasDead = g.player.death;
    }
    out.reached = w.reached;
    out.x = -run.loop().game().player.x;
    out.y = -run.loop().game().player.y;
    out.ticks = run.loop().acceptedTicks;
    out.lastGoalTick = w.reached ? w.tickOf[w.reached - 1] : 0;
    return out;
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
// unsteady human hand would, and puts them back in tick order.
inline std::vector<ReplayEvent> jitter(std::vector<ReplayEvent> events, std::uint64_t seed, int spread = 2) {
    SplitMix rng(seed);
    for (auto& e : events) {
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

}  // namespace tc::route
