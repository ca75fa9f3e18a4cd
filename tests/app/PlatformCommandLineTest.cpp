// The program as a command: its errors, its developer commands and the headless driver,
// run as a separate process the way a script would.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <set>

#include "PlatformProcess.h"
#include "runmode/Replay.h"

namespace {

using tc::test::runProcess;
using tc::test::tempPath;
using tc::test::writeText;

// Each test here works from outside the program: it starts this executable through withExe and
// runProcess, then checks only the exit status, standard output and standard error. Files pass
// data in, and in one case pass a recording from one run to the next.
const std::string kExe = TUMBLECRAG_EXE;

// The arguments are taken by value, so the insertion changes only this copy: {"--help"} becomes
// {kExe, "--help"} and the caller's list, which failure messages print, keeps just the options.
std::vector<std::string> withExe(std::vector<std::string> args) {
    args.insert(args.begin(), kExe);
    return args;
}

// Counts line ends rather than lines, so a message with no newline gives 0. Expecting exactly 1
// therefore catches silence and an unfinished line as well as extra lines.
std::size_t lineCount(const std::string& s) { return std::size_t(std::count(s.begin(), s.end(), '\n')); }

TEST(PlatformCommandLine, BadUseIsOneLineAndAFailingStatus) {
    const std::string garbled = tempPath("garbled-replay");
    writeText(garbled, "1 down KeyW\n2 jump KeyW\n");
    const std::string backwards = tempPath("backwards-replay");
    writeText(backwards, "5 down KeyW\n2 up KeyW\n");
    const std::string broken = tempPath("broken-level");
    std::filesystem::create_directories(broken);
    // The unknown layer name sits on the second line, which is where the ":2:" in the expected
    // messages comes from.
    writeText(broken + "/level.txt", "this.start(0, 0)\nthis.layer(\"main\", \"grund\", \"ground.txt\")\n");
    const std::string tiny = TUMBLECRAG_SOURCE_DIR "/docs/tiny-level";
    struct Case {
        std::vector<std::string> args;
        std::string mentions;
    };
    // Each case pairs arguments with a fragment its error must contain. A missing partner is named
    // rather than the option given: --headless alone must mention --ticks, and --ticks alone must
    // mention --headless. The size cases try each side in turn, and 7681 is one more than the 7680
    // allowed. The broken level is tried in headless play, in --verify and in the windowed game,
    // and must give the same message in all three.
    const Case cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"--ticks"}, "--ticks"},
        {{"--headless"}, "--ticks"},
        {{"--ticks", "5"}, "--headless"},
        {{"--headless", "--ticks", "-3"}, "--ticks"},
        {{"--headless", "--ticks", "ten"}, "ten"},
        {{"--headless", "--ticks", "5", "--size", "800"}, "--size"},
        {{"--headless", "--ticks", "5", "--size", "7681x600"}, "--size is limited to 7680 on each side"},
        {{"--headless", "--ticks", "5", "--size", "800x16384"}, "--size is limited to 7680 on each side"},
        {{"--headless", "--ticks", "5", "--replay", "/no/such/replay"}, "/no/such/replay"},
        {{"--headless", "--ticks", "5", "--replay", garbled}, "line 2"},
        {{"--headless", "--ticks", "5", "--replay", backwards}, "line 2"},
        {{"--headless", "--ticks", "5", "--clipboard", "/no/such/record"}, "/no/such/record"},
        {{"--headless", "--ticks", "5", "--record", "x"}, "--record"},
        {{"--quit-after-ms", "soon"}, "--quit-after-ms"},
        {{"--shorts"}, "--headless"},
        {{"--asset", "/no/such/asset.png"}, "/no/such/asset.png"},
        {{"--headless", "--ticks", "5", "--level", "/no/such/level"}, "/no/such/level/level.txt: no such file"},
        {{"--headless", "--ticks", "5", "--level", broken}, broken + "/level.txt:2: unknown layer \"grund\""},
        {{"--verify", "x.replay", "--level", broken}, broken + "/level.txt:2: unknown layer \"grund\""},
        {{"--level", broken, "--quit-after-ms", "1"}, broken + "/level.txt:2: unknown layer \"grund\""},
        {{"--headless", "--ticks", "5", "--shorts", "--level", tiny}, "no shaft"},
        {{"--list-assets", "--level", tiny}, "--level belongs to a game that plays"},
        {{"--verify", "x.replay", "--ticks", "5"}, "--verify takes a replay"},
    };
    for (const Case& c : cases) {
        auto r = runProcess(withExe(c.args));
        std::string shown;
        for (auto& a : c.args) shown += a + " ";
        EXPECT_NE(r.status, 0) << shown;
        // A status of 128 or more is taken as death by a signal, as a shell reports it: 128 plus
        // the signal number, so 139 for SIGSEGV. Without this check a crash would pass as an
        // ordinary failing status.
        EXPECT_LT(r.status, 128) << shown << "(crashed)";
        EXPECT_EQ(lineCount(r.err), 1u) << shown << r.err;
        // With a start position of 0, rfind can match only at the very beginning, so this tests
        // for a prefix.
        EXPECT_EQ(r.err.rfind("tumblecrag: ", 0), 0u) << shown << r.err;
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << shown << r.err;
        // Errors belong on standard error alone, so a script that captures the output never takes
        // a message for data.
        EXPECT_EQ(r.out, "") << shown;
    }
    // The loop uses only EXPECT checks, which do not leave the test, so this cleanup is reached
    // even when a case fails.
    std::remove(garbled.c_str());
    std::remove(backwards.c_str());
    std::filesystem::remove_all(broken);
}

// Another level folder, played headless, recorded and verified: the run is proved on the
// level it was made on and refused on the game's own.
TEST(PlatformCommandLine, AnotherLevelIsPlayedRecordedAndVerifiedOnItsOwn) {
    const std::string tiny = TUMBLECRAG_SOURCE_DIR "/docs/tiny-level";
    const std::string input = tempPath("tiny-input.replay"), recorded = tempPath("tiny-recorded.replay");
    // W leaves the title; D walks right past the checkpoint to the end sign.
    writeText(input, "1 down KeyW\n2 up KeyW\n60 down KeyD\n");
    // No replay is given, so nothing is pressed and the x checked below is where this level puts
    // the player. That shows --level was obeyed before anything is recorded.
    auto state = runProcess(withExe({"--headless", "--ticks", "30", "--level", tiny, "--state", "-"}));
    ASSERT_EQ(state.status, 0) << state.err;
    // The last argument turns exceptions off: bad JSON gives a discarded value instead of a throw,
    // so that has to be checked before any member is looked up.
    auto json = nlohmann::json::parse(state.out, nullptr, false);
    ASSERT_FALSE(json.is_discarded());
    EXPECT_EQ(json["player"]["x"].get<double>(), -100);
    // The three runs below all read the file recorded here, which is why a failure at this point
    // ends the test.
    auto record = runProcess(withExe({"--headless", "--ticks", "400", "--level", tiny, "--replay", input, "--record", recorded}));
    ASSERT_EQ(record.status, 0) << record.err;
    auto onItsLevel = runProcess(withExe({"--verify", recorded, "--level", tiny}));
    EXPECT_EQ(onItsLevel.status, 0) << onItsLevel.out << onItsLevel.err;
    EXPECT_NE(onItsLevel.out.find("verified: a clean run"), std::string::npos) << onItsLevel.out;
    auto onOurs = runProcess(withExe({"--verify", recorded}));
    EXPECT_EQ(onOurs.status, 1) << onOurs.out << onOurs.err;
    EXPECT_NE(onOurs.err.find("was made for another level"), std::string::npos) << onOurs.err;
    // Playing a recording on the wrong level ends with status 2, while --verify ends with 1 for
    // the same mismatch.
    auto played = runProcess(withExe({"--headless", "--ticks", "10", "--replay", recorded}));
    EXPECT_EQ(played.status, 2) << played.err;
    EXPECT_NE(played.err.find("was made for another level"), std::string::npos) << played.err;
    std::remove(input.c_str());
    std::remove(recorded.c_str());
}

// Each way of running the program that --help shows takes the options the README's command
// line shows for it, no more, no less.
TEST(PlatformCommandLine, HelpAndTheReadmeShowTheSameCommands) {
    // One set of options per synopsis: a line starting "tumblecrag", with the lines starting
    // "[" that continue it.
    auto synopses = [](const std::string& text) {
        // Within a synopsis neither the order nor the repetition of options counts, but the
        // synopses themselves must come in the same order in both texts.
        std::vector<std::set<std::string>> out;
        bool inSynopsis = false;
        std::size_t from = 0;
        while (from < text.size()) {
            std::size_t eol = text.find('\n', from);
            if (eol == std::string::npos) eol = text.size();
            std::string line = text.substr(from, eol - from);
            from = eol + 1;
            // On a blank line find_first_not_of returns npos, so the whole line is erased; the
            // empty line then ends the synopsis.
            line.erase(0, line.find_first_not_of(' '));
            if (line.rfind("tumblecrag", 0) == 0) {
                out.emplace_back();
                inSynopsis = true;
            } else if (!(inSynopsis && line.rfind("[", 0) == 0)) {
                inSynopsis = false;
                continue;
            }
            // An option runs over lower-case letters and dashes, so "[--size WxH]" yields
            // "--size". The search resumes just past the two dashes, and the single dashes inside
            // "--quit-after-ms" do not match again.
            for (std::size_t at = line.find("--"); at != std::string::npos; at = line.find("--", at + 2)) {
                std::size_t end = at + 2;
                while (end < line.size() && (std::islower(static_cast<unsigned char>(line[end])) || line[end] == '-'))
                    ++end;
                out.back().insert(line.substr(at, end - at));
            }
        }
        return out;
    };
    const std::string readme = tc::test::slurp(std::string(TUMBLECRAG_SOURCE_DIR) + "/README.md");
    const auto section = readme.find("## Command line");
    ASSERT_NE(section, std::string::npos);
    const auto start = readme.find("\n    tumblecrag", section);
    ASSERT_NE(start, std::string::npos);
    // The README's block ends at the first blank line, so a synopsis placed after one would not be
    // compared.
    const auto end = readme.find("\n\n", start + 1);
    auto help = runProcess(withExe({"--help"}));
    const auto fromHelp = synopses(help.out);
    // Without a minimum, two empty lists would compare equal and the test would pass having found
    // nothing.
    EXPECT_GE(fromHelp.size(), 4u);
    EXPECT_EQ(synopses(readme.substr(start, end - start)), fromHelp) << help.out;
}

TEST(PlatformCommandLine, HelpVersionAndTheAssetCommands) {
    auto version = runProcess(withExe({"--version"}));
    EXPECT_EQ(version.status, 0);
    // The project version first, then the build the replays it records name.
    EXPECT_EQ(version.out, TUMBLECRAG_PROJECT_VERSION " build " + tc::gameBuild() + "\n") << "the version is the build's project version";
    EXPECT_NE(tc::gameBuild(), "");
    // The build name must be a single word, so that it stays one field in a line of text.
    EXPECT_EQ(tc::gameBuild().find_first_of(" \t\n"), std::string::npos) << tc::gameBuild();

    auto help = runProcess(withExe({"--help"}));
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--headless"), std::string::npos);

    // The file in the source tree is the reference for both size and bytes. Asset names leave out
    // the leading "assets" folder: assets/native/... is listed as /native/...
    const std::string font = tc::test::slurp(std::string(TUMBLECRAG_SOURCE_DIR) + "/assets/native/LiberationSans-Regular.ttf");
    auto list = runProcess(withExe({"--list-assets"}));
    EXPECT_EQ(list.status, 0);
    // The newline closes the number, so a listed size that merely begins with the right digits
    // does not match.
    EXPECT_NE(list.out.find("/native/LiberationSans-Regular.ttf " + std::to_string(font.size()) + "\n"), std::string::npos);

    auto asset = runProcess(withExe({"--asset", "/native/LiberationSans-Regular.ttf"}));
    EXPECT_EQ(asset.status, 0);
    // Compared inside EXPECT_TRUE so that a mismatch prints the two sizes and not the font's
    // bytes.
    EXPECT_TRUE(asset.out == font) << "extracted " << asset.out.size() << " bytes of " << font.size();

    auto wrongCase = runProcess(withExe({"--asset", "/native/liberationsans-regular.ttf"}));
    EXPECT_EQ(wrongCase.status, 1);
    EXPECT_EQ(wrongCase.out, "");
}

// A headless run of the real executable: the replay reaches the game through its window
// handlers and the state shows what it did.
class PlatformHeadless : public ::testing::Test {
protected:
    // Plays the replay text for the given number of ticks and returns the state the program
    // prints. ASSERT cannot be used in a function that returns a value, so a failed run is only
    // noted here and callers must check is_discarded() before reading members.
    nlohmann::json stateAfter(const std::string& replay, long ticks) {
        const std::string path = tempPath("replay");
        writeText(path, replay);
        auto r = runProcess(withExe({"--headless", "--ticks", std::to_string(ticks), "--replay", path, "--state", "-"}));
        std::remove(path.c_str());
        EXPECT_EQ(r.status, 0) << r.err;
        return nlohmann::json::parse(r.out, nullptr, false);
    }
};

TEST_F(PlatformHeadless, KeyWLeavesTheTitleWithinASecond) {
    // The empty replay is the baseline: both runs last 60 ticks, so the key press is the only
    // difference between them.
    auto title = stateAfter("", 60);
    ASSERT_FALSE(title.is_discarded());
    EXPECT_FALSE(title["menu"]["check"].get<bool>());
    auto play = stateAfter("1 down KeyW\n", 60);
    ASSERT_FALSE(play.is_discarded());
    EXPECT_TRUE(play["menu"]["check"].get<bool>());
}

TEST_F(PlatformHeadless, BackslashWithNFlipsNoClip) {
    const std::string start = "1 down KeyW\n2 up KeyW\n";
    auto without = stateAfter(start + "70 down Backslash\n", 90);
    auto with = stateAfter(start + "70 down Backslash\n72 down KeyN\n", 90);
    // Backslash stays down throughout. KeyN is released at 74 so that 76 is a second press, which
    // turns noClip off again.
    auto twice = stateAfter(start + "70 down Backslash\n72 down KeyN\n74 up KeyN\n76 down KeyN\n", 90);
    ASSERT_FALSE(without.is_discarded() || with.is_discarded() || twice.is_discarded());
    EXPECT_FALSE(without["debug"]["noClip"].get<bool>());
    EXPECT_TRUE(with["debug"]["noClip"].get<bool>());
    EXPECT_FALSE(twice["debug"]["noClip"].get<bool>());
}

TEST_F(PlatformHeadless, DumpsTheWholeGroundLayer) {
    auto r = runProcess(withExe({"--headless", "--ticks", "1", "--dump-level", "-"}));
    ASSERT_EQ(r.status, 0) << r.err;
    auto level = nlohmann::json::parse(r.out, nullptr, false);
    ASSERT_FALSE(level.is_discarded());
    EXPECT_EQ(level["ground"].size(), 1019u);
}

TEST_F(PlatformHeadless, ShortsStartsAtTheFootOfTheShaft) {
    auto r = runProcess(withExe({"--headless", "--ticks", "30", "--shorts", "--dump-level", "-"}));
    ASSERT_EQ(r.status, 0) << r.err;
    auto level = nlohmann::json::parse(r.out, nullptr, false);
    ASSERT_FALSE(level.is_discarded());
    // The count is far below the 1019 entries of the normal ground layer, which shows that
    // --shorts swaps in its own level.
    EXPECT_EQ(level["ground"].size(), 37u);
    const std::string path = tempPath("replay");
    writeText(path, "1 down KeyW\n2 up KeyW\n");
    auto s = runProcess(withExe({"--headless", "--ticks", "90", "--shorts", "--replay", path, "--state", "-"}));
    std::remove(path.c_str());
    ASSERT_EQ(s.status, 0) << s.err;
    auto state = nlohmann::json::parse(s.out, nullptr, false);
    ASSERT_FALSE(state.is_discarded());
    // In play, standing at the start point on the shaft's floor, whose top is at y 463.95499719175035.
    EXPECT_TRUE(state["menu"]["check"].get<bool>());
    EXPECT_EQ(state["player"]["x"].get<double>(), -438);
    // The player's y is 50 above the floor's top with the sign turned: -(463.95499719175035 - 50),
    // about -413.955. The comparison is exact, so the state has to print doubles with enough
    // digits to read back unchanged.
    EXPECT_EQ(state["player"]["y"].get<double>(), -(463.95499719175035 - 50));
}

TEST_F(PlatformHeadless, ClipboardFileFillsTheClipboard) {
    const std::string record = "-4852\n-512\ntrue\ntrue\n216\n199\n167\n-5311\n-351\n700\n2000\n";
    const std::string path = tempPath("record");
    writeText(path, record);
    auto r = runProcess(withExe({"--headless", "--ticks", "1", "--clipboard", path, "--state", "-"}));
    std::remove(path.c_str());
    ASSERT_EQ(r.status, 0) << r.err;
    auto state = nlohmann::json::parse(r.out, nullptr, false);
    ASSERT_FALSE(state.is_discarded());
    // The text must come back whole, including the last newline, so trimming or reformatting the
    // file would fail here.
    EXPECT_EQ(state["clipboard"], record);
}

}  // namespace
