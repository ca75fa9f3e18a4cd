/*
 * Holds a record text for each checkpoint in a map and mirrors that map in a text file. The
 * constructor fills the map from the file, note() changes it and has the file written again from
 * the whole map, and recordAt() answers from the map alone. read() takes apart the lines that
 * text() puts together, so a change to their form must be made in both.
 */
#include "session/PracticeBook.h"

#include <charconv>

#include "core/Trim.h"

namespace tc {

PracticeBook::PracticeBook(const std::string& recordPath, const std::function<void(std::string_view)>& log)
    : file_(recordPath.empty() ? std::string() : recordPath + ".checkpoints", "checkpoints", log) {
    const KeptFile::Reading r = file_.read(kLargestFile);
    if (r.missing || !file_.on()) return;
    std::string why = r.problem;
    if (r.text) {
        if (auto book = read(*r.text, why)) {
            reached_ = std::move(*book);
            return;
        }
    }
    file_.refuse(why);
}

std::optional<std::string> PracticeBook::recordAt(int checkpoint) const {
    const auto it = reached_.find(checkpoint);
    if (it == reached_.end()) return std::nullopt;
    return it->second;
}

void PracticeBook::note(int checkpoint, const SaveRecord& record) {
    std::string text = recordText(record);
    // A new checkpoint gets an empty entry here, which differs from its record's text and so goes
    // on to be written. The map is updated even when the file is off.
    auto& kept = reached_[checkpoint];
    if (kept == text) return;
    kept = std::move(text);
    // Qualified because the local `text` hides the method of that name.
    if (file_.on()) file_.write(PracticeBook::text(reached_));
}

std::string PracticeBook::text(const std::map<int, std::string>& reached) {
    std::string out;
    for (const auto& [k, record] : reached) {
        out += std::to_string(k);
        for (std::string_view line : recordLines(record)) out += " " + std::string(line);
        out += '\n';
    }
    return out;
}

std::optional<std::map<int, std::string>> PracticeBook::read(std::string_view text, std::string& why) {
    std::map<int, std::string> book;
    int lineNo = 0;
    while (!text.empty()) {
        const auto nl = text.find('\n');
        std::string_view line = trim(text.substr(0, nl));
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        // Counted before blank lines are skipped, so the number in `why` matches the file.
        ++lineNo;
        if (line.empty()) continue;
        // Cuts the next word off the front of `line`; once nothing is left it answers an empty
        // view.
        auto word = [&line]() {
            line = trim(line);
            const auto end = line.find_first_of(" \t");
            const std::string_view w = line.substr(0, end);
            line = end == std::string_view::npos ? std::string_view() : line.substr(end);
            return w;
        };
        const std::string_view number = word();
        int k = 0;
        const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), k);
        // The end check refuses "3x", which from_chars alone would read as 3; a number too large
        // for int fails through `ec`.
        if (ec != std::errc() || end != number.data() + number.size() || k < 1) {
            why = "line " + std::to_string(lineNo) + " does not start with a checkpoint number";
            return std::nullopt;
        }
        // Eleven words, each a line of the record: an empty line would read as 0.
        std::string record;
        bool whole = true;
        for (std::size_t i = 0; i < kRecordLines; ++i) {
            const std::string_view w = word();
            whole = whole && !w.empty();
            record += std::string(w) + "\n";
        }
        // A twelfth word would still be in `line` here, and it refuses the text just as a missing
        // word does.
        if (!whole || !trim(line).empty() || !readRecord(record).record) {
            why = "line " + std::to_string(lineNo) + " does not hold a record";
            return std::nullopt;
        }
        // If a checkpoint is listed twice, the later line wins.
        book[k] = std::move(record);
    }
    return book;
}

}  // namespace tc
