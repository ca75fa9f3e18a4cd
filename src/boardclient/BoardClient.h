// The game's side of a board of verified runs: a start token when a timed run begins, a
// finished run's replay sent, its rank asked for, a board run's replay fetched to race as the
// ghost. Every request is made on the client's own worker thread with libcurl and bounded
// timeouts; the game only queues requests and takes the answers that have come, so a board
// that is slow or gone never holds a frame. It speaks only to the address it is given.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tc {

// The key that names this install to boards: random, made once, kept beside the progress in
// `board.key`, readable by the player alone (0600), never shown. Answers it, or nothing when
// it cannot be kept (then nothing is sent).
std::optional<std::string> installKey(const std::string& dataFolder);

struct BoardAnswer {
    enum class Kind { Token, Submitted, Decided, Fetched } kind;
    bool ok = false;
    std::string error;   // one line when not ok
    std::string token;   // Token
    long id = 0;         // Submitted, Decided
    std::string state;   // Decided: verified or refused
    long rank = 0;       // Decided, verified
    std::string time;    // Decided, verified: m:ss.cc; Fetched: the entry's time
    std::string name;    // Fetched: whose run it is
    std::string reason;  // Decided: why refused, or why on the unverified-timing board
    std::string path;    // Fetched: where the replay was written
};

class BoardClient {
public:
    // `address`: the board's base, "http://host:port"; `timeoutSeconds`: the most a request may
    // take, its connection included.
    BoardClient(std::string address, std::string name, std::string key, long timeoutSeconds = 10);
    ~BoardClient();
    BoardClient(const BoardClient&) = delete;
    BoardClient& operator=(const BoardClient&) = delete;

    void requestToken();
    // Sends the replay (the exact bytes of the file) with the token the run began with, then
    // asks after it until it is decided (or `waitSeconds` pass).
    void submit(const std::string& replayPath, const std::string& token, double waitSeconds = 60);
    // Fetches the replay of a board's entry: the best, or the one just above `aboveTicks` (the
    // player's best) when that is more than 0; writes it to `path`.
    void fetchGhost(const std::string& level, const std::string& rules, long aboveTicks, const std::string& path);

    // The answers that have come since the last call.
    std::vector<BoardAnswer> answers();
    // The first time a request could not reach the board: the line to say, once; empty after.
    std::string unreachableNotice();
    // Waits (for tests and the close) until every queued request has been answered.
    void drain();

private:
    void work();
    std::string address_, name_, key_;
    long timeout_;
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<std::function<void()>> jobs_;
    std::vector<BoardAnswer> answers_;
    bool busy_ = false, stopping_ = false;
    bool unreachable_ = false, unreachableSaid_ = false;
    std::thread thread_;

    struct Reply;
    Reply request(const std::string& method, const std::string& path, const std::string& body,
                  const std::vector<std::string>& extraHeaders = {});
    void answer(BoardAnswer a);
};

}  // namespace tc
