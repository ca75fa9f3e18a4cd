// What proving a whole recorded run costs, against the world step measured in the same run:
//
//   verify        verifyReplay() of the committed whole run, recorded again headless as the
//                 window records a run (its header, every event, the state hashes): CPU
//                 seconds, the median of the rounds;
//   tick          one accepted tick of a headless run on layers that keep nothing (no frame
//                 is painted): the gate, the picture's easing, the world step, the roll-over;
//   world step    the floor: one world step against the full level, the player running right
//                 from the start (as world_bench's WorldStep).
//
// Prints each median and its ratio to the world step, and whether the verification stays
// within its budget of 0.15 s of CPU.
//
//   verify_bench [ROUNDS]          (5 rounds unless told)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "headless/RecordRun.h"
#include "headless/Verify.h"
#include "logic/TestLevel.h"
#include "logic/TestWorld.h"
#include "runmode/Replay.h"

namespace {

constexpr double kVerifyBudgetSeconds = 0.15;

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The CPU time of `work`, divided by `per`, over `rounds` rounds: the median.
double measure(int rounds, double per, const std::function<void()>& work) {
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        const double start = cpuSeconds();
        work();
        times.push_back((cpuSeconds() - start) / per);
    }
    return median(times);
}

// The player running right along the main level, back to the start every four seconds or
// when a wall or lava ends the run.
struct Running {
    explicit Running() : w(tc::HeadlessOptions{}, false) {
        w.host().keepLog = false;
        w.startPlay();
        auto& g = w.game();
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

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

    std::ifstream in(TUMBLECRAG_SOURCE_DIR "/replays/full-run.replay", std::ios::binary);
    tc::HeadlessOptions options;
    options.level = tc::test::committedLevel();
    options.replay = tc::parseReplay(in);
    const long lastTick = options.replay.empty() ? 0 : options.replay.back().tick;
    const std::string recorded = tc::recordRun(options, lastTick + 240);
    const tc::Verification check = tc::verifyReplay(recorded, options.level);
    if (!check.verified()) {
        std::fprintf(stderr, "verify_bench: the recorded whole run does not verify: %s\n", check.problem.c_str());
        return 1;
    }

    constexpr long kSteps = 200000;
    Running stepping;
    const double step = measure(rounds, kSteps, [&] {
        for (long i = 0; i < kSteps; ++i) {
            stepping.restartNow();
            stepping.w.loop().updateGame();
        }
    });
    Running ticking;
    const double tick = measure(rounds, kSteps / 4, [&] {
        for (long i = 0; i < kSteps / 4; ++i) {
            ticking.restartNow();
            ticking.w.ticks(1);
        }
    });
    const double verify = measure(rounds, 1, [&] {
        const tc::Verification v = tc::verifyReplay(recorded, options.level);
        if (!v.verified()) std::abort();
    });

    std::printf("rounds: %d (medians of CPU time)\n", rounds);
    std::printf("world step (floor):        %10.3f us\n", step * 1e6);
    std::printf("headless tick, no frame:   %10.3f us   %8.2f world steps\n", tick * 1e6, tick / step);
    std::printf("verify of the whole run:   %10.4f s    %8.0f world steps (the end sign at tick %ld)\n", verify,
                verify / step, check.endTick);
    std::printf("budget for the verify:     %10.4f s    %s\n", kVerifyBudgetSeconds,
                verify <= kVerifyBudgetSeconds ? "within" : "OVER");
    return verify <= kVerifyBudgetSeconds ? 0 : 1;
}
