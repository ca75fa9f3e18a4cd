// The board's records on both databases, with the verifier's verdicts made up: the schema
// migrated once, names claimed by their key, the queue worked in order and never half-done,
// each board ranked by ticks with the earlier run taking a tie, a player's best only.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "BoardFixture.h"
#include "board/BoardStore.h"
#include "board/Schema.h"

namespace tc::board {
namespace {

class BoardStoreOn : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        test::skipWithoutPostgres(GetParam());
        if (IsSkipped()) return;
        url_ = test::freshDatabase(GetParam());
        db_ = openDatabase(url_);
        migrate(*db_);
        store_ = std::make_unique<BoardStore>(*db_, [this] { return now_; });
    }
    // A verified run of this many ticks, as the verifier would answer it.
    static std::function<RunCheck(const std::string&)> verdict(long ticks, unsigned marks = 0) {
        return [=](const std::string&) {
            RunCheck c;
            c.verified = true;
            c.made = {"db6ed66a6fe73a6e", "e709ec75d1763b52"};
            c.ticks = ticks;
            c.marks = marks;
            c.splits = {Split{0, ticks / 2}};
            return c;
        };
    }
    // Sends a run with a token old enough, and has it checked with this verdict.
    std::int64_t sendChecked(const std::string& name, const std::string& key, long ticks, unsigned marks = 0) {
        const std::string token = store_->issueToken();
        now_ += 3600 * 1000;
        const auto s = store_->submit(name, key, "127.0.0.1", token, "replay of " + name, 1000);
        EXPECT_EQ(s.outcome, BoardStore::Submitted::Queued);
        EXPECT_TRUE(store_->workOne(verdict(ticks, marks)));
        return s.id;
    }
    const BoardKey clean{"db6ed66a6fe73a6e", "e709ec75d1763b52", kClean};
    std::string url_;
    std::unique_ptr<Database> db_;
    std::unique_ptr<BoardStore> store_;
    std::int64_t now_ = 1'800'000'000'000;
};

TEST_P(BoardStoreOn, MigratesOnceToTheLatestVersion) {
    EXPECT_EQ(migrate(*db_), latestSchemaVersion());
    auto again = openDatabase(url_);
    EXPECT_EQ(migrate(*again), latestSchemaVersion());
    const auto rows = db_->query("SELECT version FROM schema_migrations ORDER BY version");
    ASSERT_EQ(rows.size(), std::size_t(latestSchemaVersion()));
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].number(0), std::int64_t(i) + 1);
}

TEST_P(BoardStoreOn, ANameBelongsToTheKeyThatClaimedIt) {
    const std::string mine = test::someKey(), theirs = test::someKey();
    EXPECT_EQ(store_->submit("alice", mine, "a", "", "r", 10).outcome, BoardStore::Submitted::Queued);
    EXPECT_EQ(store_->submit("alice", theirs, "a", "", "r", 10).outcome, BoardStore::Submitted::NameTaken);
    EXPECT_EQ(store_->submit("alice", mine, "a", "", "r", 10).outcome, BoardStore::Submitted::Queued);
    EXPECT_EQ(store_->submit("bob", theirs, "a", "", "r", 10).outcome, BoardStore::Submitted::Queued);
    // The key itself is nowhere in the database.
    for (const Row& r : db_->query("SELECT name, key_salt, key_hash FROM players"))
        for (const auto& column : r.columns) {
            EXPECT_NE(column.value_or(""), mine);
            EXPECT_NE(column.value_or(""), theirs);
        }
    EXPECT_EQ(store_->count("queued"), 3);
}

TEST_P(BoardStoreOn, RanksEachPlayersBestWithTheEarlierRunTakingATie) {
    const std::string a = test::someKey(), b = test::someKey(), c = test::someKey(), d = test::someKey();
    const auto aSlow = sendChecked("a", a, 900);
    const auto bTie = sendChecked("b", b, 800);
    const auto aBest = sendChecked("a", a, 700);
    const auto cTie = sendChecked("c", c, 800);  // ties b, sent later
    const auto dMarked = sendChecked("d", d, 100, unsigned(RunMark::Assist));
    const auto ranking = store_->ranking(clean, 10);
    ASSERT_EQ(ranking.size(), 3u);
    EXPECT_EQ(ranking[0].run.id, aBest);
    EXPECT_EQ(ranking[1].run.id, bTie);
    EXPECT_EQ(ranking[2].run.id, cTie);
    for (std::size_t i = 0; i < ranking.size(); ++i) EXPECT_EQ(ranking[i].rank, long(i) + 1);
    // A run's rank is its place among the others' bests.
    EXPECT_EQ(store_->run(aBest)->rank, 1);
    EXPECT_EQ(store_->run(aSlow)->rank, 3);  // behind b and c, whatever a did later
    EXPECT_EQ(store_->run(cTie)->rank, 3);
    // The marked run is on a board of its own, first there.
    const auto marked = store_->run(dMarked);
    EXPECT_EQ(marked->board.category, kAssist);
    EXPECT_EQ(marked->rank, 1);
    EXPECT_EQ(store_->ranking({clean.level, clean.rules, kAssist}, 10).size(), 1u);
    EXPECT_EQ(store_->boards().size(), 2u);
    // A player's history: every run, newest first.
    const auto history = store_->history("a", 10);
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0].id, aBest);
    EXPECT_EQ(history[1].id, aSlow);
    EXPECT_EQ(store_->ranking(clean, 2).size(), 2u);
}

TEST_P(BoardStoreOn, TheQueueIsWorkedOldestFirstAndDecidedOnce) {
    const std::string key = test::someKey();
    std::vector<std::int64_t> ids;
    for (int i = 0; i < 3; ++i) ids.push_back(store_->submit("q", key, "a", "", "run " + std::to_string(i), 10).id);
    std::vector<std::string> seen;
    auto noting = [&](const std::string& replay) {
        seen.push_back(replay);
        RunCheck c;
        c.reason = "the replay stops matching the game at tick 42";
        c.tick = 42;
        return c;
    };
    while (store_->workOne(noting)) {
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"run 0", "run 1", "run 2"}));
    for (auto id : ids) {
        const auto r = store_->run(id);
        EXPECT_EQ(r->state, "refused");
        EXPECT_EQ(r->tick, 42);
        EXPECT_EQ(r->reason, "the replay stops matching the game at tick 42");
    }
    EXPECT_FALSE(store_->workOne(noting));
    EXPECT_EQ(store_->replay(ids[0]), std::nullopt);  // a refused run's replay is not served
}

TEST_P(BoardStoreOn, AFullQueueSaysBusy) {
    const std::string key = test::someKey();
    EXPECT_EQ(store_->submit("q", key, "a", "", "r", 2).outcome, BoardStore::Submitted::Queued);
    EXPECT_EQ(store_->submit("q", key, "a", "", "r", 2).outcome, BoardStore::Submitted::Queued);
    EXPECT_EQ(store_->submit("q", key, "a", "", "r", 2).outcome, BoardStore::Submitted::Busy);
    EXPECT_EQ(store_->count("queued"), 2);
}

// A worker that dies while it checks a run leaves the run queued, and another takes it.
TEST_P(BoardStoreOn, AWorkerThatDiesLeavesItsRunQueued) {
    const auto id = store_->submit("w", test::someKey(), "a", "", "r", 10).id;
    auto dying = [](const std::string&) -> RunCheck { throw std::runtime_error("killed"); };
    EXPECT_THROW(store_->workOne(dying), std::runtime_error);
    EXPECT_EQ(store_->run(id)->state, "queued");
    if (GetParam() == "sqlite") {
        // Its lease holds the run for a while, then it is anyone's.
        EXPECT_FALSE(store_->workOne(verdict(500)));
        now_ += 61000;
    }
    EXPECT_TRUE(store_->workOne(verdict(500)));
    EXPECT_EQ(store_->run(id)->state, "verified");
}

// Two workers never take the same run: the second skips the one the first holds.
TEST_P(BoardStoreOn, TwoWorkersTakeTwoRuns) {
    const std::string key = test::someKey();
    store_->submit("w", key, "a", "", "first", 10);
    store_->submit("w", key, "a", "", "second", 10);
    auto otherDb = openDatabase(url_);
    BoardStore other(*otherDb, [this] { return now_; });
    std::atomic<bool> holding{false}, release{false};
    std::string firstTook, secondTook;
    std::thread first([&] {
        store_->workOne([&](const std::string& r) {
            firstTook = r;
            holding = true;
            while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return verdict(600)(r);
        });
    });
    while (!holding) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The first holds its run (a row lock, or a lease) while it checks; the second takes the other.
    EXPECT_TRUE(other.workOne([&](const std::string& r) { return secondTook = r, verdict(600)(r); }));
    release = true;
    first.join();
    EXPECT_EQ(firstTook, "first");
    EXPECT_EQ(secondTook, "second");
    EXPECT_EQ(store_->count("verified"), 2);
}

INSTANTIATE_TEST_SUITE_P(Databases, BoardStoreOn, ::testing::ValuesIn(test::databaseKinds()));

}  // namespace
}  // namespace tc::board
