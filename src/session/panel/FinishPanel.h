// The panel a timed run ends on: over the frozen last frame, the run's time and deaths, each
// split against the best run's split there (green ahead, red behind, as the live split
// shows), the best possible time from the best stretches, what marks the run, and two rows,
// "Back to the title" and "Close" (with a board set, "Submit to the board" above them, and a
// line of what the board said). E (or the pad's B, as in play) steps it aside while the end
// sign's text is open. It is driven as the pause panel is: physical key names,
// pad inputs and pointer positions in the design's units, a row chosen by the pointer only
// when it moves.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "session/RunTimer.h"

namespace tc {

class Canvas;

// What the run came to when it reached the end sign, as the panel shows it.
struct FinishSummary {
    struct SplitRow {
        int checkpoint = 0;
        long ticks = 0;
        std::optional<long> difference;  // against the best run's split there: negative ahead
    };
    long ticks = 0;
    long deaths = 0;
    unsigned marks = 0;
    bool newBest = false;
    std::vector<SplitRow> splits;
    std::optional<long> bestPossible;  // the sum of the best stretches, once every one was run
};

// The summary of a run that has just stopped, against the best run's splits of before it.
FinishSummary finishSummary(const RunTimer& run, const std::vector<Split>& bestSplits,
                            std::optional<long> bestPossible);

class FinishPanel {
public:
    enum class Outcome { Nothing, Redraw, Title, Close, Submit, ReadSign };
    enum Row { BackToTitle, Close, Submit, kRows };

    // `board`: whether a board is set, so the run can be sent to it.
    void open(FinishSummary summary, bool board = false);
    // What the board said of the run (sending, its rank, why it was refused, that it cannot be
    // reached), shown under the rows.
    void setBoardLine(std::string line) { boardLine_ = std::move(line); }
    const std::string& boardLine() const { return boardLine_; }
    const FinishSummary& summary() const { return summary_; }
    int chosen() const { return chosen_; }

    Outcome key(std::string_view code);
    // The D-pad and the left stick move, A chooses.
    Outcome padInput(std::string_view input);
    Outcome pointerMoved(double x, double y);
    void pointerAt(double x, double y);
    void forgetPointer() { pointerKnown_ = false; }
    Outcome click(double x, double y);

    // The veil and the panel on `layer`, sized like the game's layers.
    void draw(Canvas& layer) const;

    struct Box {
        double x, y, w, h;
        bool contains(double px, double py) const { return px >= x && px < x + w && py >= y && py < y + h; }
    };
    // Where a row is without a board row, and where it is on this panel.
    static Box rowBox(int row);
    Box boxOf(int row) const;

private:
    Outcome choose() const {
        return chosen_ == BackToTitle ? Outcome::Title : chosen_ == Submit ? Outcome::Submit : Outcome::Close;
    }
    // The rows shown, top to bottom.
    std::vector<int> shown() const;

    FinishSummary summary_;
    bool board_ = false;
    std::string boardLine_;
    int chosen_ = BackToTitle;
    bool pointerKnown_ = false;
    double pointerX_ = 0, pointerY_ = 0;
};

}  // namespace tc
