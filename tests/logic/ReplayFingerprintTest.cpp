// Every committed replay, played headless as the fingerprint script plays it (the route's and
// the shaft's segments chained through the clipboard, the whole run alone, 240 ticks after the
// last event), must give the trace, the state record and the player's progress writes it gave
// before: the tick of every write of the progress record and the bytes it wrote. A change
// meant to keep the game's behaviour moves none of them.
//
// The expected values live in replay-fingerprints.txt beside this file. After a change that is
// meant to alter what a replay does, write them anew with
//   TUMBLECRAG_WRITE_FINGERPRINTS=1 build/tests/logic_tests --gtest_filter='ReplayFingerprint.*'
// and say in the commit why they moved.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "Sanitizer.h"
#include "TestWorld.h"
#include "headless/State.h"
#include "session/PlaySession.h"

namespace tc {
namespace {

const std::string kExpected = TUMBLECRAG_SOURCE_DIR "/tests/logic/replay-fingerprints.txt";

// FNV-1a, 64 bits: small, stable, and enough to tell two texts apart.
std::string digest(std::string_view text) {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (unsigned char c : text) {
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

std::string freshFolder() {
    std::string t = std::string(::testing::TempDir()) + "/fingerprint.XXXXXX";
    if (!::mkdtemp(t.data())) ADD_FAILURE() << "no temporary folder";
    return t;
}

long lastTick(const std::vector<ReplayEvent>& events) { return events.empty() ? 0 : events.back().tick; }

struct Played {
    std::string line;       // the replay's fingerprint
    std::string clipboard;  // what the next segment of a chain starts with
};

// Plays one replay and answers "trace=… state=… writes=tick:record+timer,…".
Played play(const std::string& name, const std::string& clipboard, bool shorts) {
    std::ifstream in(std::string(TUMBLECRAG_SOURCE_DIR) + "/replays/" + name + ".replay");
    HeadlessOptions o = tc::test::withLevel();
    o.replay = parseReplay(in);
    o.ticks = lastTick(o.replay) + 240;
    o.clipboard = clipboard;
    o.shorts = shorts;
    o.progressPath = freshFolder() + "/progress.txt";
    test::TestWorld w(o, false);

    std::string trace = traceHeader() + "\n", writes;
    int seen = 0;
    auto noteWrites = [&](long tick) {
        for (; seen < w.run.session().writes(); ++seen)
            writes += (writes.empty() ? "" : ",") + std::to_string(tick) + ":" + digest(slurp(o.progressPath)) + "+" +
                      digest(slurp(o.progressPath + ".timer"));
    };
    w.run.run(o.ticks, [&](FrameLoop& loop) {
        trace += traceRow(loop) + "\n";
        noteWrites(loop.acceptedTicks);
    });
    w.run.close();
    noteWrites(-1);  // the close
    const std::string state =
        gameState(w.loop(), w.host()).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    return {name + " trace=" + digest(trace) + " state=" + digest(state) + " writes=" + writes, w.host().clipboard};
}

std::vector<std::string> playAll() {
    std::vector<std::string> lines;
    auto chain = [&](const std::string& prefix, int count, bool shorts) {
        std::string clipboard;
        for (int k = 1; k <= count; ++k) {
            Played p = play(prefix + "-" + std::to_string(k), clipboard, shorts);
            lines.push_back(p.line);
            clipboard = p.clipboard;
        }
    };
    chain("route", 21, false);
    chain("shorts", 9, true);
    lines.push_back(play("pickup-hook", "", false).line);
    lines.push_back(play("hang-from-hook", "", false).line);
    lines.push_back(play("full-run", "", false).line);
    return lines;
}

TEST(ReplayFingerprint, EveryReplayGivesTheTraceStateAndProgressWritesItGaveBefore) {
#ifdef TUMBLECRAG_SLOW_UNDER_SANITIZER
    GTEST_SKIP() << "every replay whole takes too long under the sanitizer";
#endif
    const std::vector<std::string> got = playAll();
    if (std::getenv("TUMBLECRAG_WRITE_FINGERPRINTS")) {
        std::ofstream out(kExpected, std::ios::binary);
        for (const auto& l : got) out << l << "\n";
        GTEST_SKIP() << "wrote " << kExpected;
    }
    std::vector<std::string> expected;
    std::istringstream in(slurp(kExpected));
    for (std::string l; std::getline(in, l);)
        if (!l.empty()) expected.push_back(l);
    ASSERT_EQ(got.size(), expected.size()) << kExpected;
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], expected[i]);
}

}  // namespace
}  // namespace tc
