/*
 * Runs the board: it reads the command line, answers HTTP requests and has worker threads verify
 * submitted runs. A submission is checked for name, key, rate and form, then queued in the
 * database and answered with 202; a worker takes it up later, and the sender asks for the outcome
 * by the run's id. Request handlers borrow connections from a shared pool, while each worker opens
 * its own. The database is migrated before any worker starts, and one thread takes the stop
 * signals and ends the server, after which the workers are joined.
 */
#include "board/BoardServer.h"

#include "runmode/LevelFolder.h"

#include <httplib.h>
#include <signal.h>
#include <sys/socket.h>

#include <chrono>
#include <iostream>
#include <limits>
#include <nlohmann/json.hpp>

#include "board/BoardRules.h"
#include "board/Page.h"
#include "board/RateLimit.h"
#include "board/Schema.h"
#include "session/RunTimer.h"

namespace tc::board {

// The defaults and limits quoted here are plain text, so a change to an option's default must be
// made here as well.
const char* const kBoardUsage =
    "usage: tumblecrag-board [--listen HOST:PORT] [--db URL] [--workers N] [--http-threads N]\n"
    "                        [--rate-address PER_MINUTE] [--rate-name PER_MINUTE] [--queue-limit N]\n"
    "                        [--trust-forwarded] [--level DIR]\n"
    "       tumblecrag-board --worker --db URL [--workers N]\n"
    "  --listen    where to answer (default 127.0.0.1:8750; port 0 takes any free port)\n"
    "  --db        sqlite:PATH (default sqlite:tumblecrag-board.sqlite) or postgresql://...\n"
    "  --workers   verification threads (default 2)\n"
    "  --http-threads  threads answering requests (default 32)\n"
    "  --worker    verify queued runs only, no HTTP: more machines sharing a PostgreSQL board\n"
    "  --rate-*    submissions a minute per address and per name (0: no limit; default 30, 12)\n"
    "  --trust-forwarded  take the address from X-Forwarded-For (behind a reverse proxy only)\n"
    "  --level     the level folder the runs are played on (default: the game's own)\n";

namespace {

using nlohmann::json;


// stol throws on text with no number and on overflow, and both count as a plain no. Comparing the
// used length refuses trailing text such as "12x". A number out of range is still written to out,
// so out counts only when the answer is true.
bool wholeNumber(const std::string& s, long lo, long hi, long& out) {
    try {
        std::size_t used = 0;
        out = std::stol(s, &used);
        return used == s.size() && out >= lo && out <= hi;
    } catch (...) {
        return false;
    }
}

// The url must keep the shape that the ranking route's pattern matches: level, rules, category.
json boardJson(const BoardKey& b) {
    return {{"level", b.level},
            {"rules", b.rules},
            {"category", b.category},
            {"url", "/api/boards/" + b.level + "/" + b.rules + "/" + b.category}};
}

// A run in a state other than refused or verified shows just its id, name, state and time of
// submission, so a sender who is polling can tell that there is no outcome yet.
json runJson(const RunState& r) {
    json j = {{"id", r.id}, {"name", r.name}, {"state", r.state}, {"submitted", r.submitted}};
    if (r.state == "refused") {
        j["reason"] = r.reason;
        // Tick 0 stands for no particular tick and is left out.
        if (r.tick) j["tick"] = r.tick;
    } else if (r.state == "verified") {
        j["ticks"] = r.ticks;
        j["time"] = runTimeText(r.ticks);
        j["deaths"] = r.deaths;
        json splits = json::array();
        for (const Split& s : r.splits) splits.push_back({{"checkpoint", s.checkpoint}, {"ticks", s.ticks}, {"time", runTimeText(s.ticks)}});
        j["splits"] = splits;
        j["marks"] = r.marks;
        j["board"] = boardJson(r.board);
        j["rank"] = r.rank;
        j["replay"] = "/runs/" + std::to_string(r.id) + ".replay";
        // A verified run carries a reason when its timing put it on the unverified-timing board.
        if (!r.reason.empty()) j["reason"] = r.reason;
    }
    return j;
}

void answer(httplib::Response& res, int status, const json& j) {
    res.status = status;
    res.set_content(j.dump() + "\n", "application/json");
}
void refuse(httplib::Response& res, int status, const std::string& reason) { answer(res, status, {{"error", reason}}); }

}  // namespace

// Answers an empty string when the options are good, "help" when help was asked for, and otherwise
// the problem in words. It stops at the first problem, with the options before it already written
// to o.
std::string parseBoardOptions(int argc, char** argv, BoardOptions& o) {
    std::string levelDir = TUMBLECRAG_BOARD_LEVEL_DIR;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the word after the option and moves i past it, so the loop does not read the value
        // as an option of its own.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        long n = 0;
        if (a == "--worker") o.workerOnly = true;
        else if (a == "--trust-forwarded") o.trustForwarded = true;
        else if (a == "--listen") {
            if (!value(v)) return "--listen needs HOST:PORT";
            // Cutting at the last colon lets the host hold colons itself: "[::1]:8750" gives
            // "[::1]" and 8750.
            const auto colon = v.rfind(':');
            if (colon == std::string::npos || !wholeNumber(v.substr(colon + 1), 0, 65535, n)) return "--listen needs HOST:PORT, not " + v;
            o.host = v.substr(0, colon);
            o.port = int(n);
        } else if (a == "--db") {
            if (!value(o.db)) return "--db needs a URL";
        } else if (a == "--workers" || a == "--http-threads" || a == "--queue-limit") {
            // Workers may be 0 to 256, HTTP threads 1 to 256 and the queue limit 1 to 10000000.
            // Zero workers leaves verification to other processes on the same database.
            if (!value(v) || !wholeNumber(v, a == "--workers" ? 0 : 1, a == "--queue-limit" ? 10000000 : 256, n))
                return a + " needs a whole number";
            if (a == "--workers") o.workers = int(n);
            else if (a == "--http-threads") o.httpThreads = int(n);
            else o.queueLimit = n;
        } else if (a == "--rate-address" || a == "--rate-name") {
            if (!value(v) || !wholeNumber(v, 0, 1000000000, n)) return a + " needs a whole number a minute";
            (a == "--rate-address" ? o.ratePerAddress : o.ratePerName) = double(n);
        } else if (a == "--level") {
            if (!value(levelDir)) return "--level needs a level folder";
        } else if (a == "--help" || a == "-h") return "help";
        else return "unknown option " + a;
    }
    try {
        // The level is loaded after the loop, so the last --level wins and a bad option is
        // reported without reading any folder.
        o.level = levelFromFolder(levelDir);
    } catch (const LevelError& e) {
        return std::string("the level ") + e.what();
    }
    // A process that only verifies would do nothing with zero workers.
    if (o.workerOnly && o.workers < 1) o.workers = 1;
    return "";
}

// The lock covers only the idle list; a new connection is opened outside it, so a slow database
// does not hold up threads that could reuse one. Nothing here caps the number: the pool grows to
// as many connections as are in use at once.
std::unique_ptr<Database> Connections::take() {
    {
        std::lock_guard lock(mutex_);
        if (!idle_.empty()) {
            auto db = std::move(idle_.back());
            idle_.pop_back();
            return db;
        }
    }
    return openDatabase(url_);
}

void Connections::give(std::unique_ptr<Database> db) {
    std::lock_guard lock(mutex_);
    idle_.push_back(std::move(db));
}

Workers::Workers(const BoardOptions& o, std::ostream& log) : options_(o), log_(log) {
    // Each thread gets its own copy of n, because the loop variable changes while the threads
    // start.
    for (int n = 0; n < o.workers; ++n) threads_.emplace_back([this, n] { work(n); });
}

Workers::~Workers() { stop(); }

// A notification that comes while no worker is waiting is lost; the worker's timed wait makes up
// for it.
void Workers::wake() { wake_.notify_one(); }

// May be called more than once, as it is when runBoard stops the workers and the destructor
// follows: joined threads are skipped. A worker in the middle of a run finishes it before it sees
// the flag.
void Workers::stop() {
    stopping_ = true;
    wake_.notify_all();
    for (std::thread& t : threads_)
        if (t.joinable()) t.join();
}

// The outer loop opens a connection and the inner one works with it. An exception in the inner
// loop drops the connection, and the next turn opens a fresh one.
void Workers::work(int n) {
    const RunLimits limits = options_.limits;
    // A failure to play one replay becomes a check with a reason, so it is dealt with as that
    // run's result and does not reach the outer catch, which would cost the worker its connection.
    auto check = [&](const std::string& replay) {
        try {
            return checkRun(replay, limits, options_.level);
        } catch (const std::exception& e) {
            RunCheck c;
            c.reason = std::string("the board could not play it: ") + e.what();
            return c;
        }
    };
    while (!stopping_) {
        try {
            std::unique_ptr<Database> db = openDatabase(options_.db);
            BoardStore store(*db, wallClockMs);
            while (!stopping_) {
                // While there is work the worker goes straight to the next run; it releases dead
                // leases and waits only when it found none.
                if (store.workOne(check)) {
                    ++checked_;
                    continue;
                }
                store.releaseDeadLeases();
                std::unique_lock lock(mutex_);
                // The wait has no condition, since waking early only means another look at the
                // queue. The 200 ms limit also finds runs queued by other processes and bounds the
                // delay after a missed notification.
                wake_.wait_for(lock, std::chrono::milliseconds(200));
            }
        } catch (const std::exception& e) {
            log_ << "tumblecrag-board: worker " << n << ": " << e.what() << "\n" << std::flush;
            std::unique_lock lock(mutex_);
            // The pause keeps a worker from retrying in a tight loop while the database is down;
            // stop() can cut it short.
            wake_.wait_for(lock, std::chrono::seconds(1));
        }
    }
}

// Returns the process's exit status: 0 after a stop, 1 when the database cannot be prepared or the
// address cannot be bound.
int runBoard(const BoardOptions& o) {
    // Signals are taken by one thread, which stops the server; every other thread blocks them.
    sigset_t stopSignals;
    // New threads inherit the signal mask, so this must come before any thread is started; a
    // thread that did not block these signals could be ended by them before sigwait takes them.
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a connection the client has closed then gives an error instead of ending the
    // process.
    signal(SIGPIPE, SIG_IGN);

    try {
        auto db = openDatabase(o.db);
        // The schema must be in place before the workers below start to use it. This connection is
        // closed at the end of the block.
        migrate(*db);
    } catch (const DatabaseError& e) {
        std::cerr << "tumblecrag-board: " << e.what() << "\n";
        return 1;
    }
    Workers workers(o, std::cerr);
    httplib::Server server;
    std::atomic<bool> stopped{false};
    std::thread signals([&] {
        int sig = 0;
        sigwait(&stopSignals, &sig);
        // Set before the server is stopped, so that the code after listen_after_bind can tell a
        // requested stop from the server ending by itself.
        stopped = true;
        server.stop();
    });

    if (o.workerOnly) {
        // Only the part before the first colon is printed, such as "sqlite", because a database
        // URL can hold a password.
        std::cout << "tumblecrag-board: verifying queued runs of " << o.db.substr(0, o.db.find(':')) << " with " << o.workers
                  << " workers" << std::endl;
        while (!stopped) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        workers.stop();
        signals.join();
        return 0;
    }

    Connections pool(o.db);
    // The second argument is half the rate but at least 5: a rate of 30 gives 15, a rate of 4
    // gives 5. Names work the same way with a floor of 3.
    RateLimit perAddress(o.ratePerAddress, std::max(5.0, o.ratePerAddress / 2));
    RateLimit perName(o.ratePerName, std::max(3.0, o.ratePerName / 2));
    auto addressOf = [&](const httplib::Request& req) {
        if (o.trustForwarded && req.has_header("X-Forwarded-For")) {
            std::string f = req.get_header_value("X-Forwarded-For");
            // A proxy adds the address it saw at the end of the list, while earlier entries may be
            // whatever the client sent. From "a, b" this takes "b".
            const auto comma = f.rfind(',');
            f = comma == std::string::npos ? f : f.substr(comma + 1);
            while (!f.empty() && f.front() == ' ') f.erase(0, 1);
            return f;
        }
        return req.remote_addr;
    };
    auto guarded = [&](auto handler) {
        // The handler is copied because the wrapper outlives this call. The rest is captured by
        // reference to locals of runBoard, which last until the server has ended.
        return [&, handler](const httplib::Request& req, httplib::Response& res) {
            try {
                handler(req, res);
            } catch (const std::exception& e) {
                std::cerr << "tumblecrag-board: " << req.method << " " << req.path << ": " << e.what() << "\n";
                refuse(res, 503, "the board cannot reach its database just now");
            }
        };
    };

    server.new_task_queue = [&] { return new httplib::ThreadPool(std::size_t(o.httpThreads)); };
    server.set_payload_max_length(o.limits.bytes);
    server.set_read_timeout(10, 0);
    server.set_write_timeout(10, 0);
    server.set_keep_alive_max_count(100);

    // A body larger than a replay can be is refused on its Content-Length, before it is read.
    server.set_pre_routing_handler([&](const httplib::Request& req, httplib::Response& res) {
        const std::string length = req.get_header_value("Content-Length");
        long n = 0;
        // A request without the header passes on. A length that is not a number, is negative or
        // overflows fails in wholeNumber, so the cast sees only values of zero or more.
        if (!length.empty() && (!wholeNumber(length, 0, std::numeric_limits<long>::max(), n) || std::size_t(n) > o.limits.bytes)) {
            refuse(res, 413, "a replay is at most " + std::to_string(o.limits.bytes) + " bytes");
            // The body stays unread, so the connection cannot be used for another request.
            res.set_header("Connection", "close");
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });

    server.Post("/api/tokens", guarded([&](const httplib::Request& req, httplib::Response& res) {
        // The "token " and "run " prefixes keep separate counts for one address in the same
        // limiter.
        if (!perAddress.take("token " + addressOf(req), wallClockMs())) return refuse(res, 429, "too many tokens from this address");
        const std::string token = pool.with([&](Database& db) { return BoardStore(db, wallClockMs).issueToken(); });
        answer(res, 201, {{"token", token}});
    }));

    // The cheap checks come first and the database last, so a malformed or too frequent submission
    // never takes a connection from the pool.
    server.Post("/api/runs", guarded([&](const httplib::Request& req, httplib::Response& res) {
        const std::string name = req.get_header_value("Tumblecrag-Name"), key = req.get_header_value("Tumblecrag-Key");
        if (auto p = nameProblem(name)) return refuse(res, 400, *p);
        if (auto p = keyProblem(key)) return refuse(res, 400, *p);
        const std::string address = addressOf(req);
        const std::int64_t now = wallClockMs();
        // The address is counted before the name, so runs refused for their address do not use up
        // the name's allowance.
        if (!perAddress.take("run " + address, now)) return refuse(res, 429, "too many runs from this address; wait a minute");
        if (!perName.take(name, now)) return refuse(res, 429, "too many runs under this name; wait a minute");
        try {
            // Refused is caught here so that the sender gets the reason with a 400 instead of the
            // wrapper's 503.
            checkSubmission(req.body, o.limits, o.level);
        } catch (const Refused& r) {
            return refuse(res, 400, r.reason);
        }
        const auto s = pool.with([&](Database& db) {
            return BoardStore(db, wallClockMs).submit(name, key, address, req.get_header_value("Tumblecrag-Token"), req.body,
                                                      o.queueLimit);
        });
        if (s.outcome == BoardStore::Submitted::NameTaken) return refuse(res, 403, "this name belongs to another key");
        if (s.outcome == BoardStore::Submitted::Busy) return refuse(res, 503, "the board has too many runs waiting; try later");
        // Called once submit has returned, so that the woken worker can find the run.
        workers.wake();
        answer(res, 202, {{"id", s.id}, {"url", "/api/runs/" + std::to_string(s.id)}});
    }));

    server.Get(R"(/api/runs/(\d{1,18}))", guarded([&](const httplib::Request& req, httplib::Response& res) {
        // The pattern allows at most 18 digits, which fit in 64 bits, so stoll cannot overflow.
        const std::int64_t id = std::stoll(req.matches[1]);
        const auto r = pool.with([&](Database& db) { return BoardStore(db, wallClockMs).run(id); });
        if (!r) return refuse(res, 404, "no such run");
        answer(res, 200, runJson(*r));
    }));

    server.Get("/api/boards", guarded([&](const httplib::Request&, httplib::Response& res) {
        const auto boards = pool.with([&](Database& db) { return BoardStore(db, wallClockMs).boards(); });
        json list = json::array();
        for (const BoardSummary& b : boards) {
            json j = boardJson(b.board);
            j["players"] = b.players;
            j["runs"] = b.runs;
            j["best"] = {{"ticks", b.bestTicks}, {"time", runTimeText(b.bestTicks)}};
            list.push_back(j);
        }
        answer(res, 200, {{"boards", list}});
    }));

    server.Get(R"(/api/boards/([0-9a-f]{16})/([0-9a-f]{16})/([a-z-]{1,20}))",
               guarded([&](const httplib::Request& req, httplib::Response& res) {
                   const BoardKey key{req.matches[1], req.matches[2], req.matches[3]};
                   // The pattern lets through any short word of letters and dashes; unknown
                   // categories are turned away before the database is asked.
                   if (!knownCategory(key.category)) return refuse(res, 404, "no such category");
                   long limit = 100;
                   if (req.has_param("limit") && !wholeNumber(req.get_param_value("limit"), 1, 1000, limit))
                       return refuse(res, 400, "limit is 1 to 1000");
                   const auto ranking = pool.with([&](Database& db) { return BoardStore(db, wallClockMs).ranking(key, limit); });
                   json list = json::array();
                   for (const Entry& e : ranking) {
                       json j = runJson(e.run);
                       // The place in this ranking replaces the rank that runJson wrote.
                       j["rank"] = e.rank;
                       list.push_back(j);
                   }
                   answer(res, 200, {{"board", boardJson(key)}, {"ranking", list}});
               }));

    server.Get(R"(/api/players/([^/]{1,200}))", guarded([&](const httplib::Request& req, httplib::Response& res) {
        const std::string name = req.matches[1];
        // There is no 404 here: an empty history is answered with an empty list.
        const auto runs = pool.with([&](Database& db) { return BoardStore(db, wallClockMs).history(name, 200); });
        json list = json::array();
        for (const RunState& r : runs) list.push_back(runJson(r));
        answer(res, 200, {{"name", name}, {"runs", list}});
    }));

    server.Get(R"(/runs/(\d{1,18})\.replay)", guarded([&](const httplib::Request& req, httplib::Response& res) {
        const std::int64_t id = std::stoll(req.matches[1]);
        const auto replay = pool.with([&](Database& db) { return BoardStore(db, wallClockMs).replay(id); });
        if (!replay) return refuse(res, 404, "no verified run by that number");
        res.set_header("Content-Disposition", "attachment; filename=\"tumblecrag-run-" + std::to_string(id) + ".replay\"");
        res.set_content(*replay, "application/octet-stream");
    }));

    server.Get("/", guarded([&](const httplib::Request&, httplib::Response& res) {
        // The whole page is built on one connection, with one ranking query for each board.
        const auto page = pool.with([&](Database& db) {
            BoardStore store(db, wallClockMs);
            std::vector<PageBoard> boards;
            for (const BoardSummary& b : store.boards()) boards.push_back(PageBoard{b, store.ranking(b.board, 50)});
            return boardsPage(boards);
        });
        // The browser may load nothing and run no script; only the page's inline styles are
        // allowed.
        res.set_header("Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'");
        res.set_content(page, "text/html; charset=utf-8");
    }));

    // The library listens with a backlog of a handful: fifty clients connecting at once would
    // see their connections dropped and tried again a second later. Listening again on the
    // same socket takes the system's largest backlog.
    std::atomic<int> listening{-1};
    // Setting this callback replaces the library's own socket options, so address reuse is set
    // here; it lets a restarted board bind while old connections are still closing. The callback
    // also keeps the socket for the second listen below.
    server.set_socket_options([&](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        listening = sock;
    });
    const int port = o.port == 0 ? server.bind_to_any_port(o.host) : (server.bind_to_port(o.host, o.port) ? o.port : -1);
    if (port >= 0 && listening >= 0) ::listen(listening, SOMAXCONN);
    if (port < 0) {
        std::cerr << "tumblecrag-board: cannot listen on " << o.host << ":" << o.port << "\n";
        workers.stop();
        // The signal thread is still waiting in sigwait. The signal is blocked in every thread, so
        // it stays pending until that thread takes it; without it the join would never return.
        kill(getpid(), SIGTERM);
        signals.join();
        return 1;
    }
    std::cout << "tumblecrag-board: listening on http://" << o.host << ":" << port << "/ with " << o.workers
              << " workers (" << o.db.substr(0, o.db.find(':')) << ")" << std::endl;
    // Blocks until the signal thread stops the server or the server ends by itself.
    server.listen_after_bind();
    if (!stopped) {
        kill(getpid(), SIGTERM);
    }
    signals.join();
    // The workers are stopped after the server has ended, since the submission handler wakes them.
    workers.stop();
    return 0;
}

}  // namespace tc::board
