#include "session/panel/FinishPanel.h"

#include <algorithm>
#include <string>

#include "render/Canvas.h"
#include "render/PageLayers.h"
#include "session/panel/PanelDrawing.h"

namespace tc {
namespace {

using namespace panel;

// The panel's layout, in the design's units: the figures above, the two rows below.
constexpr double kTop = 60, kBottom = 1330;
constexpr double kSplitsTop = 500, kSplitsHeight = 470;
constexpr double kRowsTop = 1020, kRowH = 100;
constexpr double kColumnW = (kWidth - 160) / 2;
// The live split's green and red, darkened to read on the panel's paper (5:1 and more).
constexpr Ink kAhead = "#1a601a";
constexpr Ink kBehind = "#a01010";

std::string differenceText(long d) { return (d < 0 ? "-" : "+") + runTimeText(d < 0 ? -d : d); }

}  // namespace

FinishSummary finishSummary(const RunTimer& run, const std::vector<Split>& bestSplits,
                            std::optional<long> bestPossible) {
    FinishSummary s;
    s.ticks = run.ticks;
    s.deaths = run.deaths;
    s.marks = run.marks;
    s.bestPossible = bestPossible;
    for (const Split& split : run.splits) {
        FinishSummary::SplitRow row{split.checkpoint, split.ticks, std::nullopt};
        for (const Split& best : bestSplits)
            if (best.checkpoint == split.checkpoint) row.difference = split.ticks - best.ticks;
        s.splits.push_back(row);
    }
    return s;
}

void FinishPanel::open(FinishSummary summary) {
    summary_ = std::move(summary);
    chosen_ = BackToTitle;
    pointerKnown_ = false;
}

FinishPanel::Outcome FinishPanel::key(std::string_view code) {
    if (code == "ArrowUp" || code == "KeyW" || code == "ArrowDown" || code == "KeyS") {
        chosen_ = (chosen_ + 1) % kRows;  // two rows: up and down both go to the other
        return Outcome::Redraw;
    }
    if (code == "Enter" || code == "NumpadEnter" || code == "Space") return choose();
    return Outcome::Nothing;
}

FinishPanel::Outcome FinishPanel::padInput(std::string_view input) {
    if (input == "dpup" || input == "lefty-") return key("ArrowUp");
    if (input == "dpdown" || input == "lefty+") return key("ArrowDown");
    if (input == "a") return key("Enter");
    return Outcome::Nothing;
}

FinishPanel::Box FinishPanel::rowBox(int row) { return Box{kLeft + 40, kRowsTop + kRowH * row, kWidth - 80, kRowH - 10}; }

void FinishPanel::pointerAt(double x, double y) {
    pointerKnown_ = true;
    pointerX_ = x;
    pointerY_ = y;
}

FinishPanel::Outcome FinishPanel::pointerMoved(double x, double y) {
    const bool moved = pointerKnown_ && (x != pointerX_ || y != pointerY_);
    pointerAt(x, y);
    if (!moved) return Outcome::Nothing;
    for (int r = 0; r < kRows; ++r)
        if (rowBox(r).contains(x, y) && r != chosen_) {
            chosen_ = r;
            return Outcome::Redraw;
        }
    return Outcome::Nothing;
}

FinishPanel::Outcome FinishPanel::click(double x, double y) {
    pointerAt(x, y);
    for (int r = 0; r < kRows; ++r)
        if (rowBox(r).contains(x, y)) {
            chosen_ = r;
            return choose();
        }
    return Outcome::Nothing;
}

void FinishPanel::draw(Canvas& c) const {
    const double base = double(c.width()) / kDesignWidth;
    c.setScale(base);
    rect(c, 0, 0, kDesignWidth, kDesignHeight, "rgba(0, 0, 0, 0.55)");
    rect(c, kLeft - 20, kTop - 20, kWidth + 40, kBottom - kTop + 40, kEdge);
    rect(c, kLeft, kTop, kWidth, kBottom - kTop, kPaper);

    const FinishSummary& s = summary_;
    const double x = kLeft + 80;
    text(c, base, 1, s.newBest ? "Finished: a new best" : "Finished", x, kTop + 110, kPaper, kInk);
    text(c, base, 0.75, "Time " + runTimeText(s.ticks) + "      " + std::to_string(s.deaths) +
                            (s.deaths == 1 ? " death" : " deaths"),
         x, 270, kPaper, kInk);
    text(c, base, 0.6, "Best possible time " + (s.bestPossible ? runTimeText(*s.bestPossible) : std::string("-")), x,
         350, kPaper, kInk);
    text(c, base, 0.6, "Marks: " + runMarksText(s.marks), x, 425, kPaper, kInk);

    // The splits in two columns, smaller when a route has more of them than fit.
    const int perColumn = std::max(9, int(s.splits.size() + 1) / 2);
    const double step = kSplitsHeight / perColumn, size = std::min(0.5, step / 116);
    for (std::size_t i = 0; i < s.splits.size(); ++i) {
        const FinishSummary::SplitRow& row = s.splits[i];
        const double cx = x + kColumnW * double(int(i) / perColumn), y = kSplitsTop + step * double(int(i) % perColumn);
        text(c, base, size, std::to_string(i + 1) + ".  checkpoint " + std::to_string(row.checkpoint), cx, y, kPaper, kInk);
        text(c, base, size, runTimeText(row.ticks), cx + kColumnW * 0.5, y, kPaper, kInk);
        if (row.difference)
            text(c, base, size, differenceText(*row.difference), cx + kColumnW * 0.72, y, kPaper,
                 *row.difference <= 0 ? kAhead : kBehind);
    }

    const char* labels[kRows] = {"Back to the title", "Close"};
    for (int r = 0; r < kRows; ++r) {
        const Box b = rowBox(r);
        const bool chosen = r == chosen_;
        if (chosen) rect(c, b.x, b.y, b.w, b.h, kChosen);
        text(c, base, 0.75, labels[r], b.x + 40, b.y + 68, chosen ? kChosen : kPaper, chosen ? Ink("white") : kInk);
    }
    text(c, base, 0.5, "Arrows or W / S: move    Enter: choose", x, kBottom - 30, kPaper, kInk);
}

}  // namespace tc
