// The game's side of a board, against a real tumblecrag-board on loopback: a token, a whole run
// sent and decided with its rank, the best run's replay fetched byte for byte to race; a board
// that cannot be reached answers an error within the timeout and is said to be unreachable
// once; the install's key is made once, kept 0600, and the same at every start.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "BoardFixture.h"
#include "boardclient/BoardClient.h"

namespace tc {
namespace {

// Takes answers until one of `kind` comes (or the time is up).
BoardAnswer waitFor(BoardClient& client, BoardAnswer::Kind kind, double seconds = 90) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        for (BoardAnswer& a : client.answers())
            if (a.kind == kind) return a;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return BoardAnswer{kind, false, "no answer in time"};
}

TEST(BoardClient, SendsARunAndRacesTheBest) {
    const std::string run = board::test::wholeRun();
    ASSERT_FALSE(run.empty());
    const std::string db = board::test::freshDatabase("sqlite");
    board::test::BoardProcess server(db, {"--rate-address", "0", "--rate-name", "0"});
    ASSERT_GT(server.port(), 0) << server.errors();
    const std::string address = "http://127.0.0.1:" + std::to_string(server.port());
    const std::string folder = board::test::tempDir() + "/player-" + board::randomHex(4);
    const auto key = installKey(folder);
    ASSERT_TRUE(key);
    BoardClient client(address, "racer", *key);

    client.requestToken();
    const BoardAnswer token = waitFor(client, BoardAnswer::Kind::Token);
    ASSERT_TRUE(token.ok) << token.error;
    EXPECT_EQ(token.token.size(), 32u);

    const std::string replayPath = folder + "/run.replay";
    std::ofstream(replayPath, std::ios::binary) << run;
    client.submit(replayPath, token.token);
    const BoardAnswer sent = waitFor(client, BoardAnswer::Kind::Submitted);
    ASSERT_TRUE(sent.ok) << sent.error;
    const BoardAnswer decided = waitFor(client, BoardAnswer::Kind::Decided);
    ASSERT_TRUE(decided.ok) << decided.error;
    EXPECT_EQ(decided.state, "verified");
    EXPECT_EQ(decided.rank, 1);
    EXPECT_EQ(decided.time, "2:20.73");
    // Sent the moment its token was issued: kept apart, and the board says why.
    EXPECT_NE(decided.reason.find("sooner than its own play time"), std::string::npos) << decided.reason;

    // A run on the clean board to race: sent with a token as old as the run.
    auto c = server.client();
    const auto r = board::test::submit(c, run, "ahead", board::test::someKey(), board::test::agedToken(db, 200000));
    ASSERT_EQ(r->status, 202);
    ASSERT_EQ(board::test::decided(c, board::test::jsonOf(r)["id"].get<long>())["state"], "verified");
    const auto made = nlohmann::json::parse(c.Get("/api/boards")->body)["boards"];
    std::string level, rules;
    for (const auto& b : made)
        if (b["category"] == "clean") level = b["level"], rules = b["rules"];
    ASSERT_FALSE(level.empty());
    const std::string ghost = folder + "/ghost.replay";
    client.fetchGhost(level, rules, 0, ghost);
    const BoardAnswer fetched = waitFor(client, BoardAnswer::Kind::Fetched);
    ASSERT_TRUE(fetched.ok) << fetched.error;
    EXPECT_TRUE(board::test::slurp(ghost) == run);
    EXPECT_EQ(fetched.name, "ahead");
    EXPECT_EQ(fetched.time, "2:20.73");
    // Nothing beats a run of 8444 ticks but itself: no entry above a best of that.
    client.fetchGhost(level, rules, 8444, folder + "/none.replay");
    EXPECT_FALSE(waitFor(client, BoardAnswer::Kind::Fetched).ok);
    EXPECT_EQ(client.unreachableNotice(), "");
}

TEST(BoardClient, ABoardThatCannotBeReachedIsSaidOnce) {
    // A loopback port nothing listens on.
    BoardClient client("http://127.0.0.1:1", "nobody", std::string(32, 'k'), 3);
    const auto start = std::chrono::steady_clock::now();
    client.requestToken();
    client.requestToken();
    const BoardAnswer a = waitFor(client, BoardAnswer::Kind::Token, 20);
    EXPECT_FALSE(a.ok);
    EXPECT_FALSE(a.error.empty());
    client.drain();
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 10);
    EXPECT_EQ(client.unreachableNotice(), "The board at http://127.0.0.1:1 cannot be reached");
    EXPECT_EQ(client.unreachableNotice(), "");
}

TEST(BoardClient, TheInstallKeyIsMadeOnceAndKeptPrivate) {
    const std::string folder = board::test::tempDir() + "/keys-" + board::randomHex(4);
    const auto first = installKey(folder);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size(), 32u);
    struct stat st{};
    ASSERT_EQ(stat((folder + "/board.key").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(installKey(folder), first);
    const auto other = installKey(folder + "-other");
    ASSERT_TRUE(other);
    EXPECT_NE(*other, *first);
    EXPECT_FALSE(installKey(""));
}

}  // namespace
}  // namespace tc
