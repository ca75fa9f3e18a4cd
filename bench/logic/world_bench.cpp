// One world step (no drawing) with the player running right along the main level from the
// start, against the full ground list. Reports the time per step.
#include <benchmark/benchmark.h>

#include "logic/TestWorld.h"

namespace {

void WorldStep(benchmark::State& state) {
    tc::test::TestWorld w;
    w.startPlay();
    auto& g = w.game();
    auto& p = g.player;
    const auto slot = *tc::KeyManager::slotOf("KeyD");
    g.keyManager.keysCurrentlyPressed[slot] = true;
    g.keyManager.keysPressedLastFrame[slot] = true;
    long steps = 0;
    for (auto _ : state) {
        // Back to the start every few seconds of running, before a wall or lava ends the run.
        if (++steps % 240 == 0 || p.death) {
            p.x = -438;
            p.y = -509;
            p.velX = p.velY = 0;
            p.death = false;
        }
        w.loop().updateGame();
        benchmark::DoNotOptimize(p.x);
    }
    state.counters["rows"] = double(g.map.ground->hitboxes.size());
}
BENCHMARK(WorldStep)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
