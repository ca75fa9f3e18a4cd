// What the game logic costs per tick, with the player running right along the main level from
// the start (back to the start every four seconds, before a wall or lava ends the run):
//
//   WorldStep      one world step (no drawing) against the full level;
//   HeadlessTick   one whole accepted tick of a headless run on layers that keep nothing: the
//                  gate, the picture's easing (no frame is painted), the world step and the
//                  key roll-over;
//   EmptyStep      the floor: the same world step with every map layer emptied, i.e. all the
//                  step's work that does not depend on the size of the level.
//
//   world_bench --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include "logic/TestWorld.h"

namespace {

struct Running {
    explicit Running(bool emptyLevel = false) : w(tc::HeadlessOptions{}, false) {
        w.host().keepLog = false;
        w.startPlay();
        auto& g = w.game();
        if (emptyLevel) {
            auto& m = g.map;
            for (tc::MapLayer* layer : {m.ground.get(), m.lava.get(), m.teleport.get(), m.checkpoint.get(),
                                        m.enabler.get(), m.door.get()})
                layer->hitboxes.clear();
        }
        const auto slot = *tc::KeyManager::slotOf("KeyD");
        g.keyManager.keysCurrentlyPressed[slot] = true;
        g.keyManager.keysPressedLastFrame[slot] = true;
        g.keyManager.keyBuffer[slot] = true;
    }
    void restartNow() {
        auto& p = w.game().player;
        if (++steps % 240 == 0 || p.death) {
            p.x = -438;
            p.y = -509;
            p.velX = p.velY = 0;
            p.death = false;
        }
    }
    tc::test::TestWorld w;
    long steps = 0;
};

void stepBench(benchmark::State& state, bool emptyLevel) {
    Running r(emptyLevel);
    auto& g = r.w.game();
    for (auto _ : state) {
        r.restartNow();
        r.w.loop().updateGame();
        benchmark::DoNotOptimize(g.player.x);
    }
    state.counters["rows"] = double(g.map.ground->hitboxes.size());
}

void WorldStep(benchmark::State& state) { stepBench(state, false); }
void EmptyStep(benchmark::State& state) { stepBench(state, true); }

void HeadlessTick(benchmark::State& state) {
    Running r;
    auto& g = r.w.game();
    for (auto _ : state) {
        r.restartNow();
        r.w.ticks(1);
        benchmark::DoNotOptimize(g.player.x);
    }
}

BENCHMARK(WorldStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(HeadlessTick)->Unit(benchmark::kMicrosecond);
BENCHMARK(EmptyStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
