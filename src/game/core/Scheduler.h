// Timed sequences: the death respawn, the power-up pickup, the menu fade, the music loop,
// the frames-per-second count and the clipboard notices all wait for some milliseconds and
// then carry on. A sequence is a coroutine that its starter does not wait for; every wait
// suspends only that sequence, and its remainder runs later on the game thread, between
// ticks, once the game clock has passed the wait's end.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <vector>

namespace tc {

// Return type of a timed sequence. It starts at once, runs until its first wait and then
// hands control back to its caller; nobody holds or awaits it.
struct Sequence {
    struct promise_type {
        Sequence get_return_object() noexcept { return {}; }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }
    };
};

class Scheduler {
public:
    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;
    ~Scheduler();

    // The game clock as the game thread last saw it, in milliseconds.
    double now() const { return now_; }
    void setNow(double ms) { now_ = ms; }

    struct Wait {
        Scheduler& scheduler;
        double ms;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> h) { scheduler.schedule(ms, h, {}); }
        void await_resume() const noexcept {}
    };

    // `co_await scheduler.sleep(ms)` inside a Sequence.
    Wait sleep(double ms) { return Wait{*this, ms}; }

    // A plain continuation, for platform completions (clipboard) that are not coroutines.
    void after(double ms, std::function<void()> fn) { schedule(ms, {}, std::move(fn)); }

    // Runs every continuation that is due at `ms`, in the order in which their waits began.
    // Waits that begin while these run are served by a later call.
    void runDue(double ms);

    bool idle() const { return entries_.empty(); }
    std::size_t pending() const { return entries_.size(); }
    // Earliest due time of any pending continuation (infinity when none).
    double nextDue() const;

private:
    struct Entry {
        double due;
        std::uint64_t order;
        std::coroutine_handle<> handle;
        std::function<void()> fn;
    };
    void schedule(double ms, std::coroutine_handle<> h, std::function<void()> fn);

    std::vector<Entry> entries_;
    std::uint64_t nextOrder_ = 0;
    double now_ = 0;
};

}  // namespace tc
