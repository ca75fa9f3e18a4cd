// The pause on SDL's dummy video driver: the game's clock stands still while paused, so a
// run with a long pause in it is tick for tick the run without it (the death's wait, the
// save notice and the music task resume with the time they had left); the window's own keys
// never reach the game; the options reach the settings file.
#include <gtest/gtest.h>

#include "logic/TestLevel.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>

#include "FrameLoop.h"
#include "headless/HeadlessHost.h"
#include "menu/Menu.h"
#include "headless/State.h"
#include "platform/SdlHost.h"
#include "platform/SdlInput.h"
#include "runmode/EventDelivery.h"
#include "platform/WindowSession.h"
#include "session/panel/PauseMenu.h"
#include "runmode/RecordingCanvas.h"

namespace tc {
namespace {

SDL_Event keyEvent(Uint32 type, SDL_Scancode code, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = code;
    e.key.keysym.mod = mod;
    return e;
}

SDL_Event windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

std::string tempFolder() {
    std::string t = std::string(::testing::TempDir()) + "/pause.XXXXXX";
    if (!::mkdtemp(t.data())) ADD_FAILURE() << "no temporary folder";
    return t;
}

// One window, its host, the game and the window's session, driven by a hand-held clock the
// way the window's loop drives them.
struct WindowedGame {
    explicit WindowedGame(const std::string& settingsPath = "", bool fullscreen = false)
        : window(SDL_CreateWindow("tumblecrag", 0, 0, 800, 600, SDL_WINDOW_HIDDEN)),
          host(window, ""),
          a(true), b(false), c(false), d(true),
          loop(host, PageLayers{a, b, c, d}, 0, 7, test::committedLevel()),
          session(window, host, loop, PageLayers{a, b, c, d}, settingsPath, "", fullscreen) {
        host.attach(loop.scheduler());
    }
    ~WindowedGame() { SDL_DestroyWindow(window); }

    // The window loop for `ms` of window time, one pass every 4 ms.
    void run(double ms) {
        for (const double end = clock + ms; clock < end; clock += 4) {
            if (session.paused()) continue;
            const double now = session.gameNow(clock);
            loop.runTimers(now);
            session.beforeTick(now, clock);
            if (loop.tick(now)) {
                session.afterTick();
                trace.push_back(traceRow(loop));
            }
        }
    }
    // A key as a player presses it: the window sees it first, the game if the window lets it.
    void key(Uint32 type, SDL_Scancode code, Uint16 mod = KMOD_NONE) {
        const SDL_Event e = keyEvent(type, code, mod);
        if (session.take(e, clock)) return;
        const auto ev = gameEvent(e, loop.acceptedTicks + 1);
        ASSERT_TRUE(ev);
        heard.push_back((type == SDL_KEYDOWN ? "down " : "up ") + ev->code);
        session.heard(*ev);
        delivery.deliver(*ev);
    }
    void tap(SDL_Scancode code, double holdMs = 40) {
        key(SDL_KEYDOWN, code);
        run(holdMs);
        key(SDL_KEYUP, code);
    }

    SDL_Window* window;
    SdlHost host;
    RecordingCanvas a, b, c, d;
    FrameLoop loop;
    WindowSession session;
    EventDelivery delivery{loop.input()};
    double clock = 0;
    std::vector<std::string> trace;
    std::vector<std::string> heard;
};

class PlatformPause : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    void TearDown() override { SDL_Quit(); }
};

// Play: start, save (the notice holds the rest of its step for two seconds), die (half a
// second hidden), with `pauseMs` of pause in the middle of all three waits.
std::vector<std::string> playWithPause(double pauseMs, long* deathTick = nullptr, double* dueLeft = nullptr) {
    WindowedGame g;
    g.tap(SDL_SCANCODE_W);
    g.run(1200);
    g.key(SDL_KEYDOWN, SDL_SCANCODE_LCTRL);
    g.tap(SDL_SCANCODE_C);
    g.key(SDL_KEYUP, SDL_SCANCODE_LCTRL);
    g.run(300);
    g.tap(SDL_SCANCODE_R);
    g.run(150);
    EXPECT_TRUE(g.loop.view().player().death);
    if (pauseMs > 0) {
        const double before = g.session.gameNow(g.clock);
        const double due = g.loop.scheduler().nextDue() - before;
        g.key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
        g.key(SDL_KEYUP, SDL_SCANCODE_ESCAPE);
        EXPECT_TRUE(g.session.paused());
        g.run(pauseMs);
        EXPECT_EQ(g.session.gameNow(g.clock), before);  // the clock stood still
        g.key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);  // Escape in the panel: back to the game
        g.key(SDL_KEYUP, SDL_SCANCODE_ESCAPE);
        EXPECT_FALSE(g.session.paused());
        if (dueLeft) *dueLeft = g.loop.scheduler().nextDue() - g.session.gameNow(g.clock) - due;
    }
    g.run(3000);
    if (deathTick) *deathTick = g.loop.acceptedTicks;
    EXPECT_FALSE(g.loop.view().player().death);
    // Escape never reached the game; the letters did.
    for (const auto& h : g.heard) EXPECT_EQ(h.find("Escape"), h.npos) << h;
    return g.trace;
}

TEST_F(PlatformPause, APausedRunIsTickForTickTheRunWithoutThePause) {
    const auto plain = playWithPause(0);
    double dueLeft = -1;
    const auto paused = playWithPause(10000, nullptr, &dueLeft);
    EXPECT_EQ(dueLeft, 0);  // every timed sequence has exactly the time it had left
    ASSERT_EQ(plain.size(), paused.size());
    for (std::size_t i = 0; i < plain.size(); ++i) ASSERT_EQ(plain[i], paused[i]) << "tick " << i + 1;
}

TEST_F(PlatformPause, PanelKeysStayOutOfTheGameAndKeysHeldComeUp) {
    WindowedGame g;
    g.tap(SDL_SCANCODE_W);
    g.run(1000);
    ASSERT_TRUE(g.loop.view().title().check);
    g.key(SDL_KEYDOWN, SDL_SCANCODE_D);  // running right
    g.run(100);
    g.key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(g.session.paused());
    const auto heardBefore = g.heard.size();
    g.key(SDL_KEYDOWN, SDL_SCANCODE_W);  // the panel's "up"
    g.key(SDL_KEYUP, SDL_SCANCODE_W);    // not held by the game: the panel's too
    g.key(SDL_KEYUP, SDL_SCANCODE_D);    // held by the game: it hears it come up
    ASSERT_EQ(g.heard.size(), heardBefore + 1);
    EXPECT_EQ(g.heard.back(), "up KeyD");
}

// A pad pulled out in play is the player reaching for the cable: the same pause, by the same
// option.
TEST_F(PlatformPause, LosingTheFocusOrAPadPausesOnlyWhenTheOptionIsOn) {
    const std::string folder = tempFolder();
    for (bool on : {true, false}) {
        std::ofstream(folder + "/settings.ini") << "pause_on_focus_loss=" << (on ? "on" : "off") << "\n";
        WindowedGame g(folder + "/settings.ini");
        g.run(100);
        g.session.take(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), g.clock);
        EXPECT_FALSE(g.session.paused());
        g.session.take(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), g.clock);
        EXPECT_EQ(g.session.paused(), on);

        WindowedGame pad(folder + "/settings.ini");
        pad.tap(SDL_SCANCODE_W);
        pad.run(1200);
        pad.session.padGone(pad.clock);
        EXPECT_EQ(pad.session.paused(), on);
        const long ticks = pad.loop.acceptedTicks;
        pad.run(500);
        EXPECT_EQ(pad.loop.acceptedTicks == ticks, on);  // the figure does not play on alone
    }
    WindowedGame g(folder + "/settings.ini");
    g.session.take(windowEvent(SDL_WINDOWEVENT_MINIMIZED), g.clock);
    EXPECT_TRUE(g.session.paused());  // minimising always pauses
}

TEST_F(PlatformPause, OptionsAndFullscreenReachTheSettingsFile) {
    const std::string folder = tempFolder();
    const std::string path = folder + "/settings.ini";
    auto file = [&] {
        std::ifstream f(path);
        return std::string{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    };
    WindowedGame g(path);
    g.key(SDL_KEYDOWN, SDL_SCANCODE_F11);
    g.key(SDL_KEYUP, SDL_SCANCODE_F11);
    EXPECT_NE(file().find("fullscreen=on"), std::string::npos) << file();
    g.key(SDL_KEYDOWN, SDL_SCANCODE_RETURN, KMOD_LALT);  // Alt+Enter: back to the window
    g.key(SDL_KEYUP, SDL_SCANCODE_RETURN);
    EXPECT_NE(file().find("fullscreen=off"), std::string::npos) << file();
    EXPECT_TRUE(g.heard.empty());  // none of it reached the game

    g.key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
    // Over the title: back, then the sound and display page, whose first row is the music.
    for (SDL_Scancode k : {SDL_SCANCODE_DOWN, SDL_SCANCODE_RETURN, SDL_SCANCODE_LEFT, SDL_SCANCODE_LEFT,
                           SDL_SCANCODE_DOWN, SDL_SCANCODE_DOWN, SDL_SCANCODE_DOWN, SDL_SCANCODE_RETURN})
        g.key(SDL_KEYDOWN, k);
    EXPECT_NE(file().find("music_volume=80"), std::string::npos) << file();
    EXPECT_NE(file().find("show_frame_counter=off"), std::string::npos) << file();
    EXPECT_FALSE(g.loop.view().debug().FPS);
    // The panel draws over the last frame without touching the game.
    const std::string before = traceRow(g.loop);
    g.session.drawPanel();
    EXPECT_EQ(traceRow(g.loop), before);
    EXPECT_GT(g.d.ops.size(), 20u);
}

// The frame counter answers to its developer chord (Backslash, left Shift, F) and to its own
// option; changing any other option, or fullscreen, leaves the chord's choice alone.
TEST_F(PlatformPause, OnlyTheChordAndItsOwnOptionMoveTheFrameCounter) {
    const std::string folder = tempFolder();
    WindowedGame g(folder + "/settings.ini");
    g.tap(SDL_SCANCODE_W);
    g.run(1000);
    ASSERT_TRUE(g.loop.view().debug().FPS);  // the option's default
    g.key(SDL_KEYDOWN, SDL_SCANCODE_BACKSLASH);
    g.key(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT);
    g.tap(SDL_SCANCODE_F);
    g.key(SDL_KEYUP, SDL_SCANCODE_LSHIFT);
    g.key(SDL_KEYUP, SDL_SCANCODE_BACKSLASH);
    g.run(50);
    ASSERT_FALSE(g.loop.view().debug().FPS);  // the chord hid it

    g.key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
    g.key(SDL_KEYUP, SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(g.session.paused());
    for (SDL_Scancode k : {SDL_SCANCODE_DOWN, SDL_SCANCODE_DOWN, SDL_SCANCODE_DOWN, SDL_SCANCODE_RETURN})
        g.key(SDL_KEYDOWN, k);               // Sound and display: Music volume
    g.key(SDL_KEYDOWN, SDL_SCANCODE_LEFT);   // 90 %
    g.key(SDL_KEYDOWN, SDL_SCANCODE_F11);    // fullscreen and back
    g.key(SDL_KEYUP, SDL_SCANCODE_F11);
    g.key(SDL_KEYDOWN, SDL_SCANCODE_F11);
    g.key(SDL_KEYUP, SDL_SCANCODE_F11);
    EXPECT_EQ(g.session.settings().musicVolume, 90);
    EXPECT_FALSE(g.loop.view().debug().FPS);

    for (SDL_Scancode k : {SDL_SCANCODE_DOWN, SDL_SCANCODE_DOWN, SDL_SCANCODE_DOWN}) g.key(SDL_KEYDOWN, k);
    g.key(SDL_KEYDOWN, SDL_SCANCODE_RETURN);  // Show frame counter: off
    EXPECT_FALSE(g.session.settings().showFrameCounter);
    EXPECT_FALSE(g.loop.view().debug().FPS);
    g.key(SDL_KEYDOWN, SDL_SCANCODE_RETURN);  // and on again
    EXPECT_TRUE(g.session.settings().showFrameCounter);
    EXPECT_TRUE(g.loop.view().debug().FPS);
}

// The player's own keys in the pictures: a jump bound to U shows U's picture where the
// hints show W and the title says "Press U To Start"; after a pad's button every hint shows
// the pad's inputs; a key again brings the keyboard's back. With the default bindings the
// game's own pictures stay.
TEST_F(PlatformPause, TheHintsAndTheTitleShowThePlayersKeysAndThePadsButtons) {
    const std::string folder = tempFolder();
    auto images = [](const RecordingCanvas& c) {
        std::vector<std::string> out;
        for (const auto& op : c.ops)
            if (op.kind == DrawOp::Image && op.text.find("/keys/") != std::string::npos) out.push_back(op.text);
        return out;
    };
    auto wrote = [](const RecordingCanvas& c, const std::string& text) {
        for (const auto& op : c.ops)
            if (op.kind == DrawOp::FillText && op.text == text) return true;
        return false;
    };
    const std::string keys = "/assets/images/keys/";
    {
        WindowedGame plain(folder + "/plain.ini");
        plain.run(100);
        const auto shown = images(plain.a);
        EXPECT_NE(std::find(shown.begin(), shown.end(), keys + "W_Key_Dark.png"), shown.end());
        EXPECT_NE(std::find(shown.begin(), shown.end(), keys + "D_Key_Dark.png"), shown.end());
        EXPECT_TRUE(wrote(plain.a, spacedTitle("Press W To Start")));
    }
    const std::string path = folder + "/settings.ini";
    std::ofstream(path) << "keys.jump=KeyU Space\nkeys.right=KeyL ArrowRight\n";
    WindowedGame g(path);
    g.run(100);
    auto shown = images(g.a);
    EXPECT_EQ(std::find(shown.begin(), shown.end(), keys + "W_Key_Dark.png"), shown.end());
    EXPECT_EQ(std::find(shown.begin(), shown.end(), keys + "D_Key_Dark.png"), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), keys + "U_Key_Dark.png"), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), keys + "L_Key_Dark.png"), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), keys + "Space_Key_Dark.png"), shown.end());  // as it was
    EXPECT_TRUE(wrote(g.a, spacedTitle("Press U To Start")));

    g.session.notePadInput("a");
    g.a.clear();
    g.run(50);
    shown = images(g.a);
    EXPECT_TRUE(shown.empty()) << shown.front();
    EXPECT_TRUE(wrote(g.a, "A"));   // the jump hints' button
    EXPECT_TRUE(wrote(g.a, "RT"));  // the first hook's
    EXPECT_TRUE(wrote(g.a, spacedTitle("Press A To Start")));

    g.key(SDL_KEYDOWN, SDL_SCANCODE_J);
    g.key(SDL_KEYUP, SDL_SCANCODE_J);
    g.a.clear();
    g.run(50);
    shown = images(g.a);
    EXPECT_NE(std::find(shown.begin(), shown.end(), keys + "U_Key_Dark.png"), shown.end());
    EXPECT_TRUE(wrote(g.a, spacedTitle("Press U To Start")));
}

// The input display: off by default; on, the frame shows the player's panel with the jump
// box lit while the game holds W, and unlit once it comes up.
TEST_F(PlatformPause, TheInputDisplayShowsWhatTheGameHolds) {
    auto jumpInk = [](const RecordingCanvas& c) -> std::optional<Color> {
        std::optional<Color> ink;
        for (const auto& op : c.ops)
            if (op.kind == DrawOp::FillText && op.text == "Jump") ink = std::get<Color>(op.paint);
        return ink;
    };
    const std::string folder = tempFolder();
    {
        WindowedGame off(folder + "/off.ini");
        off.run(100);
        EXPECT_FALSE(jumpInk(off.d));
    }
    const std::string path = folder + "/settings.ini";
    std::ofstream(path) << "show_inputs=on\n";
    WindowedGame g(path);
    g.run(100);
    ASSERT_TRUE(jumpInk(g.d));
    EXPECT_NE(jumpInk(g.d)->r, 0);  // free
    g.key(SDL_KEYDOWN, SDL_SCANCODE_W);
    g.d.clear();
    g.run(50);
    ASSERT_TRUE(jumpInk(g.d));
    EXPECT_EQ(jumpInk(g.d)->r, 0);  // held: black on the lit box
    g.key(SDL_KEYUP, SDL_SCANCODE_W);
    g.d.clear();
    g.run(50);
    ASSERT_TRUE(jumpInk(g.d));
    EXPECT_NE(jumpInk(g.d)->r, 0);
}

// The value the pause panel shows beside the option `label`, as drawn now.
std::string panelValue(WindowedGame& g, const std::string& label) {
    g.d.clear();
    g.session.drawPanel();
    double y = -1;
    for (const DrawOp& op : g.d.ops)
        if (op.kind == DrawOp::FillText && op.text == label) y = op.y;
    for (const DrawOp& op : g.d.ops)
        if (op.kind == DrawOp::FillText && op.y == y && op.text != label) return op.text;
    return "";
}

bool windowFullscreen(SDL_Window* w) { return (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP; }

// --fullscreen is this run's: the panel says on, changing another option keeps the window
// fullscreen, and the file keeps the player's own choice until the player changes fullscreen
// (from the panel or with F11), which then goes to the file as any option does.
TEST_F(PlatformPause, FullscreenFromTheCommandLineShowsOnAndStaysOutOfTheFile) {
    struct Case {
        const char* name;
        const char* file;       // the settings file before the run
        bool commandLine;
        const char* shown;      // the panel's value at the pause
    };
    const Case cases[] = {
        {"--fullscreen over no file", "", true, "on"},
        {"--fullscreen over a file that says off", "fullscreen=off\n", true, "on"},
        {"the file's own fullscreen", "fullscreen=on\n", false, "on"},
        {"neither", "", false, "off"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = tempFolder() + "/settings.ini";
        if (*c.file) std::ofstream(path) << c.file;
        auto file = [&] {
            std::ifstream f(path);
            return std::string{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
        };
        WindowedGame g(path, c.commandLine);
        const bool on = std::string(c.shown) == "on";
        EXPECT_EQ(windowFullscreen(g.window), on);
        g.key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
        g.key(SDL_KEYUP, SDL_SCANCODE_ESCAPE);
        ASSERT_TRUE(g.session.paused());
        g.key(SDL_KEYDOWN, SDL_SCANCODE_DOWN);    // over the title: back, then
        g.key(SDL_KEYDOWN, SDL_SCANCODE_RETURN);  // the sound and display page, on the music
        EXPECT_EQ(panelValue(g, "Fullscreen"), c.shown);
        g.key(SDL_KEYDOWN, SDL_SCANCODE_LEFT);  // 90 %
        EXPECT_NE(file().find("music_volume=90"), std::string::npos) << file();
        EXPECT_EQ(windowFullscreen(g.window), on) << "another option changed";
        EXPECT_EQ(panelValue(g, "Fullscreen"), c.shown);
        const bool kept = *c.file && std::string(c.file).find("=on") != std::string::npos;
        EXPECT_NE(file().find(kept ? "fullscreen=on" : "fullscreen=off"), std::string::npos) << file();
        g.key(SDL_KEYDOWN, SDL_SCANCODE_DOWN);
        g.key(SDL_KEYDOWN, SDL_SCANCODE_DOWN);    // Fullscreen
        g.key(SDL_KEYDOWN, SDL_SCANCODE_RETURN);  // the other way
        EXPECT_EQ(windowFullscreen(g.window), !on);
        EXPECT_EQ(panelValue(g, "Fullscreen"), on ? "off" : "on");
        EXPECT_NE(file().find(on ? "fullscreen=off" : "fullscreen=on"), std::string::npos) << file();
        g.key(SDL_KEYDOWN, SDL_SCANCODE_RETURN);  // and back
        EXPECT_EQ(windowFullscreen(g.window), on);
        EXPECT_NE(file().find(on ? "fullscreen=on" : "fullscreen=off"), std::string::npos) << file();
    }
}

// The frame counter reads the ticks the window accepted in the last second of real time: at
// a slower game speed fewer ticks pass each second, and the counter says so.
TEST_F(PlatformPause, TheFrameCounterCountsTheTicksOfTheLastRealSecondAtEverySpeed) {
    for (const int speed : {100, 90, 70, 50}) {
        SCOPED_TRACE(speed);
        const std::string path = tempFolder() + "/settings.ini";
        std::ofstream(path) << "game_speed=" << speed << "\n";
        WindowedGame g(path);
        g.tap(SDL_SCANCODE_W);
        g.run(3000);
        const long before = g.loop.acceptedTicks;
        g.run(1000);
        const long accepted = g.loop.acceptedTicks - before;
        EXPECT_NEAR(double(accepted), 60.0 * speed / 100, 1.5);
        std::string shown;
        for (const DrawOp& op : g.a.ops)
            if (op.kind == DrawOp::FillText && op.x == 30 && op.y == 90) shown = op.text;
        ASSERT_FALSE(shown.empty()) << "no counter drawn";
        EXPECT_NEAR(std::stod(shown), double(accepted), 1) << "the counter reads " << shown;
    }
}

SDL_Event motion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// Minimised with the pointer resting over Quit and restored: the window's report of the
// pointer chooses nothing, and Enter on Quit only asks.
TEST_F(PlatformPause, ARestingPointerChoosesNothingAndQuitAsks) {
    WindowedGame g;
    g.run(100);
    // Where Quit's row lies in the window: the layer fills the 800 x 600 window's width.
    g.session.drawPanel();
    const double scale = g.d.width() / kDesignWidth;
    const double top = std::floor((600 - g.d.height()) / 2.0);
    PauseMenu probe;
    probe.setMode(PauseMenu::Mode::Title);
    const auto quit = probe.rowBox(int(probe.currentPage().items.size()));  // Quit, after Controls
    const int qx = int((quit.x + 30) * scale), qy = int(top + (quit.y + 30) * scale);
    SDL_WarpMouseInWindow(g.window, qx, qy);
    SDL_PumpEvents();
    g.session.take(windowEvent(SDL_WINDOWEVENT_MINIMIZED), g.clock);
    ASSERT_TRUE(g.session.paused());
    g.session.take(windowEvent(SDL_WINDOWEVENT_RESTORED), g.clock);
    g.session.take(motion(qx, qy), g.clock);
    g.key(SDL_KEYDOWN, SDL_SCANCODE_RETURN);
    g.key(SDL_KEYUP, SDL_SCANCODE_RETURN);
    EXPECT_FALSE(g.session.paused());  // Enter chose Resume, where the panel opened
    EXPECT_FALSE(g.session.quitChosen());

    // A real move chooses Quit; Enter asks, Escape stays, Enter twice quits.
    g.key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
    g.key(SDL_KEYUP, SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(g.session.paused());
    g.session.take(motion(qx + 3, qy), g.clock);
    g.key(SDL_KEYDOWN, SDL_SCANCODE_RETURN);
    g.key(SDL_KEYUP, SDL_SCANCODE_RETURN);
    EXPECT_FALSE(g.session.quitChosen());
    g.key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
    g.key(SDL_KEYUP, SDL_SCANCODE_ESCAPE);
    EXPECT_TRUE(g.session.paused());  // Escape left the question, not the panel
    g.key(SDL_KEYDOWN, SDL_SCANCODE_RETURN);
    g.key(SDL_KEYUP, SDL_SCANCODE_RETURN);
    EXPECT_FALSE(g.session.quitChosen());
    g.key(SDL_KEYDOWN, SDL_SCANCODE_RETURN);
    EXPECT_TRUE(g.session.quitChosen());
}

// While paused, a change of the options or of the window's size draws the whole picture
// again at once: the last frame fitted to the window with the options in force, dimmed, and
// the panel over it; the game itself is left exactly as it was.
TEST_F(PlatformPause, EveryChangeWhilePausedRedrawsTheFrameAndThePanel) {
    const std::string folder = tempFolder();
    WindowedGame g(folder + "/settings.ini");
    g.tap(SDL_SCANCODE_W);
    g.run(1500);
    auto fpsShown = [&] {
        for (const auto& op : g.a.ops)
            if (op.kind == DrawOp::FillText && op.x == 30 && op.y == 90) return true;
        return false;
    };
    ASSERT_TRUE(fpsShown());
    const std::string before = traceRow(g.loop);
    g.key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(g.session.paused());
    ASSERT_TRUE(g.session.takeRedraw());
    g.session.drawPanel();
    // The frame counter off, from the panel's sound and display page.
    for (SDL_Scancode k : {SDL_SCANCODE_DOWN, SDL_SCANCODE_DOWN, SDL_SCANCODE_DOWN, SDL_SCANCODE_RETURN,
                           SDL_SCANCODE_DOWN, SDL_SCANCODE_DOWN, SDL_SCANCODE_DOWN, SDL_SCANCODE_RETURN})
        g.key(SDL_KEYDOWN, k);
    ASSERT_FALSE(g.session.settings().showFrameCounter);
    ASSERT_TRUE(g.session.takeRedraw());
    g.session.drawPanel();
    EXPECT_FALSE(fpsShown());
    // The timer on (first on the race page, the row under sound and display's): drawn over
    // the frame at once.
    g.key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
    g.key(SDL_KEYUP, SDL_SCANCODE_ESCAPE);
    g.key(SDL_KEYDOWN, SDL_SCANCODE_DOWN);
    g.key(SDL_KEYDOWN, SDL_SCANCODE_RETURN);
    g.key(SDL_KEYDOWN, SDL_SCANCODE_RETURN);
    ASSERT_TRUE(g.session.settings().showTimer);
    ASSERT_TRUE(g.session.takeRedraw());
    g.session.drawPanel();
    bool timer = false;
    for (const auto& op : g.d.ops) timer |= op.kind == DrawOp::FillText && op.text.find("death") != std::string::npos;
    EXPECT_TRUE(timer);
    // A bigger window: every layer is fitted to it, not the panel's alone.
    SDL_SetWindowSize(g.window, 1600, 900);
    g.session.take(windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED), g.clock);
    ASSERT_TRUE(g.session.takeRedraw());
    g.session.drawPanel();
    for (const RecordingCanvas* layer : {&g.a, &g.b, &g.c, &g.d}) {
        EXPECT_EQ(layer->width(), 1600);
        EXPECT_EQ(layer->height(), int(1600 * kDesignHeight / kDesignWidth));
    }
    bool dimmed = false;
    for (const auto& op : g.d.ops) dimmed |= op.kind == DrawOp::Rect && op.w >= kDesignWidth && op.h >= kDesignHeight;
    EXPECT_TRUE(dimmed);
    EXPECT_EQ(traceRow(g.loop), before);
}

TEST(PlatformPauseSound, PausedSoundsHoldAndNewOnesStartHeld) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO), 0) << SDL_GetError();
    {
        SDL_Window* w = SDL_CreateWindow("tumblecrag", 0, 0, 800, 600, SDL_WINDOW_HIDDEN);
        SdlHost host(w, "");
        ASSERT_TRUE(host.audioOpen());
        const int a = host.createPlayback("assets/audio/powerup.wav");
        host.startPlayback(a);
        host.pauseSounds(true);
        EXPECT_EQ(Mix_Paused(-1), 1);
        const int b = host.createPlayback("assets/audio/powerup.wav");
        host.startPlayback(b);
        EXPECT_EQ(Mix_Paused(-1), 2);
        host.pauseSounds(false);
        EXPECT_EQ(Mix_Paused(-1), 0);
        // The volume options scale the game's volumes: effects here, songs untouched.
        host.setGains(1, 0.5);
        EXPECT_EQ(host.soundingVolume(a), 64);
        SDL_DestroyWindow(w);
    }
    SDL_Quit();
}

}  // namespace
}  // namespace tc
