// Kept progress is not lost to one key: a fresh game started over a record worth continuing
// leaves that record (and the timer's counts beside it) alone until the fresh game has
// progress of its own; Continue is offered only for a record that holds more than a fresh
// start; and a game taken up again with a hook in hand shows the pointer to aim it with.
// Played headless with a progress file in a temporary folder, as the window plays them.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>

#include "TestWorld.h"
#include "menu/Menu.h"
#include "session/PlaySession.h"

namespace tc {
namespace {

// Checkpoint 12, with both hooks, on the level's far side: hours of play.
const std::string kKept = "-9000\n-700\ntrue\ntrue\n167\n167\n167\n-9000\n-700\n50\n1000\n";
const std::string kKeptTimer = "ticks=216000\ndeaths=41\nstopped=0\nbest=180000\n";
// What a fresh game's record holds when it is closed at once.
const std::string kFreshStart = "-438\n-509\nfalse\nfalse\n167\n167\n167\n-438\n-509\n50\n1000\n";

std::string freshFolder() {
    std::string t = std::string(::testing::TempDir()) + "/kept-progress.XXXXXX";
    if (!::mkdtemp(t.data())) ADD_FAILURE() << "no temporary folder";
    return t;
}

std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

void spit(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

HeadlessOptions withProgress(const std::string& path) {
    HeadlessOptions o = tc::test::withLevel();
    o.progressPath = path;
    return o;
}

void tap(test::TestWorld& w, const std::string& code) {
    w.down(code);
    w.ticks(1);
    w.up(code);
    w.ticks(1);
}

// Left Ctrl with another key, as the save and load chords are played.
void chord(test::TestWorld& w, const std::string& code) {
    w.down("ControlLeft");
    w.down(code);
    w.ticks(2);
    w.up(code);
    w.up("ControlLeft");
    w.ticks(2);
}

void standIn(Player& p, const Hitbox& h) {
    p.x = -(h.x + h.width / 2);
    p.y = -(h.y + h.height / 2);
    p.velX = p.velY = 0;
}

// Whether the title draws its "Press C To Continue" line now.
bool continueLineDrawn(test::TestWorld& w) {
    static const std::string line = spacedTitle("Press C To Continue");
    for (const auto& op : w.layers.gameScreen.ops)
        if (op.kind == DrawOp::FillText && op.text == line) return true;
    return false;
}

// --- A fresh game over kept progress --------------------------------------------------------

TEST(KeptProgress, AFreshGameLeavesTheKeptRecordAloneUntilItHasProgressOfItsOwn) {
    const struct Case {
        const char* name;
        std::function<void(test::TestWorld&)> play;  // after W, before the close
        bool replaces;
    } cases[] = {
        {"closed at once", [](test::TestWorld&) {}, false},
        {"played a while, dying once, without a checkpoint",
         [](test::TestWorld& w) {
             w.down("KeyD");
             w.ticks(200);
             w.up("KeyD");
             tap(w, "KeyR");
             w.ticks(60);
         },
         false},
        // The save chord's record goes to the clipboard; the kept one stays.
        {"saved with the chord before a checkpoint",
         [](test::TestWorld& w) {
             w.player().x -= 300;
             chord(w, "KeyC");
             w.ticks(130);
         },
         false},
        {"at its first checkpoint",
         [](test::TestWorld& w) {
             standIn(w.player(), w.game().map.checkpoint->hitboxes.at(0));
             w.ticks(PlaySession::kRespawnWriteGap + 1);
         },
         true},
        // The testing zone's hook stands away from every checkpoint.
        {"granted a hook",
         [](test::TestWorld& w) {
             const Hitbox hook = w.game().map.enabler->hitboxes.at(2);
             w.player().x = -(hook.x + hook.width / 2);
             w.player().y = -(3075 - 50);
             w.player().velX = w.player().velY = 0;
             for (int i = 0; i < 200 && !w.player().hookHeld; ++i) w.ticks(1);
             ASSERT_TRUE(w.player().hookHeld);
         },
         true},
        {"loaded a record from the clipboard",
         [](test::TestWorld& w) {
             w.host().clipboard = "-5190\n-512\ntrue\nfalse\n167\n167\n167\n-5190\n-512\n50\n1000\n";
             chord(w, "KeyV");
             w.ticks(PlaySession::kRespawnWriteGap + 1);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = freshFolder() + "/progress.txt";
        spit(path, kKept);
        spit(path + ".timer", kKeptTimer);
        test::TestWorld w(withProgress(path));
        ASSERT_TRUE(w.run.session().continueOffered());
        w.startPlay();
        c.play(w);
        if (!c.replaces) {
            EXPECT_EQ(w.run.session().writes(), 0);
        }
        w.run.close();
        if (c.replaces) {
            EXPECT_GE(w.run.session().writes(), 1);
            EXPECT_NE(slurp(path), kKept);
            EXPECT_NE(slurp(path + ".timer"), kKeptTimer);
        } else {
            EXPECT_EQ(w.run.session().writes(), 0);
            EXPECT_EQ(slurp(path), kKept);
            EXPECT_EQ(slurp(path + ".timer"), kKeptTimer);
        }
    }
}

// Once the fresh game has replaced the record it keeps it as any game does: every later
// cause writes, and so does the close.
TEST(KeptProgress, AfterItsFirstCheckpointAFreshGameKeepsItsProgressAsAnyGameDoes) {
    const std::string path = freshFolder() + "/progress.txt";
    spit(path, kKept);
    test::TestWorld w(withProgress(path));
    w.startPlay();
    standIn(w.player(), w.game().map.checkpoint->hitboxes.at(0));
    w.ticks(PlaySession::kRespawnWriteGap + 1);
    ASSERT_EQ(w.run.session().writes(), 1);
    const double rx = std::floor(w.player().respawnX);
    EXPECT_EQ(readRecord(slurp(path)).record->rx, rx);
    // The save chord now writes what the clipboard got; the close after it keeps it.
    w.player().x -= 500;
    chord(w, "KeyC");
    EXPECT_EQ(w.run.session().writes(), 2);
    EXPECT_EQ(slurp(path), w.host().clipboard);
    w.ticks(130);
    w.run.close();
    EXPECT_EQ(slurp(path), w.host().clipboard);
}

// With nothing worth continuing kept, a fresh game writes as it always did: its close keeps
// the start (which the next start then does not offer to continue).
TEST(KeptProgress, WithNothingKeptAFreshGameWritesAtTheCloseAsBefore) {
    for (const bool startOnFile : {false, true}) {
        SCOPED_TRACE(startOnFile ? "a fresh start kept" : "no record");
        const std::string path = freshFolder() + "/progress.txt";
        if (startOnFile) spit(path, kFreshStart);
        test::TestWorld w(withProgress(path));
        w.startPlay();
        w.player().x -= 300;  // not on any checkpoint
        w.ticks(10);
        w.run.close();
        EXPECT_EQ(w.run.session().writes(), 1);
        EXPECT_EQ(slurp(path), kFreshStart);
        EXPECT_TRUE(exists(path + ".timer"));
    }
}

// The chained route's first stretch ends in a save chord short of any checkpoint: played over
// kept progress it leaves that progress alone; the second stretch loads the save and writes.
TEST(KeptProgress, TheRoutesFirstStretchLeavesKeptProgressAndTheSecondReplacesIt) {
    const std::string path = freshFolder() + "/progress.txt";
    spit(path, kKept);
    HeadlessOptions first = withProgress(path);
    first.replayPath = TUMBLECRAG_SOURCE_DIR "/replays/route-1.replay";
    std::string saved;
    {
        test::TestWorld w(first, false);
        w.ticks(560);
        w.run.close();
        saved = w.host().clipboard;
    }
    ASSERT_TRUE(readRecord(saved).record);
    EXPECT_EQ(slurp(path), kKept);

    HeadlessOptions second = withProgress(path);
    second.replayPath = TUMBLECRAG_SOURCE_DIR "/replays/route-2.replay";
    second.clipboard = saved;
    test::TestWorld w(second, false);
    w.ticks(80);
    EXPECT_NE(slurp(path), kKept);
}

// --- What Continue offers -------------------------------------------------------------------

TEST(KeptProgress, ContinueIsOfferedOnlyForARecordThatHoldsMoreThanAFreshStart) {
    const struct Case {
        const char* name;
        std::string record;
        bool offered;
    } cases[] = {
        {"a fresh start", kFreshStart, false},
        {"a fresh start written otherwise",
         "-438.0\r\n-509\r\nfalse\r\nfalse\r\n167\r\n1.67e2\r\n167\r\n-438\r\n-509\r\n50\r\n1000\r\n",
         false},
        {"moved on", "-5190\n-509\nfalse\nfalse\n167\n167\n167\n-438\n-509\n50\n1000\n", true},
        {"a checkpoint", "-438\n-509\nfalse\nfalse\n167\n167\n167\n-5442\n-613\n50\n1000\n", true},
        {"a hook", "-438\n-509\ntrue\nfalse\n167\n167\n167\n-438\n-509\n50\n1000\n", true},
        {"the second hook", "-438\n-509\nfalse\ntrue\n167\n167\n167\n-438\n-509\n50\n1000\n", true},
        {"another backdrop", "-438\n-509\nfalse\nfalse\n60\n60\n80\n-438\n-509\n300\n1500\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = freshFolder() + "/progress.txt";
        spit(path, c.record);
        test::TestWorld w(withProgress(path));
        w.ticks(2);
        EXPECT_EQ(w.run.session().continueOffered(), c.offered);
        EXPECT_EQ(continueLineDrawn(w), c.offered);
        tap(w, "KeyC");
        w.ticks(40);
        EXPECT_EQ(w.game().menu.checkDos, c.offered);  // C does nothing with nothing to continue
    }
}

// The issue as a player meets it: W, close at once; the next start has nothing to continue.
TEST(KeptProgress, AGameBegunAndClosedAtOnceLeavesNothingToContinue) {
    const std::string path = freshFolder() + "/progress.txt";
    {
        test::TestWorld w(withProgress(path));
        w.startPlay();
        w.run.close();
    }
    ASSERT_TRUE(exists(path));
    test::TestWorld w(withProgress(path));
    w.ticks(2);
    EXPECT_FALSE(w.run.session().continueOffered());
    EXPECT_FALSE(continueLineDrawn(w));
}

// --- The pointer after Continue -------------------------------------------------------------

TEST(KeptProgress, ContinueWithAHookShowsThePointerAndAClipboardLoadDoesNot) {
    const struct Case {
        const char* name;
        std::string record;
        bool shown;
    } cases[] = {
        {"the first hook", "-9000\n-700\ntrue\nfalse\n167\n167\n167\n-9000\n-700\n50\n1000\n", true},
        {"the second hook", "-9000\n-700\nfalse\ntrue\n167\n167\n167\n-9000\n-700\n50\n1000\n", true},
        {"both hooks", kKept, true},
        {"no hook", "-5190\n-512\nfalse\nfalse\n167\n167\n167\n-5190\n-512\n50\n1000\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = freshFolder() + "/progress.txt";
        spit(path, c.record);
        test::TestWorld w(withProgress(path));
        w.ticks(2);
        EXPECT_FALSE(w.loop().view().pointerShown());
        tap(w, "KeyC");
        while (!w.game().menu.check) w.ticks(1);
        w.ticks(1);
        EXPECT_EQ(w.player().hookHeld || w.player().hookHeldII, c.shown);
        EXPECT_EQ(w.loop().view().pointerShown(), c.shown);
        EXPECT_EQ(w.host().arrowPointer, c.shown);
    }
    // A record with hooks loaded from the clipboard gives the hooks but leaves the pointer as
    // it was.
    test::TestWorld w;
    w.startPlay();
    w.host().clipboard = kKept;
    chord(w, "KeyV");
    EXPECT_TRUE(w.player().hookHeld);
    EXPECT_FALSE(w.loop().view().pointerShown());
}

}  // namespace
}  // namespace tc
