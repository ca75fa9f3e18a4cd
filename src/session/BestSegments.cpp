/*
 * Cuts a run's split times into stretches and keeps the lowest time for each pair of stops.
 * takeIn() and sumAlong() walk a route through the same forEachStretch(), so what one stores the
 * other looks up under the same pair. The text functions write the list in its order and read it
 * back whole or not at all.
 */
#include "session/BestSegments.h"

#include <charconv>
#include <limits>

namespace tc {
namespace {

// The stretches of a route: start to the first split, split to split, the last to the end.
template <class F>
void forEachStretch(const std::vector<Split>& splits, std::optional<long> finalTicks, F f) {
    int from = Segment::kStart;
    long at = 0;
    for (const Split& s : splits) {
        // Split times count from the start of the run, so a stretch is the difference of two:
        // splits at 294 and 742 with an end at 1043 give 294, 448 and 301.
        f(from, s.checkpoint, s.ticks - at);
        from = s.checkpoint;
        at = s.ticks;
    }
    if (finalTicks) f(from, Segment::kEnd, *finalTicks - at);
}

std::string stopText(int stop) {
    return stop == Segment::kStart ? "start" : stop == Segment::kEnd ? "end" : std::to_string(stop);
}

std::optional<int> readStop(std::string_view s, bool from) {
    if (from && s == "start") return Segment::kStart;
    if (!from && s == "end") return Segment::kEnd;
    int n = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    // The whole piece must be a number from 0 to 63; 64 is kEnd, which is spelled "end" in the
    // text.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || n < 0 || n >= Segment::kEnd) return std::nullopt;
    return n;
}

}  // namespace

bool BestSegments::takeIn(const std::vector<Split>& splits, std::optional<long> finalTicks) {
    bool changed = false;
    forEachStretch(splits, finalTicks, [&](int from, int to, long ticks) {
        // A split earlier than the one before it gives no time worth keeping.
        if (ticks < 0) return;
        for (Segment& s : segments)
            if (s.from == from && s.to == to) {
                if (ticks < s.ticks) {
                    s.ticks = ticks;
                    changed = true;
                }
                return;
            }
        segments.push_back(Segment{from, to, ticks});
        changed = true;
    });
    return changed;
}

std::optional<long> BestSegments::best(int from, int to) const {
    for (const Segment& s : segments)
        if (s.from == from && s.to == to) return s.ticks;
    return std::nullopt;
}

std::optional<long> BestSegments::sumAlong(const std::vector<Split>& route) const {
    std::optional<long> sum = 0;
    // The 0 is there just to have the last stretch to the end visited; the lengths passed in are
    // ignored. An empty route asks for start to end.
    forEachStretch(route, 0, [&](int from, int to, long) {
        const auto b = best(from, to);
        // Once a stretch is missing or the sum would overflow, `sum` stays empty for the rest of
        // the route.
        if (!sum || !b || *b > std::numeric_limits<long>::max() - *sum)
            sum.reset();
        else
            *sum += *b;
    });
    return sum;
}

std::string bestSegmentsText(const BestSegments& best) {
    std::string s;
    for (const Segment& g : best.segments)
        s += (s.empty() ? "" : ",") + stopText(g.from) + "-" + stopText(g.to) + ":" + std::to_string(g.ticks);
    return s;
}

std::optional<BestSegments> readBestSegments(std::string_view text) {
    BestSegments out;
    // The loop stops when no text is left, so it would not notice a comma at the very end. Empty
    // text is fine and reads as no segments.
    if (!text.empty() && text.back() == ',') return std::nullopt;
    while (!text.empty()) {
        const auto comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        const auto dash = item.find('-'), colon = item.find(':');
        // A colon before the dash has to be refused here, as the length taken below would wrap
        // around.
        if (dash == std::string_view::npos || colon == std::string_view::npos || colon < dash) return std::nullopt;
        const auto from = readStop(item.substr(0, dash), true), to = readStop(item.substr(dash + 1, colon - dash - 1), false);
        const std::string_view t = item.substr(colon + 1);
        long ticks = 0;
        const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), ticks);
        // The order matters: `from` and `to` are known to hold values before best() uses them to
        // refuse a stretch listed twice.
        if (!from || !to || t.empty() || ec != std::errc() || end != t.data() + t.size() || ticks < 0 ||
            out.segments.size() >= 64 * 65 || out.best(*from, *to))
            return std::nullopt;
        out.segments.push_back(Segment{*from, *to, ticks});
    }
    return out;
}

}  // namespace tc
