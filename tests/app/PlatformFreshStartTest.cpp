// The title over kept progress, in a window on SDL's dummy video driver: a start key asks
// once more before a fresh game begins (W, whatever key is bound to start, or the pad's A),
// C and Y continue, Escape and the pad's B go back; what the game hears and a recording
// holds is only what started the game. A game continued with a hook in hand shows the
// pointer over the layers.
#include <gtest/gtest.h>

#include "logic/TestLevel.h"

#include <SDL.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FrameLoop.h"
#include "menu/Menu.h"
#include "platform/SdlHost.h"
#include "platform/WindowSession.h"
#include "platform/input/PlayerInput.h"
#include "runmode/EventDelivery.h"
#include "runmode/RecordingCanvas.h"
#include "runmode/Replay.h"

namespace tc {
namespace {

// Checkpoint 12 with both hooks, far along the level.
const std::string kKept = "-9000\n-700\ntrue\ntrue\n167\n167\n167\n-9000\n-700\n50\n1000\n";
// What a game begun and closed at once leaves.
const std::string kFreshStart = "-438\n-509\nfalse\nfalse\n167\n167\n167\n-438\n-509\n50\n1000\n";
const std::string kQuestion = spacedTitle("Start Afresh?");

std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// A progress file in a folder of its own holding `record` (none when it is empty).
std::string progressHolding(const std::string& record) {
    std::string folder = std::string(::testing::TempDir()) + "/fresh-start.XXXXXX";
    if (!::mkdtemp(folder.data())) ADD_FAILURE() << "no temporary folder";
    const std::string path = folder + "/progress.txt";
    if (!record.empty()) std::ofstream(path, std::ios::binary) << record;
    return path;
}

// The window's game with its input as the window loop hands it on: the window's own keys
// first, then the bindings, then the title's question, and what is left is recorded and
// heard by the game.
struct TitleWindow {
    TitleWindow(const std::string& progressPath, Bindings bindings = Bindings::defaults(),
                const std::string& settingsPath = "")
        : window(SDL_CreateWindow("tumblecrag", 0, 0, 800, 600, SDL_WINDOW_HIDDEN)),
          host(window, ""),
          a(true), b(false), c(false), d(true),
          loop(host, PageLayers{a, b, c, d}, 0, 7, test::committedLevel()),
          session(window, host, loop, PageLayers{a, b, c, d}, settingsPath, progressPath, false),
          input(std::move(bindings)) {
        host.attach(loop.scheduler());
        // The session's own events reach the game with the next tick, as the window hears them.
        session.onSessionEvent([this](const ReplayEvent& e) {
            ReplayEvent next = e;
            next.tick = loop.acceptedTicks + 1;
            hear(next);
        });
    }
    ~TitleWindow() { SDL_DestroyWindow(window); }

    void run(double ms) {
        for (const double end = clock + ms; clock < end; clock += 4) {
            input.router().setTitle(!loop.view().title().check);
            const double now = session.gameNow(clock);
            loop.runTimers(now);
            session.beforeTick(now, clock);
            if (loop.tick(now)) {
                session.afterTick();
                host.pointerOverLayers(true);
            }
        }
    }
    void hear(const ReplayEvent& ev) {
        if (session.asksFirst(ev)) return;
        session.heard(ev);
        // As a recording writes it, without the tick.
        const std::string line = replayLine(ev);
        recorded.push_back(line.substr(line.find(' ') + 1));
        delivery.deliver(ev);
    }
    void key(Uint32 type, SDL_Scancode code) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.scancode = code;
        if (!input.releasesHeld(e) && session.take(e, clock)) return;
        for (const auto& ev : input.fromWindow(e, loop.acceptedTicks + 1)) hear(ev);
    }
    void pad(PadEvent::Kind kind, const std::string& button) {
        const PadEvent p{kind, 0, button};
        if (kind == PadEvent::Down) session.notePadInput(button);
        if (kind == PadEvent::Down && session.takesPad(button)) return session.padInput(button, clock);
        for (const auto& ev : input.fromPad(p, loop.acceptedTicks + 1)) hear(ev);
    }

    // A press held for 50 ms ("quick:KEY": let go before the game's next tick), then the game
    // runs on a little.
    void press(const std::string& what) {
        if (what.rfind("quick:", 0) == 0) {
            const SDL_Scancode sc = SDL_GetScancodeFromName(what.substr(6).c_str());
            ASSERT_NE(sc, SDL_SCANCODE_UNKNOWN) << what;
            key(SDL_KEYDOWN, sc);
            key(SDL_KEYUP, sc);
        } else if (what.rfind("pad:", 0) == 0) {
            pad(PadEvent::Down, what.substr(4));
            run(50);
            pad(PadEvent::Up, what.substr(4));
        } else {
            const SDL_Scancode sc = SDL_GetScancodeFromName(what.c_str());
            ASSERT_NE(sc, SDL_SCANCODE_UNKNOWN) << what;
            key(SDL_KEYDOWN, sc);
            run(50);
            key(SDL_KEYUP, sc);
        }
        run(50);
    }

    bool drawn(const std::string& line) const {
        for (const auto& op : a.ops)
            if (op.kind == DrawOp::FillText && op.text == spacedTitle(line)) return true;
        return false;
    }
    bool questionDrawn() const {
        for (const auto& op : a.ops)
            if (op.kind == DrawOp::FillText && op.text == kQuestion) return true;
        return false;
    }
    // The title has begun its fade into play, fresh or continued.
    bool leaving() const { return loop.view().title().checkDos || loop.view().title().check; }

    SDL_Window* window;
    SdlHost host;
    RecordingCanvas a, b, c, d;
    FrameLoop loop;
    WindowSession session;
    PlayerInput input;
    EventDelivery delivery{loop.input()};
    double clock = 0;
    std::vector<std::string> recorded;
};

class PlatformFreshStart : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    void TearDown() override { SDL_Quit(); }
};

Bindings startOnU() {
    Bindings b = Bindings::defaults();
    const auto jump = actionIndex("jump");
    EXPECT_TRUE(jump);
    EXPECT_NE(b.bind(*jump, false, 0, "KeyU").kind, Bindings::Change::Refused);
    return b;
}

TEST_F(PlatformFreshStart, OverKeptProgressAStartKeyAsksOnceMoreAndOnlyTheAnswerReachesTheGame) {
    const struct Case {
        const char* name;
        std::vector<std::string> presses;
        bool startOnU;
        bool asking;     // the question is up at the end
        bool leaving;    // the title has begun its fade
        bool continued;  // ... into the kept game
        std::vector<std::string> recorded;
    } cases[] = {
        {"W asks", {"W"}, false, true, false, false, {}},
        {"W twice starts afresh", {"W", "W"}, false, false, true, false, {"down KeyW", "up KeyW"}},
        {"Escape goes back", {"W", "Escape"}, false, false, false, false, {}},
        {"after going back W asks again", {"W", "Escape", "W"}, false, true, false, false, {}},
        {"C continues", {"W", "C"}, false, false, true, true, {"down KeyC", "up KeyC"}},
        {"Space, bound to jumping, asks", {"Space"}, false, true, false, false, {}},
        {"the key bound to start asks", {"U"}, true, true, false, false, {}},
        {"the key bound to start, twice, starts afresh", {"U", "U"}, true, false, true, false,
         {"down KeyW", "up KeyW"}},
        {"W still asks with start bound elsewhere", {"W"}, true, true, false, false, {}},
        {"the pad's A asks", {"pad:a"}, false, true, false, false, {}},
        {"the pad's B goes back", {"pad:a", "pad:b"}, false, false, false, false, {}},
        {"the pad's A twice starts afresh", {"pad:a", "pad:a"}, false, false, true, false,
         {"down KeyW", "up KeyW"}},
        {"the pad's Y continues", {"pad:a", "pad:y"}, false, false, true, true, {"down KeyC", "up KeyC"}},
        {"W answered within one tick starts afresh", {"W", "quick:W"}, false, false, true, false,
         {"down KeyW", "up KeyW"}},
        {"C answered within one tick continues", {"W", "quick:C"}, false, false, true, true, {"down KeyC", "up KeyC"}},
        {"both within one tick: asks, then starts afresh", {"quick:W", "quick:W"}, false, false, true, false,
         {"down KeyW", "up KeyW"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = progressHolding(kKept);
        TitleWindow w(path, c.startOnU ? startOnU() : Bindings::defaults());
        w.run(100);
        for (const std::string& p : c.presses) w.press(p);
        w.run(100);
        EXPECT_EQ(w.session.paused(), false);
        EXPECT_EQ(w.questionDrawn(), c.asking);
        EXPECT_EQ(w.leaving(), c.leaving);
        EXPECT_EQ(w.recorded, c.recorded);
        w.run(1500);  // into play, when it was started
        EXPECT_EQ(w.loop.view().title().check, c.leaving);
        if (c.leaving) {
            EXPECT_EQ(w.loop.view().record().hook, c.continued);
        }
        // Whatever was answered, closing now leaves the kept record as it was.
        w.session.close();
        EXPECT_EQ(slurp(path), kKept);
    }
}

// Files whose folder cannot be made (a file stands where it should be: XDG_DATA_HOME or
// XDG_CONFIG_HOME naming a regular file) are said under the title, as a missing home folder is.
TEST_F(PlatformFreshStart, FilesThatCannotBeKeptAreSaidUnderTheTitle) {
    std::string folder = std::string(::testing::TempDir()) + "/unkept.XXXXXX";
    ASSERT_TRUE(::mkdtemp(folder.data()));
    const std::string file = folder + "/a-file";
    std::ofstream(file) << "not a folder\n";
    const std::string underFile = file + "/tumblecrag", fine = folder + "/fine";
    const struct Case {
        const char* name;
        std::string progress, settings, notice;
    } cases[] = {
        {"the data folder is a file", underFile + "/progress.txt", fine + "/settings.ini",
         "Progress will not be kept: a part of its path is not a folder"},
        {"the config folder is a file", fine + "/progress.txt", underFile + "/settings.ini",
         "Options will not be kept: a part of its path is not a folder"},
        {"both are", underFile + "/progress.txt", underFile + "/settings.ini",
         "Nothing will be kept: a part of its path is not a folder"},
        {"neither is", fine + "/progress.txt", fine + "/settings.ini", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TitleWindow w(c.progress, Bindings::defaults(), c.settings);
        EXPECT_EQ(w.session.play().notice(), c.notice);
        w.run(100);
        bool drawn = false;
        for (const auto& op : w.a.ops) drawn |= op.kind == DrawOp::FillText && !c.notice.empty() && op.text == c.notice;
        EXPECT_EQ(drawn, !c.notice.empty());
        w.session.close();
    }
}

// The question names the key that opened it as the one that starts afresh (every key that
// starts does), and the pad's B as the way back when a pad asked.
TEST_F(PlatformFreshStart, TheQuestionNamesTheKeyThatActs) {
    const struct Case {
        const char* press;
        bool startOnU;
        const char* again;
        const char* back;
    } cases[] = {
        {"W", false, "Press W Again To Start Afresh", "Press Escape To Go Back"},
        {"Space", false, "Press Space Again To Start Afresh", "Press Escape To Go Back"},
        {"Up", false, "Press Up arrow Again To Start Afresh", "Press Escape To Go Back"},
        {"U", true, "Press U Again To Start Afresh", "Press Escape To Go Back"},
        {"pad:a", false, "Press A Again To Start Afresh", "Press B To Go Back"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.press);
        const std::string path = progressHolding(kKept);
        TitleWindow w(path, c.startOnU ? startOnU() : Bindings::defaults());
        w.run(100);
        w.press(c.press);
        ASSERT_TRUE(w.questionDrawn());
        EXPECT_TRUE(w.drawn(c.again));
        EXPECT_TRUE(w.drawn(c.back));
        // And that key does what the line says.
        w.press(c.press);
        EXPECT_TRUE(w.leaving());
        w.session.close();
    }
}

// The New run key is the window's at any moment: in play and in the title it asks for a
// fresh run at once, and the game never hears it.
TEST_F(PlatformFreshStart, TheNewRunKeyIsTheWindowsAndAsksForAFreshRun) {
    for (const bool inPlay : {false, true}) {
        SCOPED_TRACE(inPlay ? "in play" : "in the title");
        TitleWindow w(progressHolding(""));
        w.run(100);
        if (inPlay) {
            w.press("W");
            w.run(1000);
            ASSERT_TRUE(w.loop.view().title().check);
        }
        const auto before = w.recorded;
        EXPECT_EQ(w.session.next(), WindowSession::Next::None);
        w.press("Backspace");
        EXPECT_EQ(w.session.next(), WindowSession::Next::NewRun);
        EXPECT_EQ(w.recorded, before);
    }
}

// With nothing worth continuing kept, W starts at once, as the title always did.
TEST_F(PlatformFreshStart, WithNothingToContinueWStartsAtOnce) {
    for (const char* record : {"", kFreshStart.c_str()}) {
        SCOPED_TRACE(*record ? "a fresh start kept" : "nothing kept");
        const std::string path = progressHolding(record);
        TitleWindow w(path);
        w.run(100);
        w.press("W");
        EXPECT_FALSE(w.questionDrawn());
        EXPECT_TRUE(w.leaving());
        EXPECT_EQ(w.recorded, (std::vector<std::string>{"down KeyW", "up KeyW"}));
    }
}

// The pointer over the layers after Continue: shown when the kept record holds a hook, hidden
// as before otherwise, so a player taking up a game with hooks sees where they aim.
TEST_F(PlatformFreshStart, ContinueWithAHookShowsThePointerOverTheLayers) {
    const struct Case {
        const char* name;
        std::string record;
        bool shown;
    } cases[] = {
        {"both hooks", kKept, true},
        {"the second hook", "-9000\n-700\nfalse\ntrue\n167\n167\n167\n-9000\n-700\n50\n1000\n", true},
        {"no hook", "-5190\n-512\nfalse\nfalse\n167\n167\n167\n-5190\n-512\n50\n1000\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TitleWindow w(progressHolding(c.record));
        w.run(100);
        EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
        w.press("C");
        w.run(1500);
        ASSERT_TRUE(w.loop.view().title().check);
        EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), c.shown ? SDL_ENABLE : SDL_DISABLE);
    }
}

}  // namespace
}  // namespace tc
