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


}  // namespace

FinishSummary finishSummary(const RunTimer& run, const std::vector<Split>& bestSplits,
                            std::optional<long> bestPossible) {
    // newBest keeps its default of false here; draw() shows the new best title only if it is set
    // before open().
    FinishSummary s;
    s.ticks = run.ticks;
    s.deaths = run.deaths;
    s.marks = run.marks;
    s.bestPossible = bestPossible;
    for (const Split& split : run.splits) {
        FinishSummary::SplitRow row{split.checkpoint, split.ticks, std::nullopt};
        // Splits are matched by checkpoint number, not by place in the list, so the two runs may
        // have reached different checkpoints. With no match the difference stays empty, and draw()
        // leaves its place blank.
        for (const Split& best : bestSplits)
            if (best.checkpoint == split.checkpoint) row.difference = split.ticks - best.ticks;
        s.splits.push_back(row);
    }
    return s;
}

void FinishPanel::open(FinishSummary summary, bool board) {
    summary_ = std::move(summary);
    board_ = board;
    boardLine_.clear();
    chosen_ = board ? Submit : BackToTitle;
    pointerKnown_ = false;
}

std::vector<int> FinishPanel::shown() const {
    if (board_) return {Submit, BackToTitle, Close};
    return {BackToTitle, Close};
}

FinishPanel::Outcome FinishPanel::key(std::string_view code) {
    const bool up = code == "ArrowUp" || code == "KeyW", down = code == "ArrowDown" || code == "KeyS";
    if (up || down) {
        const std::vector<int> rows = shown();
        const int n = int(rows.size());
        const int at = int(std::find(rows.begin(), rows.end(), chosen_) - rows.begin());
        chosen_ = rows[std::size_t((at + (down ? 1 : n - 1)) % n)];
        return Outcome::Redraw;
    }
    if (code == "Enter" || code == "NumpadEnter" || code == "Space") return choose();
    // E reads the end sign, as it does in play.
    if (code == "KeyE") return Outcome::ReadSign;
    return Outcome::Nothing;
}

FinishPanel::Outcome FinishPanel::padInput(std::string_view input) {
    if (input == "dpup" || input == "lefty-") return key("ArrowUp");
    if (input == "dpdown" || input == "lefty+") return key("ArrowDown");
    if (input == "a") return key("Enter");
    if (input == "b") return key("KeyE");  // the pad's button for reading a sign
    return Outcome::Nothing;
}

FinishPanel::Box FinishPanel::rowBox(int row) { return Box{kLeft + 40, kRowsTop + kRowH * row, kWidth - 80, kRowH - 10}; }

FinishPanel::Box FinishPanel::boxOf(int row) const {
    if (!board_) return rowBox(row);
    // The board's row on top, the two others below it, a little closer together than without
    // it, so the board's line fits under them.
    const int place = row == Submit ? 0 : row + 1;
    constexpr double kBoardRowH = 90;
    return Box{kLeft + 40, kRowsTop - kRowH + kBoardRowH * place, kWidth - 80, kBoardRowH - 10};
}

void FinishPanel::pointerAt(double x, double y) {
    pointerKnown_ = true;
    pointerX_ = x;
    pointerY_ = y;
}

FinishPanel::Outcome FinishPanel::pointerMoved(double x, double y) {
    const bool moved = pointerKnown_ && (x != pointerX_ || y != pointerY_);
    pointerAt(x, y);
    if (!moved) return Outcome::Nothing;
    for (int r : shown())
        if (boxOf(r).contains(x, y) && r != chosen_) {
            chosen_ = r;
            return Outcome::Redraw;
        }
    return Outcome::Nothing;
}

FinishPanel::Outcome FinishPanel::click(double x, double y) {
    pointerAt(x, y);
    for (int r : shown())
        if (boxOf(r).contains(x, y)) {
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

    // The splits in two columns, in the order taken, each with its checkpoint, its time and
    // its difference from the best run's (a sign and a triangle, or "tie", besides the
    // colour); never smaller than the panel's least text, which nine rows a column allow.
    const int perColumn = std::max(9, int(s.splits.size() + 1) / 2);
    const double step = kSplitsHeight / perColumn, size = std::max(kLeastText, std::min(0.6, step / 90));
    for (std::size_t i = 0; i < s.splits.size(); ++i) {
        const FinishSummary::SplitRow& row = s.splits[i];
        const double cx = x + kColumnW * double(int(i) / perColumn), y = kSplitsTop + step * double(int(i) % perColumn);
        text(c, base, size, "checkpoint " + std::to_string(row.checkpoint), cx, y, kPaper, kInk);
        text(c, base, size, runTimeText(row.ticks), cx + kColumnW * 0.4, y, kPaper, kInk);
        if (row.difference)
            text(c, base, size, splitDifferenceText(*row.difference), cx + kColumnW * 0.64, y, kPaper,
                 *row.difference < 0 ? kAhead : *row.difference > 0 ? kBehind : kInk);
    }

    const char* labels[kRows] = {"Back to the title", "Close", "Submit to the board"};
    for (int r : shown()) {
        const Box b = boxOf(r);
        const bool chosen = r == chosen_;
        if (chosen) rect(c, b.x, b.y, b.w, b.h, kChosen);
        text(c, base, 0.75, labels[r], b.x + 40, b.y + 68, chosen ? kChosen : kPaper, chosen ? Ink("white") : kInk);
    }
    if (board_ && !boardLine_.empty()) text(c, base, kLeastText, boardLine_, x, kBottom - 90, kPaper, kInk);
    text(c, base, kLeastText, "Arrows or W / S: move    Enter: choose    E: read the sign", x, kBottom - 30, kPaper, kInk);
}

}  // namespace tc
