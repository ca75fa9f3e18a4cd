#include "platform/input/ControlsPage.h"

#include <SDL_keyboard.h>

#include <utility>

#include "platform/KeyNames.h"
#include "session/PanelDrawing.h"
#include "render/Canvas.h"
#include "render/PageLayers.h"

namespace tc {
namespace {

// The page's layout, in the design's units: the pause panel's width, rows that fit every
// action on one page.
constexpr double kPanelW = panel::kWidth;
constexpr double kPanelX = panel::kLeft;
constexpr double kPanelTop = 50;
constexpr double kRowsTop = 200;
constexpr double kRowH = 54;
constexpr double kKeysX = kPanelX + 800;
constexpr double kPadX = kPanelX + 1340;
constexpr double kTextSize = 0.5;

// The pause panel's colours and drawing.
using namespace panel;
constexpr const char* kWaiting = kAccent;

const std::pair<std::string_view, const char*> kPadLabels[] = {
    {"a", "A"},           {"b", "B"},            {"x", "X"},
    {"y", "Y"},           {"back", "Back"},      {"leftstick", "Left stick press"},
    {"rightstick", "Right stick press"}, {"leftshoulder", "LB"}, {"rightshoulder", "RB"},
    {"dpup", "D-pad up"}, {"dpdown", "D-pad down"}, {"dpleft", "D-pad left"},
    {"dpright", "D-pad right"}, {"misc1", "Share"}, {"paddle1", "Paddle 1"},
    {"paddle2", "Paddle 2"}, {"paddle3", "Paddle 3"}, {"paddle4", "Paddle 4"},
    {"touchpad", "Touchpad"}, {"lefttrigger", "LT"}, {"righttrigger", "RT"},
    {"leftx-", "Stick left"}, {"leftx+", "Stick right"}, {"lefty-", "Stick up"},
    {"lefty+", "Stick down"},
};

std::string joinedLabels(const std::vector<std::string>& inputs) {
    std::string out;
    for (const auto& in : inputs) out += (out.empty() ? "" : ", ") + inputLabel(in);
    return out.empty() ? "-" : out;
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
    // Other keys by what the player's layout prints on them: the key the game calls KeyQ
    // shows as "A" on a French keyboard.
    for (int s = 0; s < SDL_NUM_SCANCODES; ++s) {
        if (physicalKeyName(SDL_Scancode(s)) != input) continue;
        const char* name = SDL_GetKeyName(SDL_GetKeyFromScancode(SDL_Scancode(s)));
        if (name && *name) return name;
        break;
    }
    // Without the window's keymap: the US keyboard's legends.
    if (input.size() == 4 && input.substr(0, 3) == "Key") return std::string(input.substr(3));
    if (input.size() == 6 && input.substr(0, 5) == "Digit") return std::string(input.substr(5));
    if (input == "Equal") return "=";
    if (input == "Minus") return "-";
    return std::string(input);
}

int ControlsPage::rowCount() { return int(gameActions().size()) + 2; }

ControlsPage::Box ControlsPage::rowBox(int row) {
    return Box{kPanelX + 40, kRowsTop + kRowH * row, kPanelW - 80, kRowH - 6};
}

void ControlsPage::open() {
    chosen_ = 0;
    waiting_ = false;
    note_.clear();
}

ControlsPage::Outcome ControlsPage::move(int step) {
    chosen_ = (chosen_ + step + rowCount()) % rowCount();
    note_.clear();
    return Outcome::Redraw;
}

ControlsPage::Outcome ControlsPage::choose(Bindings& bindings) {
    note_.clear();
    const int actions = int(gameActions().size());
    if (chosen_ < actions) {
        waiting_ = true;
        return Outcome::Redraw;
    }
    if (chosen_ == actions) {
        if (bindings == Bindings::defaults()) return Outcome::Redraw;
        bindings = Bindings::defaults();
        return Outcome::Changed;
    }
    return Outcome::Back;
}

ControlsPage::Outcome ControlsPage::bind(const std::string& input, Bindings& bindings) {
    if (isReservedInput(input)) {
        note_ = inputLabel(input) + " is kept for " +
                (input == "Backslash" ? "the developer keys" : input == "ControlLeft" ? "saving and loading" : "the panel");
        return Outcome::Redraw;
    }
    if (!bindings.bind(std::size_t(chosen_), input)) {
        note_ = "That key cannot be used";
        return Outcome::Redraw;
    }
    waiting_ = false;
    note_.clear();
    return Outcome::Changed;
}

ControlsPage::Outcome ControlsPage::key(std::string_view code, Bindings& bindings) {
    if (waiting_) {
        if (code == "Escape") {
            waiting_ = false;
            note_.clear();
            return Outcome::Redraw;
        }
        return bind(std::string(code), bindings);
    }
    if (code == "ArrowUp" || code == "KeyW") return move(-1);
    if (code == "ArrowDown" || code == "KeyS") return move(+1);
    if (code == "Enter" || code == "NumpadEnter" || code == "Space") return choose(bindings);
    if (code == "Escape") return Outcome::Back;
    return Outcome::Nothing;
}

ControlsPage::Outcome ControlsPage::padInput(std::string_view input, Bindings& bindings) {
    if (waiting_) {
        if (input == "start") {
            waiting_ = false;
            note_.clear();
            return Outcome::Redraw;
        }
        return bind(std::string(input), bindings);
    }
    if (input == "dpup" || input == "lefty-") return move(-1);
    if (input == "dpdown" || input == "lefty+") return move(+1);
    if (input == "a") return choose(bindings);
    if (input == "b" || input == "start") return Outcome::Back;
    return Outcome::Nothing;
}

ControlsPage::Outcome ControlsPage::pointerMoved(double x, double y) {
    if (waiting_) return Outcome::Nothing;
    for (int i = 0; i < rowCount(); ++i)
        if (rowBox(i).contains(x, y) && i != chosen_) {
            chosen_ = i;
            return Outcome::Redraw;
        }
    return Outcome::Nothing;
}

ControlsPage::Outcome ControlsPage::click(double x, double y, Bindings& bindings) {
    if (waiting_) return bind("Mouse0", bindings);
    for (int i = 0; i < rowCount(); ++i)
        if (rowBox(i).contains(x, y)) {
            chosen_ = i;
            return choose(bindings);
        }
    return Outcome::Nothing;
}

void ControlsPage::draw(Canvas& c, const Bindings& bindings) const {
    const double base = double(c.width()) / kDesignWidth;
    c.setScale(base);
    rect(c, 0, 0, kDesignWidth, kDesignHeight, "rgba(0, 0, 0, 0.55)");
    const double bottom = kRowsTop + kRowH * rowCount() + 90;
    rect(c, kPanelX - 20, kPanelTop - 20, kPanelW + 40, bottom - kPanelTop + 40, kEdge);
    rect(c, kPanelX, kPanelTop, kPanelW, bottom - kPanelTop, kPaper);
    text(c, base, 0.8, "Controls", kPanelX + 80, kPanelTop + 90, "rgba(70, 70, 70, 1)", "white");
    text(c, base, 0.4, "Keys", kKeysX, kRowsTop - 14, kInkOutline, kInk);
    text(c, base, 0.4, "Gamepad", kPadX, kRowsTop - 14, kInkOutline, kInk);

    const auto& actions = gameActions();
    for (int i = 0; i < rowCount(); ++i) {
        const Box row = rowBox(i);
        const bool chosen = i == chosen_;
        if (chosen) rect(c, row.x, row.y, row.w, row.h, waiting_ ? kWaiting : kChosen);
        const char* outline = chosen ? kEdge : kInkOutline;
        const char* fill = chosen ? "white" : kInk;
        const double baseline = row.y + 38;
        if (i < int(actions.size())) {
            const auto& r = bindings.rows.at(std::size_t(i));
            text(c, base, kTextSize, actions[std::size_t(i)].label, row.x + 40, baseline, outline, fill);
            if (chosen && waiting_) {
                text(c, base, kTextSize, "press a key or a pad button", kKeysX, baseline, outline, fill);
                continue;
            }
            text(c, base, kTextSize, joinedLabels(r.keys), kKeysX, baseline, outline, fill);
            text(c, base, kTextSize, joinedLabels(r.pad), kPadX, baseline, outline, fill);
        } else {
            text(c, base, kTextSize, i == int(actions.size()) ? "Reset to defaults" : "Back", row.x + 40, baseline,
                 outline, fill);
        }
    }
    const std::string hint = !note_.empty() ? note_
                             : waiting_     ? "Esc or start: cancel"
                                            : "Arrows, W / S or D-pad: move    Enter or A: change    Esc or B: back";
    text(c, base, 0.45, hint, kPanelX + 80, bottom - 30, kInkOutline, kInk);
}

PanelPage::Outcome ControlsPanel::from(ControlsPage::Outcome o) {
    switch (o) {
        case ControlsPage::Outcome::Nothing: return Outcome::Nothing;
        case ControlsPage::Outcome::Redraw: return Outcome::Redraw;
        case ControlsPage::Outcome::Back: return Outcome::Back;
        case ControlsPage::Outcome::Changed: return Outcome::Changed;
    }
    return Outcome::Nothing;
}

}  // namespace tc
