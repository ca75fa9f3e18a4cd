/*
 * Hands one job at a time to a worker thread through state guarded by a single mutex. start()
 * stores the job and sets busy_, serve() runs it unlocked and clears busy_, and wait() sleeps
 * until then. share() publishes a loop held on its own stack through section_, which a waiting
 * thread can join.
 */
#include "platform/render/SecondCore.h"

#include <utility>

namespace tc {

SecondCore::SecondCore(bool threaded) {
    if (threaded) thread_ = std::thread([this] { serve(); });
}

SecondCore::~SecondCore() {
    if (!thread_.joinable()) return;
    {
        std::unique_lock lock(mutex_);
        // serve() tests quit_ before taking a job, so quitting while busy_ is set could drop one
        // not yet picked up.
        done_.wait(lock, [this] { return !busy_; });
        quit_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void SecondCore::start(std::function<void()> job) {
    // If the previous job threw, that exception leaves here and the new job is not started.
    wait();
    if (!thread_.joinable()) {
        job();
        return;
    }
    {
        std::lock_guard lock(mutex_);
        job_ = std::move(job);
        busy_ = true;
    }
    wake_.notify_one();
}

void SecondCore::wait() {
    if (!thread_.joinable()) return;
    std::unique_lock lock(mutex_);
    for (;;) {
        done_.wait(lock, [this] { return !busy_ || (section_ && section_->next.load() < section_->n); });
        if (!busy_) break;
        Section& s = *section_;
        // Counted under the lock while section_ still points at s, which keeps share() from
        // returning and destroying it.
        ++s.helpers;
        lock.unlock();
        std::exception_ptr failure;
        try {
            work(s);
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        if (failure && !s.failure) s.failure = failure;
        --s.helpers;
        left_.notify_all();
    }
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

void SecondCore::work(Section& s) {
    // Each index is handed out once: with n = 3, two threads split 0, 1 and 2, then draw 3 and 4
    // and stop.
    for (int i = s.next++; i < s.n; i = s.next++) s.item(i);
}

void SecondCore::share(int n, const std::function<void(int)>& item) {
    if (n <= 0) return;
    Section s{item, n};
    if (thread_.joinable() && n > 1) {
        {
            std::lock_guard lock(mutex_);
            section_ = &s;
        }
        done_.notify_all();
    }
    std::exception_ptr failure;
    try {
        work(s);
    } catch (...) {
        failure = std::current_exception();
        s.next = n;  // no more items for anyone
    }
    {
        // Nobody joins any more; those who have finish their items before the section goes.
        std::unique_lock lock(mutex_);
        if (section_ == &s) section_ = nullptr;
        left_.wait(lock, [&s] { return s.helpers == 0; });
        if (!failure) failure = s.failure;
    }
    if (failure) std::rethrow_exception(failure);
}

void SecondCore::serve() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return busy_ || quit_; });
        if (quit_) return;
        std::function<void()> job = std::move(job_);
        lock.unlock();
        std::exception_ptr failure;
        try {
            job();
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        failure_ = failure;
        busy_ = false;
        done_.notify_all();
    }
}

}  // namespace tc
