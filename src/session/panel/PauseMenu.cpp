/*
 * Runs the pause panel as a small state machine: a table of pages, the current page and row, and
 * two overlays, the quit question and a page made elsewhere, which take input ahead of the rows.
 * Pad inputs are mapped onto key names, so pad and keyboard share one path; clicks and moves find
 * their row through the same boxes that drawing uses. Choosing or changing a row edits the
 * caller's settings directly and returns an Outcome, which the caller must act on. The first page
 * is a filtered copy of a master row list, rebuilt when the mode or that list changes.
 */
#include "session/panel/PauseMenu.h"

#include <algorithm>
#include <utility>

#include "session/panel/PanelDrawing.h"
#include "render/Canvas.h"
#include "render/PageLayers.h"

namespace tc {
namespace {

// The panel's layout, in the design's units.
constexpr double kPanelW = panel::kWidth;
constexpr double kPanelX = panel::kLeft;
constexpr double kPanelTop = 110;
constexpr double kRowsTop = 300;
constexpr double kRowH = 100;
// The left edge shared by a switch's on/off, the ">" of a row that opens a page, and the slider.
// With the panel at 307 it is 1537.
constexpr double kValueX = kPanelX + 1230;
constexpr double kSegments = 10, kSegmentW = 30, kSegmentGap = 6, kSliderH = 40;
// The slider takes 10 x (30 + 6) = 360 units from 1537, so its percent text starts at 1537 + 360 +
// 40 = 1937.
constexpr double kPercentTextX = kValueX + kSegments * (kSegmentW + kSegmentGap) + 40;

using namespace panel;
constexpr Ink kFilled = kAccent;
constexpr Ink kEmpty = "#b4b4b4";

}  // namespace

// Fills firstRows_ in display order, then derives the first page from it. Page 0 is pushed empty
// at the start so that pages made from the options get indices from 1. Option items keep pointers
// into settingEntries(), so those entries must outlive the menu.
PauseMenu::PauseMenu() {
    pages_.push_back(PageDef{"Paused", {}});
    firstRows_.push_back(Item{Item::Resume, "Resume"});
    firstRows_.push_back(Item{Item::NewRun, "New run"});
    firstRows_.push_back(Item{Item::LeavePractice, "Leave practice"});
    firstRows_.push_back(Item{Item::Title, "Back to the title"});
    // Options that name a page go there, the page opened by a row of the first page at the
    // place of its first option.
    for (const SettingEntry& e : settingEntries()) {
        int page = 0;
        if (e.page) {
            // The search skips page 0, which lets 0 mean "not found yet": the first option naming
            // a page creates it, and later ones with the same title join it.
            for (int p = 1; p < int(pages_.size()); ++p)
                if (pages_[std::size_t(p)].title == e.page) page = p;
            if (page == 0) {
                // Taken before the push below, the size is the index the new page is about to get,
                // and the opener row stores it.
                page = int(pages_.size());
                Item opener{Item::Page, e.page};
                opener.page = page;
                firstRows_.push_back(std::move(opener));
                pages_.push_back(PageDef{e.page, {}});
            }
        }
        if (page == 0)
            firstRows_.push_back(Item{Item::Option, e.label, &e});
        else
            pages_[std::size_t(page)].items.push_back(Item{Item::Option, e.label, &e});
    }
    // Quit has to stay last in firstRows_: addPage inserts just before the final element.
    firstRows_.push_back(Item{Item::Quit, "Quit"});
    buildFirstPage();
}

// The selection is reset because the rebuilt page may be shorter, and an old chosen_ could then
// point past its end.
void PauseMenu::setMode(Mode mode) {
    mode_ = mode;
    buildFirstPage();
    page_ = 0;
    chosen_ = 0;
}

// Only pages_[0] is remade, so the indices held by opener rows stay valid. Play drops "Leave
// practice", practice keeps every row, and the title drops "New run", "Leave practice" and the row
// back to the title.
void PauseMenu::buildFirstPage() {
    // Over the title there is no run to leave: the panel holds the options, and its first row
    // (as Escape) goes back to the title.
    const bool title = mode_ == Mode::Title;
    PageDef& first = pages_[0];
    first.title = title ? "Options" : "Paused";
    first.items.clear();
    for (const Item& row : firstRows_) {
        if (title && (row.kind == Item::NewRun || row.kind == Item::Title)) continue;
        if (row.kind == Item::LeavePractice && mode_ != Mode::Practice) continue;
        first.items.push_back(row);
        // Only the copy is relabelled; firstRows_ keeps "Resume" for the next rebuild in another
        // mode.
        if (title && row.kind == Item::Resume) first.items.back().label = "Back to the title";
    }
}

// Clears what an earlier visit may have left, overlays included, but keeps the mode and the pages.
// With the pointer forgotten, its first report only sets a position to compare with.
void PauseMenu::open() {
    page_ = 0;
    chosen_ = 0;
    external_ = nullptr;
    direct_ = false;
    confirmingQuit_ = false;
    pointerKnown_ = false;
}

// The menu stores a bare pointer to the page, so the page must live as long as the menu may use
// it. If no page has the title `onPage`, the row goes on the first page instead.
void PauseMenu::addPage(std::string label, PanelPage& page, const char* onPage) {
    Item item{Item::External, std::move(label)};
    item.external = &page;
    if (onPage)
        for (PageDef& p : pages_)
            if (p.title == onPage) {
                p.items.push_back(std::move(item));
                return;
            }
    // The first page holds copies of these rows, so it must be rebuilt before the new one can
    // show.
    firstRows_.insert(firstRows_.end() - 1, std::move(item));
    buildFirstPage();
}

// open() must run first, since it clears the external_ and direct_ set further down. If no row
// leads to the page, the selection stays on the first row of the first page.
void PauseMenu::openOn(PanelPage& page) {
    open();
    // On the page that holds its row, so that Escape goes back there.
    for (int p = 0; p < int(pages_.size()); ++p)
        for (int i = 0; i < int(pages_[std::size_t(p)].items.size()); ++i)
            if (pages_[std::size_t(p)].items[std::size_t(i)].external == &page) {
                page_ = p;
                chosen_ = i;
            }
    external_ = &page;
    direct_ = true;
    external_->open();
}

// Turns a page's answer into the menu's own. Back and Done both drop the page, but Back normally
// returns to the row beneath it, while Done resumes.
PauseMenu::Outcome PauseMenu::fromExternal(PanelPage::Outcome o, Settings& settings) {
    switch (o) {
        case PanelPage::Outcome::Nothing: return Outcome::Nothing;
        case PanelPage::Outcome::Redraw: return Outcome::Redraw;
        case PanelPage::Outcome::Back:
            external_ = nullptr;
            // A page opened straight from the title goes back there, one page back.
            if (std::exchange(direct_, false)) return Outcome::Resume;
            return Outcome::Redraw;
        // The page stays open after a change; its values are copied into the settings before the
        // caller hears of it.
        case PanelPage::Outcome::Changed: external_->store(settings); return Outcome::SettingsChanged;
        case PanelPage::Outcome::Done: external_ = nullptr; return Outcome::Resume;
    }
    return Outcome::Nothing;
}

// While the question is up, other keys do nothing; Space, which chooses a row elsewhere, does not
// confirm quitting.
PauseMenu::Outcome PauseMenu::confirmKey(std::string_view code) {
    if (code == "Enter" || code == "NumpadEnter") return Outcome::Quit;
    if (code == "Escape") {
        confirmingQuit_ = false;
        return Outcome::Redraw;
    }
    return Outcome::Nothing;
}

PauseMenu::Outcome PauseMenu::padInput(std::string_view input, Settings& settings) {
    if (confirmingQuit_) {
        if (input == "a") return confirmKey("Enter");
        if (input == "b" || input == "start") return confirmKey("Escape");
        return Outcome::Nothing;
    }
    // An open page gets the pad input under its own name, not as the key it would stand for in the
    // menu.
    if (external_) return fromExternal(external_->padInput(input), settings);
    if (input == "dpup" || input == "lefty-") return key("ArrowUp", settings);
    if (input == "dpdown" || input == "lefty+") return key("ArrowDown", settings);
    if (input == "dpleft" || input == "leftx-") return key("ArrowLeft", settings);
    if (input == "dpright" || input == "leftx+") return key("ArrowRight", settings);
    if (input == "a") return key("Enter", settings);
    if (input == "b" || input == "start") return key("Escape", settings);
    return Outcome::Nothing;
}

// The quit question comes first, then an open page, and only then the rows, so a key never reaches
// a layer that is covered.
PauseMenu::Outcome PauseMenu::key(std::string_view code, Settings& settings) {
    if (confirmingQuit_) return confirmKey(code);
    if (external_) return fromExternal(external_->key(code), settings);
    const int count = int(currentPage().items.size());
    if (code == "ArrowUp" || code == "KeyW") {
        // Adding count before the subtraction keeps the left side from going negative: with 5
        // rows, up from row 0 gives (0 + 5 - 1) % 5 = 4. The page must hold at least one item.
        chosen_ = (chosen_ + count - 1) % count;
        return Outcome::Redraw;
    }
    if (code == "ArrowDown" || code == "KeyS") {
        chosen_ = (chosen_ + 1) % count;
        return Outcome::Redraw;
    }
    if (code == "ArrowLeft" || code == "KeyA") return change(-1, settings);
    if (code == "ArrowRight" || code == "KeyD") return change(+1, settings);
    if (code == "Enter" || code == "NumpadEnter" || code == "Space") return choose(settings);
    if (code == "Escape") {
        // On the first page there is no opener to look for. On the others the search below finds
        // it by index, and rows that open no such page hold -1, so they cannot match.
        if (page_ == 0) return Outcome::Resume;
        // Back to the page that opened this one, on the item that opened it.
        for (int p = 0; p < int(pages_.size()); ++p)
            for (int i = 0; i < int(pages_[std::size_t(p)].items.size()); ++i)
                if (pages_[std::size_t(p)].items[std::size_t(i)].page == page_) {
                    page_ = p;
                    chosen_ = i;
                    return Outcome::Redraw;
                }
        open();
        return Outcome::Redraw;
    }
    return Outcome::Nothing;
}

PauseMenu::Outcome PauseMenu::choose(Settings& settings) {
    const Item& item = currentPage().items[std::size_t(chosen_)];
    switch (item.kind) {
        case Item::Resume: return Outcome::Resume;
        case Item::NewRun: return Outcome::NewRun;
        case Item::LeavePractice: return Outcome::LeavePractice;
        case Item::Title: return Outcome::Title;
        case Item::Quit:
            // Nothing quits yet: the flag diverts the next inputs to the question, and
            // Outcome::Quit comes only from its answer.
            confirmingQuit_ = true;
            return Outcome::Redraw;
        case Item::Page:
            page_ = item.page;
            chosen_ = 0;
            return Outcome::Redraw;
        case Item::External:
            external_ = item.external;
            external_->open();
            return Outcome::Redraw;
        case Item::Option:
            if (item.option->kind == SettingEntry::Switch) return change(+1, settings);
            // A slider chosen steps up, and from full back to its least (silent for a volume).
            if (settings.*item.option->percent >= 100) {
                // The wrap is done here because change(+1) stops at 100 and would report nothing.
                settings.*item.option->percent = item.option->least;
                return Outcome::SettingsChanged;
            }
            return change(+1, settings);
    }
    return Outcome::Nothing;
}

// Returns SettingsChanged only when a value really changed. A switch ignores the direction, so
// left and right both flip it.
PauseMenu::Outcome PauseMenu::change(int direction, Settings& settings) {
    const Item& item = currentPage().items[std::size_t(chosen_)];
    if (item.kind != Item::Option) return Outcome::Nothing;
    if (item.option->kind == SettingEntry::Switch) {
        settings.*item.option->flag = !(settings.*item.option->flag);
        return Outcome::SettingsChanged;
    }
    // A reference, so assigning to it writes the setting. From 47, up gives (4 + 1) x 10 = 50 and
    // down gives (56 / 10 - 1) x 10 = 40, unless the least is higher; from 50 the results are 60
    // and 40.
    int& v = settings.*item.option->percent;
    // Steps of ten; a value written by hand between steps goes to the next step each way.
    const int next =
        direction > 0 ? std::min(100, (v / 10 + 1) * 10) : std::max(item.option->least, ((v + 9) / 10 - 1) * 10);
    if (next == v) return Outcome::Nothing;
    v = next;
    return Outcome::SettingsChanged;
}

// Rows repeat every 100 units but are 90 high, so row 2 covers 500 to 590 and the 10 units below
// it belong to no row.
PauseMenu::Box PauseMenu::rowBox(int index) const {
    return Box{kPanelX + 40, kRowsTop + kRowH * index, kPanelW - 80, kRowH - 10};
}

// Centred in the row's height: row 0 starts at 300, so its slider starts at 300 + (90 - 40) / 2 =
// 325. The width includes the gap after the last segment.
PauseMenu::Box PauseMenu::sliderBox(int index) const {
    const Box row = rowBox(index);
    return Box{kValueX, row.y + (row.h - kSliderH) / 2, kSegments * (kSegmentW + kSegmentGap), kSliderH};
}

int PauseMenu::itemAt(double x, double y) const {
    for (int i = 0; i < int(currentPage().items.size()); ++i)
        if (rowBox(i).contains(x, y)) return i;
    return -1;
}

void PauseMenu::pointerAt(double x, double y) {
    pointerKnown_ = true;
    pointerX_ = x;
    pointerY_ = y;
}

PauseMenu::Outcome PauseMenu::pointerMoved(double x, double y) {
    // Compared before pointerAt overwrites the old position.
    const bool moved = pointerKnown_ && (x != pointerX_ || y != pointerY_);
    pointerAt(x, y);
    if (!moved || confirmingQuit_) return Outcome::Nothing;
    if (external_) {
        // A move carries no settings, but fromExternal needs some to pass to store(), so a
        // temporary is used. A page's change has to come from a key, pad input or click to reach
        // the real settings.
        Settings unchanged;
        return fromExternal(external_->pointerMoved(x, y), unchanged);
    }
    const int i = itemAt(x, y);
    if (i < 0 || i == chosen_) return Outcome::Nothing;
    chosen_ = i;
    return Outcome::Redraw;
}

PauseMenu::Box PauseMenu::quitButton() { return Box{kPanelX + 500, 760, 400, 110}; }
PauseMenu::Box PauseMenu::stayButton() { return Box{kPanelX + 1000, 760, 400, 110}; }

// The position is recorded first, so a move report at the same point afterwards does not count as
// movement. With the question up, a click outside its two buttons does nothing.
PauseMenu::Outcome PauseMenu::click(double x, double y, Settings& settings) {
    pointerAt(x, y);
    if (confirmingQuit_) {
        if (quitButton().contains(x, y)) return Outcome::Quit;
        if (stayButton().contains(x, y)) return confirmKey("Escape");
        return Outcome::Nothing;
    }
    if (external_) return fromExternal(external_->click(x, y), settings);
    const int i = itemAt(x, y);
    if (i < 0) return Outcome::Nothing;
    chosen_ = i;
    const Item& item = currentPage().items[std::size_t(i)];
    if (item.kind == Item::Option && item.option->kind == SettingEntry::Percent) {
        // On the slider: the step under the pointer, its left edge meaning silent.
        const Box s = sliderBox(i);
        // One segment's width of slack on each side makes both ends easier to hit. Clicks
        // elsewhere on the row fall through to choose(), which steps the value up.
        if (x >= s.x - kSegmentW && x < s.x + s.w + kSegmentW) {
            const double step = (x - s.x) / (kSegmentW + kSegmentGap);
            const int least = item.option->least;
            // A click 100 units in gives step 100 / 36 = 2.78, then int(3.78) x 10 = 30, the third
            // segment. In the slack on the right the result would be 110, so it is clamped to 100.
            const int v = std::clamp(int(step + 1) * 10, least, 100);
            const int value = x < s.x ? least : v;
            // The value is the same, but the click may have moved the selection, so the panel
            // still needs drawing.
            if (settings.*item.option->percent == value) return Outcome::Redraw;
            settings.*item.option->percent = value;
            return Outcome::SettingsChanged;
        }
    }
    return choose(settings);
}

// An open page replaces the whole panel, veil included. Otherwise the order is back to front:
// veil, edge, paper, rows, and the quit question last so that it covers them.
void PauseMenu::draw(Canvas& c, const Settings& settings) const {
    if (external_) {
        external_->draw(c);
        return;
    }
    const double base = double(c.width()) / kDesignWidth;
    c.setScale(base);
    // The last frame, dimmed.
    rect(c, 0, 0, kDesignWidth, kDesignHeight, "rgba(0, 0, 0, 0.55)");

    const PageDef& page = currentPage();
    // The panel grows with its page: 6 items end the rows at 900 and the paper at 1000, leaving
    // room for the line of key hints.
    const double rowsEnd = kRowsTop + kRowH * double(page.items.size());
    const double bottom = rowsEnd + 100;
    rect(c, kPanelX - 20, kPanelTop - 20, kPanelW + 40, bottom - kPanelTop + 40, kEdge);
    rect(c, kPanelX, kPanelTop, kPanelW, bottom - kPanelTop, kPaper);
    text(c, base, 1, page.title, kPanelX + 80, kPanelTop + 120, kPaper, kInk);

    for (int i = 0; i < int(page.items.size()); ++i) {
        const Item& item = page.items[std::size_t(i)];
        const Box row = rowBox(i);
        const bool chosen = i == chosen_;
        if (chosen) rect(c, row.x, row.y, row.w, row.h, kChosen);
        Ink outline = chosen ? kChosen : kPaper;
        Ink fill = chosen ? Ink("white") : kInk;
        const double baseline = row.y + 68;
        text(c, base, 0.75, item.label, row.x + 40, baseline, outline, fill);
        if (item.kind == Item::Page || item.kind == Item::External) text(c, base, 0.75, ">", kValueX, baseline, outline, fill);
        if (item.kind != Item::Option) continue;
        if (item.option->kind == SettingEntry::Switch) {
            text(c, base, 0.75, settings.*item.option->flag ? "on" : "off", kValueX, baseline, outline, fill);
            continue;
        }
        const int v = settings.*item.option->percent;
        const Box s = sliderBox(i);
        // A segment is filled only when its full ten is reached: 47 fills four, while the text
        // beside it still shows 47 %.
        for (int k = 0; k < int(kSegments); ++k)
            rect(c, s.x + k * (kSegmentW + kSegmentGap), s.y, kSegmentW, s.h, (k + 1) * 10 <= v ? kFilled : kEmpty);
        text(c, base, 0.75, std::to_string(v) + " %", kPercentTextX, baseline, outline, fill);
    }
    text(c, base, kLeastText, "Arrows or W / S: move    A / D: change    Enter: choose    Esc: back", kPanelX + 80,
         rowsEnd + 60, kPaper, kInk);
    if (confirmingQuit_) drawQuitQuestion(c, base);
}

void PauseMenu::drawQuitQuestion(Canvas& c, double base) const {
    const Box q = quitButton(), stay = stayButton();
    // The sides are derived from the buttons, 120 units beyond each, so moving a button moves the
    // box: 807 - 120 = 687 to 1707 + 120 = 1827. The top and bottom are fixed and must be kept
    // around the buttons by hand.
    const double left = q.x - 120, top = 480, right = stay.x + stay.w + 120, bottom = 960;
    rect(c, 0, 0, kDesignWidth, kDesignHeight, "rgba(0, 0, 0, 0.4)");
    rect(c, left - 20, top - 20, right - left + 40, bottom - top + 40, kEdge);
    rect(c, left, top, right - left, bottom - top, kPaper);
    text(c, base, 0.9, "Quit the game?", left + 80, top + 130, kPaper, kInk);
    rect(c, q.x, q.y, q.w, q.h, kChosen);
    text(c, base, 0.6, "Quit: Enter", q.x + 40, q.y + 75, kChosen, "white");
    rect(c, stay.x, stay.y, stay.w, stay.h, kEdge);
    text(c, base, 0.6, "Stay: Esc", stay.x + 40, stay.y + 75, kEdge, "white");
}

}  // namespace tc
