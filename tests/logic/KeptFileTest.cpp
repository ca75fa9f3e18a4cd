// The player's kept files (options, progress, the timer's counts) against whatever stands at
// their paths: things that are not files are left exactly as they are, links are followed and
// stay links, what cannot be read is kept aside and never overwritten, a second copy of the
// game writes nothing, and nothing the game writes fails to read back.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "TestWorld.h"
#include "files/FileWrite.h"
#include "files/FolderLock.h"
#include "render/PageLayers.h"
#include "session/PlaySession.h"
#include "session/Settings.h"
#include "session/TimerFile.h"

namespace tc {
namespace {

namespace fs = std::filesystem;

const std::string kRecord = "-5190\n-512\ntrue\nfalse\n167\n167\n167\n-5190\n-512\n50\n1000\n";

struct Folder {
    Folder() {
        path = std::string(::testing::TempDir()) + "/kept.XXXXXX";
        if (!::mkdtemp(path.data())) ADD_FAILURE() << "no temporary folder";
    }
    ~Folder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    std::string operator/(const std::string& name) const { return path + "/" + name; }
    std::string path;
};

std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

void spit(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

mode_t typeOf(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & S_IFMT : 0;
}

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

int linesWith(const std::vector<std::string>& lines, const std::string& part) {
    return int(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != l.npos; }));
}

HeadlessOptions withProgress(const std::string& path) {
    HeadlessOptions o = tc::test::withLevel();
    o.progressPath = path;
    return o;
}

// A game played for a moment and closed, as a player would: taken up again with C when
// there is progress to continue (a fresh game would leave that alone), a fresh one otherwise.
// The progress (and the timer's counts) are written at the close. Answers what was said.
std::vector<std::string> playAndClose(const std::string& progressPath, int* writes = nullptr) {
    test::TestWorld w(withProgress(progressPath));
    if (w.run.session().continueOffered()) {
        w.down("KeyC");
        w.ticks(1);
        w.up("KeyC");
        while (!w.game().menu.check) w.ticks(1);
        w.ticks(1);
    } else {
        w.startPlay();
    }
    w.ticks(10);
    w.run.close();
    if (writes) *writes = w.run.session().writes();
    return w.host().logLines;
}

// The options changed once in the pause panel.
std::vector<std::string> changeSettings(const std::string& path) {
    std::vector<std::string> said;
    SettingsFile f(path, [&](std::string_view l) { said.emplace_back(l); });
    Settings s = f.settings();
    s.musicVolume = 70;
    f.change(s);
    return said;
}

// --- What stands at a kept file's path --------------------------------------------------------

enum class Node { Folder, Device, Pipe, Socket, ThroughAFile, DanglingLink, LinkElsewhere };

// Makes `kind` at `path` (`elsewhere` is another folder for the links). False when this user
// may not make it (a device node needs root).
bool make(Node kind, const std::string& path, const std::string& elsewhere, const std::string& content) {
    switch (kind) {
        case Node::Folder:
            fs::create_directories(path);
            spit(path + "/thesis.txt", "x");
            return true;
        case Node::Device: return ::mknod(path.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;  // a null device
        case Node::Pipe: return ::mkfifo(path.c_str(), 0600) == 0;
        case Node::Socket: {
            const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un a{};
            a.sun_family = AF_UNIX;
            if (path.size() >= sizeof a.sun_path) return false;
            std::strcpy(a.sun_path, path.c_str());
            const bool bound = ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
            ::close(s);
            return bound;
        }
        case Node::ThroughAFile: return true;  // the path's folder part is a file, made by the caller
        case Node::DanglingLink: return ::symlink((elsewhere + "/not-yet").c_str(), path.c_str()) == 0;
        case Node::LinkElsewhere:
            spit(elsewhere + "/kept", content);
            return ::symlink((elsewhere + "/kept").c_str(), path.c_str()) == 0;
    }
    return false;
}

// Every kept file, each as play writes it. `good` is a text it accepts; `reads` checks what it
// finds in a file it wrote.
struct KeptKind {
    const char* name;
    const char* file;  // the node stands here; progress.txt is beside it
    const char* said;  // how what is said names the file
    std::string good;
    std::function<bool(const std::string&)> reads;
    std::function<std::vector<std::string>(const std::string& folder)> play;
};

std::vector<KeptKind> keptKinds() {
    return {
        {"settings", "settings.ini", "settings", "music_volume=30\n",
         [](const std::string& t) { return readSettings(t, {}).settings.musicVolume == 70; },
         [](const std::string& folder) { return changeSettings(folder + "/settings.ini"); }},
        {"progress", "progress.txt", "progress", kRecord,
         [](const std::string& t) { return bool(readRecord(t).record); },
         [](const std::string& folder) { return playAndClose(folder + "/progress.txt"); }},
        {"timer", "progress.txt.timer", "timer", "ticks=5\ndeaths=1\nstopped=0\nbest=900\n",
         [](const std::string& t) { return bool(readTimerFile(t).timer); },
         [](const std::string& folder) { return playAndClose(folder + "/progress.txt"); }},
    };
}

TEST(KeptFiles, WhatIsNotAFileIsRefusedOnceAndLeftAsItIs) {
    const Node notFiles[] = {Node::Folder, Node::Device, Node::Pipe, Node::Socket, Node::ThroughAFile};
    const char* names[] = {"a folder", "a device", "a pipe", "a socket", "a path through a file"};
    const char* reasons[] = {"a folder, not a file", "a device, not a file", "a pipe, not a file",
                             "a socket, not a file", "a part of its path is not a folder"};
    for (const KeptKind& kept : keptKinds()) {
        for (std::size_t k = 0; k < std::size(notFiles); ++k) {
            SCOPED_TRACE(std::string(kept.name) + " at " + names[k]);
            Folder home;
            std::string folder = home.path;
            if (notFiles[k] == Node::ThroughAFile) {
                spit(home / "file", "a file where a folder should be");
                folder = home / "file";
            }
            const std::string path = folder + "/" + kept.file;
            if (!make(notFiles[k], path, home.path, kept.good)) {
                ASSERT_EQ(notFiles[k], Node::Device) << "could not make the node";
                continue;  // not root: no device node can be made here
            }
            const mode_t before = typeOf(path);
            std::vector<std::string> namesBefore = namesIn(home.path);

            const std::vector<std::string> said = kept.play(folder);

            EXPECT_EQ(typeOf(path), before);
            if (notFiles[k] == Node::Folder) {
                EXPECT_EQ(slurp(path + "/thesis.txt"), "x");
            }
            // Nothing renamed, nothing put beside it but the progress record of the timer's case.
            std::vector<std::string> namesAfter = namesIn(home.path);
            if (kept.name == std::string("timer")) std::erase(namesAfter, "progress.txt");
            EXPECT_EQ(namesAfter, namesBefore);
            // One line, with the true reason (a folder that cannot be reached is said of the
            // progress record, not again of the timer's counts beside it).
            const bool ofRecord = kept.name == std::string("timer") && notFiles[k] == Node::ThroughAFile;
            const std::string line = std::string("tumblecrag: ") + (ofRecord ? "progress" : kept.said) +
                                     " will not be kept: " + (ofRecord ? folder + "/progress.txt" : path) + ": " +
                                     reasons[k];
            EXPECT_EQ(linesWith(said, "tumblecrag: "), 1) << ::testing::PrintToString(said);
            EXPECT_EQ(linesWith(said, line), 1) << ::testing::PrintToString(said);
            EXPECT_EQ(linesWith(said, "refused"), 0) << ::testing::PrintToString(said);
            if (kept.name == std::string("timer") && notFiles[k] != Node::ThroughAFile) {
                EXPECT_TRUE(readRecord(slurp(home / "progress.txt")).record);  // the record is still kept
            }
        }
    }
}

TEST(KeptFiles, ALinkIsFollowedItsFileWrittenBesideItselfAndTheLinkStays) {
    for (const KeptKind& kept : keptKinds()) {
        for (const Node link : {Node::DanglingLink, Node::LinkElsewhere}) {
            SCOPED_TRACE(std::string(kept.name) + (link == Node::DanglingLink ? " as a dangling link" : " as a link"));
            Folder home, dotfiles;
            const std::string path = home / kept.file;
            ASSERT_TRUE(make(link, path, dotfiles.path, kept.good));
            if (kept.name != std::string("progress")) spit(home / "progress.txt", kRecord);

            const std::vector<std::string> said = kept.play(home.path);

            EXPECT_EQ(typeOf(path), S_IFLNK);
            const std::string target = dotfiles / (link == Node::DanglingLink ? "not-yet" : "kept");
            EXPECT_EQ(typeOf(target), S_IFREG);
            EXPECT_TRUE(kept.reads(slurp(target))) << slurp(target);
            if (kept.name == std::string("settings")) {
                EXPECT_TRUE(kept.reads(slurp(path)));
            }
            // Nothing left beside the target but the target.
            EXPECT_EQ(namesIn(dotfiles.path), std::vector<std::string>{fs::path(target).filename().string()});
            EXPECT_EQ(linesWith(said, "tumblecrag: "), 0) << ::testing::PrintToString(said);
        }
    }
    // A link to a record that cannot be loaded: it is kept aside beside itself, in the other
    // folder, and the link then names the new record.
    Folder home, dotfiles;
    ASSERT_TRUE(make(Node::LinkElsewhere, home / "progress.txt", dotfiles.path, "junk"));
    const auto said = playAndClose(home / "progress.txt");
    EXPECT_EQ(slurp(dotfiles / "kept.bad"), "junk");
    EXPECT_TRUE(readRecord(slurp(home / "progress.txt")).record);
    EXPECT_EQ(typeOf(home / "progress.txt"), S_IFLNK);
    EXPECT_EQ(linesWith(said, "kept as " + dotfiles / "kept.bad"), 1) << ::testing::PrintToString(said);
}

// --- The timer's counts -------------------------------------------------------------------------

// Runs `check` as a player who is not root, where this user is root (who reads any file): in
// a child given the nobody user. Answers false when the test cannot be made so.
bool asOrdinaryUser(const std::function<bool()>& check) {
    if (::geteuid() != 0) return check();
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
        ::_exit(check() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(KeptFiles, ATimerFileThatDoesNotReadBackIsKeptAsideAndItsBestTimeIsNeverLostSilently) {
    const struct {
        const char* what;
        std::string text;
        std::optional<long> bestKept;  // a best time read from a well-formed line of it
    } cases[] = {
        {"too large", "best=900\n" + std::string(70 * 1024, '#'), std::nullopt},
        {"binary", std::string("\x7f" "ELF\x02\x01\x01\0\0\0\n", 11) + "best=900\n", 900},
        {"NUL bytes", std::string("ticks=5\0\0\0\n", 11) + "best=900\n", 900},
        {"a best time that does not parse", "ticks=5\ndeaths=1\nstopped=1\nbest=3:29.63\n", std::nullopt},
        {"a negative best", "best=-5\n", std::nullopt},
        {"a count past the largest", "ticks=99999999999999999999\nbest=900\n", 900},
        {"a stop that is neither 0 nor 1", "stopped=2\nbest=900\n", 900},
        {"a line that is not key=value", "best=900\ngarbage\n", 900},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Folder home;
        const std::string timer = home / "progress.txt.timer";
        spit(timer, c.text);
        std::vector<std::string> said;
        std::optional<long> best;
        {
            test::TestWorld w(withProgress(home / "progress.txt"));
            w.startPlay();
            best = w.run.session().bestTicks();
            w.run.close();
            said = w.host().logLines;
        }
        EXPECT_EQ(slurp(timer + ".bad"), c.text);  // byte for byte
        EXPECT_EQ(best, c.bestKept);
        EXPECT_EQ(linesWith(said, "tumblecrag: timer refused: " + timer + ": "), 1) << ::testing::PrintToString(said);
        EXPECT_EQ(linesWith(said, "kept as " + timer + ".bad"), 1) << ::testing::PrintToString(said);
        // The new file reads back, with the best time that was kept.
        const TimerReading now = readTimerFile(slurp(timer));
        ASSERT_TRUE(now.timer) << now.error;
        EXPECT_EQ(now.timer->best, c.bestKept);
    }

    // A file its player may not read (mode 000) is as unreadable: kept aside, said.
    Folder home;
    ::chmod(home.path.c_str(), 0777);  // the ordinary user works in it
    const std::string timer = home / "progress.txt.timer";
    spit(timer, "best=900\n");
    ::chmod(timer.c_str(), 0);
    EXPECT_TRUE(asOrdinaryUser([&] {
        const auto said = playAndClose(home / "progress.txt");
        return linesWith(said, "timer refused: " + timer + ": Permission denied; kept as " + timer + ".bad") == 1 &&
               readTimerFile(slurp(timer)).timer.has_value();
    }));
    struct stat st {};
    EXPECT_EQ(::stat((timer + ".bad").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0u);
}

TEST(KeptFiles, CountsStopAtTheLargestAndReadBack) {
    Folder home;
    const std::string progress = home / "progress.txt";
    spit(progress, kRecord);
    spit(progress + ".timer", "ticks=" + std::to_string(LONG_MAX - 3) + "\ndeaths=" + std::to_string(LONG_MAX) +
                                  "\nstopped=0\n");
    {
        test::TestWorld w(withProgress(progress));
        w.down("KeyC");
        w.ticks(1);
        w.up("KeyC");
        while (!w.game().menu.check) w.ticks(1);
        w.ticks(20);
        w.down("KeyR");  // one more death
        w.ticks(2);
        w.up("KeyR");
        w.ticks(40);
        EXPECT_EQ(w.run.session().timer().ticks, LONG_MAX);
        EXPECT_EQ(w.run.session().timer().deaths, LONG_MAX);
        w.run.close();
    }
    const TimerReading back = readTimerFile(slurp(progress + ".timer"));
    ASSERT_TRUE(back.timer) << back.error;
    EXPECT_EQ(back.timer->ticks, LONG_MAX);
    EXPECT_EQ(back.timer->deaths, LONG_MAX);
    EXPECT_EQ(runTimeText(LONG_MAX), "2562047788015215:30.11");
}

// A body that has fallen out of the level for days is far past a billion; saved with the
// chord, it is what the next start continues from.
TEST(KeptFiles, ARecordFarOutOfTheLevelIsReadBack) {
    Folder home;
    const std::string progress = home / "progress.txt";
    {
        test::TestWorld w(withProgress(progress));
        w.startPlay();
        w.player().y = -4.3e9;  // negated form: far below the level
        w.down("ControlLeft");
        w.down("KeyC");
        w.ticks(2);
        w.up("KeyC");
        w.up("ControlLeft");
        w.ticks(2);
        ASSERT_EQ(w.run.session().writes(), 1);
    }
    const RecordReading saved = readRecord(slurp(progress));
    ASSERT_TRUE(saved.record) << saved.error;
    EXPECT_LT(saved.record->y, -4e9);
    test::TestWorld again(withProgress(progress));
    EXPECT_TRUE(again.run.session().continueOffered());
}

// --- Kept-aside copies ----------------------------------------------------------------------

TEST(KeptFiles, AKeptAsideCopyIsNeverOverwrittenAndWithNoNameLeftTheFileIsNotWritten) {
    for (const bool namesLeft : {true, false}) {
        SCOPED_TRACE(namesLeft ? "one name left" : "no name left");
        Folder home;
        const std::string progress = home / "progress.txt";
        spit(progress, "junk");
        for (int n = 0; n < kKeptAsideNames - (namesLeft ? 1 : 0); ++n)
            spit(progress + ".bad" + (n ? "." + std::to_string(n) : std::string()), "copy " + std::to_string(n));
        int writes = -1;
        const auto said = playAndClose(progress, &writes);
        for (int n = 0; n < kKeptAsideNames - 1; ++n)
            ASSERT_EQ(slurp(progress + ".bad" + (n ? "." + std::to_string(n) : std::string())), "copy " + std::to_string(n));
        const std::string last = progress + ".bad." + std::to_string(kKeptAsideNames - 1);
        if (namesLeft) {
            EXPECT_EQ(slurp(last), "junk");
            EXPECT_TRUE(readRecord(slurp(progress)).record);
            EXPECT_EQ(writes, 1);
        } else {
            EXPECT_EQ(slurp(last), "copy " + std::to_string(kKeptAsideNames - 1));
            EXPECT_EQ(slurp(progress), "junk");  // not overwritten
            EXPECT_EQ(writes, 0);
            EXPECT_EQ(linesWith(said, "tumblecrag: progress refused: " + progress +
                                          ": the record has 1 lines, 11 are needed; it cannot be moved aside (the 1000 "
                                          "names progress.txt.bad to .bad.999 are all taken), so it is left as it is and "
                                          "progress will not be written"),
                      1)
                << ::testing::PrintToString(said);
        }
    }
}

// --- Temporary files ------------------------------------------------------------------------

TEST(KeptFiles, StaleTemporaryFilesOfTheGameAreRemovedAtTheStartAndNothingElse) {
    const struct {
        const char* name;
        bool ours;
    } names[] = {
        {".progress.txt.tumblecrag-a1B2c3", true},  {"progress.txt.Xy3kQ9", true},
        {"progress.txt.abcde1", true},              {"progress.txt.timer.7fGh2K", true},
        {"progress.txt.backup", false},             {"progress.txt.Backup", false},
        {"progress.txt.BACKUP", false},             {"progress.txt.bad", false},
        {"progress.txt.bad.1", false},              {"progress.txt.a1B2c", false},
        {"other.txt.a1B2c3", false},                {".other.txt.tumblecrag-a1B2c3", false},
        {"progress.txt.a1-2c3", false},             {".progress.txt.tumblecrag-a1B2c", false},
    };
    Folder home;
    for (const auto& n : names) {
        EXPECT_EQ(isOwnTemporary(n.name, "progress.txt") || isOwnTemporary(n.name, "progress.txt.timer"), n.ours)
            << n.name;
        spit(home / n.name, "partly written");
    }
    fs::create_directory(home / "progress.txt.Zq9x8W");  // named like one, but a folder
    playAndClose(home / "progress.txt");
    for (const auto& n : names) EXPECT_EQ(fs::exists(home / n.name), !n.ours) << n.name;
    EXPECT_TRUE(fs::is_directory(home / "progress.txt.Zq9x8W"));
}

// --- Two copies of the game -------------------------------------------------------------

TEST(KeptFiles, ASecondCopyReadsAndPlaysButWritesNothingAndSaysWhyOnce) {
    Folder home;
    const std::string progress = home / "progress.txt", settings = home / "settings.ini";
    spit(progress, kRecord);
    spit(progress + ".timer", "best=900\n");
    spit(settings, "music_volume=30\nnot an option\n");
    const auto before = namesIn(home.path);
    {
        const auto first = FolderLock::lockAlone(home.path);  // another copy of the game
        ASSERT_EQ(first->state(), FolderLock::State::Held);

        std::vector<std::string> said;
        SettingsFile options(settings, [&](std::string_view l) { said.emplace_back(l); });
        EXPECT_FALSE(options.mayWrite());
        Settings s = options.settings();
        EXPECT_EQ(s.musicVolume, 30);  // read all the same
        s.musicVolume = 70;
        options.change(s);
        EXPECT_EQ(options.settings().musicVolume, 70);  // in play, not in the file

        test::TestWorld w(withProgress(progress));
        w.ticks(5);
        EXPECT_TRUE(w.run.session().continueOffered());
        EXPECT_EQ(w.run.session().bestTicks(), 900);
        // Said under the title too.
        EXPECT_EQ(w.run.session().notice(), "Another copy is running: this one keeps nothing");
        bool drawn = false;
        for (const auto& op : w.layers.gameScreen.ops) drawn |= op.text == w.run.session().notice();
        EXPECT_TRUE(drawn);
        w.startPlay();
        w.ticks(40);
        w.run.close();
        EXPECT_EQ(w.run.session().writes(), 0);
        said.insert(said.end(), w.host().logLines.begin(), w.host().logLines.end());
        EXPECT_EQ(linesWith(said, "tumblecrag: another copy of the game is running with the files in " + home.path +
                                      ": this one plays on but keeps neither progress nor options"),
                  1)
            << ::testing::PrintToString(said);
    }
    // Nothing written, moved or made.
    EXPECT_EQ(namesIn(home.path), before);
    EXPECT_EQ(slurp(progress), kRecord);
    EXPECT_EQ(slurp(settings), "music_volume=30\nnot an option\n");

    // Once the other copy has gone, the next one keeps them again.
    int writes = 0;
    playAndClose(progress, &writes);
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(changeSettings(settings).size(), 2u);  // the ignored line, then the old file kept aside
    EXPECT_EQ(slurp(settings + ".bad"), "music_volume=30\nnot an option\n");
}

// --- Folders ----------------------------------------------------------------------------------

TEST(KeptFiles, TheFirstWriteMakesTheFolderAndNoLineTalksOfAFileThatIsNotThere) {
    Folder home;
    const std::string progress = home / "new/data/tumblecrag/progress.txt";
    int writes = 0;
    const auto said = playAndClose(progress, &writes);
    EXPECT_EQ(writes, 1);
    EXPECT_TRUE(readRecord(slurp(progress)).record);
    EXPECT_EQ(linesWith(said, "tumblecrag: "), 0) << ::testing::PrintToString(said);
    // The folders are made for the player alone.
    struct stat st {};
    ASSERT_EQ(::stat((home / "new/data").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

}  // namespace
}  // namespace tc
