// Every window run kept in the runs folder: a sitting's lines held until play begins, then a
// new file for a fresh start or the end of the continued run's file for a Continue; the folder
// pruned to the newest runs and every best; a second copy of the game keeps nothing; a name
// that is not a regular file is refused at once, never waited on, and said once.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "files/AppendFile.h"
#include "files/FolderLock.h"
#include "session/RunRecord.h"

namespace tc {
namespace {

namespace fs = std::filesystem;

std::string freshFolder() {
    std::string t = std::string(::testing::TempDir()) + "/runs.XXXXXX";
    if (!::mkdtemp(t.data())) ADD_FAILURE() << "no temporary folder";
    return t;
}

std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

std::set<std::string> names(const std::string& folder) {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) out.insert(e.path().filename().string());
    return out;
}

// 2026-12-15 20:30:00 UTC, and a second later.
constexpr long long kThen = 1797366600;

TEST(RunRecord, AFreshStartBeginsAFileAndAContinueGoesOnInIt) {
    const std::string data = freshFolder(), runs = data + "/runs";
    std::string name;
    {
        RunRecord r(runs, data, {}, [] { return kThen; });
        r.put("header one\n");
        r.put("1 down KeyW\n");
        EXPECT_FALSE(fs::exists(runs)) << "nothing is written before play begins";
        name = r.playBegan("");
        r.put("5 hash 0000000000000001\n");
    }
    EXPECT_EQ(name, "run-20261215-203000.replay");
    EXPECT_EQ(slurp(runs + "/" + name), "header one\n1 down KeyW\n5 hash 0000000000000001\n");
    {
        RunRecord r(runs, data, {}, [] { return kThen + 60; });
        r.put("header two\n");
        EXPECT_EQ(r.playBegan(name), name);
        r.put("9 close\n");
    }
    EXPECT_EQ(slurp(runs + "/" + name), "header one\n1 down KeyW\n5 hash 0000000000000001\nheader two\n9 close\n");
    // A Continue whose file is gone, or names something else, begins a file of its own.
    for (const std::string& continued : {std::string("run-20200101-000000.replay"), std::string("../progress.txt")}) {
        RunRecord r(runs, data, {}, [] { return kThen; });
        r.put("x\n");
        const std::string own = r.playBegan(continued);
        EXPECT_NE(own, continued);
        EXPECT_NE(own, name) << "a run never writes into another's file";
        EXPECT_TRUE(RunRecord::isRunName(own)) << own;
        EXPECT_EQ(slurp(runs + "/" + own), "x\n");
    }
}

TEST(RunRecord, TheFolderKeepsTheNewestRunsAndEveryBest) {
    const std::string data = freshFolder(), runs = data + "/runs";
    fs::create_directories(runs);
    for (int i = 0; i < 25; ++i) std::ofstream(runs + "/run-202001" + (i < 9 ? "0" : "") + std::to_string(i + 1) + "-120000.replay") << i;
    std::ofstream(runs + "/best-20190101-120000.replay") << "best";
    std::ofstream(runs + "/notes.txt") << "mine";
    RunRecord r(runs, data, {}, [] { return kThen; });
    r.put("h\n");
    const std::string name = r.playBegan("");
    const std::set<std::string> left = names(runs);
    int kept = 0;
    for (const std::string& n : left) kept += n.rfind("run-", 0) == 0;
    EXPECT_EQ(kept, RunRecord::kKeptRuns);
    EXPECT_TRUE(left.count(name));
    EXPECT_TRUE(left.count("best-20190101-120000.replay"));
    EXPECT_TRUE(left.count("notes.txt"));
    EXPECT_FALSE(left.count("run-20200101-120000.replay")) << "the oldest run goes first";
    EXPECT_TRUE(left.count("run-20200125-120000.replay"));
    // A best is renamed so no pruning takes it, copied whole beside the progress, and goes on
    // being written.
    const std::string best = r.keepAsBest(data + "/best.replay");
    EXPECT_EQ(best, "best-20261215-203000.replay");
    r.put("more\n");
    EXPECT_EQ(slurp(data + "/best.replay"), "h\n");
    EXPECT_EQ(slurp(runs + "/" + best), "h\nmore\n");
}

// A run file appears with its first lines or not at all: the new file is made whole with the
// sitting's held lines before it is appended to, and empty run files (a kill of an earlier
// version) are taken away rather than counted among the newest runs.
TEST(RunRecord, ARunFileIsNeverEmpty) {
    const std::string data = freshFolder(), runs = data + "/runs";
    fs::create_directories(runs);
    // The newest twenty left empty by kills, and one older run with lines.
    for (int i = 0; i < RunRecord::kKeptRuns; ++i)
        std::ofstream(runs + "/run-202002" + (i < 9 ? "0" : "") + std::to_string(i + 1) + "-120000.replay");
    std::ofstream(runs + "/run-20200101-120000.replay") << "h\n1 down KeyW\n";
    RunRecord r(runs, data, {}, [] { return kThen; });
    r.put("header\n1 down KeyW\n");
    const std::string name = r.playBegan("");
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(slurp(runs + "/" + name), "header\n1 down KeyW\n");
    const std::set<std::string> left = names(runs);
    EXPECT_EQ(left, (std::set<std::string>{name, "run-20200101-120000.replay"}));
    r.put("2 up KeyW\n");
    EXPECT_EQ(slurp(runs + "/" + name), "header\n1 down KeyW\n2 up KeyW\n");
}

TEST(RunRecord, ASecondCopyOfTheGameKeepsNoRun) {
    const std::string data = freshFolder(), runs = data + "/runs";
    const auto other = FolderLock::lockAlone(data);  // another copy holds the data folder
    ASSERT_EQ(other->state(), FolderLock::State::Held);
    int said = 0;
    RunRecord r(runs, data, [&](std::string_view) { ++said; }, [] { return kThen; });
    r.put("h\n");
    EXPECT_EQ(r.playBegan(""), "");
    r.put("more\n");
    EXPECT_FALSE(fs::exists(runs) && !fs::is_empty(runs));
}

TEST(AppendFile, OnlyARegularFileIsWrittenAndAFailureIsSaidOnce) {
    const std::string data = freshFolder();
    ASSERT_EQ(::mkfifo((data + "/pipe").c_str(), 0600), 0);
    fs::create_directories(data + "/folder");
    for (const char* name : {"pipe", "folder"}) {
        std::vector<std::string> said;
        AppendFile f(data + "/" + name, data, "run replay", [&](std::string_view l) { said.emplace_back(l); });
        EXPECT_FALSE(f.writing()) << name;
        EXPECT_FALSE(f.write("x")) << name;
        EXPECT_FALSE(f.write("y")) << name;
        ASSERT_EQ(said.size(), 1u) << name;
        EXPECT_EQ(said[0].rfind("tumblecrag: cannot write the run replay " + data + "/" + name, 0), 0u) << said[0];
    }
    // A link is followed to the file it names; missing folders are made.
    std::ofstream(data + "/target") << "a";
    fs::create_symlink(data + "/target", data + "/link");
    {
        AppendFile f(data + "/link", data, "run replay", {});
        EXPECT_TRUE(f.write("b"));
        AppendFile deep(data + "/x/y/z.replay", data, "run replay", {});
        EXPECT_TRUE(deep.write("c"));
    }
    EXPECT_TRUE(fs::is_symlink(data + "/link"));
    EXPECT_EQ(slurp(data + "/target"), "ab");
    EXPECT_EQ(slurp(data + "/x/y/z.replay"), "c");
}

}  // namespace
}  // namespace tc
