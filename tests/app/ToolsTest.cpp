// The build's tools refuse a numeric option that is not a whole number in range: garbage,
// trailing junk, a sign or a space in front, a fraction, a number too large for any type.
// Each refusal is one line naming the option, its range and what was given, with the usage
// status, and nothing is written. A picture that cannot be written fails the tool.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "../../tools/NumberOption.h"
#include "PlatformProcess.h"

namespace tc {
namespace {

namespace fs = std::filesystem;

TEST(Tools, WholeNumbersAreReadExactlyAndOnlyInRange) {
    struct Case {
        const char* text;
        long min, max;
        std::optional<long> value;
    };
    const Case cases[] = {
        {"0", 0, 10, 0},
        {"10", 0, 10, 10},
        {"-3", -5, 5, -3},
        {"007", 0, 10, 7},
        {"11", 0, 10, std::nullopt},
        {"-1", 0, 10, std::nullopt},
        {"", 0, 10, std::nullopt},
        {"ten", 0, 10, std::nullopt},
        {"5x", 0, 10, std::nullopt},
        {" 5", 0, 10, std::nullopt},
        {"5 ", 0, 10, std::nullopt},
        {"+5", 0, 10, std::nullopt},
        {"5.0", 0, 10, std::nullopt},
        {"0x5", 0, 10, std::nullopt},
        {"99999999999999999999", 0, 10, std::nullopt},
        {"-99999999999999999999", -10, 10, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tools::wholeNumber(c.text, c.min, c.max), c.value) << '"' << c.text << '"';
}

struct Refusal {
    std::vector<std::string> argv;  // the tool first
    std::string line;               // what it says on its error stream
};

std::vector<Refusal> refusals(const std::string& out) {
    const std::string route = TUMBLECRAG_ROUTE;
    const std::string plan = TUMBLECRAG_SOURCE_DIR "/tools/route/plans/shorts.plan";
    auto jitter = [&](const std::string& n) {
        return Refusal{{route, plan, out, "--jitter", n},
                       "route: --jitter takes a whole number from 0 to 100000, not \"" + n + "\"\n"};
    };
    std::vector<Refusal> r = {
        jitter("ten"), jitter("10x"), jitter(""), jitter(" 10"), jitter("+10"), jitter("-1"), jitter("1.5"),
        jitter("100001"), jitter("99999999999999999999"),
        {{route, plan, out, "--show-trial", "0:3"},
         "route: --show-trial's segment takes a whole number from 1 to 100000, not \"0\"\n"},
        {{route, plan, out, "--show-trial", "x"},
         "route: --show-trial's segment takes a whole number from 1 to 100000, not \"x\"\n"},
        {{route, plan, out, "--show-trial", "2:seed"},
         "route: --show-trial's seed takes a whole number from 0 to 2147483647, not \"seed\"\n"},
        {{route, plan, out, "--show-trial", "2:-1"},
         "route: --show-trial's seed takes a whole number from 0 to 2147483647, not \"-1\"\n"},
    };
#ifdef TUMBLECRAG_GEN_AUDIO
    for (const char* n : {"0", "11", "1x", "", "one", "-3", "4.0"})
        r.push_back({{TUMBLECRAG_GEN_AUDIO, out, "song", n},
                     "gen_audio: song takes a whole number from 1 to 10, not \"" + std::string(n) + "\"\n"});
#endif
#ifdef TUMBLECRAG_GEN_IMAGES
    for (const char* n : {"15", "1025", "32px", "", " 32"})
        r.push_back({{TUMBLECRAG_GEN_IMAGES, "--app-icon", n, out},
                     "gen_images: the icon size takes a whole number from 16 to 1024, not \"" + std::string(n) +
                         "\"\n"});
#endif
    return r;
}

TEST(Tools, ToolsRefuseBadNumbersWithOneLineAndTheUsageStatus) {
    const fs::path out = test::tempPath("tool-options");
    fs::remove_all(out);
    for (const Refusal& r : refusals(out.string())) {
        std::string call;
        for (const std::string& a : r.argv) call += " [" + a + "]";
        const test::ProcessResult p = test::runProcess(r.argv);
        EXPECT_EQ(p.status, tools::kUsageStatus) << call;
        EXPECT_EQ(p.err, r.line) << call;
        EXPECT_FALSE(fs::exists(out)) << call << " wrote " << out;
        EXPECT_FALSE(fs::exists(out.string() + "-1.replay")) << call << " wrote a route";
        fs::remove_all(out);
        fs::remove(out.string() + "-1.replay");
    }
}

// A numeric option that is fine is taken: the refusals above are not a tool refusing
// everything. The shorts shaft's plan with one jittered trial of every segment is written and
// checked.
TEST(Tools, GoodNumbersAreTaken) {
    const fs::path out = test::tempPath("tool-options-good");
    const std::string plan = TUMBLECRAG_SOURCE_DIR "/tools/route/plans/shorts.plan";
    const test::ProcessResult p =
        test::runProcess({TUMBLECRAG_ROUTE, plan, out.string(), "--shorts", "--jitter", "1", "--quiet"});
    EXPECT_EQ(p.status, 0) << p.err;
    EXPECT_NE(p.err.find("jitter: 1/1 trials"), std::string::npos) << p.err;
    EXPECT_TRUE(fs::exists(out.string() + "-1.replay"));
    for (int i = 1; fs::exists(out.string() + "-" + std::to_string(i) + ".replay"); ++i)
        fs::remove(out.string() + "-" + std::to_string(i) + ".replay");
}

// The committed whole run is what the route tool makes from its plan today, byte for byte, and
// the tool finds that it finishes: the file cannot drift from the plan.
TEST(Tools, TheCommittedWholeRunIsWhatTheRouteToolMakesFromThePlan) {
    const fs::path out = test::tempPath("whole-run.replay");
    fs::remove(out);
    // From the source folder, so that the plan is named in the file as the committed one names it.
    const test::ProcessResult p =
        test::runProcess({"/bin/sh", "-c",
                          "cd \"$1\" && exec \"$2\" tools/route/plans/route.plan --whole \"$3\" --quiet", "sh",
                          TUMBLECRAG_SOURCE_DIR, TUMBLECRAG_ROUTE, out.string()});
    EXPECT_EQ(p.status, 0) << p.err;
    EXPECT_NE(p.err.find("whole run: "), std::string::npos) << p.err;
    const std::string made = test::slurp(out.string()), committed = test::slurp(TUMBLECRAG_SOURCE_DIR "/replays/full-run.replay");
    EXPECT_FALSE(made.empty());
    EXPECT_TRUE(made == committed) << "replays/full-run.replay is not what the plan makes: remake it as the README says";
    fs::remove(out);
}

// The tool makes segments or a whole run, not both at once.
TEST(Tools, TheRouteToolRefusesSegmentsAndAWholeRunTogether) {
    const fs::path out = test::tempPath("whole-and-segments");
    const std::string plan = TUMBLECRAG_SOURCE_DIR "/tools/route/plans/shorts.plan";
    for (const std::vector<std::string>& argv :
         {std::vector<std::string>{TUMBLECRAG_ROUTE, plan, out.string(), "--whole", out.string() + ".replay"},
          {TUMBLECRAG_ROUTE, plan, "--whole", out.string() + ".replay", "--show-trial", "1"},
          {TUMBLECRAG_ROUTE, plan, "--whole"}}) {
        const test::ProcessResult p = test::runProcess(argv);
        EXPECT_EQ(p.status, tools::kUsageStatus) << argv.back();
        EXPECT_EQ(p.err.rfind("usage: route PLAN", 0), 0u) << p.err;
        EXPECT_FALSE(fs::exists(out.string() + ".replay"));
        EXPECT_FALSE(fs::exists(out.string() + "-1.replay"));
    }
}

#ifdef TUMBLECRAG_GEN_IMAGES
// A full disk fails the picture generator instead of leaving a cut file behind a success: a
// small picture fits in the file's buffer, so only the close finds out, and says why.
TEST(Tools, APictureThatCannotBeWrittenIsAFailure) {
    const test::ProcessResult p = test::runProcess({TUMBLECRAG_GEN_IMAGES, "--app-icon", "32", "/dev/full"});
    EXPECT_EQ(p.status, 1);
    EXPECT_EQ(p.err, "gen_images: cannot write /dev/full: No space left on device\n");
}
#endif

}  // namespace
}  // namespace tc
