// The ghost in the pictures the program draws: a raced run changes the pixels where its
// figure stands and nowhere else, and not a line of the live run's trace.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "PlatformProcess.h"

namespace tc {
namespace {

using namespace test;

const std::string kExe = TUMBLECRAG_EXE;
const std::string kReplays = std::string(TUMBLECRAG_SOURCE_DIR) + "/replays/";

struct Shot {
    std::vector<unsigned char> png;
    std::string trace;
};

Shot shoot(const std::string& replay, long ticks, const std::string& ghost, const std::string& name) {
    const std::string png = tempPath(name + ".png"), trace = tempPath(name + ".trace");
    std::vector<std::string> argv{kExe,          "--headless", "--ticks", std::to_string(ticks), "--replay", replay,
                                  "--screenshot", png,          "--trace", trace};
    if (!ghost.empty()) argv.insert(argv.end(), {"--ghost", ghost});
    const ProcessResult r = runProcess(argv);
    EXPECT_EQ(r.status, 0) << r.err;
    return Shot{readBytes(png), slurp(trace)};
}

TEST(GhostPicture, DrawnWhereItStandsAndNowhereElse) {
    // The live run stands in the title's first room; the ghost runs the route's first
    // segment: beside the live figure at first, off-screen once it has gone on.
    const std::string still = tempPath("still.replay"), away = kReplays + "route-1.replay";
    writeText(still, "1 down KeyW\n3 up KeyW\n");
    struct Case {
        long ticks;
        bool ghostOnScreen;
    };
    for (const Case c : {Case{60, true}, Case{400, false}}) {
        const Shot off = shoot(still, c.ticks, "", "ghost-off");
        const Shot on = shoot(still, c.ticks, away, "ghost-on");
        ASSERT_FALSE(off.png.empty());
        EXPECT_EQ(on.trace, off.trace) << c.ticks;
        EXPECT_EQ(on.png != off.png, c.ghostOnScreen) << "tick " << c.ticks;
    }
}

TEST(GhostPicture, AReplayThatCannotBeRacedStopsTheRunWithOneLine) {
    const std::string bad = tempPath("bad-ghost.replay");
    writeText(bad, "2 down KeyW\n1 up KeyW\n");
    const ProcessResult r = runProcess({kExe, "--headless", "--ticks", "5", "--ghost", bad});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "tumblecrag: no ghost: the replay " + bad + ", line 2: events must come in tick order\n");
}

}  // namespace
}  // namespace tc
