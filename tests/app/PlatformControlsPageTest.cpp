// The Controls page: choose an action, press what should play it; Escape cancels, the
// reserved keys are refused, "Reset to defaults" puts everything back.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/input/ControlsPage.h"
#include "session/Settings.h"
#include "render/PageLayers.h"
#include "runmode/RecordingCanvas.h"

namespace tc {
namespace {

using Outcome = ControlsPage::Outcome;

int row(const char* id) { return int(*actionIndex(id)); }
const int kReset = int(gameActions().size());
const int kBack = kReset + 1;

// Moves the choice down to `target` with the arrow key.
void goTo(ControlsPage& page, int target, Bindings& b) {
    while (page.chosen() != target) page.key("ArrowDown", b);
}

TEST(ControlsPage, ChooseAnActionAndPressAKeyOrAPadButton) {
    ControlsPage page;
    page.open();
    Bindings b = Bindings::defaults();
    goTo(page, row("jump"), b);
    EXPECT_EQ(page.key("Enter", b), Outcome::Redraw);
    EXPECT_TRUE(page.waiting());
    EXPECT_EQ(page.key("KeyU", b), Outcome::Changed);
    EXPECT_FALSE(page.waiting());
    EXPECT_EQ(b.rows[std::size_t(row("jump"))].keys, std::vector<std::string>{"KeyU"});

    // The pad drives the page too, and its inputs bind the same way.
    EXPECT_EQ(page.padInput("dpdown", b), Outcome::Redraw);
    EXPECT_EQ(page.chosen(), row("jump") + 1);
    EXPECT_EQ(page.padInput("a", b), Outcome::Redraw);
    EXPECT_EQ(page.padInput("x", b), Outcome::Changed);
    EXPECT_EQ(b.rows[std::size_t(row("jump2"))].pad, std::vector<std::string>{"x"});
    // A mouse button binds by clicking while the page waits.
    const auto box = ControlsPage::rowBox(row("read"));
    EXPECT_EQ(page.click(box.x + 10, box.y + 10, b), Outcome::Redraw);
    EXPECT_EQ(page.click(box.x + 10, box.y + 10, b), Outcome::Changed);
    EXPECT_EQ(b.rows[std::size_t(row("read"))].keys, std::vector<std::string>{"Mouse0"});
    EXPECT_TRUE(b.rows[std::size_t(row("hook1"))].keys.empty());  // taken from the first hook
}

TEST(ControlsPage, EscapeCancelsAndReservedInputsAreRefused) {
    ControlsPage page;
    page.open();
    Bindings b = Bindings::defaults();
    const Bindings before = b;
    page.key("Enter", b);
    for (const char* reserved : {"Backslash", "ControlLeft", "F11"}) {
        EXPECT_EQ(page.key(reserved, b), Outcome::Redraw) << reserved;
        EXPECT_TRUE(page.waiting()) << reserved;
    }
    EXPECT_EQ(page.padInput("guide", b), Outcome::Redraw);
    EXPECT_EQ(page.key("Escape", b), Outcome::Redraw);
    EXPECT_FALSE(page.waiting());
    page.padInput("a", b);
    EXPECT_EQ(page.padInput("start", b), Outcome::Redraw);  // the pad's own cancel
    EXPECT_FALSE(page.waiting());
    EXPECT_EQ(b, before);
    EXPECT_EQ(page.key("Escape", b), Outcome::Back);
    EXPECT_EQ(page.padInput("b", b), Outcome::Back);
    EXPECT_EQ(page.padInput("start", b), Outcome::Back);
}

TEST(ControlsPage, ResetToDefaultsAndBack) {
    ControlsPage page;
    page.open();
    Bindings b = Bindings::defaults();
    b.bind(std::size_t(row("left")), "KeyQ");
    b.bind(std::size_t(row("hook2")), "rightshoulder");
    goTo(page, kReset, b);
    EXPECT_EQ(page.key("Enter", b), Outcome::Changed);
    EXPECT_EQ(b, Bindings::defaults());
    EXPECT_EQ(page.key("Enter", b), Outcome::Redraw);  // nothing to write again
    page.key("ArrowDown", b);
    EXPECT_EQ(page.chosen(), kBack);
    EXPECT_EQ(page.key("Space", b), Outcome::Back);
    page.key("ArrowDown", b);
    EXPECT_EQ(page.chosen(), 0);  // round to the top
}

TEST(ControlsPage, ListsEveryActionWithItsKeysAndPadButtonsOnOnePage) {
    ControlsPage page;
    page.open();
    RecordingCanvas layer;
    layer.setSize(int(kDesignWidth / 2), int(kDesignHeight / 2));
    page.draw(layer, Bindings::defaults());
    auto drawn = [&](const std::string& s) {
        return std::any_of(layer.ops.begin(), layer.ops.end(),
                           [&](const DrawOp& op) { return op.kind == DrawOp::FillText && op.text == s; });
    };
    for (const auto& a : gameActions()) EXPECT_TRUE(drawn(a.label)) << a.label;
    EXPECT_TRUE(drawn("Reset to defaults"));
    EXPECT_TRUE(drawn("Left button"));
    EXPECT_TRUE(drawn("RT, RB"));
    EXPECT_TRUE(drawn("D-pad left, Stick left"));
    EXPECT_GT(ControlsPage::rowBox(ControlsPage::rowCount() - 1).y + 150, 0);
    EXPECT_LT(ControlsPage::rowBox(ControlsPage::rowCount() - 1).y + 150, kDesignHeight);
}

TEST(ControlsPage, InputsAreShownAsThePlayerKnowsThem) {
    const std::pair<const char*, const char*> cases[] = {
        {"ArrowLeft", "Left arrow"}, {"Mouse0", "Left button"}, {"Mouse2", "Right button"},
        {"righttrigger", "RT"},      {"leftx-", "Stick left"},  {"a", "A"},
        {"Space", "Space"},          {"KeyA", "A"},             {"Equal", "="},
    };
    for (const auto& [input, label] : cases) EXPECT_EQ(inputLabel(input), label) << input;
}

}  // namespace
}  // namespace tc

namespace tc {
namespace {

// The pause panel opens the Controls page; the pad drives both; a new binding is an option
// change whose lines the settings file keeps and reads back.
TEST(ControlsPage, OpenedFromThePausePanelAndKeptInTheSettings) {
    PauseMenu menu;
    ControlsPanel controls;
    menu.addPage("Controls", controls);
    menu.open();
    Settings s;
    int tries = 0;
    while (menu.currentPage().items[std::size_t(menu.chosen())].label != "Controls" && tries++ < 20)
        menu.padInput("dpdown", s);
    ASSERT_EQ(menu.currentPage().items[std::size_t(menu.chosen())].label, "Controls");
    EXPECT_EQ(menu.padInput("a", s), PauseMenu::Outcome::Redraw);
    EXPECT_EQ(menu.padInput("a", s), PauseMenu::Outcome::Redraw);  // run left: waiting
    EXPECT_TRUE(menu.waitingForAnyInput());
    EXPECT_EQ(menu.key("KeyQ", s), PauseMenu::Outcome::SettingsChanged);
    EXPECT_NE(s.controls.find("keys.left=KeyQ\n"), std::string::npos) << s.controls;

    int logs = 0;
    const SettingsReading back = readSettings(settingsText(s), [&](std::string_view) { ++logs; });
    EXPECT_EQ(back.settings, s);
    EXPECT_EQ(back.badLines, 0);
    EXPECT_EQ(logs, 0);
    EXPECT_EQ(readBindings(back.settings.controls, {}).rows[std::size_t(*actionIndex("left"))].keys,
              std::vector<std::string>{"KeyQ"});

    // B leaves the page, and start leaves the panel.
    EXPECT_EQ(menu.padInput("b", s), PauseMenu::Outcome::Redraw);
    EXPECT_FALSE(menu.waitingForAnyInput());
    EXPECT_EQ(menu.currentPage().items[std::size_t(menu.chosen())].label, "Controls");
    EXPECT_EQ(menu.padInput("start", s), PauseMenu::Outcome::Resume);
}

}  // namespace
}  // namespace tc
