// The input router: what the player touches reaches the game as the game's own keys and
// buttons, through the bindings, the chords and the title's own letters.
#include <gtest/gtest.h>

#include <SDL.h>

#include "logic/TestWorld.h"
#include "platform/input/InputRouter.h"
#include "platform/input/KeyLabels.h"
#include "session/Bindings.h"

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

// --- From the player's inputs to the game's ------------------------------------------------

// The arrows run, jump and fall like the letters; Space jumps on the jump row like W; the
// New run key is the window's and the game never hears it.
TEST(InputRouter, ArrowKeysMoveLikeTheLetters) {
    InputRouter r;
    const std::pair<const char*, const char*> cases[] = {
        {"ArrowLeft", "KeyA"}, {"ArrowRight", "KeyD"}, {"Space", "KeyW"},   {"ArrowDown", "KeyS"},
        {"KeyA", "KeyA"},      {"ArrowUp", "KeyW"},    {"KeyN", "KeyN"},    {"Digit1", "Digit1"},
    };
    EXPECT_EQ(heard(r.fromWindow(down("Backspace"))), "");
    EXPECT_EQ(heard(r.fromWindow(up("Backspace"))), "");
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
    b.bind(action("jump"), false, 0, "KeyU");
    b.bind(action("left"), false, 0, "KeyQ");  // an AZERTY player's A
    b.bind(action("hook1"), false, 0, "KeyF");
    b.bind(action("hook1"), false, 1, "Mouse1");  // the first hook's second button
    InputRouter r(b);
    EXPECT_EQ(heard(r.fromWindow(down("KeyU"))), "down KeyW");
    EXPECT_EQ(heard(r.fromWindow(up("KeyU"))), "up KeyW");
    // The old keys no longer play their actions.
    EXPECT_EQ(heard(r.fromWindow(down("KeyW"))), "");
    EXPECT_EQ(heard(r.fromWindow(down("ArrowUp"))), "down KeyW");  // jumps while bound to nothing
    EXPECT_EQ(heard(r.fromWindow(up("ArrowUp"))), "up KeyW");
    EXPECT_EQ(heard(r.fromWindow(down("Digit7"))), "down Digit7");  // a key no action uses passes as itself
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
    // The middle button is the first hook's too; buttons no action uses pass as themselves.
    EXPECT_EQ(heard(r.fromWindow(mouse(ReplayEvent::Press, 1, 40, 50))), "");  // F holds it already
    EXPECT_EQ(heard(r.fromWindow(mouse(ReplayEvent::Press, 3))), "press 3");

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
    b.bind(action("jump"), false, 0, "KeyN");  // Backslash + N is the no-clip switch
    b.bind(action("read"), false, 0, "KeyC");  // left Ctrl + C saves; Continue gets E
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
    b.bind(action("right"), false, 0, "KeyL");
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

// In the title, W starts whatever it is bound to, as the title's line says, and so does every
// key bound to jumping; C continues. In play the bindings rule again.
TEST(InputRouter, TheTitlesLettersDoWhatItSays) {
    Bindings b = Bindings::defaults();
    b.bind(action("jump"), false, 0, "KeyU");      // U and Space jump, W is free...
    b.bind(action("left"), false, 1, "KeyW");      // ... and then runs left
    b.bind(action("continue"), false, 0, "KeyO");  // O continues, C is free
    b.bind(action("read"), false, 0, "KeyC");      // ... and then reads
    InputRouter r(b);
    r.setTitle(true);
    EXPECT_EQ(heard(r.fromWindow(down("KeyW"))), "down KeyW");
    EXPECT_EQ(heard(r.fromWindow(up("KeyW"))), "up KeyW");
    EXPECT_EQ(heard(r.fromWindow(down("KeyU"))), "down KeyW");
    EXPECT_EQ(heard(r.fromWindow(up("KeyU"))), "up KeyW");
    EXPECT_EQ(heard(r.fromWindow(down("KeyC"))), "down KeyC");
    EXPECT_EQ(heard(r.fromWindow(down("KeyO"))), "");  // C holds KeyC already
    EXPECT_EQ(heard(r.fromWindow(up("KeyC"))), "");
    EXPECT_EQ(heard(r.fromWindow(up("KeyO"))), "up KeyC");
    // Held from the title into play, W lets go of what it took.
    EXPECT_EQ(heard(r.fromWindow(down("KeyW"))), "down KeyW");
    r.setTitle(false);
    EXPECT_EQ(heard(r.fromWindow(up("KeyW"))), "up KeyW");
    EXPECT_EQ(heard(r.fromWindow(down("KeyW"))), "down KeyA");
    EXPECT_EQ(heard(r.fromWindow(down("KeyC"))), "down KeyE");

    // In the game: W starts from the title though it runs left in play.
    test::TestWorld w;
    InputRouter player(b);
    player.setTitle(true);
    for (const auto& e : player.fromWindow(down("KeyW"))) w.run.deliver(e);
    w.ticks(1);
    for (const auto& e : player.fromWindow(up("KeyW"))) w.run.deliver(e);
    w.ticks(40);
    EXPECT_TRUE(w.game().menu.check);
}

// The Controls page's labels from the window's keymap: a key by its legend, the arrows,
// mouse buttons and pad inputs in the page's words.
TEST(KeyLabels, FromTheKeyboardsLayout) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    const std::pair<const char*, const char*> cases[] = {
        {"KeyQ", "Q"},           {"Space", "Space"},         {"Equal", "="},     {"Digit1", "1"},
        {"ArrowUp", "Up arrow"}, {"Mouse2", "Right button"}, {"dpleft", "D-pad left"},
        {"lefttrigger", "LT"},
    };
    for (const auto& [input, label] : cases) EXPECT_EQ(layoutInputLabel(input), label) << input;
    SDL_Quit();
}

}  // namespace
}  // namespace tc
