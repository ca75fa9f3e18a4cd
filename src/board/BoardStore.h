// The board's records in its database: names and their keys, start tokens, submitted runs
// from queued to decided, and the boards they make. Every change is one transaction, so a
// process killed at any moment leaves each run queued or decided, never between.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "board/BoardRules.h"
#include "board/Database.h"
#include "board/RunCheck.h"

namespace tc::board {

// Milliseconds on the server's clock.
using Clock = std::function<std::int64_t()>;
std::int64_t wallClockMs();

struct BoardKey {
    std::string level, rules, category;
    bool operator==(const BoardKey&) const = default;
};

struct RunState {
    std::int64_t id = 0;
    std::string name;
    std::string state;  // queued, verified, refused
    std::int64_t submitted = 0;
    // Decided:
    std::string reason;  // refused: why; verified on the unverified-timing board: why there
    long tick = 0;       // refused: the tick it stopped matching at, 0 for none
    BoardKey board;
    long ticks = 0, deaths = 0;
    std::vector<Split> splits;
    std::string marks;
    long rank = 0;  // verified: its place among the board's players
};

struct BoardSummary {
    BoardKey board;
    long players = 0, runs = 0;
    long bestTicks = 0;
};

struct Entry {
    long rank = 0;
    RunState run;
};

class BoardStore {
public:
    BoardStore(Database& db, Clock clock) : db_(db), clock_(std::move(clock)) {}

    std::string issueToken();

    enum class Submitted { Queued, NameTaken, Busy };
    struct Submission {
        Submitted outcome;
        std::int64_t id = 0;
    };
    // Queues a run under a name, claiming the name for the key if it is free. `queueLimit`:
    // the most runs waiting before the board says it is busy.
    Submission submit(const std::string& name, const std::string& key, const std::string& address,
                      const std::string& token, const std::string& replay, long queueLimit);

    // Takes the oldest queued run no other worker holds, checks it and stores the verdict;
    // answers whether there was one. A worker killed while checking leaves it queued: on
    // PostgreSQL its row lock goes with its connection, on SQLite its lease runs out.
    bool workOne(const std::function<RunCheck(const std::string&)>& check, std::int64_t leaseMs = 60000);

    // SQLite: the leases held by processes of this machine that are gone are let go, so their
    // runs are taken again at once rather than when the lease runs out.
    void releaseDeadLeases();

    std::optional<RunState> run(std::int64_t id);
    std::optional<std::string> replay(std::int64_t id);  // a verified run's replay, exactly
    std::vector<BoardSummary> boards();
    std::vector<Entry> ranking(const BoardKey& board, long limit);
    std::vector<RunState> history(const std::string& name, long limit);
    long count(const std::string& state);

private:
    RunState stateOf(const Row& r);
    long rankOf(const RunState& r);

    Database& db_;
    Clock clock_;
};

}  // namespace tc::board
