// Runs the built game as a separate process, the way a player or a script would, and
// collects its exit status and what it wrote.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace tc::test {

struct ProcessResult {
    int status = -1;      // exit status, or 128 + signal
    std::string out, err;
    double seconds = 0;
};

inline std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// A whole file as bytes; empty when it cannot be read.
inline std::vector<unsigned char> readBytes(const std::string& path) {
    const std::string text = slurp(path);
    return {text.begin(), text.end()};
}

inline std::string tempPath(const std::string& name) {
    return (std::string(::testing::TempDir()) + "/" + name + "." + std::to_string(::getpid()));
}

// Where a process's standard output goes: captured, a pipe whose reader has already gone
// (as `| true` after it ends), or a file (a device node made in a temporary folder).
struct Stdout {
    enum Kind { Captured, ClosedPipe, File } kind = Captured;
    std::string path;  // for File
};

// Runs `argv` (argv[0] is looked up in PATH) with extra environment entries "NAME=value"
// (an entry "NAME=" with nothing after it removes NAME). `signalAfterMs` >= 0 sends `signal`
// after that long.
inline ProcessResult runProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
                                double signalAfterMs = -1, Stdout stdoutTo = {}, int signal = SIGTERM) {
    const std::string outPath = tempPath("proc-out"), errPath = tempPath("proc-err");
    int closedPipe[2] = {-1, -1};
    if (stdoutTo.kind == Stdout::ClosedPipe) {
        if (::pipe(closedPipe) != 0) return {};
        ::close(closedPipe[0]);
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setpgid(0, 0);
        ::signal(SIGPIPE, SIG_DFL);  // as a shell starts a program
        for (const std::string& e : env) {
            const auto eq = e.find('=');
            if (eq + 1 == e.size())
                ::unsetenv(e.substr(0, eq).c_str());
            else
                ::setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
        }
        const int in = ::open("/dev/null", O_RDONLY);
        const int out = stdoutTo.kind == Stdout::ClosedPipe ? closedPipe[1]
                        : stdoutTo.kind == Stdout::File     ? ::open(stdoutTo.path.c_str(), O_WRONLY)
                                                            : ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    if (closedPipe[1] >= 0) ::close(closedPipe[1]);
    ProcessResult r;
    if (pid < 0) return r;
    if (signalAfterMs >= 0) {
        std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(signalAfterMs));
        ::kill(pid, signal);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = slurp(outPath);
    r.err = slurp(errPath);
    ::unlink(outPath.c_str());
    ::unlink(errPath.c_str());
    return r;
}

inline bool onPath(const std::string& program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

inline void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A device node that takes nothing (as /dev/full does), made in a temporary folder so no test
// ever points the game at a real device. False when this user may not make one (not root).
inline bool makeFullDevice(const std::string& path) {
    return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0;
}

}  // namespace tc::test
