#include "runmode/Replay.h"

#include <cmath>
#include <sstream>

#include "core/NumberText.h"
#include "core/LogText.h"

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
        if (!(ls >> verb)) fail("an event needs a verb (down, up, press, release, move, size)");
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
    }
    return t;
}

}  // namespace tc
