// The player's session around the game: progress written at each cause and read back by
// Continue, refused records kept aside, atomic writes that survive an interruption, the
// options file, the run timer and the pause panel's input.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <dirent.h>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include "Contrast.h"
#include "TestWorld.h"
#include "session/panel/BoardGhostPage.h"
#include "session/panel/FinishPanel.h"
#include "session/panel/PauseMenu.h"
#include "session/PlaySession.h"
#include "files/FileRead.h"
#include "files/FileWrite.h"
#include "session/Settings.h"
#include "render/PageLayers.h"

namespace tc {
namespace {

std::string freshFolder() {
    std::string t = std::string(::testing::TempDir()) + "/session.XXXXXX";
    if (!::mkdtemp(t.data())) ADD_FAILURE() << "no temporary folder";
    return t;
}

std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

void spit(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

bool exists(const std::string& path) {
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0;
}

std::vector<std::string> folderNames(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (dirent* e = ::readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
        ::closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

HeadlessOptions withProgress(const std::string& path) {
    HeadlessOptions o = tc::test::withLevel();
    o.progressPath = path;
    return o;
}

// Puts the player's reference point in the middle of a box of a layer.
void standIn(Player& p, const Hitbox& h) {
    p.x = -(h.x + h.width / 2);
    p.y = -(h.y + h.height / 2);
}

// A key is seen by the game's step in the tick after the one that took it in.
void pressC(test::TestWorld& w) {
    w.down("KeyC");
    w.ticks(1);
    w.up("KeyC");
    w.ticks(1);
}

// --- Progress --------------------------------------------------------------------------

TEST(Progress, WrittenAtEachCauseAndAtTheCloseThenContinuedFrom) {
    const std::string path = freshFolder() + "/deep/progress.txt";
    {
        test::TestWorld w(withProgress(path));
        EXPECT_FALSE(w.run.session().continueOffered());
        w.startPlay();
        w.ticks(40);
        // Play alone changes nothing worth keeping.
        EXPECT_EQ(w.run.session().writes(), 0);
        EXPECT_FALSE(exists(path));

        // A checkpoint takes the respawn point: written (gathered with the ticks after it).
        standIn(w.player(), w.game().map.checkpoint->hitboxes.at(3));
        w.player().velX = w.player().velY = 0;
        w.ticks(1);
        w.player().x = -438;
        w.player().y = -509;
        w.ticks(PlaySession::kRespawnWriteGap + 1);
        ASSERT_EQ(w.run.session().writes(), 1);
        auto onFile = readRecord(slurp(path)).record;
        ASSERT_TRUE(onFile);
        EXPECT_EQ(onFile->rx, std::floor(w.player().respawnX));
        EXPECT_EQ(onFile->ry, std::floor(w.player().respawnY));
        // Taken up again, the game starts at that checkpoint.
        EXPECT_EQ(onFile->x, onFile->rx);
        EXPECT_EQ(onFile->y, onFile->ry);

        // A power-up: written at once, in the tick of the grant. The testing zone's hook
        // stands away from every checkpoint.
        const Hitbox hook = w.game().map.enabler->hitboxes.at(2);
        w.player().x = -(hook.x + hook.width / 2);
        w.player().y = -(3075 - 50);
        w.player().velX = w.player().velY = 0;
        for (int i = 0; i < 200 && !w.player().hookHeld; ++i) {
            EXPECT_EQ(w.run.session().writes(), 1);
            w.ticks(1);
        }
        EXPECT_EQ(w.run.session().writes(), 2);
        EXPECT_TRUE(readRecord(slurp(path)).record->hook);

        // The save chord: written at once, the same text as the clipboard's.
        w.down("ControlLeft");
        w.down("KeyC");
        w.ticks(1);
        w.up("KeyC");
        w.up("ControlLeft");
        EXPECT_EQ(w.run.session().writes(), 2);
        w.ticks(1);
        EXPECT_EQ(w.run.session().writes(), 3);
        w.ticks(130);
        EXPECT_EQ(slurp(path), w.host().clipboard);

        // Closing right after a save keeps the save as it was.
        w.player().x -= 37;
        w.run.close();
        EXPECT_EQ(w.run.session().writes(), 4);
        EXPECT_EQ(slurp(path), w.host().clipboard);
    }
    const SaveRecord kept = *readRecord(slurp(path)).record;

    test::TestWorld again(withProgress(path));
    EXPECT_TRUE(again.run.session().continueOffered());
    pressC(again);
    EXPECT_TRUE(again.game().menu.checkDos);  // the same fade as W's
    while (!again.game().menu.check) again.ticks(1);
    again.ticks(1);
    const Player& p = again.player();
    EXPECT_EQ(p.respawnX, kept.rx);
    EXPECT_EQ(p.respawnY, kept.ry);
    EXPECT_TRUE(p.hookHeld);
    EXPECT_NEAR(p.x, kept.x, 60);  // one tick of falling after the load at most
    EXPECT_NEAR(p.y, kept.y, 60);
}

TEST(Progress, TheCloseKeepsTheLastCheckpointWithItsHooks) {
    const std::string path = freshFolder() + "/progress.txt";
    test::TestWorld w(withProgress(path));
    w.startPlay();
    standIn(w.player(), w.game().map.checkpoint->hitboxes.at(5));
    w.ticks(1);
    const double rx = std::floor(w.player().respawnX), ry = std::floor(w.player().respawnY);
    w.player().hookHeldII = true;
    w.player().x = rx - 900;  // wherever the player has gone since
    w.player().y = ry + 300;
    w.ticks(1);
    w.run.close();
    const auto r = readRecord(slurp(path)).record;
    ASSERT_TRUE(r);
    EXPECT_EQ(r->x, rx);
    EXPECT_EQ(r->y, ry);
    EXPECT_EQ(r->rx, rx);
    EXPECT_TRUE(r->hookII);
}

TEST(Progress, WStartsAFreshGameAndTheTitleQuitLeavesTheRecordAlone) {
    const std::string path = freshFolder() + "/progress.txt";
    const std::string record = "-9000\n-700\ntrue\ntrue\n1\n2\n3\n-9000\n-700\n50\n1000\n";
    spit(path, record);
    {
        test::TestWorld w(withProgress(path));
        w.ticks(20);
        w.run.close();  // quit in the title: nothing played, nothing written
    }
    EXPECT_EQ(slurp(path), record);
    test::TestWorld w(withProgress(path));
    w.startPlay();
    EXPECT_EQ(w.player().respawnX, -438);
    EXPECT_FALSE(w.player().hookHeld);
}

TEST(Progress, TheTitleShowsTheContinueLineInTheMenusStyle) {
    const std::string path = freshFolder() + "/progress.txt";
    spit(path, "-9000\n-700\ntrue\ntrue\n1\n2\n3\n-9000\n-700\n50\n1000\n");
    test::TestWorld w(withProgress(path));
    w.ticks(2);
    const std::string line = spacedTitle("Press C To Continue"), start = spacedTitle("Press W To Start");
    const DrawOp *cont = nullptr, *w1 = nullptr;
    for (const auto& op : w.layers.gameScreen.ops) {
        if (op.kind != DrawOp::FillText) continue;
        if (op.text == line) cont = &op;
        if (op.text == start) w1 = &op;
    }
    ASSERT_TRUE(cont);
    ASSERT_TRUE(w1);
    EXPECT_EQ(cont->x, w1->x);
    EXPECT_GT(cont->y, w1->y);
    EXPECT_EQ(std::get<Color>(cont->paint), std::get<Color>(w1->paint));
    EXPECT_EQ(cont->scale, w1->scale);
}

TEST(Progress, ARefusedRecordIsKeptAsideNeverOverwrittenAndPlayStartsFresh) {
    const std::string folder = freshFolder();
    const std::string path = folder + "/progress.txt";
    const std::string cases[] = {
        "-5190\n-512\nfalse\n",                                           // cut short
        "-5190\n-512\nfalse\nfalse\n167\nnan\n167\n-438\n-509\n50\n1000\n",  // not a number
        std::string("\0\x01\xff binary", 10),
        std::string(70 * 1024, '7'),                                       // far too large
    };
    std::vector<std::string> kept;
    for (const std::string& text : cases) {
        spit(path, text);
        test::TestWorld w(withProgress(path));
        EXPECT_FALSE(w.run.session().continueOffered());
        EXPECT_FALSE(exists(path));
        pressC(w);
        w.ticks(40);
        EXPECT_FALSE(w.game().menu.checkDos);  // C does nothing without a record
        kept.push_back(text);
    }
    // Each bad file is still there, byte for byte, under its own name.
    EXPECT_EQ(slurp(path + ".bad"), kept[0]);
    EXPECT_EQ(slurp(path + ".bad.1"), kept[1]);
    EXPECT_EQ(slurp(path + ".bad.2"), kept[2]);
    EXPECT_EQ(slurp(path + ".bad.3"), kept[3]);
}

TEST(PlayerFiles, AnInterruptedWriteLeavesThePreviousRecordWhole) {
    const std::string folder = freshFolder();
    const std::string path = folder + "/progress.txt";
    const std::string old = "-5190\n-512\nfalse\nfalse\n167\n167\n167\n-438\n-509\n50\n1000\n";
    const FileWrite first = writeWholeFile(path, old);
    ASSERT_TRUE(first.ok) << first.problem;

    // A writer killed in the middle of a large write.
    const pid_t pid = ::fork();
    if (pid == 0) {
        writeWholeFile(path, std::string(64u << 20, 'x'));
        ::_exit(0);
    }
    for (int i = 0; i < 2000 && folderNames(folder).size() < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the write finished before it could be interrupted";
    EXPECT_EQ(slurp(path), old);
    test::TestWorld w(withProgress(path));
    EXPECT_TRUE(w.run.session().continueOffered());
    // The killed writer's temporary file is gone with the next start.
    EXPECT_EQ(folderNames(folder), std::vector<std::string>{"progress.txt"});

    // A write that cannot happen (the folder is a file) fails and says so.
    const FileWrite through = writeWholeFile(path + "/x", "y");
    EXPECT_FALSE(through.ok);
    EXPECT_FALSE(through.problem.empty());
    EXPECT_EQ(slurp(path), old);
}

// --- Settings --------------------------------------------------------------------------

TEST(SettingsText, RoundTripsEveryValue) {
    Settings s;
    s.musicVolume = 30;
    s.effectsVolume = 0;
    s.fullscreen = true;
    s.showFrameCounter = false;
    s.pauseOnFocusLoss = false;
    s.showTimer = true;
    int logged = 0;
    const SettingsReading r = readSettings(settingsText(s), [&](std::string_view) { ++logged; });
    EXPECT_EQ(r.settings, s);
    EXPECT_EQ(r.badLines, 0);
    EXPECT_EQ(logged, 0);
    EXPECT_EQ(readSettings(settingsText(Settings{}), {}).settings, Settings{});
}

TEST(SettingsText, GarbageLinesAreIgnoredOneLogLineEachAndTheRestStillRead) {
    struct Case {
        std::string line;
        bool bad;
    };
    const Case cases[] = {
        {"music_volume=40", false},       {"  effects_volume =  60 \r", false}, {"# a comment", false},
        {"", false},                      {"show_timer=on", false},            {"fullscreen", true},
        {"volume=3", true},               {"music_volume=101", true},          {"music_volume=-1", true},
        {"music_volume=5x", true},        {"music_volume=", true},             {"show_timer=maybe", true},
        {std::string("\0\xfe\xff=\x01", 5), true},
    };
    std::string text;
    int expectedBad = 0;
    for (const Case& c : cases) {
        text += c.line + "\n";
        expectedBad += c.bad;
    }
    std::vector<std::string> log;
    const SettingsReading r = readSettings(text, [&](std::string_view l) { log.emplace_back(l); });
    EXPECT_EQ(r.badLines, expectedBad);
    // Five are logged one by one, then one line says there were more.
    EXPECT_EQ(log.size(), 6u);
    EXPECT_EQ(r.settings.musicVolume, 40);
    EXPECT_EQ(r.settings.effectsVolume, 60);
    EXPECT_TRUE(r.settings.showTimer);
    EXPECT_FALSE(r.settings.fullscreen);
}

TEST(SettingsText, TheBoardAddressIsKeptOnlyWhenSetAndOnlyAsAnAddress) {
    struct Case {
        std::string line;
        bool bad;
        std::string kept;  // the address read, for a good line
    };
    const Case cases[] = {
        {"board=http://127.0.0.1:8080", false, "http://127.0.0.1:8080"},
        {"  board =  https://runs.example/  \r", false, "https://runs.example/"},
        {"board=", false, ""},
        {"board=ftp://runs.example", true, ""},
        {"board=runs.example", true, ""},
        {"board=http://runs.example/a b", true, ""},
        {std::string("board=http://x\x01y"), true, ""},
        {"board=http://" + std::string(3000, 'a'), true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.substr(0, 60));
        const SettingsReading r = readSettings("music_volume=40\n" + c.line + "\n", {});
        EXPECT_EQ(r.badLines, c.bad ? 1 : 0);
        EXPECT_EQ(r.settings.boardAddress, c.kept);
        EXPECT_EQ(r.settings.musicVolume, 40);  // the rest still read
    }
    // The defaults write no board line; a set address comes back as it went.
    EXPECT_EQ(settingsText(Settings{}).find("board"), std::string::npos);
    Settings s;
    s.boardAddress = "http://127.0.0.1:9/";
    s.ghost = true;
    EXPECT_EQ(readSettings(settingsText(s), {}).settings, s);
}

TEST(SettingsFile, MissingMeansDefaultsAWriteIsAtomicAndAGarbledFileIsKeptAside) {
    const std::string folder = freshFolder();
    const std::string path = folder + "/cfg/settings.ini";
    {
        SettingsFile f(path, {});
        EXPECT_EQ(f.settings(), Settings{});
        EXPECT_FALSE(exists(path));
        Settings s = f.settings();
        f.change(s);  // no change, no file
        EXPECT_FALSE(exists(path));
        s.effectsVolume = 20;
        f.change(s);
        EXPECT_EQ(readSettings(slurp(path), {}).settings, s);
        EXPECT_EQ(folderNames(folder + "/cfg"), std::vector<std::string>{"settings.ini"});
    }
    // Anything at all in the file: it still starts, and keeps what it could read.
    const std::string garbled = "effects_volume=20\n\x7f\x45LF\x02\x01\x01\n" + std::string(3000, '\0');
    spit(path, garbled);
    SettingsFile f(path, {});
    EXPECT_EQ(f.settings().effectsVolume, 20);
    Settings s = f.settings();
    s.showTimer = true;
    f.change(s);
    EXPECT_EQ(slurp(path + ".bad"), garbled);
    EXPECT_TRUE(readSettings(slurp(path), {}).settings.showTimer);
    // The bindings come with the options, from the same reading of the file.
    spit(path, "show_timer=on\nkeys.left = KeyJ\n");
    EXPECT_EQ(SettingsFile(path, {}).settings().controls.rows[*actionIndex("left")].keys,
              std::vector<std::string>{"KeyJ"});
    // A huge file is refused whole: defaults, the bindings' among them.
    spit(path, "keys.left = KeyJ\n" + std::string(1 << 20, 'a'));
    EXPECT_EQ(SettingsFile(path, {}).settings(), Settings{});
}

// A pipe or a folder where a player file should be is refused at once: the game neither
// waits for a writer nor takes it for a missing file.
TEST(PlayerFiles, APipeOrAFolderIsRefusedWithoutWaiting) {
    const std::string folder = freshFolder();
    const std::string pipe = folder + "/settings.ini", dir = folder + "/progress.txt";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
    for (const std::string& path : {pipe, dir}) {
        const auto start = std::chrono::steady_clock::now();
        std::string text;
        const FileRead r = readRegularFile(path, 64 * 1024, text);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << path;
        EXPECT_FALSE(r.ok()) << path;
        EXPECT_NE(r.outcome, FileRead::Missing) << path;
        EXPECT_FALSE(r.problem.empty()) << path;
    }
    EXPECT_EQ(SettingsFile(pipe, {}).settings(), Settings{});
}

TEST(PlayerFiles, TheXdgFoldersAndTheirFallbacks) {
    const char* keepConfig = std::getenv("XDG_CONFIG_HOME");
    const char* keepData = std::getenv("XDG_DATA_HOME");
    const char* keepHome = std::getenv("HOME");
    const std::string c = keepConfig ? keepConfig : "", d = keepData ? keepData : "", h = keepHome ? keepHome : "";
    ::setenv("HOME", "/home/pat", 1);
    ::setenv("XDG_CONFIG_HOME", "/cfg", 1);
    ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
    EXPECT_EQ(defaultSettingsPath(), "/cfg/tumblecrag/settings.ini");
    EXPECT_EQ(defaultProgressPath(), "/home/pat/.local/share/tumblecrag/progress.txt");
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(defaultSettingsPath(), "/home/pat/.config/tumblecrag/settings.ini");
    ::unsetenv("HOME");
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(defaultProgressPath(), "");
    auto restore = [](const char* name, const char* was, const std::string& v) {
        if (was) ::setenv(name, v.c_str(), 1); else ::unsetenv(name);
    };
    restore("XDG_CONFIG_HOME", keepConfig, c);
    restore("XDG_DATA_HOME", keepData, d);
    restore("HOME", keepHome, h);
}

// --- The run timer ---------------------------------------------------------------------

TEST(RunTimer, CountsPlayTicksAndDeathsAndStopsAtTheEndSign) {
    test::TestWorld w;
    w.ticks(30);
    EXPECT_EQ(w.run.session().timer().ticks, 0);  // the title does not count
    w.startPlay();
    EXPECT_EQ(w.run.session().timer().ticks, 2);
    w.ticks(58);
    EXPECT_EQ(w.run.session().timer().ticks, 60);
    EXPECT_EQ(runTimeText(w.run.session().timer().ticks), "0:01.00");

    w.down("KeyR");
    w.ticks(1);
    w.up("KeyR");
    w.ticks(5);
    // R again while still dead is the same death.
    w.down("KeyR");
    w.ticks(1);
    w.up("KeyR");
    w.ticks(60);
    EXPECT_EQ(w.run.session().timer().deaths, 1);
    w.down("KeyR");
    w.ticks(1);
    w.up("KeyR");
    w.ticks(60);
    EXPECT_EQ(w.run.session().timer().deaths, 2);

    const Sign& end = w.game().map.sign->signs.at(0);
    w.player().x = -(end.x + end.width / 2);
    w.player().y = -(end.y + end.height / 2);
    w.player().velX = w.player().velY = 0;
    w.game().debug.noClip = true;  // stand still in the box
    w.ticks(1);
    ASSERT_TRUE(w.run.session().timer().stopped);
    const long final = w.run.session().timer().ticks;
    w.ticks(100);
    EXPECT_EQ(w.run.session().timer().ticks, final);
}

// Back from a death and killed again in the very first step after the respawn: two deaths,
// two hurt sounds, two respawns, and the timer counts both.
TEST(RunTimer, ADeathInTheFirstStepAfterARespawnIsADeathOfItsOwn) {
    test::TestWorld w;
    w.startPlay();
    w.down("KeyR");
    w.ticks(1);
    w.up("KeyR");
    w.ticks(1);  // dead from this tick's step on
    ASSERT_TRUE(w.player().death);
    // The respawn comes 500 ms later, between two ticks; R taken in by the tick before that is
    // seen by the step right after the respawn.
    const double respawnAt = w.run.now() + 500;
    while (w.run.now() + 2 * FrameLoop::msPerFrame < respawnAt) w.ticks(1);
    w.down("KeyR");
    w.ticks(1);
    w.up("KeyR");
    EXPECT_TRUE(w.player().death);
    w.ticks(1);
    EXPECT_EQ(w.loop().report().respawns(), 1);
    EXPECT_EQ(w.loop().report().deaths(), 1);
    EXPECT_TRUE(w.player().death);
    EXPECT_EQ(w.run.session().timer().deaths, 2);
}

TEST(RunTimer, TimeText) {
    const std::pair<long, const char*> cases[] = {
        {0, "0:00.00"}, {1, "0:00.01"}, {59, "0:00.98"}, {3600, "1:00.00"}, {3600 * 61 + 30, "61:00.50"}, {-5, "0:00.00"}};
    for (const auto& [ticks, text] : cases) EXPECT_EQ(runTimeText(ticks), text) << ticks;
}

// The body put down in the end sign's box: no developer switch is used, which would mark the run.
void walkToTheEnd(test::TestWorld& w) {
    const Sign& end = w.game().map.sign->signs.at(0);
    w.player().x = -(end.x + end.width / 2);
    w.player().y = -(end.y + end.height / 2);
    w.ticks(1);
}

TEST(RunTimer, TheBestTimeIsKeptBesideTheRecordAndAContinueAfterItCountsAnew) {
    const std::string path = freshFolder() + "/progress.txt";
    {
        test::TestWorld w(withProgress(path));
        w.startPlay();
        w.ticks(99);
        // A checkpoint on the way, so that the record holds more than a fresh start.
        standIn(w.player(), w.game().map.checkpoint->hitboxes.at(3));
        w.ticks(1);
        walkToTheEnd(w);
        ASSERT_TRUE(w.run.session().timer().stopped);
        EXPECT_EQ(w.run.session().bestTicks(), w.run.session().timer().ticks);
    }
    const TimerFile t = readTimerFile(slurp(path + ".timer")).timer.value_or(TimerFile{});
    ASSERT_TRUE(t.best);
    EXPECT_EQ(*t.best, 103);
    EXPECT_TRUE(t.stopped);

    test::TestWorld w(withProgress(path));
    ASSERT_TRUE(w.run.session().continueOffered());
    pressC(w);
    while (!w.game().menu.check) w.ticks(1);
    w.ticks(1);
    // The finished run is closed for good: play from its record is a new, marked run.
    EXPECT_LT(w.run.session().timer().ticks, 5);
    EXPECT_FALSE(w.run.session().timer().stopped);
    EXPECT_EQ(w.run.session().timer().marks, unsigned(RunMark::Continued));
    EXPECT_EQ(w.run.session().bestTicks(), 103);
    // A fresh game keeps the best time and counts from zero.
    test::TestWorld fresh(withProgress(path));
    fresh.startPlay();
    EXPECT_EQ(fresh.run.session().timer().ticks, 2);
    EXPECT_EQ(fresh.run.session().bestTicks(), 103);
}

// Brings the player's reference point to the end sign (no-clip, so nothing on the way counts).

// Only a run started fresh with W and played in one sitting sets the best time: a record
// loaded with Ctrl + V, or a Continue after a quit, marks the run in the timer file and leaves
// the best alone, and a clean run after them still sets it.
TEST(RunTimer, AMarkedRunNeverSetsTheBestTime) {
    struct Case {
        const char* name;
        unsigned mark;
        std::function<void(const std::string& path)> playMarked;  // a whole run to the end sign
    };
    const Case cases[] = {
        {"a record loaded", unsigned(RunMark::RecordLoaded),
         [](const std::string& path) {
             test::TestWorld w(withProgress(path));
             w.startPlay();
             w.ticks(10);
             w.host().clipboard = recordText(w.loop().view().record());
             w.down("ControlLeft");
             w.down("KeyV");
             w.ticks(3);
             w.up("KeyV");
             w.up("ControlLeft");
             w.ticks(3);
             walkToTheEnd(w);
             ASSERT_TRUE(w.run.session().timer().stopped);
             w.run.close();
         }},
        {"continued after a quit", unsigned(RunMark::Continued),
         [](const std::string& path) {
             {
                 test::TestWorld before(withProgress(path));
                 before.startPlay();
                 before.ticks(10);
                 // A record worth continuing: the first checkpoint taken.
                 standIn(before.player(), before.game().map.checkpoint->hitboxes.all().at(0));
                 before.ticks(40);
                 before.run.close();
             }
             test::TestWorld again(withProgress(path));
             ASSERT_TRUE(again.run.session().continueOffered());
             pressC(again);
             while (!again.run.session().playing()) again.ticks(1);
             walkToTheEnd(again);
             ASSERT_TRUE(again.run.session().timer().stopped);
             again.run.close();
         }},
    };
    for (const Case& c : cases) {
        const std::string path = freshFolder() + "/progress.txt";
        c.playMarked(path);
        const TimerFile marked = readTimerFile(slurp(path + ".timer")).timer.value_or(TimerFile{});
        EXPECT_TRUE(marked.stopped) << c.name;
        EXPECT_EQ(marked.marks & c.mark, c.mark) << c.name;
        EXPECT_FALSE(marked.best) << c.name << ": a marked run set the best time";
        // A clean run after it does.
        {
            test::TestWorld w(withProgress(path));
            w.startPlay();
            walkToTheEnd(w);
            EXPECT_EQ(w.run.session().timer().marks, 0u) << c.name;
            w.run.close();
        }
        const TimerFile clean = readTimerFile(slurp(path + ".timer")).timer.value_or(TimerFile{});
        EXPECT_TRUE(clean.best) << c.name;
        EXPECT_EQ(clean.marks, 0u) << c.name;
    }
}

// One run, one file: a Continue of a run cut short takes that run up (its counts, its file); a
// Continue after the run reached the end sign plays on from the record as a new run, from
// zero, marked, and never reopens the finished one.
TEST(RunTimer, AContinueAfterAFinishIsANewRun) {
    struct Case {
        const char* name;
        bool finish;
    };
    for (const Case c : {Case{"cut short", false}, Case{"finished", true}}) {
        const std::string path = freshFolder() + "/progress.txt";
        long ticksBefore = 0;
        {
            test::TestWorld before(withProgress(path));
            before.startPlay();
            before.ticks(10);
            standIn(before.player(), before.game().map.checkpoint->hitboxes.all().at(0));
            before.ticks(40);
            if (c.finish) walkToTheEnd(before);
            ASSERT_EQ(before.run.session().timer().stopped, c.finish) << c.name;
            ticksBefore = before.run.session().timer().ticks;
            before.run.close();
        }
        test::TestWorld again(withProgress(path));
        ASSERT_TRUE(again.run.session().continueOffered()) << c.name;
        pressC(again);
        while (!again.run.session().playing()) again.ticks(1);
        const RunTimer& t = again.run.session().timer();
        EXPECT_EQ(again.run.session().tookUpRun(), !c.finish) << c.name;
        EXPECT_FALSE(t.stopped) << c.name;
        EXPECT_EQ(t.marks, unsigned(RunMark::Continued)) << c.name;
        if (c.finish) {
            EXPECT_LT(t.ticks, 5) << c.name << ": the finished run's time was taken up";
            EXPECT_TRUE(t.splits.empty()) << c.name;
        } else {
            EXPECT_GE(t.ticks, ticksBefore) << c.name;
        }
    }
}

TEST(RunTimer, MarksReadBackAndABadMarkIsRefused) {
    TimerFile t;
    t.ticks = 5;
    t.marks = unsigned(RunMark::RecordLoaded) | unsigned(RunMark::Continued);
    const TimerReading back = readTimerFile(timerFileText(t));
    ASSERT_TRUE(back.timer);
    EXPECT_EQ(*back.timer, t);
    EXPECT_EQ(runMarksText(t.marks), "record loaded, continued after a quit");
    EXPECT_EQ(runMarksText(0), "none");
    EXPECT_EQ(runMarksText(unsigned(RunMark::DeveloperSwitch) | unsigned(RunMark::Assist)), "assist, developer switch");
    t.marks = kAllRunMarks;
    EXPECT_EQ(readTimerFile(timerFileText(t)).timer, t);
    // The first bit past the known marks, and what is no number of bits at all.
    const std::string pastTheLast = "marks=" + std::to_string(kAllRunMarks + 1) + "\n";
    for (const std::string& bad : {pastTheLast, std::string("marks=-1\n"), std::string("marks=x\n")})
        EXPECT_FALSE(readTimerFile("ticks=1\n" + bad).timer) << bad;
}

// A split is the run's time when a checkpoint is first taken; taking it again adds none.
TEST(RunTimer, ACheckpointSplitsTheRunOnceWhenFirstTaken) {
    test::TestWorld w;
    w.startPlay();
    w.ticks(20);
    const Hitbox first = w.game().map.checkpoint->hitboxes.all().at(0);
    standIn(w.player(), first);
    w.ticks(1);
    const RunTimer& t = w.run.session().timer();
    ASSERT_EQ(t.splits.size(), 1u);
    EXPECT_EQ(t.splits[0], (Split{0, t.ticks}));
    // Out of it and back in: taken again, no second split.
    w.player().x += 400;
    w.ticks(2);
    standIn(w.player(), first);
    w.ticks(1);
    EXPECT_TRUE(w.loop().report().checkpointTaken(0));
    EXPECT_EQ(t.splits.size(), 1u);
}

// Continue takes up the run's splits: a checkpoint split before the quit does not split again.
TEST(RunTimer, ContinueTakesUpTheSplits) {
    const std::string path = freshFolder() + "/progress.txt";
    std::vector<Split> before;
    {
        test::TestWorld w(withProgress(path));
        w.startPlay();
        w.ticks(20);
        standIn(w.player(), w.game().map.checkpoint->hitboxes.all().at(0));
        w.ticks(40);
        before = w.run.session().timer().splits;
        w.run.close();
    }
    ASSERT_EQ(before.size(), 1u);
    test::TestWorld w(withProgress(path));
    pressC(w);
    while (!w.run.session().playing()) w.ticks(1);
    EXPECT_EQ(w.run.session().timer().splits, before);
    w.player().x += 400;
    w.ticks(2);
    standIn(w.player(), w.game().map.checkpoint->hitboxes.all().at(0));
    w.ticks(1);
    EXPECT_EQ(w.run.session().timer().splits, before);
}

// A game killed mid-run keeps every death it had: the counts are written at each death, not
// only with the next record.
TEST(RunTimer, AKillMidRunKeepsTheDeaths) {
    const std::string path = freshFolder() + "/progress.txt";
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ready[0]);
        test::TestWorld w(withProgress(path));
        w.startPlay();
        w.ticks(20);
        standIn(w.player(), w.game().map.checkpoint->hitboxes.all().at(0));
        w.ticks(40);  // the checkpoint's record is written: the files are this run's
        for (int death = 0; death < 3; ++death) {
            w.down("KeyR");
            w.ticks(1);
            w.up("KeyR");
            w.ticks(60);  // the respawn comes after half a second
        }
        const char deaths = char('0' + w.run.session().timer().deaths);
        if (::write(ready[1], &deaths, 1) != 1) ::_exit(1);
        for (;;) w.ticks(1);  // plays on until killed
    }
    ::close(ready[1]);
    char deaths = 0;
    const bool heard = ::read(ready[0], &deaths, 1) == 1;
    ::close(ready[0]);
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(heard) << "the game did not get as far as its deaths";
    ASSERT_EQ(deaths, '3');
    ASSERT_TRUE(WIFSIGNALED(status));
    const TimerFile kept = readTimerFile(slurp(path + ".timer")).timer.value_or(TimerFile{});
    EXPECT_EQ(kept.deaths, 3);
    EXPECT_GT(kept.ticks, 0);
}

TEST(RunTimer, DrawnOnlyWhenShown) {
    const std::string folder = freshFolder();
    for (bool shown : {false, true}) {
        spit(folder + "/settings.ini", std::string("show_timer=") + (shown ? "on" : "off") + "\n");
        HeadlessOptions o = tc::test::withLevel();
        o.settingsPath = folder + "/settings.ini";
        test::TestWorld w(o);
        w.startPlay();
        bool found = false;
        for (const auto& op : w.layers.ui.ops) found |= op.text == "0:00.03";
        EXPECT_EQ(found, shown);
    }
}

// The timer lies on the top layer, over the vignette, and reads at 4.5:1 or better whatever
// part of the level is behind it: the darkest rock, the sky, the lava, white or black.
TEST(RunTimer, ReadableOverEveryPartOfTheLevel) {
    const std::string folder = freshFolder();
    spit(folder + "/settings.ini", "show_timer=on\n");
    HeadlessOptions o = tc::test::withLevel();
    o.settingsPath = folder + "/settings.ini";
    test::TestWorld w(o);
    w.startPlay();
    const Color grounds[] = {{0, 0, 0}, {255, 255, 255}, {51, 54, 63}, {167, 199, 216}, {85, 85, 255}, {255, 0, 0},
                             {128, 128, 128}, {200, 80, 0}};
    int texts = 0;
    for (const Color& ground : grounds) {
        for (const auto& r : test::readTexts(w.layers.ui.ops, ground)) {
            if (r.text.empty() || r.text.find_first_not_of("0123456789:. deathsbt") != std::string::npos) continue;
            ++texts;
            EXPECT_GE(r.againstGround, 4.5) << r.text;
            EXPECT_GE(r.againstOutline, 4.5) << r.text;
        }
    }
    EXPECT_EQ(texts, 2 * int(std::size(grounds)));  // the time and the deaths, over each ground
}

// With the timer on, taking a checkpoint shows the split against the best run's split there
// for a few seconds, ahead with a minus, behind with a plus, readable over every ground; a
// checkpoint the best run has no split for shows nothing.
TEST(RunTimer, ASplitShowsItsDifferenceAgainstTheBestRun) {
    struct Case {
        const char* bestSplits;
        std::string shown;  // the start of the text, empty for none
    };
    const Case cases[] = {{"0:100000", "-"}, {"0:1", "+"}, {"3:5", ""}};
    const Color grounds[] = {{0, 0, 0}, {255, 255, 255}, {167, 199, 216}, {85, 85, 255}, {255, 0, 0}, {128, 128, 128}};
    for (const Case& c : cases) {
        const std::string folder = freshFolder();
        spit(folder + "/settings.ini", "show_timer=on\n");
        spit(folder + "/progress.txt.timer", std::string("ticks=0\ndeaths=0\nstopped=0\nbest=200000\nbestsplits=") +
                                                 c.bestSplits + "\n");
        HeadlessOptions o = withProgress(folder + "/progress.txt");
        o.settingsPath = folder + "/settings.ini";
        test::TestWorld w(o);
        w.startPlay();
        w.ticks(20);
        standIn(w.player(), w.game().map.checkpoint->hitboxes.all().at(0));
        w.ticks(1);
        auto splitTexts = [&](const Color& ground) {
            std::vector<test::TextReading> out;
            for (const auto& r : test::readTexts(w.layers.ui.ops, ground))
                if (!r.text.empty() && (r.text[0] == '-' || r.text[0] == '+')) out.push_back(r);
            return out;
        };
        if (c.shown.empty()) {
            EXPECT_TRUE(splitTexts(grounds[0]).empty()) << c.bestSplits;
            continue;
        }
        const long ticks = w.run.session().timer().ticks;
        const long best = c.shown == "-" ? 100000 : 1;
        for (const Color& ground : grounds) {
            const auto texts = splitTexts(ground);
            ASSERT_EQ(texts.size(), 1u) << c.bestSplits;
            EXPECT_EQ(texts[0].text, c.shown + runTimeText(std::abs(ticks - best)) + (c.shown == "-" ? " \u25bc" : " \u25b2"))
                << c.bestSplits;
            EXPECT_GE(texts[0].againstGround, 4.5) << texts[0].text;
            EXPECT_GE(texts[0].againstOutline, 4.5) << texts[0].text;
        }
        w.ticks(PlaySession::kSplitShownTicks);
        EXPECT_TRUE(splitTexts(grounds[0]).empty()) << c.bestSplits << ": still shown";
    }
}

// A split's difference reads without its colour: a sign and a triangle pointing the way the
// time went, and a tie as a tie, not as a gain of nothing.
TEST(RunTimer, ASplitsDifferenceReadsWithoutItsColour) {
    const std::pair<long, const char*> cases[] = {
        {-30, "-0:00.50 \u25bc"}, {-1, "-0:00.01 \u25bc"}, {0, "0:00.00 tie"},
        {1, "+0:00.01 \u25b2"},   {3600 + 72, "+1:01.20 \u25b2"},
    };
    for (const auto& [ticks, text] : cases) EXPECT_EQ(splitDifferenceText(ticks), text) << ticks;
}

// A clean best keeps its splits beside the time, and they read back.
TEST(RunTimer, TheBestRunsSplitsAreKept) {
    TimerFile t;
    t.best = 500;
    t.splits = {{0, 90}};
    t.bestSplits = {{0, 100}, {4, 250}, {1, 400}};
    EXPECT_EQ(readTimerFile(timerFileText(t)).timer, t);
    // A splits line that does not read is passed over; the rest of the file stands.
    const TimerReading r = readTimerFile("best=5\nbestsplits=0:1,x\n");
    ASSERT_TRUE(r.timer);
    EXPECT_TRUE(r.timer->bestSplits.empty());
    EXPECT_EQ(r.timer->best, 5);
}

// --- The best stretches and the finish panel ---------------------------------------------

// Each stretch keeps the best any clean run ever took over it, finished or not, and the best
// possible time is their sum along a route; a stretch never run leaves no sum.
TEST(BestSegments, EachStretchKeepsItsBestAndTheySumToTheBestPossibleTime) {
    struct Run {
        const char* name;
        std::vector<Split> splits;
        std::optional<long> final;
        bool changes;
        const char* kept;  // the timer file's line after it
        long bestPossible;
    };
    const Run runs[] = {
        {"a first run", {{0, 100}, {1, 250}}, 400, true, "start-0:100,0-1:150,1-end:150", 400},
        {"a slower run, one stretch faster", {{0, 120}, {1, 260}}, 450, true, "start-0:100,0-1:140,1-end:150", 390},
        {"an unfinished run, its first stretch faster", {{0, 90}}, std::nullopt, true, "start-0:90,0-1:140,1-end:150",
         380},
        {"a slower run everywhere", {{0, 200}, {1, 500}}, 900, false, "start-0:90,0-1:140,1-end:150", 380},
        {"another route", {{1, 300}}, 460, true, "start-0:90,0-1:140,1-end:150,start-1:300", 380},
    };
    BestSegments best;
    const std::vector<Split> route = {{0, 0}, {1, 0}};
    for (const Run& r : runs) {
        EXPECT_EQ(best.takeIn(r.splits, r.final), r.changes) << r.name;
        EXPECT_EQ(bestSegmentsText(best), r.kept) << r.name;
        EXPECT_EQ(best.sumAlong(route), r.bestPossible) << r.name;
        EXPECT_EQ(readBestSegments(bestSegmentsText(best)), best) << r.name;
    }
    // The other route's own sum; a route with a stretch never run has none.
    EXPECT_EQ(best.sumAlong({{1, 0}}), 300 + 150);
    EXPECT_EQ(best.sumAlong({{0, 0}, {2, 0}}), std::nullopt);
    EXPECT_EQ(BestSegments{}.sumAlong({}), std::nullopt);
}

// The line reads back in the timer file; a file that predates it reads as none kept, and a
// line that does not read is passed over with the rest of the file standing.
TEST(BestSegments, TheTimerFileKeepsThemAndOlderOrDamagedLinesReadAsNone) {
    TimerFile t;
    t.best = 400;
    t.bestSplits = {{0, 100}, {1, 250}};
    t.bestSegments.takeIn(t.bestSplits, 400);
    EXPECT_NE(timerFileText(t).find("bestsegments=start-0:100,0-1:150,1-end:150\n"), std::string::npos);
    EXPECT_EQ(readTimerFile(timerFileText(t)).timer, t);

    const TimerReading old = readTimerFile("ticks=5\ndeaths=0\nstopped=0\nbest=400\nbestsplits=0:100\n");
    ASSERT_TRUE(old.timer);
    EXPECT_TRUE(old.timer->bestSegments.segments.empty());
    for (const char* bad : {"start-0:x", "0-start:5", "end-0:5", "start-end:5,start-end:6", "64-end:1", "0-1:-3",
                            "0:5", "start-0:5,", "start-0:", "-0:5"}) {
        const TimerReading r = readTimerFile(std::string("best=7\nbestsegments=") + bad + "\n");
        ASSERT_TRUE(r.timer) << bad;
        EXPECT_TRUE(r.timer->bestSegments.segments.empty()) << bad;
        EXPECT_EQ(r.timer->best, 7) << bad;
    }
}

// A clean run to the end sign keeps its stretches and says what it came to; a faster run
// after it that loaded a record changes none of them, and is shown against the best run.
TEST(BestSegments, ACleanRunKeepsItsStretchesAndAMarkedOneChangesNothing) {
    const std::string path = freshFolder() + "/progress.txt";
    FinishSummary first;
    {
        test::TestWorld w(withProgress(path));
        w.startPlay();
        w.ticks(40);
        standIn(w.player(), w.game().map.checkpoint->hitboxes.all().at(0));
        w.ticks(30);
        walkToTheEnd(w);
        ASSERT_TRUE(w.run.session().timer().stopped);
        const auto finish = w.run.session().takeFinish();
        ASSERT_TRUE(finish);
        EXPECT_FALSE(w.run.session().takeFinish());  // once
        first = *finish;
        w.run.close();
    }
    const TimerFile kept = readTimerFile(slurp(path + ".timer")).timer.value_or(TimerFile{});
    ASSERT_TRUE(kept.best);
    ASSERT_EQ(kept.bestSplits.size(), 1u);
    EXPECT_EQ(first.ticks, *kept.best);
    EXPECT_TRUE(first.newBest);
    EXPECT_EQ(first.marks, 0u);
    ASSERT_EQ(first.splits.size(), 1u);
    EXPECT_FALSE(first.splits[0].difference);  // no best run before it
    EXPECT_EQ(first.bestPossible, *kept.best);
    EXPECT_EQ(kept.bestSegments.best(Segment::kStart, kept.bestSplits[0].checkpoint), kept.bestSplits[0].ticks);
    EXPECT_EQ(kept.bestSegments.sumAlong(kept.bestSplits), *kept.best);

    test::TestWorld w(withProgress(path));
    w.startPlay();
    w.host().clipboard = recordText(w.loop().view().record());
    w.down("ControlLeft");
    w.down("KeyV");
    w.ticks(2);
    w.up("KeyV");
    w.up("ControlLeft");
    w.ticks(2);
    standIn(w.player(), w.game().map.checkpoint->hitboxes.all().at(0));
    w.ticks(2);
    walkToTheEnd(w);
    ASSERT_FALSE(w.run.session().timer().clean());
    ASSERT_LT(w.run.session().timer().ticks, *kept.best);
    const auto finish = w.run.session().takeFinish();
    ASSERT_TRUE(finish);
    EXPECT_FALSE(finish->newBest);
    EXPECT_EQ(finish->marks, unsigned(RunMark::RecordLoaded));
    ASSERT_EQ(finish->splits.size(), 1u);
    ASSERT_TRUE(finish->splits[0].difference);
    EXPECT_EQ(*finish->splits[0].difference, finish->splits[0].ticks - kept.bestSplits[0].ticks);
    EXPECT_LT(*finish->splits[0].difference, 0);
    EXPECT_EQ(finish->bestPossible, *kept.best);  // along the best run's route, unchanged
    w.run.close();
    const TimerFile after = readTimerFile(slurp(path + ".timer")).timer.value_or(TimerFile{});
    EXPECT_EQ(after.bestSegments, kept.bestSegments);
    EXPECT_EQ(after.best, kept.best);
}

// The two rows are chosen by keys, the pad and the pointer as the pause panel's are: a
// pointer resting where the panel opens chooses nothing until it moves; Escape does nothing.
TEST(FinishPanel, RowsAreChosenByKeysPadAndPointer) {
    using O = FinishPanel::Outcome;
    struct Case {
        const char* name;
        std::function<O(FinishPanel&)> act;
        O outcome;
    };
    const auto closeRow = FinishPanel::rowBox(FinishPanel::Close), titleRow = FinishPanel::rowBox(FinishPanel::BackToTitle);
    const Case cases[] = {
        {"Enter", [](FinishPanel& p) { return p.key("Enter"); }, O::Title},
        {"Escape", [](FinishPanel& p) { return p.key("Escape"); }, O::Nothing},
        {"down, Enter", [](FinishPanel& p) { p.key("ArrowDown"); return p.key("NumpadEnter"); }, O::Close},
        {"S, up, Space", [](FinishPanel& p) { p.key("KeyS"); p.key("ArrowUp"); return p.key("Space"); }, O::Title},
        {"pad down, A", [](FinishPanel& p) { p.padInput("dpdown"); return p.padInput("a"); }, O::Close},
        {"pad B, start", [](FinishPanel& p) { p.padInput("b"); return p.padInput("start"); }, O::Nothing},
        {"pointer first seen on Close, Enter",
         [&](FinishPanel& p) { p.pointerMoved(closeRow.x + 10, closeRow.y + 10); return p.key("Enter"); }, O::Title},
        {"pointer moved onto Close, Enter",
         [&](FinishPanel& p) {
             p.pointerAt(0, 0);
             EXPECT_EQ(p.pointerMoved(closeRow.x + 10, closeRow.y + 10), O::Redraw);
             return p.key("Enter");
         },
         O::Close},
        {"click on Close", [&](FinishPanel& p) { return p.click(closeRow.x + 10, closeRow.y + 10); }, O::Close},
        {"click on Back to the title",
         [&](FinishPanel& p) { p.key("ArrowDown"); return p.click(titleRow.x + 10, titleRow.y + 10); }, O::Title},
        {"click outside the rows", [&](FinishPanel& p) { return p.click(5, 5); }, O::Nothing},
        {"E reads the sign", [](FinishPanel& p) { return p.key("KeyE"); }, O::ReadSign},
        {"the pad's B reads the sign", [](FinishPanel& p) { return p.padInput("b"); }, O::ReadSign},
        {"down, E: still the sign", [](FinishPanel& p) { p.key("ArrowDown"); return p.key("KeyE"); }, O::ReadSign},
    };
    for (const Case& c : cases) {
        FinishPanel p;
        p.open(FinishSummary{});
        EXPECT_EQ(c.act(p), c.outcome) << c.name;
    }
}

// With a board set, "Submit to the board" is the first row and chosen at the open; the keys
// go round all three rows, and the pointer finds each where the panel draws it.
TEST(FinishPanel, WithABoardSubmitComesFirst) {
    using O = FinishPanel::Outcome;
    struct Case {
        const char* name;
        std::function<O(FinishPanel&)> act;
        O outcome;
    };
    const Case cases[] = {
        {"Enter", [](FinishPanel& p) { return p.key("Enter"); }, O::Submit},
        {"down, Enter", [](FinishPanel& p) { p.key("ArrowDown"); return p.key("Enter"); }, O::Title},
        {"down twice, Enter", [](FinishPanel& p) { p.key("ArrowDown"); p.key("KeyS"); return p.key("Enter"); }, O::Close},
        {"up, Enter", [](FinishPanel& p) { p.key("ArrowUp"); return p.key("Enter"); }, O::Close},
        {"down three times, Enter",
         [](FinishPanel& p) { for (int i = 0; i < 3; ++i) p.key("ArrowDown"); return p.key("Enter"); }, O::Submit},
        {"click on Submit",
         [](FinishPanel& p) {
             const auto b = p.boxOf(FinishPanel::Submit);
             return p.click(b.x + 10, b.y + 10);
         },
         O::Submit},
        {"click on Close",
         [](FinishPanel& p) {
             const auto b = p.boxOf(FinishPanel::Close);
             return p.click(b.x + 10, b.y + 10);
         },
         O::Close},
    };
    for (const Case& c : cases) {
        FinishPanel p;
        p.open(FinishSummary{}, true);
        EXPECT_EQ(c.act(p), c.outcome) << c.name;
    }
    // The three rows do not overlap, and none reaches the panel's bottom line.
    FinishPanel p;
    p.open(FinishSummary{}, true);
    const int rows[] = {FinishPanel::Submit, FinishPanel::BackToTitle, FinishPanel::Close};
    for (int i = 0; i + 1 < 3; ++i) EXPECT_LE(p.boxOf(rows[i]).y + p.boxOf(rows[i]).h, p.boxOf(rows[i + 1]).y);
    EXPECT_LT(p.boxOf(FinishPanel::Close).y + p.boxOf(FinishPanel::Close).h, 1330 - 90 - 40);
    // Opened again without a board, the row is gone and Back to the title is chosen.
    p.open(FinishSummary{}, false);
    EXPECT_EQ(p.key("Enter"), O::Title);
}

// Every text on the panel reads at 4.5:1 or better against what it lies on and against its
// outline, splits ahead and behind included, over any ground and at every size.
TEST(FinishPanel, EveryTextIsReadable) {
    RunTimer run;
    run.ticks = 8444;
    run.deaths = 3;
    run.marks = unsigned(RunMark::Continued);
    for (int i = 0; i < 18; ++i) run.splits.push_back(Split{i, 300L * (i + 1)});
    std::vector<Split> best;
    for (int i = 0; i < 17; ++i) best.push_back(Split{i, 300L * (i + 1) + (i % 2 ? 40 : -40)});
    FinishPanel p;
    p.open(finishSummary(run, best, 8000));
    ASSERT_EQ(p.summary().splits.size(), 18u);
    EXPECT_EQ(p.summary().splits[0].difference, 40);
    EXPECT_EQ(p.summary().splits[1].difference, -40);
    EXPECT_FALSE(p.summary().splits[17].difference);
    for (int w : {800, 1920}) {
        for (int row = 0; row < FinishPanel::kRows; ++row) {
            RecordingCanvas c(true);
            c.setSize(w, int(w * kDesignHeight / kDesignWidth));
            p.draw(c);
            int texts = 0, differences = 0;
            for (const Color ground : {Color{0, 0, 0}, Color{255, 255, 255}, Color{255, 0, 0}, Color{167, 199, 216}}) {
                for (const auto& t : test::readTexts(c.ops, ground)) {
                    ++texts;
                    if (t.text[0] == '+' || t.text[0] == '-') ++differences;
                    EXPECT_GE(t.againstGround, 4.5) << t.text;
                    EXPECT_GE(t.againstOutline, 4.5) << t.text;
                }
            }
            // Heading, time, best possible, marks, 18 splits with their times, 17
            // differences, two rows, the keys.
            EXPECT_EQ(texts, 4 * (4 + 18 * 2 + 17 + 2 + 1)) << w;
            EXPECT_EQ(differences, 4 * 17) << w;
            for (const auto& op : c.ops)
                if (op.kind == DrawOp::FillText) {
                    EXPECT_GE(op.x * op.scale, 0) << op.text;
                    EXPECT_LT(op.y * op.scale, c.height()) << op.text;
                }
            p.key("ArrowDown");
        }
    }
}

// --- The pause panel -------------------------------------------------------------------

TEST(PauseMenu, KeysMoveChangeAndChoose) {
    PauseMenu m;
    Settings s;
    m.open();
    using O = PauseMenu::Outcome;
    EXPECT_EQ(m.key("Enter", s), O::Resume);
    EXPECT_EQ(m.key("Escape", s), O::Resume);
    EXPECT_EQ(m.key("ArrowUp", s), O::Redraw);  // wraps to Quit
    EXPECT_EQ(m.key("Space", s), O::Redraw);   // which asks first
    EXPECT_TRUE(m.confirmingQuit());
    EXPECT_EQ(m.key("Enter", s), O::Quit);
    m.open();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(m.key("KeyS", s), O::Redraw);  // sound and display
    EXPECT_EQ(m.key("Enter", s), O::Redraw);
    ASSERT_EQ(m.currentPage().title, kSoundPage);  // on the music volume
    EXPECT_EQ(m.key("ArrowRight", s), O::Nothing);  // already full
    for (int i = 0; i < 3; ++i) EXPECT_EQ(m.key("KeyA", s), O::SettingsChanged);
    EXPECT_EQ(s.musicVolume, 70);
    for (int i = 0; i < 10; ++i) m.key("ArrowLeft", s);
    EXPECT_EQ(s.musicVolume, 0);
    s.effectsVolume = 45;  // written by hand between steps
    m.key("ArrowDown", s);
    m.key("ArrowLeft", s);
    EXPECT_EQ(s.effectsVolume, 40);
    m.key("KeyD", s);
    m.key("KeyD", s);
    EXPECT_EQ(s.effectsVolume, 60);
    m.key("ArrowDown", s);  // fullscreen
    EXPECT_EQ(m.key("Enter", s), O::SettingsChanged);
    EXPECT_TRUE(s.fullscreen);
    EXPECT_EQ(m.key("KeyP", s), O::Nothing);  // not the panel's
    EXPECT_EQ(m.key("Escape", s), O::Redraw);
    EXPECT_EQ(m.page(), 0);
    EXPECT_EQ(m.currentPage().items[std::size_t(m.chosen())].label, kSoundPage);
}

// The first page holds the ways on and out of the run where the panel opens: over a run
// New run and Back to the title, over practice Leave practice too, and over the title only
// the options, headed as such, its first row going back to the title.
TEST(PauseMenu, TheFirstPageOffersTheWaysOutOfWhereItOpened) {
    using O = PauseMenu::Outcome;
    struct Case {
        PauseMenu::Mode mode;
        const char* heading;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {PauseMenu::Mode::Play, "Paused",
         {"Resume", "New run", "Back to the title", kSoundPage, kRacePage, "Quit"}},
        {PauseMenu::Mode::Practice, "Paused",
         {"Resume", "New run", "Leave practice", "Back to the title", kSoundPage, kRacePage, "Quit"}},
        {PauseMenu::Mode::Title, "Options", {"Back to the title", kSoundPage, kRacePage, "Quit"}},
    };
    for (const Case& c : cases) {
        PauseMenu m;
        Settings s;
        m.setMode(c.mode);
        m.open();
        EXPECT_EQ(m.currentPage().title, c.heading);
        std::vector<std::string> rows;
        for (const auto& item : m.currentPage().items) rows.push_back(item.label);
        EXPECT_EQ(rows, c.rows) << c.heading;
        // Each row does what it says, Enter or a click alike.
        for (int i = 0; i < int(rows.size()); ++i) {
            const std::string& r = rows[std::size_t(i)];
            const O expected = r == "New run"          ? O::NewRun
                               : r == "Leave practice" ? O::LeavePractice
                               : r == "Back to the title" && c.mode != PauseMenu::Mode::Title ? O::Title
                               : i == 0                ? O::Resume
                                                       : O::Redraw;  // a page, or Quit's question
            m.open();
            EXPECT_EQ(m.click(m.rowBox(i).x + 5, m.rowBox(i).y + 5, s), expected) << r;
        }
        // Escape on the first page closes the panel, wherever it opened.
        m.open();
        EXPECT_EQ(m.key("Escape", s), O::Resume);
    }
}

// The timer, race and assist options live on a page of their own: the game speed steps by ten
// between 50 and 100 % (never slower, however it is changed), the ghost is a switch, and
// Escape goes back to the row that opened the page.
TEST(PauseMenu, TheRacePageKeepsTheGameSpeedBetweenHalfAndFull) {
    using O = PauseMenu::Outcome;
    PauseMenu m;
    Settings s;
    m.open();
    int opener = -1;
    for (int i = 0; i < int(m.currentPage().items.size()); ++i)
        if (m.currentPage().items[std::size_t(i)].label == kRacePage) opener = i;
    ASSERT_GE(opener, 0);
    while (m.chosen() != opener) m.key("ArrowDown", s);
    EXPECT_EQ(m.key("Enter", s), O::Redraw);
    ASSERT_EQ(m.currentPage().title, kRacePage);
    ASSERT_EQ(m.currentPage().items[0].label, "Show timer");
    ASSERT_EQ(m.currentPage().items[1].label, "Game speed");
    ASSERT_EQ(m.currentPage().items[2].label, "Ghost of best run");
    m.key("ArrowDown", s);

    EXPECT_EQ(s.gameSpeed, 100);
    EXPECT_EQ(m.key("KeyD", s), O::Nothing);  // already full
    std::vector<int> seen;
    for (int i = 0; i < 7; ++i) {
        m.key("KeyA", s);
        seen.push_back(s.gameSpeed);
    }
    EXPECT_EQ(seen, (std::vector<int>{90, 80, 70, 60, 50, 50, 50}));
    s.gameSpeed = 100;
    EXPECT_EQ(m.key("Enter", s), O::SettingsChanged);  // chosen at full: back to the slowest
    EXPECT_EQ(s.gameSpeed, 50);
    const auto slider = m.sliderBox(1);
    m.click(slider.x - 5, slider.y + 1, s);  // left of the slider: the slowest, not 0
    EXPECT_EQ(s.gameSpeed, 50);
    m.click(slider.x + slider.w * 0.75, slider.y + 1, s);
    EXPECT_EQ(s.gameSpeed, 80);
    m.click(slider.x + 1, slider.y + 1, s);  // the first step is below the slowest
    EXPECT_EQ(s.gameSpeed, 50);

    m.key("ArrowDown", s);
    EXPECT_EQ(m.key("Enter", s), O::SettingsChanged);
    EXPECT_TRUE(s.ghost);
    EXPECT_EQ(m.key("Escape", s), O::Redraw);
    EXPECT_EQ(m.page(), 0);
    EXPECT_EQ(m.chosen(), opener);
}

TEST(PauseMenu, ThePointerChoosesAndTheSliderTakesTheStepUnderIt) {
    PauseMenu m;
    Settings s;
    m.open();
    EXPECT_EQ(m.click(m.rowBox(3).x + 5, m.rowBox(3).y + 5, s), PauseMenu::Outcome::Redraw);
    ASSERT_EQ(m.currentPage().title, kSoundPage);
    const auto row = m.rowBox(2);
    m.pointerAt(10, 10);
    EXPECT_EQ(m.pointerMoved(row.x + 5, row.y + 5), PauseMenu::Outcome::Redraw);
    EXPECT_EQ(m.chosen(), 2);
    EXPECT_EQ(m.click(row.x + 5, row.y + 5, s), PauseMenu::Outcome::SettingsChanged);
    EXPECT_TRUE(s.fullscreen);
    const auto slider = m.sliderBox(0);
    m.click(slider.x + slider.w * 0.35, slider.y + 1, s);
    EXPECT_EQ(s.musicVolume, 40);
    m.click(slider.x + slider.w - 1, slider.y + 1, s);
    EXPECT_EQ(s.musicVolume, 100);
    m.click(slider.x - 5, slider.y + 1, s);
    EXPECT_EQ(s.musicVolume, 0);
    EXPECT_EQ(m.click(10, 10, s), PauseMenu::Outcome::Nothing);
    EXPECT_EQ(m.key("Escape", s), PauseMenu::Outcome::Redraw);
    EXPECT_EQ(m.click(m.rowBox(0).x + 1, m.rowBox(0).y + 1, s), PauseMenu::Outcome::Resume);
}

// The panel opens (or the window comes back) under a pointer resting over Quit: nothing is
// chosen until the pointer moves, and Quit still asks.
TEST(PauseMenu, ARestingPointerChoosesNothingAndQuitAsks) {
    using O = PauseMenu::Outcome;
    PauseMenu m;
    Settings s;
    m.open();
    const int quit = int(m.currentPage().items.size()) - 1;
    const auto q = m.rowBox(quit);
    m.pointerAt(q.x + 20, q.y + 20);
    EXPECT_EQ(m.pointerMoved(q.x + 20, q.y + 20), O::Nothing);  // the window's report of where it rests
    EXPECT_EQ(m.chosen(), 0);
    EXPECT_EQ(m.key("Enter", s), O::Resume);
    m.open();
    EXPECT_EQ(m.pointerMoved(q.x + 20, q.y + 20), O::Nothing);  // the first report after opening
    m.forgetPointer();
    EXPECT_EQ(m.pointerMoved(q.x + 25, q.y + 20), O::Nothing);
    EXPECT_EQ(m.pointerMoved(q.x + 30, q.y + 20), O::Redraw);  // a real move
    EXPECT_EQ(m.chosen(), quit);

    // Quit asks; Escape stays, Enter quits; the pad and the pointer answer too.
    EXPECT_EQ(m.key("Enter", s), O::Redraw);
    ASSERT_TRUE(m.confirmingQuit());
    EXPECT_EQ(m.key("Space", s), O::Nothing);
    EXPECT_EQ(m.key("ArrowUp", s), O::Nothing);
    EXPECT_EQ(m.pointerMoved(m.rowBox(0).x + 5, m.rowBox(0).y + 5), O::Nothing);
    EXPECT_EQ(m.key("Escape", s), O::Redraw);
    EXPECT_FALSE(m.confirmingQuit());
    EXPECT_EQ(m.chosen(), quit);
    EXPECT_EQ(m.padInput("a", s), O::Redraw);
    EXPECT_EQ(m.padInput("b", s), O::Redraw);
    EXPECT_EQ(m.click(q.x + 5, q.y + 5, s), O::Redraw);
    EXPECT_EQ(m.click(PauseMenu::stayButton().x + 5, PauseMenu::stayButton().y + 5, s), O::Redraw);
    EXPECT_FALSE(m.confirmingQuit());
    m.key("Enter", s);
    EXPECT_EQ(m.click(PauseMenu::quitButton().x + 5, PauseMenu::quitButton().y + 5, s), O::Quit);
    m.open();
    EXPECT_FALSE(m.confirmingQuit());
}

// The panel's texts read at 4.5:1 or better against what they lie on: the heading, the rows,
// the chosen row and the question before quitting.
TEST(PauseMenu, EveryTextIsReadable) {
    PauseMenu m;
    Settings s;
    m.open();
    for (int step = 0; step < int(m.currentPage().items.size()) + 1; ++step) {
        if (step == int(m.currentPage().items.size())) m.key("Enter", s);  // on Quit: the question
        RecordingCanvas c(true);
        c.setSize(800, int(800 * kDesignHeight / kDesignWidth));
        m.draw(c, s);
        int texts = 0;
        for (const Color ground : {Color{0, 0, 0}, Color{255, 255, 255}, Color{167, 199, 216}}) {
            for (const auto& t : test::readTexts(c.ops, ground)) {
                ++texts;
                EXPECT_GE(t.againstGround, 4.5) << t.text << " (row " << m.chosen() << ")";
                EXPECT_GE(t.againstOutline, 4.5) << t.text << " (row " << m.chosen() << ")";
            }
        }
        EXPECT_GT(texts, 10);
        if (step < int(m.currentPage().items.size()) - 1) m.key("ArrowDown", s);
    }
    EXPECT_TRUE(m.confirmingQuit());
}

TEST(PauseMenu, DrawsInsideTheLayerAtEverySize) {
    for (int w : {320, 800, 1920, 3840}) {
        RecordingCanvas c(true);
        c.setSize(w, int(w * kDesignHeight / kDesignWidth));
        PauseMenu m;
        m.draw(c, Settings{});
        int texts = 0;
        for (const auto& op : c.ops) {
            if (op.kind != DrawOp::FillText) continue;
            ++texts;
            EXPECT_GE(op.x * op.scale, 0);
            EXPECT_LT(op.x * op.scale, w);
            EXPECT_LT(op.y * op.scale, c.height());
        }
        // The title, a label per row, a value per option (percent or on / off), a ">" per
        // row that opens a page, and the keys' line.
        int values = 0, opens = 0;
        for (const auto& item : m.currentPage().items) {
            values += item.kind == PauseMenu::Item::Option ? 1 : 0;
            opens += item.kind == PauseMenu::Item::Page || item.kind == PauseMenu::Item::External ? 1 : 0;
        }
        EXPECT_EQ(texts, 1 + int(m.currentPage().items.size()) + values + opens + 1) << w;
    }
}

}  // namespace
}  // namespace tc

namespace tc {
namespace {

// "Race a board run" on the race page: opening it asks the board (once per opening), the page
// says what came of it in readable text, and any of its keys goes back to the race page.
TEST(BoardGhostPage, OpeningAsksTheBoardAndTheLineIsShown) {
    int asked = 0;
    BoardGhostPage page([&] { ++asked; });
    PauseMenu m;
    Settings s;
    m.addPage("Race a board run", page, kRacePage);
    m.open();
    // Down the first page to the race page, and on it to the board's row.
    auto openRow = [&](const std::string& label) {
        for (int i = 0; i < int(m.currentPage().items.size()); ++i) {
            if (m.currentPage().items[std::size_t(m.chosen())].label == label) return m.key("Enter", s);
            m.key("ArrowDown", s);
        }
        ADD_FAILURE() << "no row " << label;
        return PauseMenu::Outcome::Nothing;
    };
    openRow(kRacePage);
    ASSERT_EQ(m.currentPage().title, kRacePage);
    openRow("Race a board run");
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(page.line(), "Asking the board for a run to race...");
    page.setLine("Racing ahead's 2:20.73 from the board as the ghost");
    RecordingCanvas c(true);
    c.setSize(800, int(800 * kDesignHeight / kDesignWidth));
    m.draw(c, s);
    bool shown = false;
    for (const auto& t : test::readTexts(c.ops, Color{0, 0, 0})) {
        shown = shown || t.text == "Racing ahead's 2:20.73 from the board as the ghost";
        EXPECT_GE(t.againstGround, 4.5) << t.text;
    }
    EXPECT_TRUE(shown);
    m.key("Escape", s);
    EXPECT_EQ(m.currentPage().title, kRacePage);
    openRow("Race a board run");
    EXPECT_EQ(asked, 2);
}

}  // namespace
}  // namespace tc
