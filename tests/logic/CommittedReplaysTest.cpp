// What every committed replay must say of itself: one that aims with the pointer says the
// window's size before its first pointer line, so its clicks land in the same place whatever
// window it is played in.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "runmode/Replay.h"

namespace tc {
namespace {

TEST(CommittedReplays, APointerReplaySaysItsSizeFirst) {
    std::size_t replays = 0, aiming = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(TUMBLECRAG_SOURCE_DIR "/replays")) {
        if (entry.path().extension() != ".replay") continue;
        ++replays;
        std::ifstream f(entry.path(), std::ios::binary);
        bool sized = false, aims = false;
        for (const ReplayEvent& e : parseReplay(f)) {
            if (e.kind == ReplayEvent::Size) sized = true;
            if (e.kind == ReplayEvent::Move || e.kind == ReplayEvent::Press || e.kind == ReplayEvent::Release) {
                EXPECT_TRUE(sized) << entry.path().filename() << ": tick " << e.tick << " aims before any size line";
                aims = true;
                break;
            }
        }
        aiming += aims;
    }
    EXPECT_GT(replays, 30u);
    EXPECT_GT(aiming, 5u);
}

}  // namespace
}  // namespace tc
