// The board as a player meets it, on both databases: tumblecrag-board started on a loopback
// port, sent the committed whole run as the game records it. The run is played again and
// ranked; a tampered copy is refused at its tick; a marked run goes on its own board; a name
// stays with its key; a run that arrives sooner than its own length after its token is kept
// apart; hostile submissions are refused with a reason and change nothing else.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <regex>
#include <thread>
#include <sstream>

#include "BoardFixture.h"

namespace tc::board {
namespace {

using nlohmann::json;

class BoardServerOn : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        test::skipWithoutPostgres(GetParam());
        if (IsSkipped()) return;
        run_ = test::wholeRun();
        ASSERT_FALSE(run_.empty());
        db_ = test::freshDatabase(GetParam());
        server_ = std::make_unique<test::BoardProcess>(db_, std::vector<std::string>{"--rate-address", "0", "--rate-name", "0"});
        ASSERT_GT(server_->port(), 0) << server_->firstLine() << server_->errors();
    }
    // Sends a run with a token old enough for it; answers its decided state.
    json sendDecided(const std::string& replay, const std::string& name, const std::string& key) {
        auto c = server_->client();
        const auto r = test::submit(c, replay, name, key, test::agedToken(db_, 200 * 1000));
        EXPECT_TRUE(r && r->status == 202) << (r ? r->body : "no answer");
        if (!r || r->status != 202) return {};
        return test::decided(c, test::jsonOf(r)["id"].get<long>());
    }
    std::string run_, db_;
    std::unique_ptr<test::BoardProcess> server_;
};

TEST_P(BoardServerOn, AWholeRunIsVerifiedAndRankedFirst) {
    const json j = sendDecided(run_, "alice", test::someKey());
    ASSERT_EQ(j.value("state", ""), "verified") << j.dump();
    EXPECT_EQ(j["ticks"], 8444);
    EXPECT_EQ(j["time"], "2:20.73");
    EXPECT_EQ(j["deaths"], 0);
    EXPECT_EQ(j["splits"].size(), 18u);
    EXPECT_EQ(j["rank"], 1);
    EXPECT_EQ(j["board"]["category"], "clean");
    EXPECT_FALSE(j.contains("reason")) << j.dump();
    auto c = server_->client();
    const json board = test::jsonOf(c.Get(j["board"]["url"].get<std::string>()));
    ASSERT_EQ(board["ranking"].size(), 1u) << board.dump();
    EXPECT_EQ(board["ranking"][0]["id"], j["id"]);
    EXPECT_EQ(board["ranking"][0]["name"], "alice");
    const json boards = test::jsonOf(c.Get("/api/boards"));
    ASSERT_EQ(boards["boards"].size(), 1u);
    EXPECT_EQ(boards["boards"][0]["best"]["time"], "2:20.73");
    // The replay comes back exactly as it was sent, to race as a ghost.
    const auto replay = c.Get(j["replay"].get<std::string>());
    ASSERT_TRUE(replay);
    EXPECT_EQ(replay->status, 200);
    EXPECT_TRUE(replay->body == run_);
}

TEST_P(BoardServerOn, ATamperedCopyIsRefusedAtItsTick) {
    // One input a tick early: the next state hash after it no longer matches.
    std::string tampered = std::regex_replace(run_, std::regex("\n24 down KeyD\n"), "\n23 down KeyD\n");
    ASSERT_NE(tampered, run_);
    long firstHashAfter = 0;
    std::istringstream lines(run_);
    for (std::string line; std::getline(lines, line);) {
        long tick = 0;
        char word[16] = {};
        if (std::sscanf(line.c_str(), "%ld %15s", &tick, word) == 2 && std::string(word) == "hash" && tick >= 23) {
            firstHashAfter = tick;
            break;
        }
    }
    const json j = sendDecided(tampered, "mallory", test::someKey());
    EXPECT_EQ(j.value("state", ""), "refused") << j.dump();
    EXPECT_EQ(j.value("tick", 0L), firstHashAfter) << j.dump();
    EXPECT_NE(j.value("reason", "").find("stops matching the game at tick " + std::to_string(firstHashAfter)), std::string::npos)
        << j.dump();
    auto c = server_->client();
    EXPECT_EQ(test::jsonOf(c.Get("/api/boards"))["boards"].size(), 0u);
    EXPECT_EQ(c.Get("/runs/" + std::to_string(j.value("id", 0L)) + ".replay")->status, 404);
}

TEST_P(BoardServerOn, AMarkedRunGoesOnABoardOfItsOwn) {
    // The game speed at half from tick 7: the same ticks, an assisted run.
    std::string assisted = run_;
    const auto at = assisted.find("\n7 up KeyW\n");
    ASSERT_NE(at, std::string::npos);
    assisted.insert(at + 1, "7 speed 50\n");
    const json marked = sendDecided(assisted, "slow", test::someKey());
    ASSERT_EQ(marked.value("state", ""), "verified") << marked.dump();
    EXPECT_EQ(marked["board"]["category"], "assist");
    EXPECT_NE(marked["marks"].get<std::string>().find("assist"), std::string::npos);
    EXPECT_EQ(marked["rank"], 1);
    const json clean = sendDecided(run_, "fast", test::someKey());
    EXPECT_EQ(clean["board"]["category"], "clean");
    EXPECT_EQ(clean["rank"], 1);  // the marked run is not on its board
    auto c = server_->client();
    EXPECT_EQ(test::jsonOf(c.Get("/api/boards"))["boards"].size(), 2u);
}

TEST_P(BoardServerOn, ANameStaysWithTheKeyThatClaimedIt) {
    auto c = server_->client();
    const std::string mine = test::someKey();
    EXPECT_EQ(test::submit(c, run_, "claimed", mine)->status, 202);
    const auto other = test::submit(c, run_, "claimed", test::someKey());
    EXPECT_EQ(other->status, 403);
    EXPECT_NE(test::jsonOf(other)["error"].get<std::string>().find("another key"), std::string::npos);
    EXPECT_EQ(test::submit(c, run_, "claimed", mine)->status, 202);
}

TEST_P(BoardServerOn, ARunSoonerThanItsLengthAfterItsTokenIsKeptApart) {
    auto c = server_->client();
    const auto token = test::jsonOf(c.Post("/api/tokens", "", "application/octet-stream"))["token"].get<std::string>();
    const auto r = test::submit(c, run_, "quick", test::someKey(), token);
    ASSERT_EQ(r->status, 202);
    const json j = test::decided(c, test::jsonOf(r)["id"].get<long>());
    EXPECT_EQ(j.value("state", ""), "verified");
    EXPECT_EQ(j["board"]["category"], "unverified-timing");
    EXPECT_NE(j.value("reason", "").find("sooner than its own play time 2:20.73"), std::string::npos) << j.dump();
    const auto none = test::submit(c, run_, "tokenless", test::someKey());
    const json k = test::decided(c, test::jsonOf(none)["id"].get<long>());
    EXPECT_EQ(k["board"]["category"], "unverified-timing");
    EXPECT_NE(k.value("reason", "").find("without a start token"), std::string::npos) << k.dump();
}

// Sends a request of its own making over a plain socket; answers the status line.
std::string rawRequest(int port, const std::string& head, std::size_t bodyBytes) {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(std::uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return "no connection";
    timeval tv{5, 0};
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    send(s, head.data(), head.size(), MSG_NOSIGNAL);
    const std::string chunk(65536, 'x');
    for (std::size_t sent = 0; sent < bodyBytes; sent += chunk.size())
        if (send(s, chunk.data(), chunk.size(), MSG_NOSIGNAL) <= 0) break;
    char buf[512] = {};
    const ssize_t n = recv(s, buf, sizeof buf - 1, 0);
    close(s);
    std::string reply = n > 0 ? std::string(buf, std::size_t(n)) : "";
    return reply.substr(0, reply.find("\r\n"));
}

TEST_P(BoardServerOn, HostileSubmissionsAreRefusedWithAReason) {
    auto c = server_->client();
    const std::string key = test::someKey();
    std::string otherLevel = std::regex_replace(run_, std::regex("\nlevel [0-9a-f]{16}\n"), "\nlevel 0123456789abcdef\n");
    std::string farTick = run_ + "9223372036854775808 down KeyW\n";
    std::string longTick = run_ + "999999999 down KeyW\n";
    std::string binary = run_;
    binary[binary.size() / 2] = '\0';
    struct Case {
        const char* what;
        std::string body, name, key;
        int status;
        std::string reasonHas;
    } cases[] = {
        {"garbage", "\x89PNG garbage\n", "g", key, 400, "not text"},
        {"words", "just some words\n", "g", key, 400, "no header"},
        {"nothing", "", "g", key, 400, "empty"},
        {"tick 2^63", farTick, "g", key, 400, "not a whole number"},
        {"a billion ticks", longTick, "g", key, 400, "longer than a board plays"},
        {"another level", otherLevel, "g", key, 400, "another level"},
        {"a NUL byte", binary, "g", key, 400, "not text"},
        {"a name with a line feed", run_, "a\nb", key, 400, ""},
        {"a name of 40 bytes", run_, std::string(40, 'n'), key, 400, "32 bytes"},
        {"a short key", run_, "g", "short", 400, "16 to 128"},
        {"no name", run_, "", key, 400, "a name is needed"},
    };
    for (const Case& k : cases) {
        httplib::Headers h = {{"Tumblecrag-Key", k.key}};
        if (!k.name.empty()) h.emplace("Tumblecrag-Name", k.name);
        const auto r = c.Post("/api/runs", h, k.body, "application/octet-stream");
        if (!r) {
            // httplib refuses to send a header holding a line feed: refused before it left.
            EXPECT_EQ(k.name, "a\nb") << k.what;
            continue;
        }
        EXPECT_EQ(r->status, k.status) << k.what << ": " << r->body;
        EXPECT_NE(test::jsonOf(r).value("error", "").find(k.reasonHas), std::string::npos) << k.what << ": " << r->body;
    }
    // A gigabyte announced is refused on its length, at once, without being read.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(rawRequest(server_->port(),
                         "POST /api/runs HTTP/1.1\r\nHost: x\r\nTumblecrag-Name: big\r\nTumblecrag-Key: " + key +
                             "\r\nContent-Type: application/octet-stream\r\nContent-Length: 1073741824\r\n\r\n",
                         1 << 20),
              "HTTP/1.1 413 Payload Too Large");
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 5);
    // A name made of SQL is a name: kept and shown as sent, and every table is still there.
    const std::string sqlName = "x'); DROP TABLE runs;--";
    const json j = sendDecided(run_, sqlName, key);
    EXPECT_EQ(j.value("name", ""), sqlName);
    EXPECT_EQ(j.value("state", ""), "verified");
    // None of the refused ones was queued: the board holds that run alone.
    EXPECT_EQ(openDatabase(db_)->query("SELECT COUNT(*) FROM runs").at(0).number(0), 1);
    const auto page = c.Get("/");
    ASSERT_TRUE(page);
    EXPECT_NE(page->body.find("x&#39;); DROP TABLE runs;--"), std::string::npos);
}

TEST_P(BoardServerOn, NamesWithMarkupAreShownAsText) {
    const std::string name = "<script>alert(1)</script><b>";
    EXPECT_EQ(sendDecided(run_, name, test::someKey()).value("state", ""), "verified");
    auto c = server_->client();
    const auto page = c.Get("/");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->body.find("<script"), std::string::npos);
    EXPECT_EQ(page->body.find("<b>"), std::string::npos);
    EXPECT_NE(page->body.find("&lt;script&gt;alert(1)&lt;/script&gt;&lt;b&gt;"), std::string::npos);
    EXPECT_NE(page->get_header_value("Content-Security-Policy").find("default-src 'none'"), std::string::npos);
}

TEST_P(BoardServerOn, AddressesAreRateLimited) {
    test::BoardProcess limited(db_, {"--rate-address", "6"});
    auto c = limited.client();
    int issued = 0, refused = 0;
    for (int i = 0; i < 8; ++i) {
        const auto r = c.Post("/api/tokens", "", "application/octet-stream");
        (r && r->status == 201 ? issued : refused) += 1;
        if (r && r->status == 429) {
            EXPECT_NE(r->body.find("too many"), std::string::npos);
        }
    }
    EXPECT_EQ(issued, 5);  // the burst
    EXPECT_EQ(refused, 3);
}

TEST_P(BoardServerOn, NamesAreRateLimited) {
    test::BoardProcess limited(db_, {"--rate-address", "0", "--rate-name", "10"});  // a burst of 5
    auto c = limited.client();
    const std::string key = test::someKey();
    int queued = 0, refused = 0;
    for (int i = 0; i < 7; ++i) {
        const auto r = test::submit(c, run_, "eager", key);
        (r && r->status == 202 ? queued : refused) += 1;
    }
    EXPECT_EQ(queued, 5);
    EXPECT_EQ(refused, 2);
    EXPECT_EQ(test::submit(c, run_, "patient", key)->status, 202);  // another name has its own
}

long peakKb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// Forty clients at once each sending bodies of a whole mebibyte (text with no header, and
// bodies over the limit) are all refused, and the server's memory stays within bounds.
TEST_P(BoardServerOn, ManyLargeBodiesAtOnceKeepTheMemoryBounded) {
    // A body over the limit is answered before it is read and the connection closed: the
    // client's next write finds it gone (this client's, not the server's, SIGPIPE).
    signal(SIGPIPE, SIG_IGN);
    const std::string body(1 << 20, 'x');
    std::atomic<int> refused{0}, read{0};
    std::vector<std::thread> clients;
    for (int n = 0; n < 40; ++n)
        clients.emplace_back([&, n] {
            auto c = server_->client();
            for (int i = 0; i < 5; ++i) {
                const auto r = c.Post("/api/runs", {{"Tumblecrag-Name", "big " + std::to_string(n)}, {"Tumblecrag-Key", test::someKey()}},
                                      i % 2 ? body + "y" : body, "application/octet-stream");
                // Refused at once, or cut off while still sending what would be refused.
                if (!r || r->status == 400 || r->status == 413) ++refused;
                if (r && r->status == 400) ++read;  // exactly the limit: read, and refused as no replay
            }
        });
    for (std::thread& t : clients) t.join();
    EXPECT_EQ(refused, 200);
    EXPECT_EQ(read, 120);
    auto c = server_->client();
    const auto alive = c.Get("/api/boards");
    ASSERT_TRUE(alive);
    EXPECT_EQ(alive->status, 200);
    const long kb = peakKb(server_->pid());
    ASSERT_GT(kb, 0);
    EXPECT_LT(kb, 200 * 1024) << "the server's peak memory";
    EXPECT_EQ(openDatabase(db_)->query("SELECT COUNT(*) FROM runs").at(0).number(0), 0);
}

INSTANTIATE_TEST_SUITE_P(Databases, BoardServerOn, ::testing::ValuesIn(test::databaseKinds()));

}  // namespace
}  // namespace tc::board
