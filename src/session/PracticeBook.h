// The checkpoints this player has reached, kept with the progress ("<record>.checkpoints"):
// for each, the save record of the moment they took it, standing where they stood, with the
// hooks and colours they had. Practice starts from one of these. One line per checkpoint,
// in the level's order: the checkpoint's number (counted from 1) and the record's eleven
// lines as words, as a replay's `practice` line carries them.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "files/KeptFile.h"
#include "storage/Record.h"

namespace tc {

class PracticeBook {
public:
    // The file is a line per checkpoint: a larger one is not ours.
    static constexpr std::size_t kLargestFile = 64 * 1024;

    // No file: nothing is kept (a headless run not given the player's progress).
    PracticeBook() = default;
    // `recordPath` empty: nothing is read or written. A file that does not read is refused
    // whole and kept aside, and the list starts empty.
    PracticeBook(const std::string& recordPath, const std::function<void(std::string_view)>& log);

    // Checkpoint number (from 1) -> the record's text.
    const std::map<int, std::string>& reached() const { return reached_; }
    std::optional<std::string> recordAt(int checkpoint) const;

    // The player took `checkpoint` with this record: kept, and written when it changed what
    // the file holds.
    void note(int checkpoint, const SaveRecord& record);

    // The file's text and its reading, on their own for the tests.
    static std::string text(const std::map<int, std::string>& reached);
    // Nothing when a line does not read (the problem in `why`).
    static std::optional<std::map<int, std::string>> read(std::string_view text, std::string& why);

private:
    KeptFile file_;
    std::map<int, std::string> reached_;
};

}  // namespace tc
