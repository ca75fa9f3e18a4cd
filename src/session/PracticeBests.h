// The best time of each practised stretch, kept with the progress ("<record>.practice") so
// it outlives the game: stretch k runs from checkpoint k to the one after it in the level's
// order. One line per stretch, "k ticks". Practice alone writes it: it never touches the
// progress, the timer's counts or the best run.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "files/KeptFile.h"

namespace tc {

class PracticeBests {
public:
    static constexpr std::size_t kLargestFile = 16 * 1024;

    // No file: the bests last as long as the session.
    PracticeBests() = default;
    // `recordPath` empty: nothing is read or written. A file that does not read is refused
    // whole and kept aside, and the bests start empty.
    PracticeBests(const std::string& recordPath, const std::function<void(std::string_view)>& log);

    // Stretch (its first checkpoint, from 1) -> the least ticks it took.
    const std::map<int, long>& bests() const { return bests_; }
    std::optional<long> at(int stretch) const;
    // An attempt at the stretch took `ticks`: kept, and written, when it is a new best.
    // Answers whether it was.
    bool note(int stretch, long ticks);
    // The sum of the bests kept (the best possible time of the stretches practised).
    long sum() const;

    static std::string text(const std::map<int, long>& bests);
    // Nothing when a line does not read (the problem in `why`).
    static std::optional<std::map<int, long>> read(std::string_view text, std::string& why);

private:
    KeptFile file_;
    std::map<int, long> bests_;
};

}  // namespace tc
