// The compositor's second thread: a job runs beside the caller, what it shares out is done
// once per item by whichever thread gets there, and failures come back to the caller.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/render/SecondCore.h"

namespace tc {
namespace {

TEST(SecondCore, SharedItemsRunOnceEachAndTheWaiterHelps) {
    for (bool threaded : {true, false}) {
        SecondCore core(threaded);
        int helped = 0;
        for (int round = 0; round < 50; ++round) {
            std::vector<std::atomic<int>> runs(997);
            std::atomic<int> onCaller{0};
            const auto caller = std::this_thread::get_id();
            core.start([&] {
                core.share(int(runs.size()), [&](int i) {
                    ++runs[std::size_t(i)];
                    if (std::this_thread::get_id() == caller) ++onCaller;
                    // Long enough that the waiting thread arrives while items are left.
                    for (int spin = 0; spin < 2000; ++spin) std::atomic_signal_fence(std::memory_order_seq_cst);
                });
                core.share(0, [](int) { FAIL() << "no items"; });
            });
            core.wait();
            for (std::size_t i = 0; i < runs.size(); ++i) ASSERT_EQ(runs[i].load(), 1) << "item " << i;
            if (!threaded) {
                EXPECT_EQ(onCaller.load(), int(runs.size())) << "without a thread all runs here";
            }
            helped += onCaller.load();
        }
        EXPECT_GT(helped, 0) << "the waiting thread took no item in any round";
        EXPECT_EQ(core.threaded(), threaded);
    }
}

TEST(SecondCore, FailuresComeBackToTheCaller) {
    SecondCore core(true);
    core.start([] { throw std::runtime_error("job"); });
    EXPECT_THROW(core.wait(), std::runtime_error);
    core.wait();  // reported once

    std::atomic<int> ran{0};
    core.start([&] { core.share(64, [&](int i) { ++ran; if (i == 7) throw std::runtime_error("item"); }); });
    EXPECT_THROW(core.wait(), std::runtime_error);
    EXPECT_LE(ran.load(), 64);

    // The core still works afterwards.
    int after = 0;
    core.start([&] { core.share(3, [&](int) {}); after = 1; });
    core.wait();
    EXPECT_EQ(after, 1);

    // A job still running when its core goes is finished first.
    std::atomic<bool> done{false};
    {
        SecondCore last(true);
        last.start([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            done = true;
        });
    }
    EXPECT_TRUE(done.load());
}

}  // namespace
}  // namespace tc
