// The board's server: the HTTP API and page over a pool of database connections, and the
// verification workers. `tumblecrag-board --worker` runs the workers alone.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "board/BoardStore.h"
#include "board/Database.h"
#include "board/RunCheck.h"

namespace tc::board {

struct BoardOptions {
    std::string host = "127.0.0.1";
    int port = 8750;                // 0: any free port (printed)
    std::string db = "sqlite:tumblecrag-board.sqlite";
    int workers = 2;                // verification threads
    int httpThreads = 32;
    bool workerOnly = false;
    double ratePerAddress = 30;     // submissions and tokens a minute, per address (0: no limit)
    double ratePerName = 12;        // submissions a minute, per name
    long queueLimit = 10000;
    bool trustForwarded = false;    // behind a reverse proxy: the address is X-Forwarded-For's last
    RunLimits limits;
    // The level the board's runs are played on (--level DIR; the game's own level folder
    // unless told otherwise).
    std::shared_ptr<const Level> level;
};

// Parses the command line; answers an error line, or empty.
std::string parseBoardOptions(int argc, char** argv, BoardOptions& o);
extern const char* const kBoardUsage;

// Database connections shared by the HTTP threads: one is lent to a request and given back,
// or dropped if it failed (a PostgreSQL server gone and back).
class Connections {
public:
    explicit Connections(std::string url) : url_(std::move(url)) {}
    template <class F>
    auto with(F&& f) {
        std::unique_ptr<Database> db = take();
        try {
            auto result = f(*db);
            give(std::move(db));
            return result;
        } catch (const DatabaseError&) {
            throw;  // the connection is dropped
        }
    }

private:
    std::unique_ptr<Database> take();
    void give(std::unique_ptr<Database> db);
    std::string url_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<Database>> idle_;
};

// The verification workers: each with its own connection, taking queued runs until stopped.
class Workers {
public:
    Workers(const BoardOptions& o, std::ostream& log);
    ~Workers();
    void wake();  // a run was queued
    void stop();
    long checked() const { return checked_; }

private:
    void work(int n);
    BoardOptions options_;
    std::ostream& log_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::atomic<bool> stopping_{false};
    std::atomic<long> checked_{0};
    std::vector<std::thread> threads_;
};

// Runs the server until SIGINT or SIGTERM; answers the exit status.
int runBoard(const BoardOptions& o);

}  // namespace tc::board
