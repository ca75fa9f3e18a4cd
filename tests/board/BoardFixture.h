// What the board's tests share: a fresh database of either kind (a SQLite file, or a database
// made in the throwaway PostgreSQL cluster the test run started), a board server started as a
// process on a loopback port, its HTTP client, and the runs to send it (recorded once).
#pragma once

#include <fcntl.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "board/BoardRules.h"
#include "board/Database.h"

namespace tc::board::test {

inline std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

inline std::string tempDir() {
    static const std::string dir = [] {
        std::string d = std::string(::testing::TempDir()) + "/board-tests.XXXXXX";
        if (!mkdtemp(d.data())) std::abort();
        return d;
    }();
    return dir;
}

// The throwaway cluster's connection string, which scripts/board-pg.sh left in the file the
// test run names; empty when no cluster was started.
inline std::string postgresBase() {
    const char* file = std::getenv("TUMBLECRAG_BOARD_PG_STATE");
    if (!file) return "";
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

// A database of its own for one test: "sqlite" or "postgres".
inline std::string freshDatabase(const std::string& kind) {
    const std::string name = "board_" + randomHex(6);
    if (kind == "sqlite") return "sqlite:" + tempDir() + "/" + name + ".sqlite";
    const std::string base = postgresBase();
    openDatabase(base)->script("CREATE DATABASE " + name);
    const auto q = base.find('?');
    return base.substr(0, base.rfind('/', q)) + "/" + name + base.substr(q);
}

inline std::vector<std::string> databaseKinds() { return {"sqlite", "postgres"}; }

inline void skipWithoutPostgres(const std::string& kind) {
    if (kind == "postgres" && postgresBase().empty())
        GTEST_SKIP() << "no PostgreSQL cluster for this run (ctest starts one; TUMBLECRAG_BOARD_PG_STATE)";
}

// A board server (or a --worker) running as a process of its own.
class BoardProcess {
public:
    BoardProcess(const std::string& db, std::vector<std::string> args, int port = 0) {
        std::vector<std::string> argv = {TUMBLECRAG_BOARD_EXE, "--db", db};
        const bool worker = std::find(args.begin(), args.end(), "--worker") != args.end();
        if (!worker) argv.insert(argv.end(), {"--listen", "127.0.0.1:" + std::to_string(port)});
        argv.insert(argv.end(), args.begin(), args.end());
        int fds[2];
        if (pipe(fds) != 0) throw std::runtime_error("pipe");
        errPath_ = tempDir() + "/server-" + randomHex(4) + ".err";
        pid_ = fork();
        if (pid_ == 0) {
            dup2(fds[1], 1);
            const int err = open(errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(err, 2);
            close(fds[0]);
            std::vector<char*> a;
            for (auto& s : argv) a.push_back(s.data());
            a.push_back(nullptr);
            execv(a[0], a.data());
            _exit(127);
        }
        close(fds[1]);
        // Its first line says where it listens.
        std::string line;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') line += c;
        close(fds[0]);
        firstLine_ = line;
        const auto at = line.find("127.0.0.1:");
        if (at != std::string::npos) port_ = std::stoi(line.substr(at + 10));
    }
    ~BoardProcess() { stop(SIGTERM); }
    // Answers the exit status (128 + signal when killed).
    int stop(int signal) {
        if (pid_ <= 0) return status_;
        kill(pid_, signal);
        int st = 0;
        waitpid(pid_, &st, 0);
        pid_ = 0;
        status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
        return status_;
    }
    int port() const { return port_; }
    pid_t pid() const { return pid_; }
    const std::string& firstLine() const { return firstLine_; }
    std::string errors() const { return slurp(errPath_); }
    httplib::Client client() const {
        httplib::Client c("127.0.0.1", port_);
        c.set_connection_timeout(5);
        c.set_read_timeout(30);
        return c;
    }

private:
    pid_t pid_ = 0;
    int port_ = 0;
    int status_ = -1;
    std::string firstLine_, errPath_;
};

// A key of the kind the game makes.
inline std::string someKey() { return randomHex(16); }

// Sends a replay under a name and key (and a start token, if given).
inline httplib::Result submit(httplib::Client& c, const std::string& replay, const std::string& name, const std::string& key,
                              const std::string& token = "") {
    httplib::Headers h = {{"Tumblecrag-Name", name}, {"Tumblecrag-Key", key}};
    if (!token.empty()) h.emplace("Tumblecrag-Token", token);
    return c.Post("/api/runs", h, replay, "application/octet-stream");
}

inline nlohmann::json jsonOf(const httplib::Result& r) {
    if (!r) return {};
    return nlohmann::json::parse(r->body, nullptr, false);
}

// Waits until the run is decided; answers its state.
inline nlohmann::json decided(httplib::Client& c, long id, double seconds = 60) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    nlohmann::json j;
    while (std::chrono::steady_clock::now() < until) {
        j = jsonOf(c.Get("/api/runs/" + std::to_string(id)));
        if (j.is_object() && j.value("state", "") != "queued") return j;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return j;
}

// A start token as one issued `ageMs` ago: written into the board's database directly, as
// the board would have written it then.
inline std::string agedToken(const std::string& db, std::int64_t ageMs) {
    const std::string token = randomHex(16);
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    openDatabase(db)->query("INSERT INTO tokens (token, issued) VALUES (?, ?)", {token, std::int64_t(now - ageMs)});
    return token;
}

// The committed whole run recorded again as the window records one (header, hashes), and the
// same run cut short after `ticks` (it never reaches the end sign).
inline std::string recordedRun(long ticks) {
    const std::string path = tempDir() + "/run-" + std::to_string(ticks) + ".replay";
    if (access(path.c_str(), R_OK) != 0) {
        const std::string home = tempDir() + "/home";
        const std::string cmd = "HOME=" + home + " XDG_DATA_HOME=" + home + " XDG_CONFIG_HOME=" + home +
                                " XDG_CACHE_HOME=" + home + " " + TUMBLECRAG_EXE + " --headless --ticks " +
                                std::to_string(ticks) + " --replay " + TUMBLECRAG_SOURCE_DIR "/replays/full-run.replay --record " +
                                path + " > /dev/null 2>&1";
        if (std::system(cmd.c_str()) != 0) return "";
    }
    return slurp(path);
}
inline std::string wholeRun() { return recordedRun(8600); }

}  // namespace tc::board::test
