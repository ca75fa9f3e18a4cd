/*
 * Turns keys, pad inputs and pointer positions into edits of a Bindings table, and paints that
 * table as rows of places. A chosen row and column, a waiting flag and a note are the whole state.
 * choose() on an action row starts a wait, and the next input then goes to bind(), which lets
 * Bindings decide and puts the answer into the note. Outcome::Changed is returned only when a
 * binding was altered, other visible effects return Redraw. Hit tests and drawing share rowBox()
 * and cellBox(), so what is painted is what the pointer meets.
 */
#include "session/panel/ControlsPage.h"

#include <algorithm>
#include <utility>

#include "render/Canvas.h"
#include "render/PageLayers.h"
#include "session/panel/PanelDrawing.h"

namespace tc {
namespace {

// The page's layout, in the design's units: the pause panel's width, rows that fit every
// action on one page, the action's name and then its four places.
constexpr double kPanelW = panel::kWidth;
constexpr double kPanelX = panel::kLeft;
constexpr double kPanelTop = 50;
constexpr double kRowsTop = 200;
constexpr double kRowH = 54;
constexpr double kCellsX = kPanelX + 680;
constexpr double kCellW = 290;
constexpr double kTextSize = 0.45;
// The floor for shrinking: a text too long even at this size runs past its place.
constexpr double kSmallestText = 0.3;

using namespace panel;

// Searched first by inputLabel(). The sign of a stick name is its direction, with minus on the y
// axis being up.
const std::pair<std::string_view, const char*> kPadLabels[] = {
    {"a", "A"},           {"b", "B"},            {"x", "X"},
    {"y", "Y"},           {"back", "Back"},      {"leftstick", "Left stick in"},
    {"rightstick", "Right stick in"}, {"leftshoulder", "LB"}, {"rightshoulder", "RB"},
    {"dpup", "D-pad up"}, {"dpdown", "D-pad down"}, {"dpleft", "D-pad left"},
    {"dpright", "D-pad right"}, {"misc1", "Share"}, {"paddle1", "Paddle 1"},
    {"paddle2", "Paddle 2"}, {"paddle3", "Paddle 3"}, {"paddle4", "Paddle 4"},
    {"touchpad", "Touchpad"}, {"lefttrigger", "LT"}, {"righttrigger", "RT"},
    {"leftx-", "Stick left"}, {"leftx+", "Stick right"}, {"lefty-", "Stick up"},
    {"lefty+", "Stick down"},
};

// The face's letters average a little over half its size: a text wider than its place is
// set smaller until it fits.
double fittingSize(std::string_view s, double width) {
    // The estimated width at size 1, counted in bytes, so a letter of several bytes counts more
    // than once and may shrink the text more than needed. For a place 260 wide, an estimate of 500
    // keeps 0.45 (225 fits), 800 gives 260 / 800 = 0.325, and 1000 would give 0.26 and is held at
    // 0.3. An empty text returns at the next line, before the division.
    const double estimate = 0.55 * Canvas::kFontPx * double(s.size());
    if (estimate * kTextSize <= width) return kTextSize;
    return std::max(kSmallestText, width / estimate);
}

}  // namespace

std::string inputLabel(std::string_view input) {
    for (const auto& [name, label] : kPadLabels)
        if (name == input) return label;
    if (input == "Mouse0") return "Left button";
    if (input == "Mouse1") return "Middle button";
    if (input == "Mouse2") return "Right button";
    if (input == "Mouse3") return "Back button";
    if (input == "Mouse4") return "Forward button";
    if (input == "ArrowLeft") return "Left arrow";
    if (input == "ArrowRight") return "Right arrow";
    if (input == "ArrowUp") return "Up arrow";
    if (input == "ArrowDown") return "Down arrow";
    // The length test limits this to names with one character after the prefix: "KeyQ" gives "Q",
    // and below "Digit7" gives "7". Other names starting the same way fall through and are shown
    // as they are.
    if (input.size() == 4 && input.substr(0, 3) == "Key") return std::string(input.substr(3));
    if (input.size() == 6 && input.substr(0, 5) == "Digit") return std::string(input.substr(5));
    if (input == "Equal") return "=";
    if (input == "Minus") return "-";
    return std::string(input);
}

// The two rows after the actions are the reset row, at index gameActions().size(), and the back
// row after it. choose() and draw() tell them apart by that order.
int ControlsPage::rowCount() { return int(gameActions().size()) + 2; }

// A row is 6 units shorter than the row step, and a pointer in the gap between two rows meets
// neither. Row 2, for example, spans y 308 to 356.
ControlsPage::Box ControlsPage::rowBox(int row) {
    return Box{kPanelX + 40, kRowsTop + kRowH * row, kPanelW - 80, kRowH - 6};
}

// Answers for the reset and back rows too, although nothing is drawn there, so pointing at them
// can still change the column.
ControlsPage::Box ControlsPage::cellBox(int row, int column) {
    const Box r = rowBox(row);
    return Box{kCellsX + kCellW * column, r.y, kCellW - 10, r.h};
}

bool ControlsPage::onAction() const { return chosen_ < int(gameActions().size()); }

void ControlsPage::open() {
    chosen_ = 0;
    column_ = 0;
    waiting_ = false;
    note_.clear();
}

ControlsPage::Outcome ControlsPage::move(int rows, int columns) {
    // Adding the count before the remainder keeps a step of -1 from going negative: up from row 0
    // lands on the last row, and left from column 0 on the last column.
    chosen_ = (chosen_ + rows + rowCount()) % rowCount();
    column_ = (column_ + columns + kColumns) % kColumns;
    note_.clear();
    return Outcome::Redraw;
}

ControlsPage::Outcome ControlsPage::cancel() {
    waiting_ = false;
    note_.clear();
    return Outcome::Redraw;
}

// Waiting begins only here and only on an action row. While it lasts neither move() nor
// pointerMoved() changes the choice, so bind() can use chosen_ as an action index without a check.
ControlsPage::Outcome ControlsPage::choose(Bindings& bindings) {
    note_.clear();
    const int actions = int(gameActions().size());
    if (chosen_ < actions) {
        waiting_ = true;
        return Outcome::Redraw;
    }
    if (chosen_ == actions) {
        // With nothing to reset, the page only redraws, which removes an older note, and reports
        // no change.
        if (bindings == Bindings::defaults()) return Outcome::Redraw;
        bindings = Bindings::defaults();
        note_ = "Every action has its first keys again";
        return Outcome::Changed;
    }
    return Outcome::Back;
}

ControlsPage::Outcome ControlsPage::bind(const std::string& input, Bindings& bindings) {
    const std::string shown = labels_(input);
    // Tested before Bindings is asked. The wait goes on, so the player can press another input
    // straight away.
    if (isReservedInput(input)) {
        note_ = shown + " is kept for " +
                (input == "Backslash"     ? "the developer keys"
                 : input == "ControlLeft" ? "saving and loading"
                 : input == "F11"         ? "fullscreen"
                                          : "the panel");
        return Outcome::Redraw;
    }
    const std::size_t action = std::size_t(chosen_);
    const bool pad = padColumn(column_);
    // The remainder turns a column into a slot within its half of the row: with two slots, column
    // 3 is the second pad slot.
    const auto change = bindings.bind(action, pad, std::size_t(column_) % Bindings::kSlots, input);
    const std::string mine = gameActions()[action].label;
    using Change = Bindings::Change;
    switch (change.kind) {
        // An input of the wrong device for the place gets its own explanation, otherwise the
        // reason comes from change.why. The advice about another key is added only if that reason
        // contains the words "only key", so the wording of the reason matters here, and
        // change.other must then name an action.
        case Change::Refused:
            // Still waiting: the player may press another.
            if (isPadInput(input) != pad)
                note_ = shown + (pad ? " is a key: choose a place under Keys for it, or press a pad button"
                                     : " is a pad button: choose a place under Gamepad for it, or press a key");
            else
                note_ = shown + " " + (change.why.empty() ? "cannot be bound" : change.why) +
                        (change.why.find("only key") != std::string::npos
                             ? ": give " + std::string(gameActions()[change.other].label) + " another key first"
                             : "");
            return Outcome::Redraw;
        // Ends the wait like a success, but returns Redraw because the bindings are as they were.
        case Change::Unchanged:
            waiting_ = false;
            note_ = shown + " already plays " + mine;
            return Outcome::Redraw;
        case Change::Bound: note_ = shown + " plays " + mine; break;
        // change.given is the input the other action received in exchange; the Taken case below
        // has none to report.
        case Change::Swapped:
            note_ = shown + " moved from " + gameActions()[change.other].label + " to " + mine + "; " +
                    gameActions()[change.other].label + " has " + labels_(change.given) + " instead";
            break;
        case Change::Taken:
            note_ = shown + " moved from " + gameActions()[change.other].label + " to " + mine;
            break;
    }
    // Reached by Bound, Swapped and Taken, the results that altered the table.
    waiting_ = false;
    return Outcome::Changed;
}

ControlsPage::Outcome ControlsPage::clear(Bindings& bindings) {
    if (!onAction()) return Outcome::Nothing;
    const std::size_t action = std::size_t(chosen_);
    const bool pad = padColumn(column_);
    const std::size_t slot = std::size_t(column_) % Bindings::kSlots;
    const auto& list = pad ? bindings.rows[action].pad : bindings.rows[action].keys;
    // A place beyond the end of the list is an empty one, so there is nothing to remove.
    if (slot >= list.size()) return Outcome::Nothing;
    // The label is made before the removal, because list refers into the bindings and this slot
    // may hold something else afterwards.
    const std::string shown = labels_(list[slot]);
    if (!bindings.clear(action, pad, slot)) {
        note_ = std::string(gameActions()[action].label) + " keeps at least one key";
        return Outcome::Redraw;
    }
    note_ = shown + " no longer plays " + gameActions()[action].label;
    return Outcome::Changed;
}

ControlsPage::Outcome ControlsPage::key(std::string_view code, Bindings& bindings) {
    // The wait comes first, so that arrows, Enter or Delete reach bind() instead of moving or
    // editing. Escape alone is held back, to leave a way out.
    if (waiting_) {
        if (code == "Escape") return cancel();
        return bind(std::string(code), bindings);
    }
    if (code == "ArrowUp" || code == "KeyW") return move(-1, 0);
    if (code == "ArrowDown" || code == "KeyS") return move(+1, 0);
    if (code == "ArrowLeft" || code == "KeyA") return move(0, -1);
    if (code == "ArrowRight" || code == "KeyD") return move(0, +1);
    if (code == "Enter" || code == "NumpadEnter" || code == "Space") return choose(bindings);
    if (code == "Delete" || code == "Backspace") return clear(bindings);
    if (code == "Escape") return Outcome::Back;
    return Outcome::Nothing;
}

ControlsPage::Outcome ControlsPage::padInput(std::string_view input, Bindings& bindings) {
    // While waiting only start cancels; b, which otherwise goes back, is passed on as an input to
    // bind.
    if (waiting_) {
        if (input == "start") return cancel();
        return bind(std::string(input), bindings);
    }
    if (input == "dpup" || input == "lefty-") return move(-1, 0);
    if (input == "dpdown" || input == "lefty+") return move(+1, 0);
    if (input == "dpleft" || input == "leftx-") return move(0, -1);
    if (input == "dpright" || input == "leftx+") return move(0, +1);
    if (input == "a") return choose(bindings);
    if (input == "x") return clear(bindings);
    if (input == "b" || input == "start") return Outcome::Back;
    return Outcome::Nothing;
}

ControlsPage::Outcome ControlsPage::pointerMoved(double x, double y) {
    // The chosen place must stay put during a wait, since bind() writes to it.
    if (waiting_) return Outcome::Nothing;
    for (int i = 0; i < rowCount(); ++i) {
        if (!rowBox(i).contains(x, y)) continue;
        // Over the action's name or between two cells the column stays as it was.
        int column = column_;
        for (int c = 0; c < kColumns; ++c)
            if (cellBox(i, c).contains(x, y)) column = c;
        // Moving within the same place keeps the note readable and saves a redraw.
        if (i == chosen_ && column == column_) return Outcome::Nothing;
        chosen_ = i;
        column_ = column;
        note_.clear();
        return Outcome::Redraw;
    }
    return Outcome::Nothing;
}

ControlsPage::Outcome ControlsPage::click(double x, double y, Bindings& bindings) {
    // During a wait the position is ignored: a click anywhere on the page is the left button
    // offered for binding.
    if (waiting_) return bind("Mouse0", bindings);
    for (int i = 0; i < rowCount(); ++i) {
        if (!rowBox(i).contains(x, y)) continue;
        // The click selects its own row and cell, so it needs no pointer move before it. A click
        // on the action's name uses the column chosen last.
        chosen_ = i;
        for (int c = 0; c < kColumns; ++c)
            if (cellBox(i, c).contains(x, y)) column_ = c;
        return choose(bindings);
    }
    return Outcome::Nothing;
}

void ControlsPage::draw(Canvas& c, const Bindings& bindings) const {
    const double base = double(c.width()) / kDesignWidth;
    c.setScale(base);
    rect(c, 0, 0, kDesignWidth, kDesignHeight, "rgba(0, 0, 0, 0.55)");
    // The panel grows with the number of rows and keeps 90 units below them for the hint line: 10
    // rows would end it at 200 + 540 + 90 = 830.
    const double bottom = kRowsTop + kRowH * rowCount() + 90;
    rect(c, kPanelX - 20, kPanelTop - 20, kPanelW + 40, bottom - kPanelTop + 40, kEdge);
    rect(c, kPanelX, kPanelTop, kPanelW, bottom - kPanelTop, kPaper);
    text(c, base, 0.8, "Controls", kPanelX + 80, kPanelTop + 90, kPaper, kInk);
    text(c, base, 0.4, "Keys", kCellsX + 10, kRowsTop - 14, kPaper, kInk);
    text(c, base, 0.4, "Gamepad", kCellsX + 10 + kCellW * Bindings::kSlots, kRowsTop - 14, kPaper, kInk);

    const auto& actions = gameActions();
    for (int i = 0; i < rowCount(); ++i) {
        const Box row = rowBox(i);
        const bool chosen = i == chosen_;
        const double baseline = row.y + 36;
        if (chosen) rect(c, row.x, row.y, row.w, row.h, kChosen);
        Ink ground = chosen ? kChosen : kPaper;
        Ink ink = chosen ? Ink("white") : kInk;
        // These rows have no action behind them, so they must be finished before actions and
        // bindings.rows are indexed.
        if (i >= int(actions.size())) {
            text(c, base, kTextSize, i == int(actions.size()) ? "Reset to defaults" : "Back", row.x + 40, baseline,
                 ground, ink);
            continue;
        }
        const std::string_view label = actions[std::size_t(i)].label;
        // The width comes to 580 units, which ends the name 20 units before the first cell.
        text(c, base, fittingSize(label, kCellsX - row.x - 60), label, row.x + 40, baseline, ground, ink);
        // at() throws if the bindings hold fewer rows than there are actions.
        const auto& r = bindings.rows.at(std::size_t(i));
        for (int col = 0; col < kColumns; ++col) {
            const Box cell = cellBox(i, col);
            const auto& list = padColumn(col) ? r.pad : r.keys;
            const std::size_t slot = std::size_t(col) % Bindings::kSlots;
            std::string shown = slot < list.size() ? labels_(list[slot]) : std::string();
            Ink cellGround = ground;
            if (chosen && col == column_) {
                // The chosen place: a paper box in the chosen row, brown while it waits.
                cellGround = waiting_ ? kWaiting : kPaper;
                rect(c, cell.x, cell.y + 4, cell.w, cell.h - 8, cellGround);
                if (waiting_) shown = padColumn(col) ? "press a pad button" : "press a key";
            }
            Ink cellInk = cellGround == kPaper ? kInk : Ink("white");
            text(c, base, fittingSize(shown, cell.w - 20), shown, cell.x + 10, baseline, cellGround, cellInk);
        }
    }
    // A note wins over the cancel hint, so after a refused input the reason shows although the
    // page still waits.
    const std::string hint =
        !note_.empty() ? note_
        : waiting_     ? "Esc or start: cancel"
                       : "Arrows or D-pad: move    Enter or A: change    Delete or X: remove    Esc or B: back";
    text(c, base, fittingSize(hint, kPanelW - 160), hint, kPanelX + 80, bottom - 30, kPaper, kInk);
}

PanelPage::Outcome ControlsPanel::from(ControlsPage::Outcome o) {
    // The two enums are separate types, so each value is mapped by name and their order need not
    // agree.
    switch (o) {
        case ControlsPage::Outcome::Nothing: return Outcome::Nothing;
        case ControlsPage::Outcome::Redraw: return Outcome::Redraw;
        case ControlsPage::Outcome::Back: return Outcome::Back;
        case ControlsPage::Outcome::Changed: return Outcome::Changed;
    }
    return Outcome::Nothing;
}

}  // namespace tc
