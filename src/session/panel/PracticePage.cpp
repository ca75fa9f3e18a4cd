/*
 * Shows the reached checkpoints as a grid of rows and lets one be picked by keyboard, pad or
 * pointer. Pad input and clicks are turned into key codes, so key() alone decides how a row is
 * chosen and when the page is left. Drawing and hit testing share rowBox(), which keeps what is
 * seen and what can be clicked in step. A pick waits in choice_ until takeChoice() collects it or
 * open() discards it.
 */
#include "session/panel/PracticePage.h"

#include "session/RunTimer.h"
#include "session/panel/PanelDrawing.h"

namespace tc {
namespace {

using namespace panel;
constexpr double kTop = 110, kRowsTop = 270, kRowH = 56, kRowsPerColumn = 9, kColumnW = 900;

}  // namespace

void PracticePage::setReached(const std::map<int, std::string>& reached, std::size_t total) {
    rows_.clear();
    // The map iterates by ascending key, so the rows come out in checkpoint order; the record
    // strings are not kept.
    for (const auto& [k, record] : reached) rows_.push_back(k);
    total_ = total;
    // The selection survives a refresh unless its row is gone; an empty list also gives 0.
    if (chosen_ >= int(rows_.size())) chosen_ = 0;
}

void PracticePage::open() {
    chosen_ = 0;
    choice_.reset();
}

std::optional<int> PracticePage::takeChoice() {
    // Copied before the reset, so a second call returns nothing.
    auto c = choice_;
    choice_.reset();
    return c;
}

PanelPage::Outcome PracticePage::key(std::string_view code) {
    const int n = int(rows_.size());
    if (code == "Escape") return Outcome::Back;
    // Must precede the moves below, since % n would divide by zero. Escape is tested earlier so
    // that an empty page can still be left.
    if (n == 0) return Outcome::Nothing;
    // Up and down wrap: adding n first keeps the remainder from going negative, so with n = 5 row
    // 0 goes to (0 + 4) % 5 = 4. Left and right jump a whole column and clamp instead: with 12
    // rows, right from row 5 gives min(11, 14) = 11.
    if (code == "ArrowUp" || code == "KeyW") chosen_ = (chosen_ + n - 1) % n;
    else if (code == "ArrowDown" || code == "KeyS") chosen_ = (chosen_ + 1) % n;
    else if (code == "ArrowLeft" || code == "KeyA") chosen_ = std::max(0, chosen_ - int(kRowsPerColumn));
    else if (code == "ArrowRight" || code == "KeyD") chosen_ = std::min(n - 1, chosen_ + int(kRowsPerColumn));
    else if (code == "Enter" || code == "NumpadEnter" || code == "Space") {
        choice_ = rows_[std::size_t(chosen_)];
        return Outcome::Done;
    } else {
        return Outcome::Nothing;
    }
    return Outcome::Redraw;
}

PanelPage::Outcome PracticePage::padInput(std::string_view input) {
    if (input == "dpup" || input == "lefty-") return key("ArrowUp");
    if (input == "dpdown" || input == "lefty+") return key("ArrowDown");
    if (input == "dpleft" || input == "leftx-") return key("ArrowLeft");
    if (input == "dpright" || input == "leftx+") return key("ArrowRight");
    if (input == "a") return key("Enter");
    if (input == "b" || input == "start") return key("Escape");
    return Outcome::Nothing;
}

// Fills column by column, nine rows each: row 10 is column 1, place 1, so y is 270 + 112 = 382.
// The 12 units between rows and 60 between columns belong to no row.
PauseMenu::Box PracticePage::rowBox(int row) const {
    const int column = row / int(kRowsPerColumn), place = row % int(kRowsPerColumn);
    return PauseMenu::Box{kLeft + 40 + column * kColumnW, kRowsTop + kRowH * 2 * place, kColumnW - 60, kRowH * 2 - 12};
}

PanelPage::Outcome PracticePage::pointerMoved(double x, double y) {
    for (int i = 0; i < int(rows_.size()); ++i)
        if (rowBox(i).contains(x, y) && i != chosen_) {
            // Reached only when the row changes, so moving within the chosen row asks for no
            // redraw.
            chosen_ = i;
            return Outcome::Redraw;
        }
    return Outcome::Nothing;
}

PanelPage::Outcome PracticePage::click(double x, double y) {
    for (int i = 0; i < int(rows_.size()); ++i)
        if (rowBox(i).contains(x, y)) {
            // Set before key("Enter"), which reads chosen_ to fill choice_.
            chosen_ = i;
            return key("Enter");
        }
    return Outcome::Nothing;
}

void PracticePage::draw(Canvas& c) const {
    const double base = double(c.width()) / kDesignWidth;
    c.setScale(base);
    rect(c, 0, 0, kDesignWidth, kDesignHeight, "rgba(0, 0, 0, 0.55)");
    // An empty page is no taller than its one line.
    const double bottom = rows_.empty() ? kRowsTop + 200 : kRowsTop + kRowH * 2 * kRowsPerColumn + 90;
    // Drawn before the paper and 20 units larger on each side, which leaves a border.
    rect(c, kLeft - 20, kTop - 20, kWidth + 40, bottom - kTop + 40, kEdge);
    rect(c, kLeft, kTop, kWidth, bottom - kTop, kPaper);
    text(c, base, 1, "Practice", kLeft + 80, kTop + 110, kPaper, kInk);
    if (rows_.empty())
        text(c, base, 0.6, "No checkpoint reached yet: play on, and come back.", kLeft + 80, kRowsTop + 80, kPaper, kInk);
    for (int i = 0; i < int(rows_.size()); ++i) {
        const PauseMenu::Box row = rowBox(i);
        const bool chosen = i == chosen_;
        if (chosen) rect(c, row.x, row.y, row.w, row.h, kChosen);
        const std::string label = "Checkpoint " + std::to_string(rows_[std::size_t(i)]) + " / " + std::to_string(total_);
        text(c, base, 0.6, label, row.x + 30, row.y + 68, chosen ? kChosen : kPaper, chosen ? Ink("white") : kInk);
        // Looked up by checkpoint number, not by row index.
        if (const auto it = bests_.find(rows_[std::size_t(i)]); it != bests_.end())
            text(c, base, kLeastText, "best " + runTimeText(it->second), row.x + 500, row.y + 68, chosen ? kChosen : kPaper,
                 chosen ? Ink("white") : kInk);
    }
    if (!bests_.empty()) {
        // What the stretches practised would come to, each at its best.
        long sum = 0;
        for (const auto& [k, t] : bests_) sum += t;
        // A stretch ends at the next checkpoint: the last one begins none.
        const std::size_t stretches = total_ > 1 ? total_ - 1 : bests_.size();
        // With total_ 10 and three bests this reads "3 of 9"; a total_ of 0 or 1 uses the count of
        // bests, so the unsigned subtraction cannot wrap.
        text(c, base, kLeastText,
             "Best possible " + runTimeText(sum) + "  (" + std::to_string(bests_.size()) + " of " +
                 std::to_string(stretches) + " stretches)",
             kLeft + 760, kTop + 105, kPaper, kInk);
    }
    // Only the keys that do something: with nothing to choose, Escape alone.
    text(c, base, kLeastText, rows_.empty() ? "Esc: back" : "Arrows: choose    Enter: practise from there    Esc: back",
         kLeft + 80, bottom - 30, kPaper, kInk);
}

}  // namespace tc
