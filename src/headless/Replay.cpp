/*
 * Turns replay text into a list of events and an event back into its line. parseReplay goes
 * through the stream line by line and hands back the whole list only if every line is good; the
 * first bad one ends it with a ReplayError. replayLine writes the same five verbs, so the two must
 * change together.
 */
#include "headless/Replay.h"

#include <cmath>
#include <sstream>

#include "core/NumberText.h"

namespace tc {

std::vector<ReplayEvent> parseReplay(std::istream& in) {
    std::vector<ReplayEvent> out;
    std::string line;
    // Counts blank and comment lines too, so the number in an error is the line's place in the
    // text.
    long lineNo = 0;
    long lastTick = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        auto hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream ls(line);
        std::string tickText, verb;
        if (!(ls >> tickText)) continue;  // blank or comment
        auto fail = [&](const std::string& why) {
            throw ReplayError{"line " + std::to_string(lineNo) + ": " + why};
        };
        ReplayEvent e;
        // The failure thrown inside the block is a ReplayError, not a logic_error, so it passes
        // this catch, which takes only what stol throws for no number or one too large. For "12x"
        // stol reads 12 and uses 2 of 3 characters, so the tick is refused.
        try {
            std::size_t used = 0;
            e.tick = std::stol(tickText, &used);
            if (used != tickText.size()) fail("the tick is not a whole number");
        } catch (const std::logic_error&) {
            fail("the tick is not a whole number");
        }
        if (e.tick < 1) fail("ticks count from 1");
        // Equal ticks pass, so several events can share one tick and keep their order.
        if (e.tick < lastTick) fail("events must come in tick order");
        lastTick = e.tick;
        if (!(ls >> verb)) fail("an event needs a verb (down, up, press, release, move)");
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
        } else {
            fail("unknown event \"" + verb + "\"");
        }
        // A leftover word is refused: "5 press 0 1" fails on the 1.
        std::string rest;
        if (ls >> rest) fail("unexpected \"" + rest + "\"");
        out.push_back(std::move(e));
    }
    return out;
}

// Gives no line end; the caller adds it. A key name must be one word without '#' to be read back
// whole.
std::string replayLine(const ReplayEvent& e) {
    std::string t = std::to_string(e.tick) + " ";
    switch (e.kind) {
        case ReplayEvent::KeyDown: return t + "down " + e.code;
        case ReplayEvent::KeyUp: return t + "up " + e.code;
        case ReplayEvent::Press: return t + "press " + std::to_string(e.button);
        case ReplayEvent::Release: return t + "release " + std::to_string(e.button);
        case ReplayEvent::Move: return t + "move " + shortestNumber(e.x) + " " + shortestNumber(e.y);
    }
    return t;
}

}  // namespace tc
