// The Controls page of the pause panel: every game action with its keys and pad buttons.
// Choosing an action waits for the next key, mouse button or pad input and binds it to that
// action; Escape (or the pad's start) cancels the wait. "Reset to defaults" puts every
// binding back. The page is driven by physical key names, pad input names and pointer
// positions in the design's units, and draws on a game layer like the rest of the panel.
#pragma once

#include <string>
#include <string_view>

#include "platform/input/Bindings.h"
#include "session/PauseMenu.h"

namespace tc {

class Canvas;

// How an input is shown to the player: "A", "Left arrow", "Left button", "D-pad left", "RT".
std::string inputLabel(std::string_view input);

class ControlsPage {
public:
    enum class Outcome { Nothing, Redraw, Back, Changed };

    struct Box {
        double x, y, w, h;
        bool contains(double px, double py) const { return px >= x && px < x + w && py >= y && py < y + h; }
    };

    // Opens on the first action, not waiting for an input.
    void open();

    // A key went down (or a mouse button, as "Mouse0".."Mouse4", while waiting for one).
    Outcome key(std::string_view code, Bindings& bindings);
    // A pad input went down: the D-pad and the left stick move, A chooses, B goes back; while
    // waiting, it is the input to bind.
    Outcome padInput(std::string_view input, Bindings& bindings);
    Outcome pointerMoved(double x, double y);
    Outcome click(double x, double y, Bindings& bindings);

    void draw(Canvas& layer, const Bindings& bindings) const;

    bool waiting() const { return waiting_; }
    int chosen() const { return chosen_; }
    // One row per action, then "Reset to defaults" and "Back".
    static int rowCount();
    static Box rowBox(int row);

private:
    Outcome choose(Bindings& bindings);
    Outcome bind(const std::string& input, Bindings& bindings);
    Outcome move(int step);

    int chosen_ = 0;
    bool waiting_ = false;
    std::string note_;  // why the last input could not be bound
};

// The Controls page as the pause panel opens it, with the bindings it edits.
class ControlsPanel : public PanelPage {
public:
    void setBindings(Bindings b) { bindings_ = std::move(b); }
    const Bindings& bindings() const { return bindings_; }

    void open() override { page_.open(); }
    Outcome key(std::string_view code) override { return from(page_.key(code, bindings_)); }
    Outcome padInput(std::string_view input) override { return from(page_.padInput(input, bindings_)); }
    Outcome pointerMoved(double x, double y) override { return from(page_.pointerMoved(x, y)); }
    Outcome click(double x, double y) override { return from(page_.click(x, y, bindings_)); }
    bool waiting() const override { return page_.waiting(); }
    void store(Settings& settings) const override { settings.controls = bindingsText(bindings_); }
    void draw(Canvas& layer) const override { page_.draw(layer, bindings_); }

private:
    static Outcome from(ControlsPage::Outcome o);
    ControlsPage page_;
    Bindings bindings_ = Bindings::defaults();
};

}  // namespace tc
