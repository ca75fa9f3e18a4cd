// Gamepads, played with SDL's virtual joystick: plugged in and out at any time, their buttons
// and sticks speaking the keyboard's and mouse's language, and a pad playing the route's first
// stretch to checkpoint 0 exactly as the keyboard does.
#include <gtest/gtest.h>
#include <SDL.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

#include "../../tools/route/RouteCheck.h"
#include "headless/State.h"
#include "logic/TestWorld.h"
#include "platform/input/ControllerMappings.h"
#include "platform/input/PlayerInput.h"

namespace tc {
namespace {

// SDL's controller support, with no window and no real devices needed.
class GamepadTest : public ::testing::Test {
protected:
    void SetUp() override {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS), 0) << SDL_GetError();
        drain();
    }
    void TearDown() override {
        drain();
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
    }
    // Throws away events no test asked for (pads of an earlier test going away).
    void drain() {
        SDL_Event e;
        SDL_PumpEvents();
        while (SDL_PollEvent(&e)) {
        }
    }
};

// SDL's device index of a joystick, which changes as others come and go.
int virtualDeviceIndex(int instance) {
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == instance) return i;
    return -1;
}

// A virtual pad laid out as a game controller: every button and axis SDL names.
class VirtualPad {
public:
    VirtualPad() {
        SDL_VirtualJoystickDesc d{};
        d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        d.naxes = SDL_CONTROLLER_AXIS_MAX;
        d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        d.name = "Test pad";
        index_ = SDL_JoystickAttachVirtualEx(&d);
        joystick_ = index_ >= 0 ? SDL_JoystickOpen(index_) : nullptr;
        id = joystick_ ? SDL_JoystickInstanceID(joystick_) : -1;
        // A trigger at rest is at the bottom of its axis.
        if (joystick_) {
            trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0);
            trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
        }
    }
    ~VirtualPad() { unplug(); }
    bool ok() const { return joystick_ != nullptr; }
    void button(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(joystick_, b, down); }
    void axis(SDL_GameControllerAxis a, int v) { SDL_JoystickSetVirtualAxis(joystick_, a, Sint16(v)); }
    // A trigger's travel, 0 to 32767, as the controller reports it: SDL spreads the
    // joystick axis's whole range over it.
    void trigger(SDL_GameControllerAxis a, int travel) { axis(a, 2 * travel - 32768); }
    void unplug() {
        if (!joystick_) return;
        SDL_JoystickClose(joystick_);
        SDL_JoystickDetachVirtual(virtualDeviceIndex(id));
        joystick_ = nullptr;
    }
    int id = -1;

private:
    int index_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

// Lets SDL see the pads' new state and hands every event to the player's input.
std::vector<ReplayEvent> pump(PlayerInput& input, long tick = 1) {
    std::vector<ReplayEvent> out;
    SDL_PumpEvents();
    SDL_Event e;
    while (SDL_PollEvent(&e))
        for (auto& ev : input.fromWindow(e, tick)) out.push_back(std::move(ev));
    return out;
}

std::string heard(const std::vector<ReplayEvent>& events) {
    std::string out;
    for (const auto& e : events) out += (out.empty() ? "" : ", ") + replayLine(e).substr(2);
    return out;
}

TEST_F(GamepadTest, APadPluggedInPressedAndPulledOut) {
    PlayerInput input;
    VirtualPad pad;
    ASSERT_TRUE(pad.ok()) << SDL_GetError();
    ASSERT_TRUE(SDL_IsGameController(virtualDeviceIndex(pad.id)));
    EXPECT_EQ(heard(pump(input)), "");
    EXPECT_EQ(input.pads().connected(), 1);

    struct Step {
        std::function<void()> act;
        const char* heard;
    };
    const Step steps[] = {
        {[&] { pad.button(SDL_CONTROLLER_BUTTON_A, true); }, "down KeyW"},
        {[&] { pad.button(SDL_CONTROLLER_BUTTON_A, false); }, "up KeyW"},
        {[&] { pad.button(SDL_CONTROLLER_BUTTON_B, true); }, "down KeyE"},
        {[&] { pad.button(SDL_CONTROLLER_BUTTON_BACK, true); }, "down KeyR"},
        {[&] { pad.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true); }, "down KeyA"},
        // The left stick inside its dead zone says nothing; past it, it runs.
        {[&] { pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 9000); }, ""},
        {[&] { pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 12000); }, "down KeyD"},
        {[&] { pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 9000); }, ""},  // held until well back
        {[&] { pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 2000); }, "up KeyD"},
        // Flicked from one side to the other: the release comes first.
        {[&] { pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 32767); }, "down KeyD"},
        {[&] { pad.axis(SDL_CONTROLLER_AXIS_LEFTX, -32768); }, "up KeyD"},  // KeyA is held by the D-pad too
        {[&] { pad.axis(SDL_CONTROLLER_AXIS_LEFTY, 32767); }, "down KeyS"},
        // Triggers act past half their travel and let go below two fifths.
        {[&] { pad.trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 16000); }, ""},
        {[&] { pad.trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 17000); }, "press 0"},
        {[&] { pad.trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 14000); }, ""},
        {[&] { pad.trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 13000); }, "release 0"},
        {[&] { pad.button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true); }, "press 2"},
        {[&] { pad.trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767); }, ""},  // the same hook, already held
    };
    for (const auto& s : steps) {
        s.act();
        EXPECT_EQ(heard(pump(input)), s.heard);
    }
    EXPECT_FALSE(input.takePauseRequest());
    pad.button(SDL_CONTROLLER_BUTTON_START, true);
    EXPECT_EQ(heard(pump(input)), "");
    EXPECT_TRUE(input.takePauseRequest());
    EXPECT_FALSE(input.takePauseRequest());

    // Pulled out mid-press: everything it held is let go.
    pad.unplug();
    const std::string gone = heard(pump(input));
    for (const char* released : {"up KeyE", "up KeyR", "up KeyA", "up KeyS", "release 2"})
        EXPECT_NE(gone.find(released), std::string::npos) << released << " in " << gone;
    EXPECT_EQ(gone.find("down"), std::string::npos) << gone;
    EXPECT_EQ(input.pads().connected(), 0);
}

TEST_F(GamepadTest, HotPlugDuringPlayLeavesNoKeyStuck) {
    test::TestWorld w;
    PlayerInput input;
    auto play = [&](const std::vector<ReplayEvent>& events) {
        for (const auto& e : events) w.run.deliver(e);
    };
    auto held = [&](KeyCode key) { return w.game().keyManager.isKeyPressed(key); };
    {
        VirtualPad pad;
        ASSERT_TRUE(pad.ok()) << SDL_GetError();
        play(pump(input));
        pad.button(SDL_CONTROLLER_BUTTON_A, true);
        play(pump(input));
        w.ticks(1);
        pad.button(SDL_CONTROLLER_BUTTON_A, false);
        play(pump(input));
        while (!w.game().menu.check) w.ticks(1);
        // The keyboard and the pad both hold D; the pad is pulled out mid-run.
        play(input.fromWindow([] {
            SDL_Event e{};
            e.type = SDL_KEYDOWN;
            e.key.keysym.scancode = SDL_SCANCODE_D;
            return e;
        }(), 1));
        pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
        pad.button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
        play(pump(input));
        w.ticks(1);
        EXPECT_TRUE(held("KeyD"));
        EXPECT_TRUE(held("KeyS"));
    }
    play(pump(input));
    w.ticks(1);
    EXPECT_TRUE(held("KeyD"));   // still on the keyboard
    EXPECT_FALSE(held("KeyS"));  // the pad's alone: let go
    // A pad plugged in later plays at once.
    VirtualPad again;
    ASSERT_TRUE(again.ok());
    play(pump(input));
    again.button(SDL_CONTROLLER_BUTTON_B, true);
    play(pump(input));
    w.ticks(1);
    EXPECT_TRUE(held("KeyE"));
    EXPECT_EQ(input.pads().connected(), 1);
}

// The right stick puts the pointer beside the figure in its direction, and a hook fired with
// the trigger flies that way; the pointer follows the figure while the stick is held.
TEST_F(GamepadTest, TheRightStickAimsTheHooks) {
    test::TestWorld w;
    PlayerInput input;
    VirtualPad pad;
    ASSERT_TRUE(pad.ok());
    w.startPlay();
    w.ticks(60);
    w.player().hookHeld = true;
    auto play = [&](const std::vector<ReplayEvent>& events) {
        for (const auto& e : events) w.run.deliver(e);
    };
    play(pump(input));
    EXPECT_TRUE(input.followAim(w.loop().view(), 1).empty());  // centred: the pointer stays put
    pad.axis(SDL_CONTROLLER_AXIS_RIGHTX, 3000);
    play(pump(input));
    EXPECT_TRUE(input.followAim(w.loop().view(), 1).empty());  // inside the dead zone
    pad.axis(SDL_CONTROLLER_AXIS_RIGHTX, 20000);
    pad.axis(SDL_CONTROLLER_AXIS_RIGHTY, -20000);
    play(pump(input));
    const auto moved = input.followAim(w.loop().view(), 1);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].kind, ReplayEvent::Move);
    EXPECT_EQ(moved[0].x, std::round(moved[0].x));  // whole pixels, as a mouse reports them
    play(moved);
    EXPECT_TRUE(input.followAim(w.loop().view(), 1).empty());  // already there
    pad.trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    play(pump(input));
    ASSERT_TRUE(w.game().hook.visibility);
    EXPECT_NEAR(w.game().hook.trajectory.x, std::sqrt(0.5), 0.01);
    EXPECT_NEAR(w.game().hook.trajectory.y, -std::sqrt(0.5), 0.01);
    // Running moves the figure on screen; the pointer goes with it.
    w.player().x -= 40;
    w.ticks(1);
    EXPECT_EQ(input.followAim(w.loop().view(), 1).size(), 1u);
}

TEST_F(GamepadTest, MappingsFromTheConfigFolder) {
    const auto dir = std::filesystem::temp_directory_path() / ("tc-pads-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string good = "03000000aaaa0000bbbb000000000000,Made-up pad,a:b0,b:b1,leftx:a0,lefty:a1,platform:Linux,";
    const std::string path = (dir / "gamecontrollerdb.txt").string();
    std::ofstream(path) << "# made-up pads\n\n" << good << "\r\n"
                        << "not a mapping at all\n"
                        << "zz000000aaaa0000bbbb000000000000,Bad GUID,a:b0,\n"
                        << std::string("03000000aaaa0000cccc000000000000,Bin\x01ary,a:b0,\n")
                        << "03000000aaaa0000dddd000000000000," << std::string(5000, 'x') << ",a:b0,\n";
    std::vector<std::string> logs;
    auto log = [&](std::string_view l) { logs.emplace_back(l); };
    EXPECT_EQ(loadControllerMappingsFile(path, log), 1);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("ignored 4 bad lines"), std::string::npos) << logs[0];
    char* mapping = SDL_GameControllerMappingForGUID(SDL_JoystickGetGUIDFromString("03000000aaaa0000bbbb000000000000"));
    ASSERT_NE(mapping, nullptr);
    EXPECT_NE(std::string(mapping).find("Made-up pad"), std::string::npos);
    SDL_free(mapping);

    logs.clear();
    EXPECT_EQ(loadControllerMappingsFile((dir / "none.txt").string(), log), 0);
    EXPECT_TRUE(logs.empty());
    EXPECT_EQ(loadControllerMappingsFile(dir.string(), log), 0);
    std::ofstream((dir / "huge.txt").string()) << std::string(2 << 20, '#');
    EXPECT_EQ(loadControllerMappingsFile((dir / "huge.txt").string(), log), 0);
    EXPECT_EQ(logs.size(), 2u);
    std::filesystem::remove_all(dir);
}

// What a pad made of one segment of the route, and where the game stood at the end.
struct PadPlay {
    std::vector<ReplayEvent> made;
    int reached = 0;  // the route's goals reached
    std::string clipboard;
    std::string state;
};

// Plays a route segment on a virtual pad: A for W, the left stick for D, the D-pad for A, and
// the keyboard for the save and load chords. A fresh game, its clipboard holding `clipboard`.
PadPlay playOnPad(const std::vector<ReplayEvent>& route, const std::string& clipboard) {
    RecordingLayerSet layers;
    HeadlessOptions options = tc::test::withLevel();
    options.clipboard = clipboard;
    HeadlessRun run(options, layers);
    PlayerInput input;
    VirtualPad pad;
    EXPECT_TRUE(pad.ok());
    pump(input);
    route::GoalWatcher watcher;
    PadPlay out;
    std::size_t next = 0;
    const long end = route::lastTick(route) + 30;
    while (run.loop().acceptedTicks < end) {
        const long tick = run.loop().acceptedTicks + 1;
        std::vector<ReplayEvent> now;
        for (; next < route.size() && route[next].tick == tick; ++next) {
            const ReplayEvent& e = route[next];
            const bool down = e.kind == ReplayEvent::KeyDown;
            if (e.code == "KeyW") {
                pad.button(SDL_CONTROLLER_BUTTON_A, down);
            } else if (e.code == "KeyD") {
                pad.axis(SDL_CONTROLLER_AXIS_LEFTX, down ? 30000 : 0);
            } else if (e.code == "KeyA") {
                pad.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, down);
            } else {
                SDL_Event k{};
                k.type = down ? SDL_KEYDOWN : SDL_KEYUP;
                k.key.keysym.scancode = e.code == "ControlLeft" ? SDL_SCANCODE_LCTRL
                                        : e.code == "KeyC"      ? SDL_SCANCODE_C
                                                                : SDL_SCANCODE_V;
                SDL_PushEvent(&k);
            }
            for (auto& ev : pump(input, tick)) now.push_back(std::move(ev));
        }
        for (const auto& ev : now) {
            run.deliver(ev);
            out.made.push_back(ev);
        }
        run.run(1);
        watcher.observe(run.loop().report(), run.loop().acceptedTicks);
    }
    out.reached = watcher.reached;
    out.clipboard = run.host().clipboard;
    out.state = gameState(run.loop(), run.host()).dump();
    return out;
}

// The events as replay lines; the window's size a replay starts with is no input a pad makes.
std::string lines(const std::vector<ReplayEvent>& events) {
    std::string out;
    for (const auto& e : events)
        if (e.kind != ReplayEvent::Size) out += replayLine(e) + "\n";
    return out;
}

// The route's first two segments played on a pad: the first runs and saves, the second loads
// that record and runs on to checkpoint 0. The game hears the keyboard's very events, and a
// replay of what the pad made ends in the same state.
TEST_F(GamepadTest, APadPlaysTheRouteToCheckpointZero) {
    const auto segments = route::readSegments(TUMBLECRAG_SOURCE_DIR "/replays/route");
    ASSERT_GE(segments.size(), 2u);
    std::string clipboard;
    for (std::size_t k = 0; k < 2; ++k) {
        const PadPlay play = playOnPad(segments[k], clipboard);
        EXPECT_EQ(lines(play.made), lines(segments[k])) << "segment " << k + 1;
        RecordingLayerSet layers;
        HeadlessOptions options = tc::test::withLevel();
        options.replay = play.made;
        options.clipboard = clipboard;
        HeadlessRun replayed(options, layers);
        replayed.run(route::lastTick(segments[k]) + 30);
        EXPECT_EQ(gameState(replayed.loop(), replayed.host()).dump(), play.state) << "segment " << k + 1;
        clipboard = play.clipboard;
        if (k == 1) {
            EXPECT_GE(play.reached, 1) << "checkpoint 0 not reached";
        }
    }
}

}  // namespace
}  // namespace tc
