// The pause panel: a page of items (buttons, on/off switches, percent sliders) over the
// dimmed last frame. It is driven by physical key names and by pointer positions in the
// design's units, and draws itself on a game layer like any other text of the game, so it
// is as sharp as the game's own texts at every window size. A page is a list of items and
// an item may open another page, so more pages of options slot in without new machinery.
// Quit asks once more before the game ends (Enter quits, Escape stays), and the pointer
// chooses a row only by moving: one resting over Quit while the window comes back chooses
// nothing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "session/Settings.h"

namespace tc {

class Canvas;

// A page the panel opens that is made elsewhere (the window's Controls page): while open it
// takes the panel's keys, pad inputs and pointer, and draws the panel itself.
class PanelPage {
public:
    // Done: the page was left with a choice that closes the panel (the game resumes).
    enum class Outcome { Nothing, Redraw, Back, Changed, Done };
    virtual ~PanelPage() = default;
    virtual void open() = 0;
    virtual Outcome key(std::string_view code) = 0;
    virtual Outcome padInput(std::string_view input) = 0;
    virtual Outcome pointerMoved(double x, double y) = 0;
    virtual Outcome click(double x, double y) = 0;
    // Whether the page waits for any input at all (so the window hands it every button).
    virtual bool waiting() const = 0;
    // After a change: writes the page's part of the options into `settings`.
    virtual void store(Settings& settings) const = 0;
    virtual void draw(Canvas& layer) const = 0;
};

class PauseMenu {
public:
    // What the window must do after an input.
    enum class Outcome { Nothing, Redraw, Resume, Quit, SettingsChanged, NewRun, LeavePractice, Title };

    // Where the panel opens: over a run, over practice, or over the title (where it holds the
    // options alone and its first row goes back to the title).
    enum class Mode { Play, Practice, Title };

    struct Item {
        // NewRun: a fresh run at once; LeavePractice: back to the player's own game; Title:
        // the run ends and the title shows.
        enum Kind { Resume, Quit, Option, Page, External, NewRun, LeavePractice, Title };
        Kind kind;
        std::string label;
        const SettingEntry* option = nullptr;  // Option: the setting it shows and changes
        int page = -1;                         // Page: the page it opens
        PanelPage* external = nullptr;         // External: the page it opens
    };
    struct PageDef {
        std::string title;
        std::vector<Item> items;
    };

    PauseMenu();

    // Opens on the first page, the first item chosen.
    void open();
    // The first page's rows and heading for where the panel opens (Play until told).
    void setMode(Mode mode);
    Mode mode() const { return mode_; }

    // Adds an item that opens a page made elsewhere (kept by the caller): just before Quit,
    // or last on the page of options titled `onPage`.
    void addPage(std::string label, PanelPage& page, const char* onPage = nullptr);
    // Opens straight on a page made elsewhere; Escape there closes the panel, back to where
    // it was opened from.
    void openOn(PanelPage& page);
    // A pad input went down: the D-pad moves and changes, A chooses, B and start go back.
    Outcome padInput(std::string_view input, Settings& settings);
    bool waitingForAnyInput() const { return external_ && external_->waiting(); }

    // A key went down (a physical key name as the replays write them). The settings it
    // changes are changed in `settings`.
    Outcome key(std::string_view code, Settings& settings);
    // The pointer moved to / clicked at a point in the design's units (2514 x 1377). A move
    // to where the pointer already was, or the first report after the panel opened or
    // forgot the pointer, chooses nothing.
    Outcome pointerMoved(double x, double y);
    // Where the pointer rests now (when the panel opens, when the window comes back).
    void pointerAt(double x, double y);
    void forgetPointer() { pointerKnown_ = false; }
    Outcome click(double x, double y, Settings& settings);

    // Draws the dim veil and the panel on `layer`, which is sized like the game's layers.
    void draw(Canvas& layer, const Settings& settings) const;

    int page() const { return page_; }
    bool confirmingQuit() const { return confirmingQuit_; }
    int chosen() const { return chosen_; }
    const PageDef& currentPage() const { return pages_[std::size_t(page_)]; }

    // Where an item's row lies, in design units (for the pointer and the tests).
    struct Box {
        double x, y, w, h;
        bool contains(double px, double py) const { return px >= x && px < x + w && py >= y && py < y + h; }
    };
    Box rowBox(int index) const;
    Box sliderBox(int index) const;
    // The two buttons of the question before quitting.
    static Box quitButton();
    static Box stayButton();

private:
    Outcome choose(Settings& settings);
    Outcome change(int direction, Settings& settings);
    int itemAt(double x, double y) const;
    Outcome fromExternal(PanelPage::Outcome o, Settings& settings);
    Outcome confirmKey(std::string_view code);
    void drawQuitQuestion(Canvas& c, double base) const;
    // The first page made again from every row it may hold, for the mode.
    void buildFirstPage();

    std::vector<Item> firstRows_;  // every row the first page may hold
    Mode mode_ = Mode::Play;
    bool direct_ = false;          // opened straight on a page made elsewhere
    std::vector<PageDef> pages_;
    int page_ = 0;
    int chosen_ = 0;
    PanelPage* external_ = nullptr;  // the page made elsewhere that is open
    bool confirmingQuit_ = false;
    bool pointerKnown_ = false;
    double pointerX_ = 0, pointerY_ = 0;
};

}  // namespace tc
