// Submissions and tokens per address and per name: a bucket of `burst` that fills at `perMinute`.
// The table forgets the fullest buckets first when it grows past its size, so it stays bounded
// whatever number of addresses writes to the board.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace tc::board {

class RateLimit {
public:
    RateLimit(double perMinute, double burst, std::size_t keep = 100000) : perMs_(perMinute / 60000.0), burst_(burst), keep_(keep) {}

    // Takes one from the bucket of `who` at `nowMs`; false when it is empty. A limit of 0 per
    // minute allows everything.
    bool take(const std::string& who, std::int64_t nowMs) {
        if (perMs_ <= 0) return true;
        std::lock_guard lock(mutex_);
        if (buckets_.size() >= keep_ && !buckets_.count(who)) forgetFull(nowMs);
        auto [it, fresh] = buckets_.try_emplace(who, Bucket{burst_, nowMs});
        Bucket& b = it->second;
        if (!fresh) {
            b.level = std::min(burst_, b.level + double(nowMs - b.at) * perMs_);
            b.at = nowMs;
        }
        if (b.level < 1) return false;
        b.level -= 1;
        return true;
    }
    std::size_t size() {
        std::lock_guard lock(mutex_);
        return buckets_.size();
    }

private:
    struct Bucket {
        double level;
        std::int64_t at;
    };
    // Drops the buckets that would be full by now (they remember nothing a fresh one would
    // not); if none is, the whole table.
    void forgetFull(std::int64_t nowMs) {
        for (auto it = buckets_.begin(); it != buckets_.end();)
            if (it->second.level + double(nowMs - it->second.at) * perMs_ >= burst_) it = buckets_.erase(it);
            else ++it;
        if (buckets_.size() >= keep_) buckets_.clear();
    }
    double perMs_, burst_;
    std::size_t keep_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace tc::board
