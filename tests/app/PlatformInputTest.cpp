// Keys reach the game by their position on the keyboard; the mouse by buttons counted from 0.
#include <gtest/gtest.h>

#include <set>

#include <sstream>

#include "platform/KeyNames.h"
#include "platform/SdlInput.h"
#include "runmode/EventDelivery.h"
#include "logic/TestWorld.h"

namespace {

// Checks the path from SDL input to the game in stages: scancodes become key names, SDL events
// become replay events, and delivered events reach listeners. Two tables pair scancodes with
// expected names; the naming tests and the test that feeds those names to a game world share them,
// so an entry added to either table is checked both ways. Two small builders make SDL events by
// hand, so no window or SDL start-up is needed here. The last tests turn such events into replay
// lines and into mouse callbacks.
struct Case {
    SDL_Scancode code;
    const char* name;
};

// The forty keys the game knows, then a few it does not.
const Case kKnown[] = {
    {SDL_SCANCODE_A, "KeyA"}, {SDL_SCANCODE_B, "KeyB"}, {SDL_SCANCODE_C, "KeyC"}, {SDL_SCANCODE_D, "KeyD"},
    {SDL_SCANCODE_E, "KeyE"}, {SDL_SCANCODE_F, "KeyF"}, {SDL_SCANCODE_G, "KeyG"}, {SDL_SCANCODE_H, "KeyH"},
    {SDL_SCANCODE_I, "KeyI"}, {SDL_SCANCODE_J, "KeyJ"}, {SDL_SCANCODE_K, "KeyK"}, {SDL_SCANCODE_L, "KeyL"},
    {SDL_SCANCODE_M, "KeyM"}, {SDL_SCANCODE_N, "KeyN"}, {SDL_SCANCODE_O, "KeyO"}, {SDL_SCANCODE_P, "KeyP"},
    {SDL_SCANCODE_Q, "KeyQ"}, {SDL_SCANCODE_R, "KeyR"}, {SDL_SCANCODE_S, "KeyS"}, {SDL_SCANCODE_T, "KeyT"},
    {SDL_SCANCODE_U, "KeyU"}, {SDL_SCANCODE_V, "KeyV"}, {SDL_SCANCODE_W, "KeyW"}, {SDL_SCANCODE_X, "KeyX"},
    {SDL_SCANCODE_Y, "KeyY"}, {SDL_SCANCODE_Z, "KeyZ"},
    {SDL_SCANCODE_BACKSLASH, "Backslash"},
    {SDL_SCANCODE_UP, "ArrowUp"}, {SDL_SCANCODE_DOWN, "ArrowDown"},
    {SDL_SCANCODE_LEFT, "ArrowLeft"}, {SDL_SCANCODE_RIGHT, "ArrowRight"},
    {SDL_SCANCODE_LALT, "AltLeft"}, {SDL_SCANCODE_LSHIFT, "ShiftLeft"},
    {SDL_SCANCODE_SPACE, "Space"}, {SDL_SCANCODE_ESCAPE, "Escape"}, {SDL_SCANCODE_RETURN, "Enter"},
    {SDL_SCANCODE_EQUALS, "Equal"}, {SDL_SCANCODE_MINUS, "Minus"},
    {SDL_SCANCODE_LCTRL, "ControlLeft"}, {SDL_SCANCODE_RSHIFT, "ShiftRight"},
};

// Each name here must be one the game's key table lacks, because the game world test expects a
// complaint for every entry. The last two rows show that SDL's unknown code and a number without a
// key of its own share one fallback name.
const Case kOthers[] = {
    {SDL_SCANCODE_0, "Digit0"}, {SDL_SCANCODE_1, "Digit1"}, {SDL_SCANCODE_9, "Digit9"},
    {SDL_SCANCODE_F1, "F1"}, {SDL_SCANCODE_F12, "F12"}, {SDL_SCANCODE_F13, "F13"},
    {SDL_SCANCODE_RCTRL, "ControlRight"}, {SDL_SCANCODE_RALT, "AltRight"},
    {SDL_SCANCODE_TAB, "Tab"}, {SDL_SCANCODE_BACKSPACE, "Backspace"},
    {SDL_SCANCODE_KP_ENTER, "NumpadEnter"}, {SDL_SCANCODE_KP_5, "Numpad5"},
    {SDL_SCANCODE_GRAVE, "Backquote"}, {SDL_SCANCODE_NONUSBACKSLASH, "IntlBackslash"},
    {SDL_SCANCODE_UNKNOWN, "Unidentified"}, {SDL_Scancode(499), "Unidentified"},
};

TEST(PlatformKeyNames, TheFortyKnownKeysByPosition) {
    std::set<std::string> names;
    for (const Case& c : kKnown) {
        EXPECT_EQ(tc::physicalKeyName(c.code), c.name) << SDL_GetScancodeName(c.code);
        names.insert(tc::physicalKeyName(c.code));
    }
    // The set drops duplicates, so 40 means that no two rows share a name; a row pasted twice
    // would give 39 even though each comparison above passed.
    EXPECT_EQ(names.size(), 40u);
}

TEST(PlatformKeyNames, OtherKeysGetTheirOwnNames) {
    for (const Case& c : kOthers) EXPECT_EQ(tc::physicalKeyName(c.code), c.name) << int(c.code);
}

// What the window delivers is what the game's key table expects: the known keys are
// silent, the others produce the game's complaint.
TEST(PlatformKeyNames, GameHearsKnownKeysAndComplainsAboutOthers) {
    tc::test::TestWorld w;
    for (const Case& c : kKnown) {
        const std::string name = tc::physicalKeyName(c.code);
        w.down(name);
        w.up(name);
    }
    w.ticks(1);
    // Searching backwards from position 0 can match only at the start of the line, so this is a
    // "begins with" test; npos means the line is no complaint.
    for (const auto& line : w.host().logLines) EXPECT_EQ(line.rfind("Unexpected key code: ", 0), std::string::npos) << line;
    for (const Case& c : kOthers) {
        w.down(tc::physicalKeyName(c.code));
        // Looked up straight after the key goes down, with no tick in between: the complaint has
        // to be logged during delivery.
        EXPECT_TRUE(w.logged(std::string("Unexpected key code: ") + c.name)) << c.name;
    }
}

// Only the scancode is filled in and the keycode stays zero, so a translation that read the
// layout's keycode instead of the position would fail these tests.
SDL_Event key(Uint32 type, SDL_Scancode code, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = code;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// Takes SDL's button number, which counts from 1: left is 1, middle 2, right 3.
SDL_Event button(Uint32 type, Uint8 sdlButton, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = sdlButton;
    e.button.x = x;
    e.button.y = y;
    return e;
}

TEST(PlatformInput, WhatTheGameHearsOfSdlEvents) {
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 412;
    move.motion.y = 77;
    const SDL_Event events[] = {
        key(SDL_KEYDOWN, SDL_SCANCODE_W),
        key(SDL_KEYDOWN, SDL_SCANCODE_W, true),  // auto-repeat: not heard
        key(SDL_KEYUP, SDL_SCANCODE_W),
        move,
        button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 412, 77),
        button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 10, 20),
        button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 1, 2),
        button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X2, 1, 2),
        button(SDL_MOUSEBUTTONDOWN, 9, 1, 2),  // no such button in the game
    };
    std::string lines;
    // An event the game does not hear gives an empty optional and adds no line. Of the nine events
    // the auto-repeat and button 9 drop out, leaving seven lines, each led by the tick 7 passed
    // in. SDL's X2 is button 5 and so comes out as "press 4".
    for (const SDL_Event& e : events)
        if (auto ev = tc::gameEvent(e, 7)) lines += tc::replayLine(*ev) + "\n";
    EXPECT_EQ(lines,
              "7 down KeyW\n"
              "7 up KeyW\n"
              "7 move 412 77\n"
              "7 press 0\n"
              "7 release 2\n"
              "7 press 1\n"
              "7 press 4\n");
    // What --record writes reads back as the same events.
    std::istringstream in(lines);
    EXPECT_EQ(tc::parseReplay(in).size(), 7u);
}

// A click is the primary button going up; the other buttons only go down and up. A button
// acts where the pointer last moved to, as its replay line (which has no position) will.
TEST(PlatformInput, OnlyThePrimaryButtonClicks) {
    tc::WindowEvents events;
    std::vector<std::string> heard;
    events.onMouseDown([&](const tc::PointerEvent& p) { heard.push_back("down" + std::to_string(p.button)); });
    events.onMouseUp([&](const tc::PointerEvent& p) { heard.push_back("up" + std::to_string(p.button)); });
    events.onClick([&](const tc::PointerEvent& p) { heard.push_back("click@" + std::to_string(int(p.x))); });
    tc::EventDelivery delivery(events);
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    // The pointer moves from 30 to 31 between press and release, so "click@31" shows that a click
    // takes the position of the release, not of the press. Each result is dereferenced unchecked,
    // which holds only while moves and these three buttons all translate to an event.
    for (Uint8 b : {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE}) {
        move.motion.x = 30;
        delivery.deliver(*tc::gameEvent(move, 1));
        delivery.deliver(*tc::gameEvent(button(SDL_MOUSEBUTTONDOWN, b, 30, 40), 1));
        move.motion.x = 31;
        delivery.deliver(*tc::gameEvent(move, 1));
        delivery.deliver(*tc::gameEvent(button(SDL_MOUSEBUTTONUP, b, 31, 40), 1));
    }
    // The order matters too: the click follows the primary button's up, and the right button (2)
    // comes before the middle one (1) as in the loop.
    EXPECT_EQ(heard, (std::vector<std::string>{"down0", "up0", "click@31", "down2", "up2", "down1", "up1"}));
}

}  // namespace
