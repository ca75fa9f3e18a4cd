// Nothing accepted is ever lost: the server killed (SIGKILL) twice while clients keep sending
// runs, and on PostgreSQL a --worker process killed while it checks, leave every run that was
// answered 202 either queued or decided, and once a server runs again every one is decided
// with the verdict its replay earns.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>

#include "BoardFixture.h"

namespace tc::board {
namespace {

class BoardKillOn : public ::testing::TestWithParam<std::string> {};

TEST_P(BoardKillOn, KillsUnderLoadLoseNothing) {
    test::skipWithoutPostgres(GetParam());
    if (IsSkipped()) return;
    // A short piece of the whole run: it plays in a few milliseconds and never reaches the end.
    const std::string run = test::recordedRun(240);
    ASSERT_FALSE(run.empty());
    const std::string db = test::freshDatabase(GetParam());
    const bool postgres = GetParam() == "postgres";
    // On PostgreSQL the checking is done by a --worker process, killed too.
    const std::vector<std::string> serverArgs = {"--rate-address", "0", "--rate-name", "0", "--workers", postgres ? "0" : "2"};
    auto server = std::make_unique<test::BoardProcess>(db, serverArgs);
    ASSERT_GT(server->port(), 0) << server->errors();
    const int port = server->port();
    std::unique_ptr<test::BoardProcess> worker;
    if (postgres) worker = std::make_unique<test::BoardProcess>(db, std::vector<std::string>{"--worker", "--workers", "2"});

    constexpr int kRuns = 150, kClients = 6;
    std::atomic<int> attempts{0};
    std::mutex mutex;
    std::vector<long> accepted;
    std::vector<std::thread> clients;
    for (int n = 0; n < kClients; ++n)
        clients.emplace_back([&, n] {
            const std::string key = test::someKey();
            while (attempts++ < kRuns) {
                httplib::Client c("127.0.0.1", port);
                c.set_connection_timeout(1);
                c.set_read_timeout(5);
                const auto r = test::submit(c, run, "client " + std::to_string(n), key);
                if (r && r->status == 202) {
                    std::lock_guard lock(mutex);
                    accepted.push_back(test::jsonOf(r)["id"].get<long>());
                } else {
                    std::this_thread::sleep_for(std::chrono::milliseconds(30));
                }
            }
        });
    auto acceptedSoFar = [&] {
        std::lock_guard lock(mutex);
        return accepted.size();
    };
    auto waitFor = [&](std::size_t n) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (acceptedSoFar() < n && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    };
    for (std::size_t at : {30u, 80u}) {
        waitFor(at);
        EXPECT_EQ(server->stop(SIGKILL), 128 + SIGKILL);
        if (worker && at == 30) {
            EXPECT_EQ(worker->stop(SIGKILL), 128 + SIGKILL);
            worker = std::make_unique<test::BoardProcess>(db, std::vector<std::string>{"--worker", "--workers", "2"});
        }
        server = std::make_unique<test::BoardProcess>(db, serverArgs, port);
        ASSERT_EQ(server->port(), port) << server->firstLine() << server->errors();
    }
    for (std::thread& t : clients) t.join();
    ASSERT_GE(acceptedSoFar(), 100u);

    auto c = server->client();
    std::set<long> seen;
    for (long id : accepted) {
        const auto j = test::decided(c, id);
        EXPECT_EQ(j.value("state", ""), "refused") << id << ": " << j.dump();
        EXPECT_EQ(j.value("reason", ""), "the run never reached the end sign") << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), accepted.size());
    // Every run the board holds is decided: none was left between.
    const auto rows = openDatabase(db)->query("SELECT state, COUNT(*) FROM runs GROUP BY state");
    for (const Row& r : rows) EXPECT_EQ(r.text(0), "refused") << r.number(1);
}

INSTANTIATE_TEST_SUITE_P(Databases, BoardKillOn, ::testing::ValuesIn(test::databaseKinds()));

}  // namespace
}  // namespace tc::board
