// Bindings: what the player touches reaches the game as the game's own keys and buttons; the
// bindings live in the settings file and survive whatever that file holds.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "logic/TestWorld.h"
#include "platform/input/Bindings.h"
#include "platform/input/InputRouter.h"

namespace tc {
namespace {

std::size_t action(const char* id) { return *actionIndex(id); }

ReplayEvent key(ReplayEvent::Kind kind, const std::string& code, long tick = 1) {
    return ReplayEvent{kind, tick, code};
}
ReplayEvent down(const std::string& code) { return key(ReplayEvent::KeyDown, code); }
ReplayEvent up(const std::string& code) { return key(ReplayEvent::KeyUp, code); }
ReplayEvent mouse(ReplayEvent::Kind kind, int button, double x = 0, double y = 0) {
    return ReplayEvent{kind, 1, {}, button, x, y};
}

// The replay lines of what the game hears.
std::string heard(const std::vector<ReplayEvent>& events) {
    std::string out;
    for (const auto& e : events) out += (out.empty() ? "" : ", ") + replayLine(e).substr(2);
    return out;
}

// --- The bindings' text --------------------------------------------------------------------

TEST(Bindings, RoundTripThroughTheSettingsText) {
    Bindings b = Bindings::defaults();
    EXPECT_EQ(readBindings(bindingsText(b), {}), b);
    ASSERT_TRUE(b.bind(action("jump"), "KeyU"));
    ASSERT_TRUE(b.bind(action("read"), "a"));      // taken from jump's pad list
    ASSERT_TRUE(b.bind(action("hook1"), "KeyF"));  // a hook on a key
    b.rows[action("mute")].keys.clear();             // and an action with no key at all
    const std::string text = bindingsText(b);
    EXPECT_NE(text.find("keys.jump=KeyU\n"), std::string::npos) << text;
    EXPECT_NE(text.find("keys.mute=\n"), std::string::npos) << text;
    int logs = 0;
    EXPECT_EQ(readBindings(text, [&](std::string_view) { ++logs; }), b);
    EXPECT_EQ(logs, 0);
}

TEST(Bindings, BindingMovesAnInputAndRefusesTheReservedOnes) {
    Bindings b = Bindings::defaults();
    ASSERT_TRUE(b.bind(action("fall"), "ArrowLeft"));
    EXPECT_EQ(b.rows[action("fall")].keys, std::vector<std::string>{"ArrowLeft"});
    EXPECT_EQ(b.rows[action("left")].keys, std::vector<std::string>{"KeyA"});
    EXPECT_EQ(b.rows[action("fall")].pad, Bindings::defaults().rows[action("fall")].pad);
    for (const char* reserved : {"Backslash", "ControlLeft", "Escape", "F11", "start", "guide", "Unidentified",
                                 "KeyFoo", "Mouse7", ""}) {
        const Bindings before = b;
        EXPECT_FALSE(b.bind(action("jump"), reserved)) << reserved;
        EXPECT_EQ(b, before) << reserved;
    }
}

// Each bad line is ignored on its own; the good lines around it count; one log line in all.
TEST(Bindings, BadLinesAreIgnoredOneByOneWithOneLogLine) {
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
    std::string text = "music = 50\n# a comment\n\nkeys.left = KeyJ\n";
    for (const auto& line : bad) text += line + "\n";
    text += "pad.read = x\r\n";  // written on another system: the carriage return is fine
    text += std::string("\x7f\x45\x4c\x46\x00\x01", 6) + "\n";  // somebody else's binary line: not ours to judge
    std::vector<std::string> logs;
    int badLines = 0;
    const Bindings b = readBindings(text, [&](std::string_view l) { logs.emplace_back(l); }, &badLines);
    EXPECT_EQ(badLines, 10);
    EXPECT_EQ(b.rows[action("left")].keys, std::vector<std::string>{"KeyJ"});
    EXPECT_EQ(b.rows[action("read")].pad, std::vector<std::string>{"x"});
    EXPECT_EQ(b.rows[action("jump")], Bindings::defaults().rows[action("jump")]);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("ignored 10 bad binding lines"), std::string::npos) << logs[0];
    EXPECT_NE(logs[0].find("line 5"), std::string::npos) << logs[0];
}

TEST(Bindings, WhateverTheFileHoldsTheGameGetsBindings) {
    std::mt19937 random(7);
    std::string noise(200000, '\0');
    for (char& c : noise) c = char(random());
    EXPECT_EQ(readBindings(noise, {}).rows.size(), gameActions().size());
    EXPECT_EQ(readBindings("", {}), Bindings::defaults());

    const auto dir = std::filesystem::temp_directory_path() / ("tc-bindings-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "settings.ini.d");
    std::vector<std::string> logs;
    auto log = [&](std::string_view l) { logs.emplace_back(l); };
    EXPECT_EQ(loadBindings((dir / "missing.ini").string(), log), Bindings::defaults());
    EXPECT_TRUE(logs.empty());  // no file is no news
    EXPECT_EQ(loadBindings((dir / "settings.ini.d").string(), log), Bindings::defaults());
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("not a regular file"), std::string::npos) << logs[0];
    ::mkfifo((dir / "fifo.ini").c_str(), 0600);  // a pipe with no writer would block a plain open
    EXPECT_EQ(loadBindings((dir / "fifo.ini").string(), log), Bindings::defaults());
    EXPECT_EQ(logs.size(), 2u);
    std::ofstream((dir / "huge.ini").string()) << "keys.left = KeyJ\n" << std::string(70000, '#');
    EXPECT_EQ(loadBindings((dir / "huge.ini").string(), log), Bindings::defaults());
    EXPECT_EQ(logs.size(), 3u);
    std::ofstream((dir / "good.ini").string()) << "keys.left = KeyJ\n";
    EXPECT_EQ(loadBindings((dir / "good.ini").string(), log).rows[action("left")].keys, std::vector<std::string>{"KeyJ"});
    std::filesystem::remove_all(dir);
}

// --- From the player's inputs to the game's ------------------------------------------------

TEST(InputRouter, ArrowKeysMoveLikeTheLetters) {
    InputRouter r;
    const std::pair<const char*, const char*> cases[] = {
        {"ArrowLeft", "KeyA"}, {"ArrowRight", "KeyD"}, {"ArrowUp", "KeyW"}, {"ArrowDown", "KeyS"},
        {"KeyA", "KeyA"},      {"Space", "Space"},     {"KeyN", "KeyN"},    {"Digit1", "Digit1"},
    };
    for (const auto& [physical, game] : cases) {
        EXPECT_EQ(heard(r.fromWindow(down(physical))), std::string("down ") + game) << physical;
        EXPECT_EQ(heard(r.fromWindow(up(physical))), std::string("up ") + game) << physical;
    }
}

TEST(InputRouter, AGameKeyHeldByTwoSourcesStaysDownUntilBothLetGo) {
    InputRouter r;
    EXPECT_EQ(heard(r.fromWindow(down("KeyA"))), "down KeyA");
    EXPECT_EQ(heard(r.fromWindow(down("ArrowLeft"))), "");
    EXPECT_EQ(heard(r.padDown(3, "dpleft", 1)), "");
    EXPECT_EQ(heard(r.fromWindow(up("KeyA"))), "");
    EXPECT_EQ(heard(r.padUp(3, "dpleft", 1)), "");
    EXPECT_TRUE(r.holds(GameInput{"KeyA"}));
    EXPECT_EQ(heard(r.fromWindow(up("ArrowLeft"))), "up KeyA");
    EXPECT_FALSE(r.holds(GameInput{"KeyA"}));
    // The hook: the mouse's primary button and the pad's trigger.
    r.fromWindow(ReplayEvent{ReplayEvent::Move, 1, {}, 0, 300, 200});
    EXPECT_EQ(heard(r.padDown(3, "righttrigger", 1)), "press 0");
    EXPECT_EQ(heard(r.fromWindow(mouse(ReplayEvent::Press, 0, 300, 200))), "");
    EXPECT_EQ(heard(r.padUp(3, "righttrigger", 1)), "");
    EXPECT_EQ(heard(r.fromWindow(mouse(ReplayEvent::Release, 0, 300, 200))), "release 0");
    // A key pressed twice without a release in between is one hold.
    r.fromWindow(down("KeyD"));
    r.fromWindow(down("KeyD"));
    EXPECT_EQ(heard(r.fromWindow(up("KeyD"))), "up KeyD");
}

TEST(InputRouter, RemappedKeysReachTheGameAsTheGamesNames) {
    Bindings b = Bindings::defaults();
    b.bind(action("jump"), "KeyU");
    b.bind(action("left"), "KeyQ");  // an AZERTY player's A
    b.bind(action("hook1"), "KeyF");
    InputRouter r(b);
    EXPECT_EQ(heard(r.fromWindow(down("KeyU"))), "down KeyW");
    EXPECT_EQ(heard(r.fromWindow(up("KeyU"))), "up KeyW");
    // The old keys no longer play their actions.
    EXPECT_EQ(heard(r.fromWindow(down("KeyW"))), "");
    EXPECT_EQ(heard(r.fromWindow(down("ArrowUp"))), "down ArrowUp");  // a key the game does not read
    EXPECT_EQ(heard(r.fromWindow(down("KeyA"))), "");
    EXPECT_EQ(heard(r.fromWindow(mouse(ReplayEvent::Press, 0, 5, 6))), "");
    // A key on the hook presses the pointer's button where the pointer is.
    r.fromWindow(ReplayEvent{ReplayEvent::Move, 1, {}, 0, 40, 50});
    const auto press = r.fromWindow(down("KeyF"));
    ASSERT_EQ(press.size(), 1u);
    EXPECT_EQ(press[0].kind, ReplayEvent::Press);
    EXPECT_EQ(press[0].button, 0);
    EXPECT_EQ(press[0].x, 40);
    EXPECT_EQ(press[0].y, 50);
    // Buttons no action uses pass as themselves.
    EXPECT_EQ(heard(r.fromWindow(mouse(ReplayEvent::Press, 1))), "press 1");

    // In the game: U starts it from the title and jumps, Q runs left.
    test::TestWorld w;
    auto deliver = [&](const std::vector<ReplayEvent>& events) {
        for (const auto& e : events) w.run.deliver(e);
    };
    InputRouter player(b);
    deliver(player.fromWindow(down("KeyU")));
    w.ticks(1);
    deliver(player.fromWindow(up("KeyU")));
    while (!w.game().menu.check) w.ticks(1);
    w.ticks(30);
    deliver(player.fromWindow(down("KeyQ")));
    w.ticks(1);
    EXPECT_TRUE(w.game().keyManager.isKeyPressed("KeyA"));
    EXPECT_FALSE(w.game().keyManager.isKeyPressed("KeyQ"));
    const double x0 = w.player().x;
    w.ticks(20);
    EXPECT_GT(w.player().x, x0);  // the world moves right under a figure running left
}

TEST(InputRouter, ChordsAreNotRemapped) {
    Bindings b = Bindings::defaults();
    b.bind(action("jump"), "KeyN");   // Backslash + N is the no-clip switch
    b.bind(action("read"), "KeyC");   // left Ctrl + C saves
    InputRouter r(b);
    EXPECT_EQ(heard(r.fromWindow(down("KeyN"))), "down KeyW");
    EXPECT_EQ(heard(r.fromWindow(up("KeyN"))), "up KeyW");
    EXPECT_EQ(heard(r.fromWindow(down("Backslash"))), "down Backslash");
    EXPECT_EQ(heard(r.fromWindow(down("KeyN"))), "down KeyN");
    EXPECT_EQ(heard(r.fromWindow(up("Backslash"))), "up Backslash");
    // N lets go of what it took, though Backslash is up by now.
    EXPECT_EQ(heard(r.fromWindow(up("KeyN"))), "up KeyN");
    EXPECT_EQ(heard(r.fromWindow(down("KeyC"))), "down KeyE");
    EXPECT_EQ(heard(r.fromWindow(up("KeyC"))), "up KeyE");
    EXPECT_EQ(heard(r.fromWindow(down("ControlLeft"))), "down ControlLeft");
    EXPECT_EQ(heard(r.fromWindow(down("KeyC"))), "down KeyC");
    EXPECT_EQ(heard(r.fromWindow(up("KeyC"))), "up KeyC");
    EXPECT_EQ(heard(r.fromWindow(down("KeyV"))), "down KeyV");
    EXPECT_EQ(heard(r.fromWindow(up("ControlLeft"))), "up ControlLeft");
    EXPECT_EQ(heard(r.fromWindow(up("KeyV"))), "up KeyV");
}

TEST(InputRouter, NewBindingsLeaveHeldInputsHoldingWhatTheyTook) {
    InputRouter r;
    EXPECT_EQ(heard(r.fromWindow(down("KeyD"))), "down KeyD");
    Bindings b = Bindings::defaults();
    b.bind(action("right"), "KeyL");
    r.setBindings(b);
    EXPECT_EQ(heard(r.fromWindow(up("KeyD"))), "up KeyD");
    EXPECT_EQ(heard(r.padDown(1, "a", 1)), "down KeyW");
    EXPECT_EQ(heard(r.padDown(1, "dpright", 1)), "down KeyD");
    // A pad that goes lets go of everything it held, and of nothing another pad holds.
    EXPECT_EQ(heard(r.padDown(2, "a", 1)), "");
    EXPECT_EQ(heard(r.padGone(1, 9)), "up KeyD");
    EXPECT_EQ(heard(r.padGone(2, 9)), "up KeyW");
    EXPECT_EQ(heard(r.padGone(2, 9)), "");
}

}  // namespace
}  // namespace tc
