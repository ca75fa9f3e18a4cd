#include "core/Scheduler.h"

#include <algorithm>
#include <limits>

namespace tc {

Scheduler::~Scheduler() {
    // Sequences still waiting when the game ends are dropped with their frames.
    for (auto& e : entries_)
        if (e.handle) e.handle.destroy();
}

void Scheduler::schedule(double ms, std::coroutine_handle<> h, std::function<void()> fn) {
    // A wait of a negative or not-a-number length ends as soon as possible.
    if (!(ms > 0)) ms = 0;
    entries_.push_back(Entry{now_ + ms, nextOrder_++, h, std::move(fn)});
}

void Scheduler::runDue(double ms) {
    if (ms > now_) now_ = ms;
    std::vector<Entry> due;
    auto split = std::stable_partition(entries_.begin(), entries_.end(),
                                       [&](const Entry& e) { return e.due > now_; });
    due.assign(std::make_move_iterator(split), std::make_move_iterator(entries_.end()));
    entries_.erase(split, entries_.end());
    std::sort(due.begin(), due.end(), [](const Entry& a, const Entry& b) { return a.order < b.order; });
    for (auto& e : due) {
        if (e.handle)
            e.handle.resume();
        else if (e.fn)
            e.fn();
    }
}

double Scheduler::nextDue() const {
    double best = std::numeric_limits<double>::infinity();
    for (const auto& e : entries_) best = std::min(best, e.due);
    return best;
}

}  // namespace tc
