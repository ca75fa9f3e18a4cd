// The board under load, on loopback: a tumblecrag-board of its own (SQLite in a temporary
// folder unless --db names another), 50 clients sending 1,000 runs between them as fast as they
// are answered, then every run waited for until decided. Reports the submit answer's median
// and 99th percentile, the runs decided per second per worker against the floor of one core
// verifying the same replay in this process, and the server's peak memory. Bounded: it gives up
// (and fails) after --seconds.
//
// usage: board_load BOARD_EXE GAME_EXE SOURCE_DIR [--runs N] [--clients N] [--workers N]
//                   [--db URL] [--seconds S] [--ticks 600|8600]
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "board/BoardRules.h"
#include "board/RunCheck.h"
#include "runmode/LevelFolder.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(p * double(v.size() - 1) + 0.5))];
}

long peakKb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: board_load BOARD_EXE GAME_EXE SOURCE_DIR [--runs N] [--clients N] [--workers N] [--db URL] "
                     "[--seconds S]\n";
        return 2;
    }
    const std::string boardExe = argv[1], gameExe = argv[2], source = argv[3];
    int runs = 1000, clients = 50, workers = 4;
    long ticks = 600;
    double seconds = 240;
    char dir[] = "/tmp/board-load.XXXXXX";
    if (!mkdtemp(dir)) return 1;
    std::string db = std::string("sqlite:") + dir + "/board.sqlite";
    for (int i = 4; i + 1 < argc; i += 2) {
        const std::string a = argv[i], v = argv[i + 1];
        if (a == "--runs") runs = std::stoi(v);
        else if (a == "--clients") clients = std::stoi(v);
        else if (a == "--workers") workers = std::stoi(v);
        else if (a == "--db") db = v;
        else if (a == "--seconds") seconds = std::stod(v);
        else if (a == "--ticks") ticks = std::stol(v);
    }

    // The replay sent: the first ten seconds of the committed whole run (--ticks 600), recorded
    // as the game records a run (it verifies to "never reached the end sign", the whole of it
    // played); --ticks 8600 sends the whole run, which verifies.
    const std::string home = std::string(dir) + "/home", replayPath = std::string(dir) + "/run.replay";
    const std::string record = "HOME=" + home + " XDG_DATA_HOME=" + home + " XDG_CONFIG_HOME=" + home + " XDG_CACHE_HOME=" +
                               home + " " + gameExe + " --headless --ticks " + std::to_string(ticks) + " --replay " + source +
                               "/replays/full-run.replay --record " + replayPath + " > /dev/null 2>&1";
    if (std::system(record.c_str()) != 0) return 1;
    const std::string replay = slurp(replayPath);

    // The floor: one core verifying that replay here, on the game's own level, the median of 15.
    const auto level = tc::levelFromFolder(source + "/levels");
    std::vector<double> once;
    for (int i = 0; i < 15; ++i) {
        const auto t = Clock::now();
        tc::board::checkRun(replay, {}, level);
        once.push_back(secondsSince(t));
    }
    const double floorRate = 1.0 / percentile(once, 0.5);

    int fds[2];
    if (pipe(fds) != 0) return 1;
    const pid_t server = fork();
    if (server == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        execl(boardExe.c_str(), boardExe.c_str(), "--listen", "127.0.0.1:0", "--db", db.c_str(), "--workers",
              std::to_string(workers).c_str(), "--rate-address", "0", "--rate-name", "0", nullptr);
        _exit(127);
    }
    close(fds[1]);
    std::string line;
    for (char c; read(fds[0], &c, 1) == 1 && c != '\n';) line += c;
    const auto at = line.find("127.0.0.1:");
    if (at == std::string::npos) {
        std::cerr << "board_load: the server did not start: " << line << "\n";
        return 1;
    }
    const int port = std::stoi(line.substr(at + 10));

    // Names of this run's own: a --db shared with an earlier run has the earlier names claimed.
    const std::string tag = tc::board::randomHex(3);
    std::mutex mutex;
    std::vector<double> answers;
    std::vector<long> ids;
    std::atomic<int> next{0}, failed{0};
    const auto start = Clock::now();
    const auto deadline = start + std::chrono::duration<double>(seconds);
    std::vector<std::thread> threads;
    for (int n = 0; n < clients; ++n)
        threads.emplace_back([&, n] {
            httplib::Client c("127.0.0.1", port);
            c.set_read_timeout(30);
            const httplib::Headers h = {{"Tumblecrag-Name", "load " + tag + " " + std::to_string(n)}, {"Tumblecrag-Key", tc::board::randomHex(16)}};
            while (next++ < runs && Clock::now() < deadline) {
                const auto t = Clock::now();
                const auto r = c.Post("/api/runs", h, replay, "application/octet-stream");
                const double took = secondsSince(t);
                if (!r || r->status != 202) {
                    if (failed++ < 5)
                        std::fprintf(stderr, "board_load: a submission failed: %s\n",
                                     r ? (std::to_string(r->status) + " " + r->body).c_str() : httplib::to_string(r.error()).c_str());
                    continue;
                }
                std::lock_guard lock(mutex);
                answers.push_back(took);
                ids.push_back(nlohmann::json::parse(r->body)["id"].get<long>());
            }
        });
    for (std::thread& t : threads) t.join();
    const double submitSeconds = secondsSince(start);

    // Every run decided: the newest first, then any left.
    httplib::Client c("127.0.0.1", port);
    long decided = 0;
    std::sort(ids.begin(), ids.end());
    for (auto it = ids.rbegin(); it != ids.rend() && Clock::now() < deadline;) {
        const auto r = c.Get("/api/runs/" + std::to_string(*it));
        if (r && r->status == 200 && nlohmann::json::parse(r->body)["state"] != "queued") {
            ++decided;
            ++it;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    const double allSeconds = secondsSince(start);
    const long peak = peakKb(server);
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);

    const double perWorker = double(decided) / allSeconds / workers;
    std::printf("board_load: %d clients sent %zu runs (%d refused or unanswered) in %.2f s; %ld decided in %.2f s\n", clients,
                ids.size(), failed.load(), submitSeconds, decided, allSeconds);
    std::printf("submit answer: median %.2f ms, 99th percentile %.2f ms\n", percentile(answers, 0.5) * 1000,
                percentile(answers, 0.99) * 1000);
    std::printf("verified runs per second per worker: %.1f (%d workers); floor, one core in this process: %.1f; ratio %.2f\n",
                perWorker, workers, floorRate, perWorker / floorRate);
    std::printf("server peak memory: %.1f MB\n", double(peak) / 1024);
    const bool ok = long(ids.size()) >= runs && decided == long(ids.size());
    if (!ok) std::printf("board_load: FAILED: not every run was accepted and decided within %.0f s\n", seconds);
    std::system(("rm -rf " + std::string(dir)).c_str());
    return ok ? 0 : 1;
}
