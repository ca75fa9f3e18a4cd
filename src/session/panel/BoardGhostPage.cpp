/*
 * Shows a single line of text and offers only the way back. open() sets a waiting line and calls
 * the asker, setLine() later replaces the line, and draw() paints what it holds.
 */
#include "session/panel/BoardGhostPage.h"

#include "session/panel/PanelDrawing.h"

namespace tc {
namespace {

using namespace panel;
constexpr double kTop = 110, kBottom = 760;

}  // namespace

void BoardGhostPage::open() {
    // Set before the asker runs, so a line set through setLine() during that call is not
    // overwritten.
    line_ = "Asking the board for a run to race...";
    if (ask_) ask_();
}

PanelPage::Outcome BoardGhostPage::key(std::string_view code) {
    if (code == "Escape" || code == "Enter" || code == "NumpadEnter" || code == "Space") return Outcome::Back;
    return Outcome::Nothing;
}

// These buttons go through key() as Escape, so pad and keyboard leave the page the same way.
PanelPage::Outcome BoardGhostPage::padInput(std::string_view input) {
    if (input == "a" || input == "b" || input == "start") return key("Escape");
    return Outcome::Nothing;
}

void BoardGhostPage::draw(Canvas& c) const {
    const double base = double(c.width()) / kDesignWidth;
    c.setScale(base);
    rect(c, 0, 0, kDesignWidth, kDesignHeight, "rgba(0, 0, 0, 0.55)");
    rect(c, kLeft - 20, kTop - 20, kWidth + 40, kBottom - kTop + 40, kEdge);
    rect(c, kLeft, kTop, kWidth, kBottom - kTop, kPaper);
    text(c, base, 1, "Race a board run", kLeft + 80, kTop + 110, kPaper, kInk);
    text(c, base, 0.6, line_, kLeft + 80, kTop + 300, kPaper, kInk);
    text(c, base, 0.5, "Enter or Esc: back", kLeft + 80, kBottom - 30, kPaper, kInk);
}

}  // namespace tc
