// The Controls page of the pause panel: one row per game action, with two places for keys
// (keyboard or mouse) and two for pad inputs. Choosing a place waits for the next key, mouse
// button or pad input and puts it there, replacing what the place held or adding to the row;
// an input another action uses moves over, that action taking the place's old input in
// exchange, and the page says what happened. Delete empties a place (an action keeps at
// least one key); Escape (or the pad's start) cancels a wait. "Reset to defaults" puts every
// binding back. The page is driven by physical key names, pad input names and pointer
// positions in the design's units, and draws on a game layer like the rest of the panel.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "session/Bindings.h"
#include "session/panel/PauseMenu.h"

namespace tc {

class Canvas;

// How an input is shown to the player: "A", "Left arrow", "Left button", "D-pad left", "RT".
// Keys show their legend on a US keyboard; the window hands the page labels from the
// player's own layout instead (the key the game calls KeyQ shows "A" on a French keyboard).
std::string inputLabel(std::string_view input);
using InputLabels = std::function<std::string(std::string_view)>;

class ControlsPage {
public:
    enum class Outcome { Nothing, Redraw, Back, Changed };

    struct Box {
        double x, y, w, h;
        bool contains(double px, double py) const { return px >= x && px < x + w && py >= y && py < y + h; }
    };

    // The places of a row, left to right: two keys, then two pad inputs.
    static constexpr int kColumns = 2 * int(Bindings::kSlots);
    static bool padColumn(int column) { return column >= int(Bindings::kSlots); }

    explicit ControlsPage(InputLabels labels = inputLabel) : labels_(std::move(labels)) {}

    // Opens on the first action's first key, not waiting for an input.
    void open();

    // A key went down (or a mouse button, as "Mouse0".."Mouse4", while waiting for one).
    Outcome key(std::string_view code, Bindings& bindings);
    // A pad input went down: the D-pad and the left stick move, A chooses, X empties a
    // place, B goes back; while waiting, it is the input to bind.
    Outcome padInput(std::string_view input, Bindings& bindings);
    // The pointer moved to a point (the panel passes on only real moves).
    Outcome pointerMoved(double x, double y);
    Outcome click(double x, double y, Bindings& bindings);

    void draw(Canvas& layer, const Bindings& bindings) const;

    bool waiting() const { return waiting_; }
    int chosen() const { return chosen_; }
    int column() const { return column_; }
    // The line under the rows: what the last input did, or the keys of the page.
    const std::string& note() const { return note_; }
    // One row per action, then "Reset to defaults" and "Back".
    static int rowCount();
    static Box rowBox(int row);
    static Box cellBox(int row, int column);

private:
    Outcome choose(Bindings& bindings);
    Outcome bind(const std::string& input, Bindings& bindings);
    Outcome clear(Bindings& bindings);
    Outcome move(int rows, int columns);
    Outcome cancel();
    bool onAction() const;

    InputLabels labels_;
    int chosen_ = 0;
    int column_ = 0;
    bool waiting_ = false;
    std::string note_;
};

// The Controls page as the pause panel opens it, with the bindings it edits.
class ControlsPanel : public PanelPage {
public:
    explicit ControlsPanel(InputLabels labels = inputLabel) : page_(std::move(labels)) {}
    void setBindings(Bindings b) { bindings_ = std::move(b); }
    const Bindings& bindings() const { return bindings_; }

    void open() override { page_.open(); }
    Outcome key(std::string_view code) override { return from(page_.key(code, bindings_)); }
    Outcome padInput(std::string_view input) override { return from(page_.padInput(input, bindings_)); }
    Outcome pointerMoved(double x, double y) override { return from(page_.pointerMoved(x, y)); }
    Outcome click(double x, double y) override { return from(page_.click(x, y, bindings_)); }
    bool waiting() const override { return page_.waiting(); }
    void store(Settings& settings) const override { settings.controls = bindings_; }
    void draw(Canvas& layer) const override { page_.draw(layer, bindings_); }
    const ControlsPage& page() const { return page_; }

private:
    static Outcome from(ControlsPage::Outcome o);
    ControlsPage page_;
    Bindings bindings_ = Bindings::defaults();
};

}  // namespace tc
