// The pause panel's "Practice" page (also opened by P in the title): the checkpoints this
// player has reached, in the level's order, each named by its number with the best time of
// the stretch from it to the next (and, above, the sum of those bests); choosing one closes
// the panel and play starts there. The choice is taken by the window, which hands it to the
// session as a replay's `practice` line.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>

#include "session/panel/PauseMenu.h"

namespace tc {

class PracticePage : public PanelPage {
public:
    // The checkpoints reached (number from 1 -> record), and how many the level has.
    void setReached(const std::map<int, std::string>& reached, std::size_t total);
    // The best of each stretch practised (its first checkpoint -> ticks), shown on its row,
    // and their sum.
    void setBests(std::map<int, long> bests) { bests_ = std::move(bests); }

    void open() override;
    Outcome key(std::string_view code) override;
    Outcome padInput(std::string_view input) override;
    Outcome pointerMoved(double x, double y) override;
    Outcome click(double x, double y) override;
    bool waiting() const override { return false; }
    void store(Settings&) const override {}
    void draw(Canvas& layer) const override;

    // The checkpoint chosen, once: the panel closed with it.
    std::optional<int> takeChoice();
    int rows() const { return int(rows_.size()); }
    int chosenRow() const { return chosen_; }
    PauseMenu::Box rowBox(int row) const;

private:
    std::vector<int> rows_;  // checkpoint numbers, in the level's order
    std::size_t total_ = 0;
    std::map<int, long> bests_;
    int chosen_ = 0;
    std::optional<int> choice_;
};

}  // namespace tc
