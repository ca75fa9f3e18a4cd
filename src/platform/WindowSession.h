// Everything the window adds around the game: the pause (Escape, a minimised window, a lost
// keyboard focus) with its options panel, fullscreen (F11, Alt+Enter), the player's settings
// file and the play session (progress, Continue, timer). The game's clock stands still while
// paused: the window asks this for the game time, which leaves the paused spans out.
#pragma once

#include <SDL.h>

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "render/PageLayers.h"
#include "session/FreshStartQuestion.h"
#include "session/GameClock.h"
#include "session/KeyPictures.h"
#include "session/PlaySession.h"
#include "session/Settings.h"
#include "session/TickRate.h"
#include "session/panel/BoardGhostPage.h"
#include "session/panel/ControlsPage.h"
#include "session/panel/FinishPanel.h"
#include "session/panel/PauseMenu.h"
#include "session/panel/PracticePage.h"

namespace tc {

class FrameLoop;
class SdlHost;
struct ReplayEvent;

class WindowSession {
public:
    // `layers` are the game's: the pause panel is drawn on the top one.
    WindowSession(SDL_Window* window, SdlHost& host, FrameLoop& loop, PageLayers layers,
                  const std::string& settingsPath, const std::string& progressPath, bool startFullscreen);

    // The game's clock for a reading of the window's clock: the paused spans taken out, at
    // the game speed in force (GameClock).
    double gameNow(double windowNow) const { return clock_.now(windowNow); }
    // How long the window waits for the game's clock to pass `gameMs`.
    double windowMsFor(double gameMs) const { return clock_.windowMsFor(gameMs); }
    bool paused() const { return paused_; }

    // An event before the game hears it. Answers true when it was the window's own (the pause
    // keys, fullscreen, the panel's input) and the game must not hear it.
    bool take(const SDL_Event& e, double windowNow);
    // Whether a pad input going down is the window's: the panel's while paused, the way back
    // from the title's question while it asks. Those go to padInput, not to the game.
    bool takesPad(std::string_view input) const;
    // A pad input the window takes, or the pad's start at any time.
    void padInput(std::string_view input, double windowNow);
    // A pad input went down on its way to the game: prompts name the pad's buttons from now on.
    void notePadInput(std::string_view input);
    // A pad was unplugged (what it held has been let go of already).
    void padGone(double windowNow);
    // A line the title shows: why nothing will be kept (see PlaySession::tell).
    void tell(std::string notice) { play_.tell(std::move(notice)); }
    // Called with the key bindings now and whenever the Controls page changes them.
    void onBindingsChanged(std::function<void(const Bindings&)> f);
    // An event on its way to the game, after the bindings: answers true when the title's
    // question before a fresh start takes it (the W that opens it, and that W's release), so
    // the game neither hears nor records it.
    bool asksFirst(const ReplayEvent& e);
    // Called with the session's own lines of the replay: the game speed whenever it changes
    // (and now when it is below 100 %), practice when the player chooses a checkpoint. The
    // window records each and hands it back through heard(), as a replay's line reaches the
    // session of a headless run.
    void onSessionEvent(std::function<void(const ReplayEvent&)> f);
    // Practice from checkpoint `checkpoint` (--practice): false when it has not been reached.
    bool startPractice(int checkpoint);
    // Races the run of the replay at `path` (--ghost) whatever the option says; empty: the
    // option decides, with the best run beside the progress as the ghost.
    void raceGhost(std::string path);
    // An event the game heard: keeps count of the keys and buttons it holds down.
    void heard(const ReplayEvent& e);

    // While paused: whether the picture must be drawn again, and the drawing itself: the last
    // frame fitted to the window as it is now, with the options in force, and the panel over
    // it on the game's top layer.
    bool takeRedraw();
    void drawPanel();

    // Around an accepted tick, and when the game closes: `gameNow` is the game's clock the
    // tick is offered at, `windowNow` the window's at that moment.
    void beforeTick(double gameNow, double windowNow);
    void afterTick();
    void close() { play_.close(); }
    const PlaySession& play() const { return play_; }
    PlaySession& play() { return play_; }
    // Where the run's moments go (--events): the session's, and the pauses.
    void streamTo(EventStream* events) {
        events_ = events;
        play_.streamTo(events);
    }

    bool quitChosen() const { return quit_; }
    // What the window makes in this game's place, once it is left: the title (the finish
    // panel's or the pause panel's "Back to the title"), a fresh run begun at once (the New
    // run key or row), or the player's own game taken up at once (Leave practice).
    enum class Next { None, Title, NewRun, OwnGame };
    Next next() const { return next_; }
    bool titleChosen() const { return next_ == Next::Title; }
    // The finish panel is up (a timed run reached the end sign): the game stands still.
    bool finishing() const { return finishing_; }
    // With a board set, the finish panel offers to send the run: `submit` is called when the
    // player chooses to; setBoardLine() shows what the board said.
    void offerBoard(std::function<void()> submit) { submit_ = std::move(submit); }
    void setBoardLine(std::string line) {
        finish_.setBoardLine(std::move(line));
        redraw_ = true;
    }
    // With a board set, the race page offers "Race a board run": `ask` is called when it is
    // opened; setBoardGhostLine() shows what came of it, raceGhost() races what was fetched.
    void offerBoardGhost(std::function<void()> ask);
    void setBoardGhostLine(std::string line) {
        if (boardGhost_) boardGhost_->setLine(std::move(line));
        redraw_ = true;
    }
    const Settings& settings() const { return settings_.settings(); }

private:
    void pause(double windowNow);
    void resume(double windowNow);
    void toggleFullscreen();
    // Stores new options and puts them in force.
    void change(const Settings& s);
    // The options as the panel shows them (fullscreen as the window is), and a change the
    // panel made to them.
    Settings shown() const;
    void changeShown(Settings s);
    void apply(const Settings& s);
    void handle(PauseMenu::Outcome o, const Settings& changed, double windowNow);
    bool pointerInDesign(int x, int y, double& dx, double& dy) const;
    // Tells the panel where the pointer rests now, so that only a move chooses a row.
    void notePointerAtRest();
    // A timed run reached the end sign: the game stands still under the finish panel.
    void openFinish(FinishSummary summary);
    void showFinish();
    void handleFinish(FinishPanel::Outcome o);
    // The finish panel's "Read the sign": it steps aside while the sign's text is open.
    void readTheSign();
    // After each tick while it has stepped aside: the E let go, and the panel back once the
    // sign has closed.
    void followTheSign();
    enum class Reading { No, Opening, Open };
    Reading reading_ = Reading::No;
    long readingSince_ = 0;  // the accepted tick before the E went down
    static constexpr long kSignOpensWithinTicks = 3;

    SDL_Window* window_;
    SdlHost& host_;
    FrameLoop& loop_;
    PageLayers layers_;
    SettingsFile settings_;
    PlaySession play_;
    EventStream* events_ = nullptr;
    FreshStartQuestion question_;
    ControlsPanel controls_;
    std::function<void(const Bindings&)> bindingsChanged_;
    std::function<void(const ReplayEvent&)> sessionEvent_;
    GameClock clock_;
    PracticePage practicePage_;
    std::string bestRunPath_;    // the best run's replay, beside the progress
    std::string ghostPath_;      // --ghost
    std::string racing_;         // the replay whose ghost is raced now
    void updateGhost(const Settings& s);
    void emitPractice(int checkpoint);
    PauseMenu menu_;
    FinishPanel finish_;
    bool finishing_ = false;
    std::function<void()> submit_;
    std::unique_ptr<BoardGhostPage> boardGhost_;
    Next next_ = Next::None;
    // Whether a key (`pad` false) or pad input plays the New run action.
    bool startsNewRun(std::string_view input, bool pad) const;
    // The label of the last key or pad input that went down (the title's question names it).
    std::string lastInput_ = "W";
    bool lastWasPad_ = false;
    // The game's key pictures and the title's lines for the bindings and the last input.
    void showKeys();
    // The input display over the frame just drawn, when the option asks for it.
    void drawInputs();
    KeysShown keysShown_;
    bool paused_ = false;
    bool redraw_ = false;
    bool quit_ = false;
    bool fullscreenForThisRun_ = false;  // --fullscreen over a settings file that says off
    TickRate tickRate_;                  // what the frame counter shows
    static constexpr double kToggleFocusGraceMs = 1000;
    double now_ = 0;                                  // window time of the event being taken
    double lastToggle_ = -kToggleFocusGraceMs * 2;   // window time of the last fullscreen switch
    std::set<std::string> keysHeld_;        // keys the game heard go down and not yet up
    std::set<std::string> keysSwallowed_;   // keys whose down the window took
    unsigned buttonsHeld_ = 0;              // buttons the game heard go down, bit per button
};

}  // namespace tc
