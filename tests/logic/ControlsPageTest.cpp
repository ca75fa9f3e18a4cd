// The player's bindings and the Controls page that edits them: one row per action, two keys
// and two pad inputs each; binding into a place replaces or adds; an input another action
// uses moves over with a swap, never taking an action's last key; the settings file keeps
// what differs from the defaults and reads today's and older files alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "Contrast.h"
#include "render/PageLayers.h"
#include "runmode/RecordingCanvas.h"
#include "session/Settings.h"
#include "session/panel/ControlsPage.h"
#include "session/panel/PanelDrawing.h"

namespace tc {
namespace {

using Outcome = ControlsPage::Outcome;
using Change = Bindings::Change;
using Inputs = std::vector<std::string>;

std::size_t action(const char* id) { return *actionIndex(id); }
int row(const char* id) { return int(action(id)); }
const int kReset = int(gameActions().size());
const int kBack = kReset + 1;

// --- The bindings ---------------------------------------------------------------------------

TEST(Bindings, OneRowPerActionEachWithAKeyAndAtMostTwoOfAKind) {
    const Bindings b = Bindings::defaults();
    ASSERT_EQ(b.rows.size(), gameActions().size());
    std::vector<GameInput> targets;
    for (std::size_t i = 0; i < b.rows.size(); ++i) {
        EXPECT_FALSE(b.rows[i].keys.empty()) << gameActions()[i].id;
        EXPECT_LE(b.rows[i].keys.size(), Bindings::kSlots) << gameActions()[i].id;
        EXPECT_LE(b.rows[i].pad.size(), Bindings::kSlots) << gameActions()[i].id;
        targets.push_back(gameActions()[i].target);
    }
    // No two rows play the same game key: jumping is one row, W and Space both on it.
    std::sort(targets.begin(), targets.end());
    EXPECT_EQ(std::adjacent_find(targets.begin(), targets.end()), targets.end());
    EXPECT_EQ(b.rows[action("jump")].keys, (Inputs{"KeyW", "Space"}));
}

TEST(Bindings, BindReplacesOrAddsAndSwapsWithTheActionThatHadTheInput) {
    const struct {
        const char* action;
        bool pad;
        std::size_t slot;
        const char* input;
        Change::Kind kind;
        const char* other;   // the action that gave the input up, when one did
        Inputs mine, theirs; // afterwards
    } cases[] = {
        {"jump", false, 0, "KeyU", Change::Bound, nullptr, {"KeyU", "Space"}, {}},             // replaces W
        {"read", false, 1, "KeyF", Change::Bound, nullptr, {"KeyE", "KeyF"}, {}},              // adds
        {"read", false, 0, "KeyW", Change::Swapped, "jump", {"KeyW"}, {"KeyE", "Space"}},      // jump gets E
        {"read", false, 1, "Space", Change::Taken, "jump", {"KeyE", "Space"}, {"KeyW"}},       // jump keeps W
        {"read", false, 1, "KeyM", Change::Refused, "mute", {"KeyE"}, {"KeyM"}},               // mute's only key
        {"mute", false, 0, "KeyE", Change::Swapped, "read", {"KeyE"}, {"KeyM"}},               // a straight swap
        {"fall", false, 0, "ArrowDown", Change::Unchanged, nullptr, {"KeyS", "ArrowDown"}, {}},
        {"hook2", false, 1, "Mouse0", Change::Refused, "hook1", {"Mouse2"}, {"Mouse0"}},       // the hook's only button
        {"hook2", false, 0, "Mouse0", Change::Swapped, "hook1", {"Mouse0"}, {"Mouse2"}},
        {"read", true, 1, "a", Change::Taken, "jump", {"b", "a"}, {}},                         // a pad may go without
        {"read", true, 0, "a", Change::Swapped, "jump", {"a"}, {"b"}},
        {"jump", false, 0, "a", Change::Refused, nullptr, {"KeyW", "Space"}, {}},              // a pad button on a key's place
        {"jump", true, 0, "KeyU", Change::Refused, nullptr, {"a"}, {}},
        {"jump", false, 0, "Backslash", Change::Refused, nullptr, {"KeyW", "Space"}, {}},
        {"jump", false, 0, "KeyFoo", Change::Refused, nullptr, {"KeyW", "Space"}, {}},
        {"jump", true, 0, "start", Change::Refused, nullptr, {"a"}, {}},
    };
    for (const auto& c : cases) {
        Bindings b = Bindings::defaults();
        const Bindings before = b;
        const Change got = b.bind(action(c.action), c.pad, c.slot, c.input);
        const std::string what = std::string(c.action) + " <- " + c.input;
        EXPECT_EQ(got.kind, c.kind) << what << ": " << got.why;
        const auto& mine = c.pad ? b.rows[action(c.action)].pad : b.rows[action(c.action)].keys;
        EXPECT_EQ(mine, c.mine) << what;
        if (c.other) {
            EXPECT_EQ(got.other, action(c.other)) << what;
            const auto& theirs = c.pad ? b.rows[action(c.other)].pad : b.rows[action(c.other)].keys;
            EXPECT_EQ(theirs, c.theirs) << what;
        }
        if (got.kind == Change::Refused) {
            EXPECT_EQ(b, before) << what;
        }
        // Whatever happened, every action still has a key.
        for (const auto& r : b.rows) EXPECT_FALSE(r.keys.empty()) << what;
    }
}

TEST(Bindings, ClearingKeepsTheLastKey) {
    Bindings b = Bindings::defaults();
    EXPECT_TRUE(b.clear(action("left"), false, 1));
    EXPECT_EQ(b.rows[action("left")].keys, Inputs{"KeyA"});
    EXPECT_FALSE(b.clear(action("left"), false, 0));
    EXPECT_FALSE(b.clear(action("left"), false, 1));  // an empty place
    EXPECT_TRUE(b.clear(action("left"), true, 0));
    EXPECT_TRUE(b.clear(action("left"), true, 0));
    EXPECT_TRUE(b.rows[action("left")].pad.empty());  // a pad list may go empty
}

// --- In the settings file: read once, with the other options -------------------------------

Bindings controlsOf(const std::string& text, int* badLines = nullptr, std::vector<std::string>* logs = nullptr) {
    const SettingsReading r = readSettings(text, [&](std::string_view l) {
        if (logs) logs->emplace_back(l);
    });
    if (badLines) *badLines = r.badLines;
    return r.settings.controls;
}

TEST(BindingsInSettings, RoundTripKeepingOnlyWhatDiffers) {
    Settings s;
    EXPECT_EQ(settingsText(s).find("keys."), std::string::npos);  // defaults write no binding line
    s.controls.bind(action("jump"), false, 0, "KeyU");
    s.controls.bind(action("read"), true, 1, "a");        // taken from jump's pad
    s.controls.bind(action("hook1"), false, 1, "KeyF");   // a hook on a key too
    const std::string text = settingsText(s);
    EXPECT_NE(text.find("keys.jump=KeyU Space\n"), std::string::npos) << text;
    EXPECT_NE(text.find("pad.jump=\n"), std::string::npos) << text;
    EXPECT_NE(text.find("pad.read=b a\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("keys.left"), std::string::npos) << text;
    int bad = -1;
    EXPECT_EQ(controlsOf(text, &bad), s.controls);
    EXPECT_EQ(bad, 0);
}

// Files today's game wrote: every action's line, jumping on two rows, and actions a
// binding left without a key.
TEST(BindingsInSettings, OlderFilesKeepWorking) {
    const std::string today =
        "music_volume=100\n"
        "keys.left=KeyA ArrowLeft\npad.left=dpleft leftx-\n"
        "keys.jump=KeyW ArrowUp\npad.jump=a\n"
        "keys.jump2=Space\npad.jump2=\n"
        "keys.read=\npad.read=b\n"
        "keys.mute=KeyE\n";
    int bad = -1;
    const Bindings b = controlsOf(today, &bad);
    EXPECT_EQ(bad, 0);
    EXPECT_EQ(b.rows[action("jump")].keys, (Inputs{"KeyW", "Space"}));
    EXPECT_EQ(b.rows[action("jump")].pad, Inputs{"a"});
    // Read a sign was left without a key when its E went to Mute the music: it gets the key
    // that E took the place of, as a swap would have given it...
    EXPECT_EQ(b.rows[action("mute")].keys, Inputs{"KeyE"});
    EXPECT_EQ(b.rows[action("read")].keys, Inputs{"KeyM"});
    // ... and its own E when nothing else took it.
    EXPECT_EQ(controlsOf("keys.read=\n").rows[action("read")].keys, Inputs{"KeyE"});

    const std::pair<std::string, Inputs> jumps[] = {
        {"keys.jump=KeyU\nkeys.jump2=Space\n", {"KeyU", "Space"}},
        {"keys.jump=KeyW ArrowUp\nkeys.jump2=KeyJ\n", {"KeyW", "KeyJ"}},
        {"keys.jump2=Space\n", {"KeyW", "Space"}},
        {"keys.jump=KeyU KeyI\nkeys.jump2=KeyO KeyP\n", {"KeyU", "KeyO"}},
        {"keys.jump=KeyU KeyI KeyO\n", {"KeyU", "KeyI"}},  // never more than two
    };
    for (const auto& [text, keys] : jumps) EXPECT_EQ(controlsOf(text).rows[action("jump")].keys, keys) << text;
}

// Each bad line is ignored on its own, as any bad option line is; the good lines around it
// count.
TEST(BindingsInSettings, BadLinesAreIgnoredOneByOne) {
    const std::string bad[] = {
        "keys.jump KeyU",                      // no '='
        "keys.nosuch = KeyU",                  // no such action
        "keys.jump = KeyQwerty",               // no such key
        "keys.jump = Backslash",               // the debug chords' key
        "keys.read = ControlLeft",             // the save chords' key
        "pad.jump = KeyU",                     // a key in the pad's list
        "keys.jump = a",                       // a pad button in the keys' list
        "pad.jump = start",                    // the pause button
        std::string("keys.jump = KeyU\x01\xff", 18),  // binary
        "keys.jump = " + std::string(300, ' ') + "KeyU",  // overlong
    };
    std::string text = "music_volume = 50\n# a comment\n\nkeys.left = KeyJ\n";
    for (const auto& line : bad) text += line + "\n";
    text += "pad.read = x\r\n";  // written on another system: the carriage return is fine
    int badLines = 0;
    std::vector<std::string> logs;
    const Bindings b = controlsOf(text, &badLines, &logs);
    EXPECT_EQ(badLines, 10);
    EXPECT_EQ(b.rows[action("left")].keys, Inputs{"KeyJ"});
    EXPECT_EQ(b.rows[action("read")].pad, Inputs{"x"});
    EXPECT_EQ(b.rows[action("jump")], Bindings::defaults().rows[action("jump")]);
    ASSERT_FALSE(logs.empty());
    EXPECT_NE(logs[0].find("line 5"), std::string::npos) << logs[0];
    EXPECT_LE(logs.size(), 6u);  // a few lines, then one that says there are more

    std::mt19937 random(7);
    std::string noise(200000, '\0');
    for (char& c : noise) c = char(random());
    EXPECT_EQ(controlsOf(noise).rows.size(), gameActions().size());
    for (const auto& r : controlsOf(noise).rows) EXPECT_FALSE(r.keys.empty());
}

// P opens Practice in the title: an action the title plays (start, Continue, New run) cannot
// take it, from the page or from the file, nor be handed it by a swap; the other actions can,
// as can the pad's buttons of the refused ones.
TEST(Bindings, TheTitlesOwnKeyIsRefusedToTheActionsTheTitlePlays) {
    const struct Case {
        const char* action;
        bool refused;
    } cases[] = {
        {"continue", true}, {"jump", true}, {"newrun", true}, {"read", false}, {"checkpoint", false}, {"mute", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        for (std::size_t slot = 0; slot < Bindings::kSlots; ++slot) {
            Bindings b = Bindings::defaults();
            const Change change = b.bind(action(c.action), false, slot, "KeyP");
            EXPECT_EQ(change.kind == Change::Refused, c.refused);
            if (c.refused) {
                EXPECT_EQ(change.why, "opens Practice in the title");
                EXPECT_EQ(b, Bindings::defaults());
            }
        }
        std::vector<std::string> logs;
        int bad = 0;
        const Bindings read = controlsOf(std::string("keys.") + c.action + "=KeyP\n", &bad, &logs);
        EXPECT_EQ(bad, c.refused ? 1 : 0);
        const auto& keys = read.rows[action(c.action)].keys;
        EXPECT_EQ(std::find(keys.begin(), keys.end(), "KeyP") != keys.end(), !c.refused);
        if (c.refused) {
            ASSERT_FALSE(logs.empty());
            EXPECT_NE(logs[0].find("KeyP opens Practice in the title"), std::string::npos) << logs[0];
        }
    }
    // A swap that would give Continue the P another action gave up is refused too.
    Bindings b = Bindings::defaults();
    ASSERT_EQ(b.bind(action("read"), false, 0, "KeyP").kind, Change::Bound);
    const Bindings before = b;
    const Change swap = b.bind(action("read"), false, 0, "KeyC");
    EXPECT_EQ(swap.kind, Change::Refused);
    EXPECT_NE(swap.why.find("Continue, in the title"), std::string::npos) << swap.why;
    EXPECT_EQ(b, before);
}

// --- The page -------------------------------------------------------------------------------

// Moves the choice to row `target` and place `column` with the arrow keys.
void goTo(ControlsPage& page, int target, int column, Bindings& b) {
    while (page.chosen() != target) page.key("ArrowDown", b);
    while (page.column() != column) page.key("ArrowRight", b);
}

TEST(ControlsPage, ChooseAPlaceAndPressAKeyOrAPadButton) {
    ControlsPage page;
    page.open();
    Bindings b = Bindings::defaults();
    goTo(page, row("jump"), 0, b);
    EXPECT_EQ(page.key("Enter", b), Outcome::Redraw);
    EXPECT_TRUE(page.waiting());
    EXPECT_EQ(page.key("KeyU", b), Outcome::Changed);
    EXPECT_FALSE(page.waiting());
    EXPECT_EQ(b.rows[action("jump")].keys, (Inputs{"KeyU", "Space"}));
    EXPECT_EQ(page.note(), "U plays Jump and start (Up arrow too)");

    // The second key of an action with one: added.
    goTo(page, row("read"), 1, b);
    page.key("Enter", b);
    EXPECT_EQ(page.key("KeyF", b), Outcome::Changed);
    EXPECT_EQ(b.rows[action("read")].keys, (Inputs{"KeyE", "KeyF"}));

    // The pad drives the page too, and its inputs bind into the pad's places.
    goTo(page, row("continue"), 2, b);
    EXPECT_EQ(page.padInput("a", b), Outcome::Redraw);
    EXPECT_EQ(page.key("KeyP", b), Outcome::Redraw);  // a key on a pad's place: still waiting
    EXPECT_TRUE(page.waiting());
    EXPECT_NE(page.note().find("is a key"), std::string::npos) << page.note();
    EXPECT_EQ(page.padInput("x", b), Outcome::Changed);
    EXPECT_EQ(b.rows[action("continue")].pad, Inputs{"x"});

    // A mouse button binds by clicking while the page waits; the first hook, left without
    // its button, gets the place's old key instead.
    const auto cell = ControlsPage::cellBox(row("read"), 0);
    EXPECT_EQ(page.click(cell.x + 10, cell.y + 10, b), Outcome::Redraw);
    EXPECT_EQ(page.click(cell.x + 10, cell.y + 10, b), Outcome::Changed);
    EXPECT_EQ(b.rows[action("read")].keys, (Inputs{"Mouse0", "KeyF"}));
    EXPECT_EQ(b.rows[action("hook1")].keys, Inputs{"KeyE"});
    EXPECT_EQ(page.note(), "Left button moved from First hook to Read a sign; First hook has E instead");
}

TEST(ControlsPage, SaysWhyAnInputCannotComeAndKeepsWaiting) {
    ControlsPage page;
    page.open();
    Bindings b = Bindings::defaults();
    b.clear(action("read"), true, 0);
    goTo(page, row("read"), 1, b);  // Read a sign's empty second key
    page.key("Enter", b);
    const Bindings before = b;
    EXPECT_EQ(page.key("KeyM", b), Outcome::Redraw);
    EXPECT_TRUE(page.waiting());
    EXPECT_EQ(page.note(), "M is the only key of Mute the music: give Mute the music another key first");
    for (const char* reserved : {"Backslash", "ControlLeft", "F11"}) {
        EXPECT_EQ(page.key(reserved, b), Outcome::Redraw) << reserved;
        EXPECT_TRUE(page.waiting()) << reserved;
        EXPECT_NE(page.note().find("is kept for"), std::string::npos) << page.note();
    }
    EXPECT_EQ(page.padInput("guide", b), Outcome::Redraw);
    EXPECT_EQ(page.key("Escape", b), Outcome::Redraw);
    EXPECT_FALSE(page.waiting());
    page.padInput("a", b);
    EXPECT_EQ(page.padInput("start", b), Outcome::Redraw);  // the pad's own cancel
    EXPECT_FALSE(page.waiting());
    EXPECT_EQ(b, before);
    // Delete empties a place, but not an action's last key.
    goTo(page, row("read"), 0, b);
    EXPECT_EQ(page.key("Delete", b), Outcome::Redraw);
    EXPECT_EQ(page.note(), "Read a sign keeps at least one key");
    goTo(page, row("left"), 1, b);
    EXPECT_EQ(page.key("Backspace", b), Outcome::Changed);
    EXPECT_EQ(b.rows[action("left")].keys, Inputs{"KeyA"});
    EXPECT_EQ(page.key("Escape", b), Outcome::Back);
    EXPECT_EQ(page.padInput("b", b), Outcome::Back);
    EXPECT_EQ(page.padInput("start", b), Outcome::Back);
}

TEST(ControlsPage, ResetToDefaultsAndBack) {
    ControlsPage page;
    page.open();
    Bindings b = Bindings::defaults();
    b.bind(action("left"), false, 0, "KeyQ");
    b.bind(action("hook2"), true, 0, "rightshoulder");
    goTo(page, kReset, 0, b);
    EXPECT_EQ(page.key("Enter", b), Outcome::Changed);
    EXPECT_EQ(b, Bindings::defaults());
    EXPECT_EQ(page.key("Enter", b), Outcome::Redraw);  // nothing to write again
    page.key("ArrowDown", b);
    EXPECT_EQ(page.chosen(), kBack);
    EXPECT_EQ(page.key("Space", b), Outcome::Back);
    page.key("ArrowDown", b);
    EXPECT_EQ(page.chosen(), 0);  // round to the top
}

TEST(ControlsPage, ThePointerChoosesAPlace) {
    ControlsPage page;
    page.open();
    Bindings b = Bindings::defaults();
    const auto cell = ControlsPage::cellBox(row("fall"), 3);
    EXPECT_EQ(page.pointerMoved(cell.x + 5, cell.y + 5), Outcome::Redraw);
    EXPECT_EQ(page.chosen(), row("fall"));
    EXPECT_EQ(page.column(), 3);
    EXPECT_EQ(page.pointerMoved(cell.x + 6, cell.y + 5), Outcome::Nothing);
}

TEST(ControlsPage, ListsEveryActionOnOnePageReadably) {
    ControlsPage page;
    page.open();
    Bindings b = Bindings::defaults();
    for (int state = 0; state < 3; ++state) {
        if (state == 1) {
            goTo(page, row("jump"), 1, b);
            page.key("Enter", b);  // waiting
        }
        if (state == 2) page.key("KeyE", b);  // a swap, said on the page
        RecordingCanvas layer;
        layer.setSize(int(kDesignWidth / 2), int(kDesignHeight / 2));
        page.draw(layer, b);
        auto drawn = [&](const std::string& s) {
            return std::any_of(layer.ops.begin(), layer.ops.end(),
                               [&](const DrawOp& op) { return op.kind == DrawOp::FillText && op.text == s; });
        };
        for (const auto& a : gameActions()) EXPECT_TRUE(drawn(a.label)) << a.label;
        EXPECT_TRUE(drawn("Reset to defaults"));
        EXPECT_TRUE(drawn("Left button"));
        EXPECT_TRUE(drawn("D-pad left"));
        EXPECT_TRUE(drawn("Stick left"));
        if (state == 1) {
            EXPECT_TRUE(drawn("press a key"));
        }
        if (state == 2) {
            EXPECT_TRUE(drawn("E moved from Read a sign to Jump and start (Up arrow too); Read a sign has Space instead"));
        }
        for (const Color ground : {Color{0, 0, 0}, Color{255, 255, 255}})
            for (const auto& t : test::readTexts(layer.ops, ground)) {
                EXPECT_GE(t.againstGround, 4.5) << t.text;
                EXPECT_GE(t.againstOutline, 4.5) << t.text;
            }
        // Every text ends inside the panel (a generous estimate of the face's widths).
        for (const auto& op : layer.ops) {
            if (op.kind != DrawOp::FillText) continue;
            EXPECT_LT(op.x * op.scale + 0.56 * Canvas::kFontPx * op.scale * double(op.text.size()),
                      layer.width() * (panel::kLeft + panel::kWidth) / kDesignWidth)
                << op.text;
        }
    }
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

// The pause panel opens the Controls page; the pad drives both; a new binding is an option
// change that the settings file keeps and reads back.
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
    EXPECT_EQ(menu.padInput("a", s), PauseMenu::Outcome::Redraw);  // run left's first key: waiting
    EXPECT_TRUE(menu.waitingForAnyInput());
    EXPECT_EQ(menu.key("KeyQ", s), PauseMenu::Outcome::SettingsChanged);
    EXPECT_NE(settingsText(s).find("keys.left=KeyQ ArrowLeft\n"), std::string::npos) << settingsText(s);

    int logs = 0;
    const SettingsReading back = readSettings(settingsText(s), [&](std::string_view) { ++logs; });
    EXPECT_EQ(back.settings, s);
    EXPECT_EQ(back.badLines, 0);
    EXPECT_EQ(logs, 0);

    // B leaves the page, and start leaves the panel.
    EXPECT_EQ(menu.padInput("b", s), PauseMenu::Outcome::Redraw);
    EXPECT_FALSE(menu.waitingForAnyInput());
    EXPECT_EQ(menu.currentPage().items[std::size_t(menu.chosen())].label, "Controls");
    EXPECT_EQ(menu.padInput("start", s), PauseMenu::Outcome::Resume);
}

}  // namespace
}  // namespace tc
