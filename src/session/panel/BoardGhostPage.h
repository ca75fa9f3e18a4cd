// The pause panel's "Race a board run" page, on the race page when a board is set: opening it
// asks the board for a run to race (the one just above the player's best, or the board's
// best), and the page says what came of it; the run fetched is raced as the ghost at once.
// The asking is done by the window's board client, off the game's thread.
#pragma once

#include <functional>
#include <string>

#include "session/panel/PauseMenu.h"

namespace tc {

class BoardGhostPage : public PanelPage {
public:
    explicit BoardGhostPage(std::function<void()> ask) : ask_(std::move(ask)) {}

    void open() override;
    Outcome key(std::string_view code) override;
    Outcome padInput(std::string_view input) override;
    Outcome pointerMoved(double, double) override { return Outcome::Nothing; }
    Outcome click(double, double) override { return Outcome::Nothing; }
    bool waiting() const override { return false; }
    void store(Settings&) const override {}
    void draw(Canvas& layer) const override;

    // What the board answered, shown on the page.
    void setLine(std::string line) { line_ = std::move(line); }
    const std::string& line() const { return line_; }

private:
    std::function<void()> ask_;
    std::string line_;
};

}  // namespace tc
