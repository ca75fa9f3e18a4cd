/*
 * Turns replay text into events and events back into text. ReplayReader takes the stream a line at
 * a time, cuts comments and answers one checked event per next(), which runs header() first
 * because the first line may be a header or already an event. A line read too early stays in line_
 * with lineWaiting_ set, and the next reader to want a line takes that one. A further header line
 * ends a sitting: next() then answers nothing until nextSitting() has read that header. The
 * writing functions give the forms the reader takes back, and malformed text throws ReplayError
 * with its line number.
 */
#include "runmode/Replay.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "core/Hash64.h"
#include "core/NumberText.h"
#include "core/LogText.h"
#include "session/KeyNames.h"
#include "storage/Record.h"

#ifndef TUMBLECRAG_VERSION
#define TUMBLECRAG_VERSION "unknown"
#endif

namespace tc {
namespace {

constexpr std::string_view kHeaderWord = "tumblecrag";
// The most periods one skip line may name: a frame late by more than a year is not one.
constexpr long kLongestSkip = 2'000'000'000;

// Answers an empty word for a blank line, which is how readMeaningfulLine knows to pass over it.
std::string firstWord(const std::string& line) {
    std::istringstream ls(line);
    std::string w;
    ls >> w;
    return w;
}

// Tells an event line, which begins with its tick, from a header line, which begins with a word.
bool startsWithDigit(const std::string& word) { return !word.empty() && word[0] >= '0' && word[0] <= '9'; }

// Takes exactly 16 lower-case digits, four bits each, so they fill the 64 bits and nothing is
// shifted out: "00000000000000ff" gives 255. Capitals are refused here, though hexDigit takes
// them.
std::optional<std::uint64_t> readHash(const std::string& s) {
    if (s.size() != 16) return std::nullopt;
    std::uint64_t h = 0;
    for (char c : s) {
        int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (d < 0) return std::nullopt;
        h = h << 4 | std::uint64_t(d);
    }
    return h;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// What follows the verb, blanks around it taken off.
std::string restOf(std::istringstream& ls) {
    // Takes the rest of the line whole rather than word by word, so blanks inside a quoted text
    // survive. The '\r' of a CRLF line is trimmed below, as readReplayText wants the closing quote
    // to be the last character.
    std::string rest;
    std::getline(ls, rest);
    const auto b = rest.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    const auto e = rest.find_last_not_of(" \t\r");
    return rest.substr(b, e - b + 1);
}

}  // namespace

std::string gameVersion() { return TUMBLECRAG_VERSION; }

// Reads byte by byte so that an overlong line is refused before it is stored whole. A last line
// without a newline still counts as a line; false means that no byte was left.
bool ReplayReader::readLine() {
    line_.clear();
    std::streambuf* buf = in_.rdbuf();
    if (!in_ || !buf) return false;
    bool any = false;
    for (;;) {
        const int c = buf->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            in_.setstate(std::ios::eofbit);
            break;
        }
        any = true;
        if (c == '\n') break;
        // Tested after the newline and before the append: a line of exactly the limit passes, and
        // one byte more throws. This line is not counted in lineNo_ yet, hence the + 1.
        if (line_.size() >= kLongestReplayLine)
            throw ReplayError{"line " + std::to_string(lineNo_ + 1) + ": longer than " +
                              std::to_string(kLongestReplayLine) + " bytes"};
        line_ += char(c);
    }
    if (any) ++lineNo_;
    return any;
}

bool ReplayReader::readMeaningfulLine() {
    while (readLine()) {
        // The cut takes no notice of quotes, so a quoted text has to carry its '#' as \x23, as
        // replayText writes it.
        auto hash = line_.find('#');
        if (hash != std::string::npos) line_.erase(hash);
        if (!firstWord(line_).empty()) return true;
    }
    return false;
}

// Expects line_ to hold the header's first line already. The lines after it may come in any order,
// a repeated one replaces the earlier value, and the first line that begins with a digit ends the
// header and is left waiting for next().
ReplayHeader ReplayReader::readHeader() {
    auto fail = [&](const std::string& why) { throw ReplayError{"line " + std::to_string(lineNo_) + ": " + why}; };
    {
        std::istringstream ls(line_);
        std::string word, kind, rest;
        int format = 0;
        // The last read must fail: a word after the format number makes the line no header.
        if (!(ls >> word >> kind >> format) || word != kHeaderWord || kind != "replay" || format < 1 || (ls >> rest))
            fail("a header begins with \"tumblecrag replay " + std::to_string(ReplayHeader::kFormat) + "\"");
        if (format > ReplayHeader::kFormat)
            fail("made by a newer game (replay format " + std::to_string(format) + "; this game reads " +
                 std::to_string(ReplayHeader::kFormat) + ")");
    }
    ReplayHeader h;
    bool version = false, level = false, rules = false, window = false, seed = false;
    // The first line is used up. Were the mark left set, next() would take line_ for an event when
    // the file ends right after the header.
    lineWaiting_ = false;
    while (readMeaningfulLine()) {
        std::istringstream ls(line_);
        std::string key;
        ls >> key;
        if (startsWithDigit(key)) {
            lineWaiting_ = true;
            break;
        }
        // A signed number is a bad tick rather than an unknown header word, so "-3 down" gets the
        // message about ticks.
        if (key.size() > 1 && (key[0] == '-' || key[0] == '+') && startsWithDigit(key.substr(1)))
            fail("ticks count from 1");
        std::string a, b, rest;
        if (key == "version") {
            if (!(ls >> a) || (ls >> rest)) fail("a version line names one version");
            h.version = a;
            version = true;
        } else if (key == "build") {
            if (!(ls >> a) || (ls >> rest)) fail("a build line names one build");
            h.build = a;
        } else if (key == "level" || key == "rules") {
            std::optional<std::uint64_t> v;
            if (!(ls >> a) || (ls >> rest) || !(v = readHash(a))) fail("a " + key + " line holds 16 hexadecimal digits");
            (key == "level" ? h.level : h.rules) = *v;
            (key == "level" ? level : rules) = true;
        } else if (key == "window") {
            // Read as long and range-checked before the narrowing to int below.
            long w = 0, hh = 0;
            if (!(ls >> w >> hh) || (ls >> rest) || w < 1 || hh < 1 || w > kLargestWindowSide || hh > kLargestWindowSide)
                fail("a window line needs a width and a height in whole pixels, 1 to " +
                     std::to_string(kLargestWindowSide));
            h.width = int(w);
            h.height = int(hh);
            window = true;
        } else if (key == "seed") {
            // The digit test keeps signs out: stoull would take "-1" and wrap it round to the
            // largest value.
            if (!(ls >> a) || (ls >> rest) || !startsWithDigit(a)) fail("a seed line holds a whole number");
            try {
                std::size_t used = 0;
                h.seed = std::stoull(a, &used);
                // stoull stops at the first character it cannot use: "12x" uses 2 of 3 characters
                // and is refused.
                if (used != a.size()) fail("a seed line holds a whole number");
            } catch (const std::logic_error&) {
                fail("a seed line holds a whole number");
            }
            seed = true;
        } else if (key == kHeaderWord) {
            fail("a sitting with no events");
        } else {
            fail("unknown header line \"" + logExcerpt(key, 40) + "\"");
        }
    }
    // The build line is optional and so not asked for.
    if (!version || !level || !rules || !window || !seed)
        throw ReplayError{"line " + std::to_string(lineNo_) +
                          ": the header needs version, level, rules, window and seed lines"};
    return h;
}

// Reads on the first call only; later calls answer what was stored. The first line is marked as
// waiting before it is looked at, so in a replay without a header it is still there for next() as
// the first event.
const std::optional<ReplayHeader>& ReplayReader::header() {
    if (!started_) {
        started_ = true;
        if (readMeaningfulLine()) {
            lineWaiting_ = true;
            if (firstWord(line_) == kHeaderWord) header_ = readHeader();
        }
    }
    return header_;
}

bool ReplayReader::nextSitting() {
    // Events the caller has not taken are read and checked too, since the next header can only be
    // reached through them.
    while (next()) {
    }
    if (!atSittingEnd_) return false;
    atSittingEnd_ = false;
    // Each sitting counts its ticks afresh, so the order check must not compare them with the last
    // sitting's.
    lastTick_ = 0;
    ++sitting_;
    header_ = readHeader();
    return true;
}

// Answers nothing at the end of the stream and at the end of a sitting; nextSitting() tells the
// two apart.
std::optional<ReplayEvent> ReplayReader::next() {
    header();
    if (atSittingEnd_) return std::nullopt;
    for (;;) {
        if (!lineWaiting_ && !readMeaningfulLine()) return std::nullopt;
        lineWaiting_ = false;
        std::istringstream ls(line_);
        std::string tickText, verb;
        ls >> tickText;
        if (tickText == kHeaderWord) {
            // Sittings can follow one another only in a replay that began with a header.
            if (!header_) throw ReplayError{"line " + std::to_string(lineNo_) + ": a header after events with none"};
            atSittingEnd_ = true;
            // The header line stays in line_, where nextSitting() has readHeader parse it.
            lineWaiting_ = true;
            return std::nullopt;
        }
        auto fail = [&](const std::string& why) {
            throw ReplayError{"line " + std::to_string(lineNo_) + ": " + why};
        };
        ReplayEvent e;
        e.line = lineNo_;
        try {
            std::size_t used = 0;
            e.tick = std::stol(tickText, &used);
            // Refuses "12x", of which stol reads only the 12. Text with no number, or one too
            // large for a long, throws and is caught below.
            if (used != tickText.size()) fail("the tick is not a whole number");
        } catch (const std::logic_error&) {
            fail("the tick is not a whole number");
        }
        if (e.tick < 1) fail("ticks count from 1");
        // Equal ticks are allowed, as several events may fall in one tick: 10, 10, 12 passes, 12
        // then 11 does not.
        if (e.tick < lastTick_) fail("events must come in tick order");
        lastTick_ = e.tick;
        if (!(ls >> verb)) fail("an event needs a verb (down, up, press, release, move, size, speed, practice)");
        if (verb == "down" || verb == "up") {
            e.kind = verb == "down" ? ReplayEvent::KeyDown : ReplayEvent::KeyUp;
            if (!(ls >> e.code)) fail("a key event needs a key name");
            // A key the keyboard names, or the one the window writes for a key without a name.
            if (!isKeyName(e.code) && e.code != "Unidentified")
                fail("unknown key \"" + logExcerpt(e.code, 40) + "\"");
        } else if (verb == "press" || verb == "release") {
            e.kind = verb == "press" ? ReplayEvent::Press : ReplayEvent::Release;
            if (!(ls >> e.button) || e.button < 0 || e.button > 4) fail("a button event needs a button number 0-4");
        } else if (verb == "move") {
            e.kind = ReplayEvent::Move;
            if (!(ls >> e.x >> e.y) || !std::isfinite(e.x) || !std::isfinite(e.y))
                fail("a move needs two numbers");
        } else if (verb == "size") {
            e.kind = ReplayEvent::Size;
            long w = 0, h = 0;
            // Whole numbers only: in "800.5 600" the width stops at 800, and the ".5" left over
            // does not read as a height.
            if (!(ls >> w >> h) || w < 1 || h < 1 || w > kLargestWindowSide || h > kLargestWindowSide)
                fail("a size needs a width and a height in whole pixels, 1 to " + std::to_string(kLargestWindowSide));
            e.x = double(w);
            e.y = double(h);
        } else if (verb == "skip") {
            e.kind = ReplayEvent::Skip;
            if (!(ls >> e.periods) || e.periods < 1 || e.periods > kLongestSkip)
                fail("a skip needs a whole number of periods, 1 to " + std::to_string(kLongestSkip));
        } else if (verb == "clipboard" || verb == "continue") {
            e.kind = verb == "clipboard" ? ReplayEvent::Clipboard : ReplayEvent::Continue;
            // restOf takes everything up to the line's end, so readReplayText has to refuse
            // whatever follows the closing quote; the check for spare words at the end finds
            // nothing left.
            auto text = readReplayText(restOf(ls));
            if (!text) fail("a " + verb + " line needs a text in double quotes");
            e.text = std::move(*text);
        } else if (verb == "noclipboard" || verb == "close") {
            e.kind = verb == "close" ? ReplayEvent::Close : ReplayEvent::NoClipboard;
        } else if (verb == "pause" || verb == "resume") {
            e.kind = verb == "pause" ? ReplayEvent::Pause : ReplayEvent::Resume;
        } else if (verb == "hash") {
            std::string h;
            std::optional<std::uint64_t> v;
            if (!(ls >> h) || !(v = readHash(h))) fail("a hash line holds 16 hexadecimal digits");
            e.kind = ReplayEvent::Hash;
            e.hash = *v;
        } else if (verb == "speed") {
            e.kind = ReplayEvent::Speed;
            // The percent travels in `button`, as does the checkpoint of a practice line.
            if (!(ls >> e.button) || e.button < 50 || e.button > 100 || e.button % 10)
                fail("a speed needs a percent from 50 to 100 in steps of 10");
        } else if (verb == "practice") {
            e.kind = ReplayEvent::Practice;
            if (!(ls >> e.button) || e.button < 1) fail("a practice needs a checkpoint counted from 1");
            std::string word;
            for (std::size_t i = 0; i < kRecordLines; ++i) {
                if (!(ls >> word)) fail("a practice needs the record's " + std::to_string(kRecordLines) + " lines");
                // The record's lines stand on this one line with blanks between them. Each gets
                // its newline back, so `code` holds the record's own text, which replayLine splits
                // again.
                e.code += word + "\n";
            }
            // Parsed only as a check; the event keeps the text.
            if (!readRecord(e.code).record) fail("a practice's record does not read");
        } else {
            fail("unknown event \"" + logExcerpt(verb, 40) + "\"");
        }
        std::string rest;
        // Holds for every verb: "5 close now" is refused for its "now".
        if (ls >> rest) fail("unexpected \"" + logExcerpt(rest, 40) + "\"");
        return e;
    }
}

// Puts the events of all sittings into one list without their headers. Ticks start again with each
// sitting, so they are in order only within one.
std::vector<ReplayEvent> parseReplay(std::istream& in) {
    std::vector<ReplayEvent> out;
    ReplayReader reader(in);
    do
        while (auto e = reader.next()) out.push_back(std::move(*e));
    while (reader.nextSitting());
    return out;
}

// Answers one event's line without a newline. A verb or an order of fields changed here must
// change in next() as well.
std::string replayLine(const ReplayEvent& e) {
    std::string t = std::to_string(e.tick) + " ";
    switch (e.kind) {
        case ReplayEvent::KeyDown: return t + "down " + e.code;
        case ReplayEvent::KeyUp: return t + "up " + e.code;
        case ReplayEvent::Press: return t + "press " + std::to_string(e.button);
        case ReplayEvent::Release: return t + "release " + std::to_string(e.button);
        case ReplayEvent::Move: return t + "move " + shortestNumber(e.x) + " " + shortestNumber(e.y);
        case ReplayEvent::Size: return t + "size " + shortestNumber(e.x) + " " + shortestNumber(e.y);
        case ReplayEvent::Skip: return t + "skip " + std::to_string(e.periods);
        case ReplayEvent::Clipboard: return t + "clipboard " + replayText(e.text);
        case ReplayEvent::NoClipboard: return t + "noclipboard";
        case ReplayEvent::Continue: return t + "continue " + replayText(e.text);
        case ReplayEvent::Hash: return t + "hash " + hashText(e.hash);
        case ReplayEvent::Close: return t + "close";
        case ReplayEvent::Pause: return t + "pause";
        case ReplayEvent::Resume: return t + "resume";
        case ReplayEvent::Speed: return t + "speed " + std::to_string(e.button);
        case ReplayEvent::Practice: {
            std::string line = t + "practice " + std::to_string(e.button);
            for (std::string_view l : recordLines(e.code)) line += " " + std::string(l);
            return line;
        }
    }
    return t;
}

std::string replayHeaderText(const ReplayHeader& h) {
    // An empty version is written as "unknown" because readHeader refuses a version line without a
    // word; an empty build simply drops its line.
    return std::string(kHeaderWord) + " replay " + std::to_string(ReplayHeader::kFormat) + "\nversion " +
           (h.version.empty() ? std::string("unknown") : h.version) +
           (h.build.empty() ? std::string() : "\nbuild " + h.build) + "\nlevel " + hashText(h.level) + "\nrules " +
           hashText(h.rules) + "\nwindow " + std::to_string(h.width) + " " + std::to_string(h.height) + "\nseed " +
           std::to_string(h.seed) + "\n";
}

// Quotes a text so that it stays on one line in printable ASCII, whatever bytes it holds. A text
// over the limit is first cut down to its leading lines.
std::string replayText(std::string_view text) {
    if (text.size() > kLongestReplayText) {
        // A record's reader looks at its first eleven lines only: what it would read is kept.
        std::size_t end = 0;
        for (std::size_t lines = 0; lines < kRecordLines && end < text.size(); ++lines) {
            const auto nl = text.find('\n', end);
            // Steps past the newline, so a kept line keeps its ending. A text without newlines is
            // taken whole here and cut by the byte limit below.
            end = nl == std::string_view::npos ? text.size() : nl + 1;
        }
        text = text.substr(0, std::min(end, kLongestReplayText));
    }
    static const char digits[] = "0123456789abcdef";
    std::string out = "\"";
    for (char ch : text) {
        // Where char is signed, a byte above 0x7f would be negative, and both the range test and
        // the index into `digits` would go wrong.
        const auto c = static_cast<unsigned char>(ch);
        switch (ch) {
            // `continue` goes on to the next character, past the code below that would add this
            // one a second time.
            case '\\': out += "\\\\"; continue;
            case '"': out += "\\\""; continue;
            case '\n': out += "\\n"; continue;
            case '\r': out += "\\r"; continue;
            case '\t': out += "\\t"; continue;
            default: break;
        }
        // '#' would start a comment.
        if (c < 0x20 || c > 0x7e || ch == '#') {
            out += "\\x";
            // High half first: byte 0xe9 gives digits 14 and 9, written "\xe9".
            out += digits[c >> 4];
            out += digits[c & 15];
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

// Undoes replayText and answers nothing unless the whole of `q` is one well-formed quoted text.
// The size test matters for a lone quote, which is both the first and the last character.
std::optional<std::string> readReplayText(std::string_view q) {
    if (q.size() < 2 || q.front() != '"' || q.back() != '"') return std::nullopt;
    q = q.substr(1, q.size() - 2);
    std::string out;
    for (std::size_t i = 0; i < q.size(); ++i) {
        const char c = q[i];
        if (c == '"') return std::nullopt;
        if (c != '\\') {
            out += c;
            continue;
        }
        // A backslash with nothing after it escaped the closing quote, so the text never ended.
        if (++i >= q.size()) return std::nullopt;
        switch (q[i]) {
            case '\\': out += '\\'; break;
            case '"': out += '"'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'x': {
                // `i` stands on the 'x' and both digits must lie inside the quotes: "\x41" gives
                // 'A', "\x4" is refused.
                if (i + 2 >= q.size()) return std::nullopt;
                const int hi = hexDigit(q[i + 1]), lo = hexDigit(q[i + 2]);
                if (hi < 0 || lo < 0) return std::nullopt;
                out += char(hi << 4 | lo);
                // Leaves `i` on the second digit; the loop's own step moves past it.
                i += 2;
                break;
            }
            default: return std::nullopt;
        }
    }
    return out;
}

}  // namespace tc
