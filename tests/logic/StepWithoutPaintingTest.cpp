// A tick takes the same steps whether or not it paints: the picture's easing is a step of the
// tick, and the painter only reads. Each committed replay is played three ways, the state hash
// taken after every accepted tick:
//   painted        the layers keep everything the frame draws;
//   unpainted      layers that keep nothing (as --verify, the ghost's track and a headless run
//                  without a picture use): the frame loop paints no frame;
//   switched off   layers that would keep everything, with painting turned off: not one draw
//                  call reaches them.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "Sanitizer.h"
#include "TestWorld.h"

namespace tc {
namespace {

enum class Painting { Painted, Unpainted, SwitchedOff };

struct Played {
    std::vector<std::uint64_t> hashes;
    bool paints = false;
    std::size_t drawn = 0;  // draw calls the layers kept, over the whole run
};

std::size_t keptOps(const test::TestWorld& w) {
    return w.layers.gameScreen.ops.size() + w.layers.balls.ops.size() + w.layers.postProcessing.ops.size() +
           w.layers.ui.ops.size();
}

Played play(const std::string& name, bool shorts, Painting painting) {
    std::ifstream in(std::string(TUMBLECRAG_SOURCE_DIR) + "/replays/" + name + ".replay");
    HeadlessOptions o;
    o.replay = parseReplay(in);
    o.ticks = (o.replay.empty() ? 0 : o.replay.back().tick) + 240;
    o.shorts = shorts;
    test::TestWorld w(o, painting != Painting::Unpainted);
    if (painting == Painting::SwitchedOff) w.loop().paintFrames(false);
    Played p;
    p.paints = w.loop().paintsFrames();
    w.run.run(o.ticks, [&](FrameLoop& loop) {
        p.hashes.push_back(loop.stateHash());
        p.drawn += keptOps(w);
    });
    return p;
}

TEST(StepWithoutPainting, EveryReplayHashesAlikeTickByTickPaintedOrNot) {
    struct Case {
        const char* replay;
        bool shorts;
        bool slow;
    };
    const Case cases[] = {
        {"full-run", false, true},  // the title, the whole level, both pickups and their orbs, the end
        {"shorts-1", true, false},  // the shaft
        {"pickup-hook", false, false},
        {"hang-from-hook", false, false},
    };
    for (const Case& c : cases) {
#ifdef TUMBLECRAG_SLOW_UNDER_SANITIZER
        if (c.slow) continue;
#endif
        SCOPED_TRACE(c.replay);
        const Played painted = play(c.replay, c.shorts, Painting::Painted);
        const Played unpainted = play(c.replay, c.shorts, Painting::Unpainted);
        const Played off = play(c.replay, c.shorts, Painting::SwitchedOff);
        EXPECT_TRUE(painted.paints);
        EXPECT_GT(painted.drawn, 0u) << "the painted run drew its frames";
        EXPECT_FALSE(unpainted.paints);
        EXPECT_FALSE(off.paints);
        EXPECT_EQ(off.drawn, 0u) << "painting switched off draws nothing at all";
        ASSERT_EQ(painted.hashes.size(), unpainted.hashes.size());
        ASSERT_EQ(painted.hashes.size(), off.hashes.size());
        for (std::size_t t = 0; t < painted.hashes.size(); ++t) {
            ASSERT_EQ(painted.hashes[t], unpainted.hashes[t]) << "first differs after tick " << t + 1;
            ASSERT_EQ(painted.hashes[t], off.hashes[t]) << "first differs after tick " << t + 1;
        }
    }
}

// The window's pointer is read through the layers' fit, which the tick's step keeps: a run
// that paints nothing maps the pointer as a painted one does, also after the window changes
// size.
TEST(StepWithoutPainting, ThePointerFallsOnTheSamePlaceUnpainted) {
    struct Sized {
        double width, height;
    };
    for (Sized s : {Sized{800, 600}, Sized{1920, 1080}, Sized{600, 900}}) {
        SCOPED_TRACE(std::to_string(int(s.width)) + "x" + std::to_string(int(s.height)));
        std::vector<double> seen[2];
        for (int painted = 0; painted < 2; ++painted) {
            test::TestWorld w(HeadlessOptions{}, painted == 1);
            w.startPlay();
            w.host().size = WindowSize{s.width, s.height};
            w.ticks(1);
            w.loop().input().pointerMove(PointerEvent{s.width * 0.75, s.height * 0.25});
            w.ticks(2);
            const Rect r = w.loop().view().layerRect();
            const CameraView cam = w.loop().view().camera();
            seen[painted] = {r.left, r.top, r.width, r.height, cam.mouseX, cam.mouseY};
        }
        EXPECT_EQ(seen[0], seen[1]);
        EXPECT_GT(seen[0][2], 0) << "fitted to the window";
    }
}

}  // namespace
}  // namespace tc
