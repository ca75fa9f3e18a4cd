// The painter reads the game and writes only pixels, so a frame painted from a game that was
// stepped without painting is the frame a game painted every tick shows. Each scene is a
// committed replay played headless with painting off up to its last tick, which alone is
// painted (the software renderer, as --screenshot uses it); its picture must be the one the
// build that painted inside every tick gave (painted-scenes.txt beside this file). Painting
// that frame once more through the const painter, with the redraw the pause uses, must leave
// the game's state hash where it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "FrameLoop.h"
#include "PlatformProcess.h"
#include "headless/HeadlessRun.h"
#include "logic/TestLevel.h"
#include "platform/assets/AssetStore.h"
#include "platform/render/SdlLayers.h"
#include "runmode/Replay.h"

namespace tc {
namespace {

const std::string kExpected = TUMBLECRAG_SOURCE_DIR "/tests/app/painted-scenes.txt";

std::string digest(const std::string& bytes) {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 0x100000001b3ULL;
    }
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
    return out;
}

std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

struct Scene {
    const char* name;
    const char* replay;
    bool shorts;
    long ticks;
    WindowSize size;
    std::vector<ReplayEvent> more;  // played after the replay's own events
};

ReplayEvent key(ReplayEvent::Kind kind, long tick, const char* code) {
    ReplayEvent e{kind, tick};
    e.code = code;
    return e;
}

const std::vector<Scene>& scenes() {
    static const std::vector<Scene> all = {
        {"title", "full-run", false, 30, {800, 600}, {}},
        {"early", "full-run", false, 700, {800, 600}, {}},
        {"mid", "full-run", false, 3500, {800, 600}, {}},
        {"orbs", "full-run", false, 5000, {1920, 1080}, {}},  // the ring after a pickup
        {"late", "full-run", false, 7000, {800, 600}, {}},
        {"finish", "full-run", false, 8718, {1920, 1080}, {}},
        {"pickup", "pickup-hook", false, 364, {800, 600}, {}},
        {"hook", "hang-from-hook", false, 200, {1280, 720}, {}},
        {"shaft", "shorts-1", true, 698, {800, 600}, {}},
        // At the end sign: a step back onto it, E, and the panel halfway up.
        {"sign",
         "full-run",
         false,
         8665,
         {1280, 720},
         {key(ReplayEvent::KeyDown, 8600, "KeyA"), key(ReplayEvent::KeyUp, 8616, "KeyA"),
          key(ReplayEvent::KeyDown, 8650, "KeyE"), key(ReplayEvent::KeyUp, 8651, "KeyE")}},
    };
    return all;
}

struct Painted {
    std::string picture;  // the digest of the screenshot
    std::uint64_t before = 0, afterRedraw = 0;
};

Painted paint(const Scene& s) {
    std::ifstream in(std::string(TUMBLECRAG_SOURCE_DIR) + "/replays/" + s.replay + ".replay");
    HeadlessOptions o;
    o.level = test::committedLevel();
    o.replay = parseReplay(in);
    o.replay.insert(o.replay.end(), s.more.begin(), s.more.end());
    o.size = s.size;
    o.shorts = s.shorts;
    auto layers = makeSoftwareLayerSet([](std::string_view k) { return assetBytes(k); });
    HeadlessRun run(o, *layers);
    run.loop().paintFrames(false);
    run.run(s.ticks - 1);
    run.loop().paintFrames(true);
    run.run(1);
    Painted p;
    const std::string path = test::tempPath(std::string("painted-") + s.name + ".png");
    std::string why;
    EXPECT_TRUE(layers->screenshot(path, run.host().size, why)) << why;
    p.picture = digest(slurp(path));
    std::filesystem::remove(path);
    p.before = run.loop().stateHash();
    run.loop().redrawFrame();
    p.afterRedraw = run.loop().stateHash();
    return p;
}

TEST(PainterReadsOnly, AFramePaintedAfterUnpaintedTicksIsTheFrameOfEveryTickPainted) {
    std::map<std::string, std::string> got;
    for (const Scene& s : scenes()) {
        SCOPED_TRACE(s.name);
        const Painted p = paint(s);
        got[s.name] = p.picture;
        EXPECT_EQ(p.before, p.afterRedraw) << "the redraw changed the game";
    }
    if (std::getenv("TUMBLECRAG_WRITE_PAINTED_SCENES")) {
        std::istringstream old(slurp(kExpected));
        std::ofstream out(kExpected, std::ios::binary);
        for (std::string l; std::getline(old, l);)
            if (l.rfind("#", 0) == 0) out << l << "\n";
        for (const Scene& s : scenes()) out << s.name << " " << got[s.name] << "\n";
        GTEST_SKIP() << "wrote " << kExpected;
    }
    std::map<std::string, std::string> expected;
    std::istringstream in(slurp(kExpected));
    for (std::string l; std::getline(in, l);) {
        if (l.empty() || l[0] == '#') continue;
        std::istringstream fields(l);
        std::string name, value;
        fields >> name >> value;
        expected[name] = value;
    }
    ASSERT_EQ(expected.size(), scenes().size()) << kExpected;
    for (const Scene& s : scenes()) EXPECT_EQ(got[s.name], expected[s.name]) << s.name;
}

}  // namespace
}  // namespace tc
