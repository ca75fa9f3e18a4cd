// The clipboard save record: its text, the strict reader, the chords with their timing, and
// records that are garbage, truncated or hostile.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <fstream>
#include <sstream>

#include "TestWorld.h"
#include "core/LogText.h"
#include "storage/Record.h"

namespace tc {
namespace {

using test::TestWorld;

const std::string kExample = "-4852\n-512\ntrue\ntrue\n216\n199\n167\n-5311\n-351\n700\n2000\n";

TEST(SaveRecordText, FloorsPositionsAndWritesOtherNumbersInFull) {
    SaveRecord r{-4851.2, -511.5, true, true, 216, 199, 167, -5310.01, -350.9, 700, 2000};
    EXPECT_EQ(recordText(r), kExample);

    SaveRecord f{2.5, -0.5, false, true, 12.5, 0.1, 1.0 / 3, 7.99, -2.5, -0.25, 1e-7};
    EXPECT_EQ(recordText(f), "2\n-1\nfalse\ntrue\n12.5\n0.1\n0.3333333333333333\n7\n-3\n-0.25\n0.0000001\n");
    // What is written in full reads back to the same double.
    auto back = readRecord(recordText(f));
    ASSERT_TRUE(back.record);
    EXPECT_EQ(back.record->gC, 0.1);
    EXPECT_EQ(back.record->bC, 1.0 / 3);
    EXPECT_EQ(back.record->targetMaxRad, 1e-7);
}

// Every number of a record is plain decimal: the shortest digits that read back to the same
// double, with no exponent however small or large the value.
TEST(SaveRecordText, NumbersArePlainDecimalAtAnySize) {
    const struct {
        double value;
        std::string text;
    } cases[] = {
        {1e-7, "0.0000001"},
        {-1.5e-5, "-0.000015"},
        {1.2345e-4, "0.00012345"},
        {5e-324, "0." + std::string(323, '0') + "5"},  // the smallest double
        {1e21, "1000000000000000000000"},
        {-1.25e22, "-12500000000000000000000"},
        {123456789.125, "123456789.125"},
        {0.1, "0.1"},
        {216, "216"},
        {1e20, "100000000000000000000"},
    };
    for (const auto& c : cases) {
        SaveRecord r;
        r.rC = c.value;
        r.targetMaxRad = c.value;
        const std::string text = recordText(r);
        const auto lines = recordLines(text);
        ASSERT_EQ(lines.size(), kRecordLines);
        EXPECT_EQ(lines[4], c.text) << c.value;
        EXPECT_EQ(lines[10], c.text) << c.value;
        EXPECT_EQ(readNumberLine(lines[4]), c.value) << c.text;  // and reads back the same
    }
    SaveRecord far;
    far.x = 1e22;
    far.ry = -3e21;
    const std::string farText = recordText(far);
    const auto lines = recordLines(farText);
    EXPECT_EQ(lines[0], "10000000000000000000000");
    EXPECT_EQ(lines[8], "-3000000000000000000000");
    // Records written with an exponent before still read.
    auto old = readRecord("-4852\n-512\ntrue\ntrue\n216\n199\n167\n-5311\n-351\n7e2\n1e-07\n");
    ASSERT_TRUE(old.record) << old.error;
    EXPECT_EQ(old.record->targetMinRad, 700);
    EXPECT_EQ(old.record->targetMaxRad, 1e-7);
}

TEST(SaveRecordReader, NumberLines) {
    struct Case {
        const char* line;
        std::optional<double> value;
    };
    const Case cases[] = {
        {"", 0.0},        {"   ", 0.0},       {"\r", 0.0},        {" \t-12 \r", -12.0}, {"+3", 3.0},
        {"-2.5", -2.5},   {"1e3", 1000.0},    {"1.5E-2", 0.015},  {".5", 0.5},          {"5.", 5.0},
        {"007", 7.0},     {"1e-400", 0.0},    {"-1e-400", -0.0},  {"1.7976931348623157e308", 1.7976931348623157e308},
        {"abc", {}},      {"1,5", {}},        {"0x10", {}},       {"1e", {}},           {"1e+", {}},
        {"--1", {}},      {"+-1", {}},        {"1 2", {}},        {".", {}},            {"-", {}},
        {"Infinity", {}}, {"NaN", {}},        {"1e400", {}},      {"-1e309", {}},       {"1.8e308", {}},
        {"12abc", {}},    {"\xff", {}},       {"1\n", 1.0},       {"1.e5", 1e5},        {"5e0000000000000000000001", 50.0},
        {"1e99999999999999999999", {}}, {"1e-99999999999999999999", 0.0}, {"0e99999", 0.0},
    };
    for (const auto& c : cases) {
        auto v = readNumberLine(c.line);
        ASSERT_EQ(v.has_value(), c.value.has_value()) << '"' << c.line << '"';
        if (v) {
            EXPECT_EQ(*v, *c.value) << '"' << c.line << '"';
        }
    }
    // Millions of digits are read, not choked on.
    EXPECT_EQ(readNumberLine("0." + std::string(3'000'000, '0') + "1"), 0.0);
    EXPECT_FALSE(readNumberLine("1" + std::string(3'000'000, '0')));
    EXPECT_EQ(readNumberLine(std::string(2'000'000, '0') + "42"), 42.0);
}

TEST(SaveRecordReader, TruthLinesAreExactlyTrue) {
    for (const char* t : {"true", "true\r"}) EXPECT_TRUE(readTruthLine(t)) << t;
    for (const char* f : {"True", " true", "true ", "1", "", "false", "true\r\r", "truex"}) EXPECT_FALSE(readTruthLine(f)) << f;
}

TEST(SaveRecordReader, CarriageReturnRecordReadsLikeTheLineFeedOne) {
    std::string crlf;
    for (char c : kExample) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    auto a = readRecord(kExample), b = readRecord(crlf);
    ASSERT_TRUE(a.record);
    ASSERT_TRUE(b.record);
    EXPECT_EQ(*a.record, *b.record);
    EXPECT_TRUE(b.record->hook);
    EXPECT_EQ(b.record->targetMaxRad, 2000);
}

TEST(SaveRecordReader, RefusesWholeRecordsItCannotTrust) {
    struct Case {
        std::string text;
        const char* why;
    };
    std::string tenLines = kExample.substr(0, kExample.rfind("2000"));  // ends with a line feed
    std::string badColour = kExample;
    badColour.replace(badColour.find("216"), 3, "21x6");
    std::string huge = kExample;
    huge.replace(huge.find("700"), 3, "1e999");
    const Case cases[] = {
        {"", "0 lines"},
        {"-4852\n-512\n", "2 lines"},
        {tenLines, "10 lines"},
        {badColour, "line 5"},
        {huge, "line 10"},
        {std::string(1'000'000, '\n').substr(0, 10), "10 lines"},
    };
    for (const auto& c : cases) {
        auto r = readRecord(c.text);
        EXPECT_FALSE(r.record) << c.why;
        EXPECT_NE(r.error.find(c.why), std::string::npos) << r.error;
    }
    // Eleven lines without a final line feed, blank lines reading 0, and anything after the
    // eleventh line are all fine.
    auto r = readRecord("\n\nx\ntrue\r\n\n\n\n\n\n\n\ngarbage\xff\n");
    ASSERT_TRUE(r.record) << r.error;
    EXPECT_EQ(r.record->x, 0);
    EXPECT_FALSE(r.record->hook);
    EXPECT_TRUE(r.record->hookII);
    EXPECT_TRUE(readRecord(kExample.substr(0, kExample.size() - 1)).record);
}

// Every finite number loads, however far from the level; only a value beyond a double is
// refused, and the error names its line.
TEST(SaveRecordReader, TakesEveryFiniteNumberAndRefusesOnlyTheRest) {
    const struct {
        std::size_t line;  // 1-based
        const char* value;
        bool loads;
    } cases[] = {
        {1, "1e308", true},          {1, "-1000000001", true},   {2, "1e10", true},    {8, "-1e300", true},
        {9, "1000000000.5", true},   {5, "1e308", true},         {6, "-1000001", true}, {7, "1e7", true},
        {10, "1e308", true},         {11, "-1e308", true},       {11, "1000000.1", true},
        {1, "-1.7976931348623157e308", true},
        {1, "1e309", false},         {2, "-1e309", false},       {5, "2e308", false},  {11, "1e400", false},
        {9, "inf", false},           {10, "nan", false},
    };
    for (const auto& c : cases) {
        std::string text;
        const auto lines = recordLines(kExample);
        for (std::size_t i = 0; i < kRecordLines; ++i)
            text += std::string(i + 1 == c.line ? std::string_view(c.value) : lines[i]) + "\n";
        const auto r = readRecord(text);
        EXPECT_EQ(bool(r.record), c.loads) << "line " << c.line << ": " << c.value << " " << r.error;
        if (!c.loads) {
            EXPECT_NE(r.error.find("line " + std::to_string(c.line)), std::string::npos) << r.error;
        }
    }
}

TEST(SaveRecordLog, ExcerptsAreOneShortLine) {
    std::string big(5'000'000, 'a');
    big[3] = '\n';
    big[4] = '\0';
    std::string e = logExcerpt(big);
    EXPECT_LT(e.size(), 400u);
    EXPECT_EQ(e.find('\n'), std::string::npos);
    EXPECT_EQ(e.substr(0, 10), "aaa\\n\\x00a");
    EXPECT_NE(e.find("5000000 bytes"), std::string::npos);
}

// --- In play.

struct Play : TestWorld {
    Play() { startPlay(); }
    Storage& storage() { return game().storage; }
    // Keys go down, the chord's step runs (the second tick sees them just pressed), and the
    // keys are left down.
    void hold(std::initializer_list<const char*> keys) {
        for (auto k : keys) down(k);
        ticks(2);
    }
    void release(std::initializer_list<const char*> keys) {
        for (auto k : keys) up(k);
        ticks(1);
    }
    // Clipboard completions due now run without a further tick.
    void settle() { loop().runTimers(run.now()); }
    void restUntilStill() {
        for (int i = 0; i < 400 && (std::fabs(player().velX) > 1e-9 || std::fabs(player().velY) > 1e-9 ||
                                    std::fabs(player().jump) == 0);
             ++i)
            ticks(1);
    }
    int count(const std::string& line) const {
        int n = 0;
        for (const auto& l : run.host().logLines) n += l == line;
        return n;
    }
};

TEST(SaveChord, CopiesTheRecordOfTheChordsStepAndLogsSaveAfterTheWrite) {
    Play w;
    w.player().hookHeldII = true;
    w.game().gameDisplayer.targetB = 12.5;
    w.hold({"ControlLeft", "KeyC"});
    const std::string expected = recordText(w.storage().setData());
    EXPECT_EQ(w.storage().saveAlpha, 2);  // no fade in the chord's own step
    EXPECT_EQ(w.storage().Data, w.storage().setData());
    EXPECT_FALSE(w.logged("save"));  // the write completes later
    w.settle();
    EXPECT_EQ(w.host().clipboard, expected);
    EXPECT_TRUE(w.logged("save"));
    EXPECT_NE(expected.find("\nfalse\ntrue\n"), std::string::npos);
    EXPECT_NE(expected.find("\n12.5\n"), std::string::npos);
    // Holding both keys does not save again.
    w.ticks(30);
    EXPECT_EQ(w.count("save"), 1);
}

TEST(SaveChord, NeedsCGoingDownWhileLeftCtrlIsHeld) {
    {
        Play w;  // C first, then Ctrl
        w.hold({"KeyC"});
        w.hold({"ControlLeft"});
        w.ticks(3);
        EXPECT_LT(w.storage().saveAlpha, 0);
        EXPECT_FALSE(w.logged("save"));
    }
    {
        Play w;  // the right-hand Ctrl is not a key of the game
        w.hold({"ControlRight", "KeyC"});
        w.ticks(3);
        EXPECT_LT(w.storage().saveAlpha, 0);
        EXPECT_FALSE(w.logged("save"));
        EXPECT_TRUE(w.logged("Unexpected key code: ControlRight"));
    }
    {
        Play w;  // V without Ctrl loads nothing
        w.host().clipboard = kExample;
        w.hold({"KeyV"});
        w.ticks(3);
        EXPECT_LT(w.storage().loadAlpha, 0);
        EXPECT_FALSE(w.player().hookHeld);
    }
}

TEST(SaveChord, TheRestOfTheSaveStepComesTwoSecondsLater) {
    // A dry run finds the tick before which the save's continuation runs: the one step in
    // which the save strength falls twice.
    auto run = [](long pressVBeforeTick) {
        Play w;
        w.hold({"ControlLeft", "KeyC"});
        w.release({"ControlLeft", "KeyC"});  // fade step 1
        w.settle();
        w.host().clipboard = kExample;  // what a later V would load
        long continuationTick = -1;
        for (long t = 2; t < 200; ++t) {
            if (t == pressVBeforeTick) w.down("KeyV");
            const double before = w.storage().saveAlpha;
            w.ticks(1);
            // The continuation fades twice in one tick, or loads and restarts "loaded".
            if (std::fabs(before - w.storage().saveAlpha - 0.1) < 1e-9 || w.storage().loadAlpha > 1)
                if (continuationTick < 0) continuationTick = t;
            if (t == pressVBeforeTick + 1) w.up("KeyV");
        }
        w.settle();
        return std::make_pair(continuationTick, w.player().hookHeld);
    };
    auto [continuation, loadedWithoutV] = run(-10);
    EXPECT_FALSE(loadedWithoutV);
    // About 2000 ms after the chord's tick, at 60 ticks per second.
    EXPECT_GE(continuation, 119);
    EXPECT_LE(continuation, 122);
    // V rolled over in the tick before the continuation is just pressed for it: it loads
    // although left Ctrl is no longer held.
    auto [again, loaded] = run(continuation - 1);
    EXPECT_EQ(again, continuation);
    EXPECT_TRUE(loaded);
    // One tick earlier and the world step alone sees V, without Ctrl: nothing loads.
    EXPECT_FALSE(run(continuation - 2).second);
}

TEST(SaveChord, CAndVInTheSameStepSaveOnly) {
    Play w;
    w.hold({"ControlLeft", "KeyC", "KeyV"});
    EXPECT_EQ(w.storage().saveAlpha, 2);
    EXPECT_EQ(w.storage().loadAlpha, 0);
    w.settle();
    w.ticks(5);
    EXPECT_TRUE(w.logged("save"));
    EXPECT_LT(w.storage().loadAlpha, 0);
}

TEST(LoadChord, AppliesTheRecordAndShowsLoaded) {
    Play w;
    w.storage().saveAlpha = 1.5;
    w.host().clipboard = kExample;
    w.hold({"ControlLeft", "KeyV"});
    // Full strength, less this step's fade; the other notice is put out.
    EXPECT_DOUBLE_EQ(w.storage().loadAlpha, 1.95);
    EXPECT_DOUBLE_EQ(w.storage().saveAlpha, -0.05);
    w.settle();
    const Player& p = w.player();
    EXPECT_EQ(p.x, -4852);
    EXPECT_EQ(p.y, -512);
    EXPECT_TRUE(p.hookHeld);
    EXPECT_TRUE(p.hookHeldII);
    EXPECT_EQ(p.respawnX, -5311);
    EXPECT_EQ(p.respawnY, -351);
    const GameDisplayer& d = w.game().gameDisplayer;
    EXPECT_EQ(d.targetR, 216);
    EXPECT_EQ(d.targetG, 199);
    EXPECT_EQ(d.targetB, 167);
    EXPECT_EQ(d.gradMinTarget, 700);
    EXPECT_EQ(d.gradMaxTarget, 2000);
    EXPECT_FALSE(w.game().pointerShown());  // hook abilities from a record show no pointer
    // Numbers with fractions: positions floored, colours kept whole.
    w.release({"ControlLeft", "KeyV"});
    w.host().clipboard = "10.7\n-0.5\nfalse\nfalse\n1.25\n0\n0\n-2.5\n3.9\n1e2\n\n";
    w.hold({"ControlLeft", "KeyV"});
    w.settle();
    EXPECT_EQ(p.x, 10);
    EXPECT_EQ(p.y, -1);
    EXPECT_EQ(d.targetR, 1.25);
    EXPECT_EQ(p.respawnX, -3);
    EXPECT_EQ(p.respawnY, 3);
    EXPECT_EQ(d.gradMinTarget, 100);
    EXPECT_EQ(d.gradMaxTarget, 0);
    EXPECT_FALSE(p.hookHeld);
}

TEST(LoadChord, BadRecordsChangeNothingAndSayWhyInOneLine) {
    std::string binary;
    for (int i = 0; i < 4'000'000; ++i) binary += static_cast<char>((i * 7919) & 0xff);
    std::string longLines = std::string(3'000'000, '9') + "\n" + std::string(3'000'000, '-');
    const std::string cases[] = {
        "-4852\n-512\ntrue\n",                                       // truncated
        "1\n2\ntrue\ntrue\n3\n4\n5\n6\n7\n8\n",                      // ten lines
        "x\n-512\ntrue\ntrue\n216\n199\n167\n-5311\n-351\n700\n2000\n",  // not a number
        "1e999\n-512\ntrue\ntrue\n216\n199\n167\n-5311\n-351\n700\n2000\n",  // too large
        "-4852\n-512\ntrue\ntrue\n216\n199\n167\n-5311\n-351\n700\nNaN\n",
        binary,
        longLines,
    };
    for (const auto& text : cases) {
        Play w;
        const SaveRecord before = w.storage().setData();
        w.host().clipboard = text;
        w.hold({"ControlLeft", "KeyV"});
        const auto started = std::chrono::steady_clock::now();
        w.settle();
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        EXPECT_EQ(w.storage().setData(), before);
        EXPECT_DOUBLE_EQ(w.storage().loadAlpha, 1.95);  // "loaded" shows all the same
        int refusals = 0;
        for (const auto& l : w.host().logLines) {
            EXPECT_LT(l.size(), 1000u);
            EXPECT_EQ(l.find('\n'), std::string::npos);
            refusals += l.rfind("load refused: ", 0) == 0;
        }
        EXPECT_EQ(refusals, 1);
        EXPECT_LT(ms, 500);  // generous for the sanitizer build; far less than that in release
        w.ticks(5);          // and the game goes on
    }
}

// A record of huge numbers leaves the vignette and the colour finite, and whatever state they
// were left in, a good load or a respawn brings them back to finite values.
TEST(LoadChord, HugeNumbersNeverLeaveTheVignetteOrColourInfinite) {
    Play w;
    GameDisplayer& d = w.game().gameDisplayer;
    auto finite = [&] {
        return std::isfinite(d.gradMin) && std::isfinite(d.gradMax) && std::isfinite(d.gradX) &&
               std::isfinite(d.gradY) && std::isfinite(d.r) && std::isfinite(d.g) && std::isfinite(d.b);
    };
    auto load = [&](const std::string& text) {
        w.host().clipboard = text;
        w.hold({"ControlLeft", "KeyV"});
        w.settle();
        w.release({"ControlLeft", "KeyV"});
        w.ticks(5);
    };
    load("1e308\n-1e308\ntrue\ntrue\n1e308\n-1e308\n1e308\n-1e308\n1e308\n1e308\n1e308\n");
    EXPECT_TRUE(finite());
    // Whatever came before (here: forced), a good load restores finite values...
    d.gradMin = d.gradMax = d.gradX = d.gradY = INFINITY;
    d.r = NAN;
    load(kExample);
    EXPECT_TRUE(finite()) << d.gradMin << " " << d.gradX << " " << d.r;
    // ... and so does a respawn.
    d.gradMin = d.gradMax = d.gradX = d.gradY = INFINITY;
    d.g = INFINITY;
    w.hold({"KeyR"});
    w.release({"KeyR"});
    w.ticks(40);
    EXPECT_TRUE(finite()) << d.gradMin << " " << d.gradX << " " << d.g;
}

TEST(Clipboard, RefusedOperationsChangeNothing) {
    Play w;
    w.host().clipboard = kExample;
    w.host().clipboardFails = true;
    const SaveRecord before = w.storage().setData();
    w.hold({"ControlLeft", "KeyC"});
    w.settle();
    EXPECT_FALSE(w.logged("save"));
    EXPECT_EQ(w.host().clipboard, kExample);
    EXPECT_EQ(w.storage().saveAlpha, 2);
    w.release({"ControlLeft", "KeyC"});
    w.hold({"ControlLeft", "KeyV"});
    w.settle();
    EXPECT_EQ(w.storage().setData(), before);
    EXPECT_DOUBLE_EQ(w.storage().loadAlpha, 1.95);
}

TEST(SaveAndLoad, BringsThePlayerBackAndPlaysOnAsFromAnyOtherLoad) {
    // Save at rest, walk away, come to rest, load: back on the saved place.
    Play a;
    a.restUntilStill();
    a.hold({"ControlLeft", "KeyC"});
    a.release({"ControlLeft", "KeyC"});
    a.settle();
    const std::string record = a.host().clipboard;
    const SaveRecord saved = *readRecord(record).record;
    a.hold({"KeyD"});
    a.ticks(40);
    a.release({"KeyD"});
    a.restUntilStill();
    ASSERT_GT(std::fabs(a.player().x - saved.x), 50);
    a.hold({"ControlLeft", "KeyV"});
    a.settle();
    EXPECT_EQ(recordText(a.storage().setData()), record);  // the same record, read back
    a.release({"ControlLeft", "KeyV"});

    // The same record loaded in another run at another time.
    Play b;
    b.ticks(77);
    b.restUntilStill();
    b.host().clipboard = record;
    b.hold({"ControlLeft", "KeyV"});
    b.settle();
    b.release({"ControlLeft", "KeyV"});
    for (int n : {1, 30, 90}) {
        a.ticks(n);
        b.ticks(n);
        EXPECT_NEAR(a.player().x, b.player().x, 1e-6) << n;
        EXPECT_NEAR(a.player().y, b.player().y, 1e-6) << n;
        EXPECT_EQ(a.player().respawnX, b.player().respawnX);
    }
    EXPECT_NEAR(a.player().x, std::floor(saved.x), 1);
    EXPECT_NEAR(a.player().y, std::floor(saved.y), 1);
}

TEST(SaveAndLoad, AHeadlessReplaySavesMovesAndLoadsBackToTheSavedPlace) {
    std::istringstream replay(R"(# start, save at rest, run right, load
1 down KeyW
3 up KeyW
100 down ControlLeft
100 down KeyC
103 up KeyC
103 up ControlLeft
110 down KeyD
160 up KeyD
300 down ControlLeft
300 down KeyV
302 up KeyV
302 up ControlLeft
)");
    HeadlessOptions options = tc::test::withLevel();
    options.replay = parseReplay(replay);
    TestWorld w(options);
    w.ticks(250);
    const auto saved = readRecord(w.host().clipboard);
    ASSERT_TRUE(saved.record) << w.host().clipboard;
    EXPECT_TRUE(w.logged("save"));
    ASSERT_GT(std::fabs(w.player().x - saved.record->x), 100);  // it ran away
    w.ticks(150);
    EXPECT_NEAR(w.player().x, saved.record->x, 1);
    EXPECT_NEAR(w.player().y, saved.record->y, 1);
}

TEST(SaveAndLoad, TheHeadlessStateShowsABinaryClipboard) {
    HeadlessOptions options = tc::test::withLevel();
    options.ticks = 5;
    for (int i = 0; i < 256; ++i) options.clipboard += static_cast<char>(i);
    options.statePath = testing::TempDir() + "storage_state.json";
    test::RecordingLayers layers(false);
    std::ostringstream err;
    EXPECT_EQ(runHeadlessCommand(options, layers, err), 0) << err.str();
    std::ifstream f(options.statePath);
    std::stringstream text;
    text << f.rdbuf();
    EXPECT_NE(text.str().find("\"clipboard\""), std::string::npos);
}

}  // namespace
}  // namespace tc
