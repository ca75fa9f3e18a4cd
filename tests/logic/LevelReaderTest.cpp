// The one level reader: a level folder's index and tables read into the level value, every
// broken file refused with its file, its line and why, and a hand-made level played.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

#include "TestWorld.h"
#include "runmode/LevelFolder.h"
#include "world/LevelReader.h"

namespace tc {
namespace {

namespace fs = std::filesystem;
using test::TestWorld;

using Folder = std::map<std::string, std::string>;

// The lambda captures the folder by value, so the returned reader keeps its own copy and stays
// valid after the caller's map changes or goes away. A name the map lacks gives nullopt, which is
// how the tests stand in for a file that does not exist, as opposed to an empty one.
LevelFile filesOf(const Folder& folder) {
    return [folder](const std::string& name) -> std::optional<std::string> {
        auto it = folder.find(name);
        if (it == folder.end()) return std::nullopt;
        return it->second;
    };
}

// A small level that reads: a floor and a start.
Folder smallFolder() {
    return {{"level.txt",
             "// a small level\n"
             "this.layer(\"main\", \"ground\", \"ground.txt\", \"#0f0f0f\")\n"
             "this.start(-100, -300)\n"},
            {"ground.txt", "this.hitboxes[this.hitboxes.length] = new Hitbox(0,400,2000,100 )\n"}};
}

TEST(LevelReader, ReadsEveryKindOfLineIntoTheLevel) {
    Folder f = smallFolder();
    f["level.txt"] +=
        "this.layer(\"main\", \"lava\", \"hot.txt\", \"#700000\", \"#300000\")\n"
        "this.layer(\"scenery\", \"layer3\", \"far.txt\", \"#5f5f5f\")\n"
        "this.layer(\"shorts\", \"ground\", \"ground.txt\")\n"
        "this.shaft(-438, -459.5)\n"
        "this.backdrop(\"hookII\", 216, 199, 167, 700, 2000)\n"
        "this.sign(16097, 207, \"\", \"a \\\\ and a \\\"\", \"  three\", \"\", \"\", \"six\");\n"
        "   \n"
        "this.hookTip(5347, -621, \"left\")\n"
        "this.drawImage(\"warnLava\", 5976, -1211)\n"
        "this.pickaxeState(4424, 9345)\n";
    // One table mixes the forms a row may take: an explicit index, the running length, a stairs
    // line that makes several rows, a number with an exponent, a space before the closing bracket
    // and a line ending in CR LF. The rows must come out in file order, with those of the stairs
    // between the two written around them.
    f["hot.txt"] =
        "this.hitboxes[0] = new Hitbox(1.5,-2e3,3,4,true,\"hook\",true )\r\n"
        "this.stairs(10, 20, 30, 5, 3, 2)\n"
        "this.hitboxes[this.hitboxes.length] = new Hitbox(7,8,9,10,false,-1444,-7115,1,0 )\n";
    f["far.txt"] = "this.layer3[0] = new Hitbox(1,2,3,4 )\nthis.layer3[1] = new Hitbox(5,6,7,8 )\n";
    const Level level = readLevel(filesOf(f));

    EXPECT_EQ(level.main.ground.rows, std::vector<Hitbox>{Hitbox(0, 400, 2000, 100)});
    EXPECT_EQ(level.main.ground.color, parseColor("#0f0f0f"));
    // The second colour of a layer line is optional. The ground line gives one colour and leaves
    // heldColor empty, while the lava line gives both.
    EXPECT_FALSE(level.main.ground.heldColor);
    EXPECT_EQ(level.main.lava.heldColor, parseColor("#300000"));
    // The stairs line (10, 20, 30, 5, 3, 2) becomes three rows 5 high. Each step goes in by 2 on
    // both sides and up by 2, so x runs 10, 12, 14, y runs 20, 18, 16 and the width 30, 26, 22.
    const std::vector<Hitbox> lava = {Hitbox(1.5, -2000, 3, 4, true, Payload("hook"), Payload(true)),
                                      Hitbox(10, 20, 30, 5), Hitbox(12, 18, 26, 5), Hitbox(14, 16, 22, 5),
                                      Hitbox(7, 8, 9, 10, false, -1444.0, -7115.0, 1.0, 0.0)};
    EXPECT_EQ(level.main.lava.rows, lava);
    EXPECT_EQ(level.scenery[3].rows, (std::vector<Hitbox>{Hitbox(1, 2, 3, 4), Hitbox(5, 6, 7, 8)}));
    // A layer the index does not name stays in the level with no rows and no colour.
    EXPECT_TRUE(level.scenery[2].rows.empty());
    EXPECT_FALSE(level.scenery[2].color);
    // Two layers may name the same table: the shorts ground gets the same rows as the main one,
    // but no colour, since its own layer line gives none.
    EXPECT_EQ(level.shorts.ground.rows, level.main.ground.rows);
    EXPECT_FALSE(level.shorts.ground.color);
    EXPECT_EQ(level.start, (StartPoint{-100, -300}));
    EXPECT_EQ(level.shaft, (StartPoint{-438, -459.5}));
    EXPECT_FALSE(level.hookBackdrop);
    EXPECT_EQ(level.hookIIBackdrop, (Backdrop{216, 199, 167, 700, 2000}));
    ASSERT_EQ(level.signs.size(), 1u);
    // The C++ literal and the level file each have their own escapes. The file holds two
    // backslashes and a backslash before a quote, which read as one backslash and one quote.
    // Leading spaces and empty lines of a sign are kept, and the semicolon after the call is
    // accepted.
    EXPECT_EQ(level.signs[0], (SignPlace{16097, 207, {"", "a \\ and a \"", "  three", "", "", "six"}}));
    // The three kinds of hint share one list in the order of their lines. Only the picture fills
    // the image name and only the hook tip fills the side.
    const std::vector<KeyHint> hints = {{KeyHint::Kind::HookTip, 5347, -621, "", "left"},
                                        {KeyHint::Kind::Picture, 5976, -1211, Keys::warnLava, ""},
                                        {KeyHint::Kind::PickaxeState, 4424, 9345, "", ""}};
    EXPECT_EQ(level.hints, hints);
}

// Every way a level folder can be wrong is refused with the file and the line that is wrong,
// and a reason that says what is wrong there.
TEST(LevelReader, ABrokenFolderIsRefusedWithItsFileLineAndReason) {
    struct Case {
        const char* what;
        std::string file;  // the file changed ...
        std::string text;  // ... to this (a missing file: "-")
        std::string errFile;
        // Zero stands for an error of the file as a whole, such as a missing index or a start that
        // no line gives; the message then carries no line number.
        long errLine;
        std::string reason;  // a part of the reason
    };
    const std::string index = smallFolder()["level.txt"];
    // Written with the running length instead of a fixed index, so it can be repeated in front of
    // a broken row to push that row further down the file.
    const std::string row = "this.hitboxes[this.hitboxes.length] = new Hitbox(0,400,2000,100 )\n";
    const Case cases[] = {
        {"a malformed row", "ground.txt", row + row + "this.hitboxes[this.hitboxes.length] = new Hitbox(0,400,x,100 )\n",
         "ground.txt", 3, "expected a number at column 56"},
        {"a missing table", "level.txt", index + "this.layer(\"main\", \"door\", \"doors.txt\")\n", "level.txt", 4,
         "the table doors.txt is missing"},
        {"an unknown layer", "level.txt", "\n" + index + "this.layer(\"main\", \"grund\", \"ground.txt\")\n",
         "level.txt", 5, "unknown layer \"grund\" of the main set"},
        {"a layer the shaft has not", "level.txt", index + "this.layer(\"shorts\", \"door\", \"ground.txt\")\n",
         "level.txt", 4, "unknown layer \"door\" of the shorts set"},
        {"an unknown set", "level.txt", index + "this.layer(\"attic\", \"ground\", \"ground.txt\")\n", "level.txt",
         4, "unknown layer \"ground\" of the attic set"},
        {"a layer named twice", "level.txt", index + "this.layer(\"main\", \"ground\", \"ground.txt\")\n",
         "level.txt", 4, "named twice"},
        {"no index", "level.txt", "-", "level.txt", 0, "no such file"},
        {"no start", "level.txt", "this.layer(\"main\", \"ground\", \"ground.txt\")\n", "level.txt", 0,
         "no this.start"},
        {"a second start", "level.txt", index + "this.start(1, 2)\n", "level.txt", 4, "a second start"},
        {"an unknown line", "level.txt", index + "this.teleporter(1, 2)\n", "level.txt", 4,
         "no level line this.teleporter"},
        {"a row out of order", "ground.txt", row + "this.hitboxes[5] = new Hitbox(1,2,3,4 )\n", "ground.txt", 2,
         "row index 5 where row 1 comes next"},
        {"two layers in a table", "ground.txt", "this.layer1[0] = new Hitbox(1,2,3,4 )\nthis.layer2[1] = new Hitbox(1,2,3,4 )\n",
         "ground.txt", 2, "a row of layer 2 in a table of layer 1"},
        {"a hidden flag that is not one", "ground.txt", "this.hitboxes[0] = new Hitbox(1,2,3,4,5 )\n", "ground.txt", 1,
         "hidden"},
        {"a stair count that is not whole", "ground.txt", "this.stairs(1, 2, 3, 4, 2.5, 1)\n", "ground.txt", 1,
         "whole number"},
        {"text after a row", "ground.txt", row + row + row + "this.hitboxes[3] = new Hitbox(1,2,3,4 ) x\n",
         "ground.txt", 4, "unexpected text after the line"},
        {"a colour that is not one", "level.txt",
         "this.layer(\"main\", \"ground\", \"ground.txt\", \"#0f0f0fz\")\nthis.start(0, 0)\n", "level.txt", 1,
         "is not a colour"},
        {"a sign of five lines", "level.txt", index + "this.sign(1, 2, \"a\", \"b\", \"c\", \"d\", \"e\")\n",
         "level.txt", 4, "six lines"},
        {"a text that does not end", "level.txt", index + "this.sign(1, 2, \"a\n", "level.txt", 4,
         "closing quote"},
        {"a stray escape", "level.txt", index + "this.sign(1, 2, \"a\\n\", \"\", \"\", \"\", \"\", \"\")\n",
         "level.txt", 4, "may follow \\"},
        {"a picture the hints do not have", "level.txt", index + "this.drawImage(\"keyQ\", 1, 2)\n", "level.txt", 4,
         "no key hint picture \"keyQ\""},
        {"a hook tip's side", "level.txt", index + "this.hookTip(1, 2, \"up\")\n", "level.txt", 4, "side"},
        {"a table outside the folder", "level.txt", index + "this.layer(\"main\", \"door\", \"../door.txt\")\n",
         "level.txt", 4, "does not lie inside the level folder"},
        {"a backdrop for no power-up", "level.txt", index + "this.backdrop(\"hookIII\", 1, 2, 3, 4, 5)\n",
         "level.txt", 4, "no power-up \"hookIII\""},
        {"a shaft without its ground", "level.txt", index + "this.shaft(1, 2)\n", "level.txt", 0,
         "a shaft needs both"},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh folder that reads, so the one file it changes is the sole
        // cause of the refusal.
        Folder f = smallFolder();
        if (c.text == "-")
            f.erase(c.file);
        else
            f[c.file] = c.text;
        try {
            readLevel(filesOf(f));
            // Without this a folder that reads would pass unnoticed, as the checks are all in the
            // catch. The failure does not end the test, so the remaining cases still run.
            ADD_FAILURE() << c.what << ": read without a word";
        } catch (const LevelError& e) {
            EXPECT_EQ(e.file, c.errFile) << c.what;
            EXPECT_EQ(e.line, c.errLine) << c.what << ": " << e.what();
            EXPECT_NE(e.reason.find(c.reason), std::string::npos) << c.what << ": " << e.what();
            const std::string where = c.errLine ? c.errFile + ":" + std::to_string(c.errLine) + ": " : c.errFile + ": ";
            // Searching backwards from position 0 can match only at the start, so the message must
            // begin with the file and, unless it is zero, the line.
            EXPECT_EQ(std::string(e.what()).rfind(where, 0), 0u) << c.what << ": " << e.what();
        }
    }
}

// On disk the error names the folder's file as a person would find it.
TEST(LevelReader, AFolderOnDiskNamesItsFileInTheError) {
    const fs::path dir = fs::path(testing::TempDir()) / "level-reader-folder";
    // Files left by an earlier run that broke off would otherwise still be there.
    fs::remove_all(dir);
    fs::create_directories(dir / "main");
    // Each stream is a temporary that closes at the end of its statement, so the text is on disk
    // before the level is read.
    std::ofstream(dir / "level.txt") << "this.start(0, 0)\nthis.layer(\"main\", \"ground\", \"main/ground.txt\")\n";
    std::ofstream(dir / "main/ground.txt") << "this.hitboxes[0] = new Hitbox(1,2,3 )\n";
    try {
        // Read once with a trailing slash and once without below; both must give a path with a
        // single separator in the message.
        levelFromFolder(dir.string() + "/");
        ADD_FAILURE() << "read without a word";
    } catch (const LevelError& e) {
        // The row is 37 characters long, so column 38 is just past its closing bracket, where the
        // count of three arguments is known.
        EXPECT_EQ(std::string(e.what()), (dir / "main/ground.txt").string() + ":1: a Hitbox takes 4 to 9 arguments at column 38");
    }
    fs::remove(dir / "main/ground.txt");
    try {
        levelFromFolder(dir.string());
        ADD_FAILURE() << "read without its table";
    } catch (const LevelError& e) {
        EXPECT_EQ(std::string(e.what()), (dir / "level.txt").string() + ":2: the table main/ground.txt is missing");
    }
    fs::remove_all(dir);
}

// The tiny level the README shows, played headless: the player walks right through its
// checkpoint, reaches the end sign and dies in the lava beyond it, to stand again at the
// checkpoint.
TEST(LevelReader, TheReadmesTinyLevelPlaysHeadless) {
    HeadlessOptions o;
    o.level = levelFromFolder(TUMBLECRAG_SOURCE_DIR "/docs/tiny-level");
    TestWorld w(o, false);
    // The loop's hash ties the run to the folder's level; differing from the committed level's
    // shows that the run did not fall back on that one.
    EXPECT_EQ(w.loop().levelHash(), levelHash(*o.level));
    EXPECT_NE(w.loop().levelHash(), levelHash(*test::committedLevel()));
    EXPECT_FALSE(w.loop().hasShaft());
    w.startPlay();
    // It stands on the floor: its reference point 50 above the floor's top at y 400.
    w.ticks(60);
    // The player's coordinates are the level's negated: a reference point at level y 350 reads as
    // -350, and walking right makes x smaller. The checks after the respawn negate x for the same
    // reason.
    EXPECT_EQ(w.player().y, -350);
    EXPECT_EQ(w.player().x, -100);
    // Zero means not yet seen. The loop goes one tick at a time to note the first tick of each
    // event, and ends at the death or after 600 ticks.
    long checkpointAt = 0, endAt = 0, diedAt = 0;
    w.down("KeyD");
    for (int t = 0; t < 600 && !diedAt; ++t) {
        w.ticks(1);
        const TickReport& r = w.loop().report();
        if (r.checkpointTaken(0) && !checkpointAt) checkpointAt = r.tick();
        if (r.endSignReached() && !endAt) endAt = r.tick();
        if (r.deathCause() && !diedAt) diedAt = r.tick();
    }
    w.up("KeyD");
    ASSERT_GT(checkpointAt, 0);
    // An event that never came is still zero and fails here, so the order check also proves that
    // each one happened.
    ASSERT_GT(endAt, checkpointAt);
    ASSERT_GT(diedAt, endAt);
    // The loop left off on the tick of the death, so the last report still holds the cause, and
    // the assertions above stop the test before an empty one is read.
    EXPECT_EQ(*w.loop().report().deathCause(), DeathCause::Lava);
    w.ticks(240);
    // Back at the checkpoint (x 600 to 700, a body half as wide again either side), on the floor.
    EXPECT_LT(-w.player().x, 750);
    EXPECT_GT(-w.player().x, 550);
    EXPECT_EQ(w.player().y, -350);
}

// The README shows the tiny level as it is: every line of its files but the comments.
TEST(LevelReader, TheReadmeShowsTheTinyLevelAsItIs) {
    // A file that cannot be opened gives an empty string, not an error. An empty level file would
    // then have no lines to look for, which the count at the end catches.
    auto slurp = [](const fs::path& p) {
        std::ifstream in(p);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::string readme = slurp(TUMBLECRAG_SOURCE_DIR "/README.md");
    int lines = 0;
    for (const char* file : {"level.txt", "ground.txt", "checkpoint.txt", "lava.txt"}) {
        const std::string text = slurp(fs::path(TUMBLECRAG_SOURCE_DIR "/docs/tiny-level") / file);
        EXPECT_NE(readme.find("    docs/tiny-level/" + std::string(file) + "\n"), std::string::npos) << file;
        std::size_t pos = 0;
        while (pos < text.size()) {
            const std::size_t nl = text.find('\n', pos);
            // When the last line has no newline, nl is npos and the length runs past the end, so
            // substr takes what is left and the next step ends the loop.
            const std::string line = text.substr(pos, nl - pos);
            pos = nl == std::string::npos ? text.size() : nl + 1;
            if (line.empty() || line.rfind("//", 0) == 0) continue;
            ++lines;
            // The newlines on both sides and the exact indent of six spaces make this a match of a
            // whole line, so a part of a longer one does not count. The order of the lines is not
            // checked.
            EXPECT_NE(readme.find("\n      " + line + "\n"), std::string::npos) << file << ": " << line;
        }
    }
    // A line added to or taken from the tiny level changes this count, even when the README is
    // changed along with it.
    EXPECT_EQ(lines, 11);
}

}  // namespace
}  // namespace tc
