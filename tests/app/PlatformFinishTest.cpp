// The finish panel on SDL's dummy video driver: with the timer on, a run reaching the end
// sign stops the game under the panel, whose rows go back to the title or close; with the
// timer off the end sign is as it always was.
#include <gtest/gtest.h>

#include "logic/TestLevel.h"

#include <SDL.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <string>

#include "FrameLoop.h"
#include "GameInside.h"
#include "platform/SdlHost.h"
#include "platform/SdlInput.h"
#include "platform/WindowSession.h"
#include "runmode/EventDelivery.h"
#include "runmode/RecordingCanvas.h"

namespace tc {
namespace {

SDL_Event keyEvent(Uint32 type, SDL_Scancode code) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = code;
    return e;
}

std::string settingsWithTimer(bool on) {
    std::string folder = std::string(::testing::TempDir()) + "/finish.XXXXXX";
    if (!::mkdtemp(folder.data())) ADD_FAILURE() << "no temporary folder";
    std::ofstream(folder + "/settings.ini") << "show_timer=" << (on ? "on" : "off") << "\n";
    return folder + "/settings.ini";
}

// One window and its session around a game, driven by a hand-held clock as the window's loop
// drives them (nothing ticks while the session stands the game still).
struct WindowedGame {
    explicit WindowedGame(const std::string& settingsPath)
        : window(SDL_CreateWindow("tumblecrag", 0, 0, 800, 600, SDL_WINDOW_HIDDEN)),
          host(window, ""),
          a(true), b(false), c(false), d(true),
          loop(host, PageLayers{a, b, c, d}, 0, 7, test::committedLevel()),
          session(window, host, loop, PageLayers{a, b, c, d}, settingsPath, "", false) {
        host.attach(loop.scheduler());
        // The session's own input reaches the game with the next tick, as the window hears it.
        session.onSessionEvent([this](const ReplayEvent& e) {
            ReplayEvent next = e;
            next.tick = loop.acceptedTicks + 1;
            session.heard(next);
            delivery.deliver(next);
        });
    }
    ~WindowedGame() { SDL_DestroyWindow(window); }

    void run(double ms) {
        for (const double end = clock + ms; clock < end; clock += 4) {
            if (session.paused()) continue;
            const double now = session.gameNow(clock);
            loop.runTimers(now);
            session.beforeTick(now, clock);
            if (loop.tick(now)) session.afterTick();
        }
    }
    void key(Uint32 type, SDL_Scancode code) {
        const SDL_Event e = keyEvent(type, code);
        if (session.take(e, clock)) return;
        const auto ev = gameEvent(e, loop.acceptedTicks + 1);
        ASSERT_TRUE(ev);
        session.heard(*ev);
        delivery.deliver(*ev);
    }
    void tap(SDL_Scancode code) {
        key(SDL_KEYDOWN, code);
        run(40);
        key(SDL_KEYUP, code);
    }
    // Plays from the title to the end sign (no-clip, so nothing on the way counts).
    void playToTheEnd() {
        tap(SDL_SCANCODE_W);
        run(1500);
        Game& game = GameInside::of(loop);
        ASSERT_TRUE(game.menu.check);
        const Sign& end = game.map.sign->signs.at(0);
        game.debug.noClip = true;
        game.player.x = -(end.x + end.width / 2);
        game.player.y = -(end.y + end.height / 2);
        run(100);
    }
    bool panelShows(const std::string& text) {
        session.takeRedraw();
        session.drawPanel();
        for (const DrawOp& op : d.ops)
            if (op.kind == DrawOp::FillText && op.text == text) return true;
        return false;
    }

    SDL_Window* window;
    SdlHost host;
    RecordingCanvas a, b, c, d;
    FrameLoop loop;
    WindowSession session;
    EventDelivery delivery{loop.input()};
    double clock = 0;
};

class PlatformFinish : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    void TearDown() override { SDL_Quit(); }
};

TEST_F(PlatformFinish, TheTimerOffLeavesTheEndSignAsItWas) {
    WindowedGame g(settingsWithTimer(false));
    g.playToTheEnd();
    ASSERT_TRUE(g.session.play().timer().stopped);
    EXPECT_FALSE(g.session.finishing());
    EXPECT_FALSE(g.session.paused());
    const long ticks = g.loop.acceptedTicks;
    g.run(500);
    EXPECT_GT(g.loop.acceptedTicks, ticks + 20);  // the game plays on
}

// With the timer on the panel opens over the frozen game, shows the run, and its rows answer
// by keys, the pad and the pointer; Escape and the pad's start do not take it away.
TEST_F(PlatformFinish, ARunReachingTheEndOpensThePanelAndItsRowsAnswer) {
    struct Case {
        const char* name;
        std::function<void(WindowedGame&)> choose;
        bool title, close;
    };
    const Case cases[] = {
        {"Enter", [](WindowedGame& g) { g.tap(SDL_SCANCODE_RETURN); }, true, false},
        {"down, Enter",
         [](WindowedGame& g) {
             g.tap(SDL_SCANCODE_DOWN);
             g.tap(SDL_SCANCODE_RETURN);
         },
         false, true},
        {"pad down, A",
         [](WindowedGame& g) {
             ASSERT_TRUE(g.session.takesPad("dpdown"));
             g.session.padInput("dpdown", g.clock);
             g.session.padInput("a", g.clock);
         },
         false, true},
        {"a click on Close",
         [](WindowedGame& g) {
             // The 800 x 600 window shows the design surface fitted to its width, centred.
             const FinishPanel::Box row = FinishPanel::rowBox(FinishPanel::Close);
             const double scale = double(g.d.width()) / kDesignWidth;
             SDL_Event e{};
             e.type = SDL_MOUSEBUTTONDOWN;
             e.button.button = SDL_BUTTON_LEFT;
             e.button.x = int(std::floor((800 - g.d.width()) / 2.0) + (row.x + 20) * scale);
             e.button.y = int(std::floor((600 - g.d.height()) / 2.0) + (row.y + row.h / 2) * scale);
             EXPECT_TRUE(g.session.take(e, g.clock));
         },
         false, true},
    };
    for (const Case& c : cases) {
        WindowedGame g(settingsWithTimer(true));
        g.playToTheEnd();
        ASSERT_TRUE(g.session.play().timer().stopped) << c.name;
        ASSERT_TRUE(g.session.finishing()) << c.name;
        EXPECT_TRUE(g.session.paused()) << c.name;
        const long ticks = g.loop.acceptedTicks;
        const double gameTime = g.session.gameNow(g.clock);
        g.tap(SDL_SCANCODE_ESCAPE);
        g.session.padInput("start", g.clock);
        g.run(500);
        EXPECT_EQ(g.loop.acceptedTicks, ticks) << c.name << ": the game went on under the panel";
        EXPECT_EQ(g.session.gameNow(g.clock), gameTime) << c.name;
        EXPECT_TRUE(g.session.finishing()) << c.name;
        EXPECT_TRUE(g.panelShows("Finished")) << c.name;
        EXPECT_TRUE(g.panelShows("Time " + runTimeText(g.session.play().timer().ticks) + "      0 deaths")) << c.name;
        EXPECT_TRUE(g.panelShows("Back to the title")) << c.name;
        EXPECT_FALSE(g.session.titleChosen() || g.session.quitChosen()) << c.name;
        c.choose(g);
        EXPECT_EQ(g.session.titleChosen(), c.title) << c.name;
        EXPECT_EQ(g.session.quitChosen(), c.close) << c.name;
    }
}

// The end sign stays readable under the panel: E (or the pad's B, as in play) steps the panel
// aside, the game goes on with the sign's text open and the run's
// time stopped where it ended, and the panel is back once the sign closes (E again).
TEST_F(PlatformFinish, TheEndSignCanBeReadAndThePanelComesBack) {
    struct Case {
        const char* name;
        std::function<void(WindowedGame&)> read;
    };
    const Case cases[] = {
        {"E", [](WindowedGame& g) { g.tap(SDL_SCANCODE_E); }},
        {"the pad's B", [](WindowedGame& g) { g.session.padInput("b", g.clock); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowedGame g(settingsWithTimer(true));
        g.playToTheEnd();
        ASSERT_TRUE(g.session.finishing());
        EXPECT_TRUE(g.panelShows("Arrows or W / S: move    Enter: choose    E: read the sign"));
        const RunTimer timer = g.session.play().timer();
        const long ticks = g.loop.acceptedTicks;
        c.read(g);
        g.run(600);
        EXPECT_FALSE(g.session.finishing());
        EXPECT_FALSE(g.session.paused());
        EXPECT_GT(g.loop.acceptedTicks, ticks + 20) << "the game goes on under the sign";
        ASSERT_TRUE(g.loop.view().level().signs.at(0).interact) << "the end sign is open";
        // Its lines on the sign panel, the finish panel's nowhere.
        g.d.clear();
        g.loop.drawSignPanel();
        bool line = false;
        for (const DrawOp& op : g.d.ops) line |= op.kind == DrawOp::FillText && op.text == "end of demo map";
        EXPECT_TRUE(line);
        EXPECT_EQ(g.session.play().timer().ticks, timer.ticks) << "the run's time stays stopped";
        EXPECT_TRUE(g.session.play().timer().stopped);
        // E closes the sign, and the panel is back over the frozen game, its rows answering.
        g.tap(SDL_SCANCODE_E);
        g.run(200);
        EXPECT_FALSE(g.loop.view().level().signs.at(0).interact);
        EXPECT_TRUE(g.session.finishing());
        EXPECT_TRUE(g.session.paused());
        const long back = g.loop.acceptedTicks;
        g.run(500);
        EXPECT_EQ(g.loop.acceptedTicks, back);
        EXPECT_TRUE(g.panelShows("Time " + runTimeText(timer.ticks) + "      0 deaths"));
        EXPECT_EQ(g.session.play().timer().ticks, timer.ticks);
        g.session.padInput("a", g.clock);  // Back to the title, as it was chosen
        EXPECT_TRUE(g.session.titleChosen());
    }
}

}  // namespace
}  // namespace tc

namespace tc {
namespace {

// With a board set the panel offers "Submit to the board" first: Enter on it sends the run
// (the session calls what the window gave it, once per choice) and the panel stays, showing
// the board's line; down twice from it reaches Close. Without a board the row is not there.
TEST_F(PlatformFinish, WithABoardThePanelOffersToSubmitAndShowsTheAnswer) {
    WindowedGame g(settingsWithTimer(true));
    int sent = 0;
    g.session.offerBoard([&] { ++sent; });
    g.playToTheEnd();
    ASSERT_TRUE(g.session.finishing());
    EXPECT_TRUE(g.panelShows("Submit to the board"));
    g.tap(SDL_SCANCODE_RETURN);
    EXPECT_EQ(sent, 1);
    EXPECT_TRUE(g.session.finishing());
    EXPECT_EQ(g.session.next(), WindowSession::Next::None);
    g.session.setBoardLine("Rank 3 on the board, 2:20.73");
    EXPECT_TRUE(g.panelShows("Rank 3 on the board, 2:20.73"));
    g.tap(SDL_SCANCODE_DOWN);
    g.tap(SDL_SCANCODE_DOWN);
    g.tap(SDL_SCANCODE_RETURN);
    EXPECT_EQ(sent, 1);
    EXPECT_TRUE(g.session.quitChosen());

    WindowedGame plain(settingsWithTimer(true));
    plain.playToTheEnd();
    ASSERT_TRUE(plain.session.finishing());
    EXPECT_FALSE(plain.panelShows("Submit to the board"));
}

}  // namespace
}  // namespace tc
