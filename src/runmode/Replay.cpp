#include "runmode/Replay.h"

#include <cmath>
#include <sstream>

#include "core/NumberText.h"
#include "core/LogText.h"
#include "storage/Record.h"

namespace tc {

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
        if (line_.size() >= kLongestReplayLine)
            throw ReplayError{"line " + std::to_string(lineNo_ + 1) + ": longer than " +
                              std::to_string(kLongestReplayLine) + " bytes"};
        line_ += char(c);
    }
    if (any) ++lineNo_;
    return any;
}

std::optional<ReplayEvent> ReplayReader::next() {
    while (readLine()) {
        auto hash = line_.find('#');
        if (hash != std::string::npos) line_.erase(hash);
        std::istringstream ls(line_);
        std::string tickText, verb;
        if (!(ls >> tickText)) continue;  // blank or comment
        auto fail = [&](const std::string& why) {
            throw ReplayError{"line " + std::to_string(lineNo_) + ": " + why};
        };
        ReplayEvent e;
        try {
            std::size_t used = 0;
            e.tick = std::stol(tickText, &used);
            if (used != tickText.size()) fail("the tick is not a whole number");
        } catch (const std::logic_error&) {
            fail("the tick is not a whole number");
        }
        if (e.tick < 1) fail("ticks count from 1");
        if (e.tick < lastTick_) fail("events must come in tick order");
        lastTick_ = e.tick;
        if (!(ls >> verb)) fail("an event needs a verb (down, up, press, release, move, size, speed, practice)");
        if (verb == "down" || verb == "up") {
            e.kind = verb == "down" ? ReplayEvent::KeyDown : ReplayEvent::KeyUp;
            if (!(ls >> e.code)) fail("a key event needs a key name");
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
            if (!(ls >> w >> h) || w < 1 || h < 1 || w > kLargestWindowSide || h > kLargestWindowSide)
                fail("a size needs a width and a height in whole pixels, 1 to " + std::to_string(kLargestWindowSide));
            e.x = double(w);
            e.y = double(h);
        } else if (verb == "speed") {
            e.kind = ReplayEvent::Speed;
            if (!(ls >> e.button) || e.button < 50 || e.button > 100 || e.button % 10)
                fail("a speed needs a percent from 50 to 100 in steps of 10");
        } else if (verb == "practice") {
            e.kind = ReplayEvent::Practice;
            if (!(ls >> e.button) || e.button < 1) fail("a practice needs a checkpoint counted from 1");
            std::string word;
            for (std::size_t i = 0; i < kRecordLines; ++i) {
                if (!(ls >> word)) fail("a practice needs the record's " + std::to_string(kRecordLines) + " lines");
                e.code += word + "\n";
            }
            if (!readRecord(e.code).record) fail("a practice's record does not read");
        } else {
            fail("unknown event \"" + logExcerpt(verb, 40) + "\"");
        }
        std::string rest;
        if (ls >> rest) fail("unexpected \"" + logExcerpt(rest, 40) + "\"");
        return e;
    }
    return std::nullopt;
}

std::vector<ReplayEvent> parseReplay(std::istream& in) {
    std::vector<ReplayEvent> out;
    ReplayReader reader(in);
    while (auto e = reader.next()) out.push_back(std::move(*e));
    return out;
}

std::string replayLine(const ReplayEvent& e) {
    std::string t = std::to_string(e.tick) + " ";
    switch (e.kind) {
        case ReplayEvent::KeyDown: return t + "down " + e.code;
        case ReplayEvent::KeyUp: return t + "up " + e.code;
        case ReplayEvent::Press: return t + "press " + std::to_string(e.button);
        case ReplayEvent::Release: return t + "release " + std::to_string(e.button);
        case ReplayEvent::Move: return t + "move " + shortestNumber(e.x) + " " + shortestNumber(e.y);
        case ReplayEvent::Size: return t + "size " + shortestNumber(e.x) + " " + shortestNumber(e.y);
        case ReplayEvent::Speed: return t + "speed " + std::to_string(e.button);
        case ReplayEvent::Practice: {
            std::string line = t + "practice " + std::to_string(e.button);
            for (std::string_view l : recordLines(e.code)) line += " " + std::string(l);
            return line;
        }
    }
    return t;
}

}  // namespace tc
