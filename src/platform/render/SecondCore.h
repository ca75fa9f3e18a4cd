// A second thread the compositor hands one job at a time: the vignette is built there while
// the scenery is drawn, and the two threads blend it in halves. A job may also share out a
// loop of independent items, which this thread then helps with while it waits for the job.
// On a machine with one core, or when switched off, everything runs on the caller's thread.
// The work is the same either way, so the picture is the same bit for bit.
#pragma once

#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace tc {

class SecondCore {
public:
    // `threaded`: whether to start the thread at all (it is not where there is one core).
    explicit SecondCore(bool threaded = std::thread::hardware_concurrency() >= 2);
    ~SecondCore();
    SecondCore(const SecondCore&) = delete;
    SecondCore& operator=(const SecondCore&) = delete;

    // Starts `job` (after waiting for the one before it). The job must not touch what the
    // caller works on until wait() returns.
    void start(std::function<void()> job);
    // Until the job started last has finished, helping with what it shares meanwhile; what
    // it threw is thrown again here.
    void wait();

    // Runs item(0) .. item(n - 1), in any order and on either thread: a thread waiting for the
    // job takes items too. Returns when all are done. Items must not depend on each other.
    void share(int n, const std::function<void(int)>& item);

    bool threaded() const { return thread_.joinable(); }

    // Waits for the job when it leaves scope, however it leaves: a job must not outlive what
    // it reads on the caller's stack.
    struct Settle {
        SecondCore& core;
        ~Settle() {
            try {
                core.wait();
            } catch (...) {
            }
        }
    };

private:
    struct Section {
        const std::function<void(int)>& item;
        int n;
        std::atomic<int> next{0};
        int helpers = 0;  // threads working on it besides the one that shared it (under mutex_)
        std::exception_ptr failure;
    };
    void serve();
    static void work(Section& s);

    std::mutex mutex_;
    std::condition_variable wake_, done_, left_;
    std::function<void()> job_;
    bool busy_ = false, quit_ = false;
    std::exception_ptr failure_;
    Section* section_ = nullptr;
    std::thread thread_;
};

}  // namespace tc
