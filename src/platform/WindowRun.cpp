#include "platform/WindowRun.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <memory>
#include <ostream>
#include <random>
#include <utility>

#include "FrameLoop.h"
#include "core/Hash64.h"
#include "boardclient/BoardClient.h"
#include "files/PlayerFolders.h"
#include "platform/DisplayCheck.h"
#include "platform/SdlHost.h"
#include "platform/SdlInput.h"
#include "platform/SessionEnd.h"
#include "platform/WindowPlacement.h"
#include "platform/WindowPresenter.h"
#include "platform/WindowSession.h"
#include "platform/assets/AssetStore.h"
#include "platform/input/ControllerMappings.h"
#include "platform/input/PlayerInput.h"
#include "runmode/EventDelivery.h"
#include "runmode/Replay.h"
#include "runmode/ReplayRecorder.h"
#include "runmode/TickClock.h"
#include "files/FileWrite.h"
#include "session/EventStream.h"
#include "session/RunRecord.h"

#include "platform/render/SdlLayers.h"

namespace tc {
namespace {

// What the window shows: the game's four layers and how they reach the screen.
class Screen {
public:
    explicit Screen(WindowPresenter& p)
        : presenter_(p), layers_(nullptr, [](std::string_view key) { return assetBytes(key); }) {
        presenter_.setTargetListener([this](SDL_Renderer* r, SDL_Surface* s) { layers_.setRenderer(r, s); });
    }
    ~Screen() {
        presenter_.setTargetListener(nullptr);
        layers_.setRenderer(nullptr);
    }
    PageLayers layers() { return layers_.layers(); }
    void draw(int w, int h) {
        if (!presenter_.prepare()) return;
        layers_.composite(w, h);
        presenter_.present();
    }

private:
    WindowPresenter& presenter_;
    SdlLayers layers_;
};

// Milliseconds since the loop began, with the sub-millisecond part the pacing gate needs.
class Clock {
public:
    Clock() : start_(SDL_GetPerformanceCounter()), perMs_(double(SDL_GetPerformanceFrequency()) / 1000.0) {}
    double now() const { return double(SDL_GetPerformanceCounter() - start_) / perMs_; }
    // From 0 again: the game's clock starts when its window is ready to play.
    void restart() { start_ = SDL_GetPerformanceCounter(); }

private:
    Uint64 start_;
    double perMs_;
};

struct WindowDeleter {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};

class WindowGame {
public:
    // `events`: where the run's moments go (--events), kept across the window's games.
    // `start`: how the game begins: at the title, with a fresh run at once (New run), or with
    // the player's own game taken up at once (Leave practice; the title when none is kept).
    WindowGame(SDL_Window* window, WindowPresenter& presenter, const WindowOptions& options,
               ReplayRecorder& recorder, EventStream* events, WindowSession::Next start = WindowSession::Next::Title)
        : window_(window),
          vsync_(presenter.vsync()),
          host_(window, options.soundFolder),
          screen_(presenter),
          seed_(options.seed ? *options.seed : std::random_device{}()),
          // The game's clock starts at 0 with the window's, as a headless run's does.
          loop_(host_, screen_.layers(), 0, seed_, options.level),
          recorder_(recorder),
          session_(window, host_, loop_, screen_.layers(), options.settingsPath, options.progressPath,
                   options.fullscreen),
          delivery_(loop_.input()),
          events_(events),
          quitAfterMs_(options.quitAfterMs) {
        host_.attach(loop_.scheduler());
        // Every run is kept beside the progress record, unless progress is not kept at all.
        if (!session_.play().recordPath().empty()) {
            const std::string data = folderOf(session_.play().recordPath());
            runRecord_ = std::make_unique<RunRecord>(data + "/runs", data, [this](std::string_view l) { host_.log(l); });
            recorder_.copyTo([this](std::string_view t) { runRecord_->put(t); });
        }
        if (events_) session_.streamTo(events_);
        // A board: the finish panel offers to send the run's file from the runs folder.
        const std::string& boardAddress =
            options.boardAddress.empty() ? session_.settings().boardAddress : options.boardAddress;
        if (!boardAddress.empty() && runRecord_) {
            if (const auto key = installKey(folderOf(session_.play().recordPath()))) {
                board_ = std::make_unique<BoardClient>(boardAddress, options.boardName, *key);
                session_.offerBoard([this] { submitToBoard(); });
                session_.offerBoardGhost([this] { fetchBoardGhost(); });
            }
        }
        host_.onClipboardRead([this](const std::optional<std::string>& text) {
            ReplayEvent e{text ? ReplayEvent::Clipboard : ReplayEvent::NoClipboard, loop_.acceptedTicks + 1};
            if (text) e.text = *text;
            clipboardReads_.push_back(std::move(e));
        });
        if (!options.notice.empty()) session_.tell(options.notice);
        session_.onBindingsChanged([this](const Bindings& b) { input_.router().setBindings(b); });
        // The game speed is the session's, but a replay must say it: it goes through hear()
        // as the run's `speed` line, which the session takes back as a mark.
        session_.onSessionEvent([this](const ReplayEvent& line) {
            ReplayEvent e = line;
            e.tick = loop_.acceptedTicks + 1;
            // A pause is written as it happens, after the last tick played (the game takes
            // nothing from it); the rest reach the game with the next tick.
            if (e.kind == ReplayEvent::Pause || e.kind == ReplayEvent::Resume) {
                e.tick = std::max(1L, loop_.acceptedTicks);
                recorder_.writer().event(e);
                recorder_.writer().flush();
            } else {
                hear(e);
            }
        });
        if (options.practice > 0 && !session_.startPractice(options.practice)) {
            std::cerr << "tumblecrag: no practice: checkpoint " << options.practice << " has not been reached\n";
            session_.tell("Checkpoint " + std::to_string(options.practice) + " has not been reached");
        }
        session_.raceGhost(options.ghostPath);
        updatePointer();
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        host_.setGameWindowSize(w, h);
        recorder_.writer().begin(ReplayWriter::headerOf(loop_, w, h, seed_));
        recordWindowSize();
        if (start == WindowSession::Next::NewRun) {
            // The title's own start, W, as the recording keeps it: the question before a fresh
            // start is not asked, the run was asked for.
            ReplayEvent down{ReplayEvent::KeyDown, 1, "KeyW"};
            session_.heard(down);
            heard_.push_back(down);
            releaseStartKey_ = true;
        } else if (start == WindowSession::Next::OwnGame && session_.play().continueOffered()) {
            session_.play().continueWith(session_.play().keptRecord());
        }
        clock_.restart();
    }
    // The --record file outlives the window: it no longer copies into this window's run.
    ~WindowGame() { recorder_.copyTo({}); }


    // One pass of the window's loop: its events, then a tick and its frame when the pacing
    // gate accepts one. Answers what the loop waits for before the next pass; Done when the
    // window closes or the game is left for another (Back to the title, New run, Leave
    // practice).
    WindowApp::Next pass() {
        if (!running_) return WindowApp::Next::Done;
        // Keys pressed in the title do what its lines say.
        input_.router().setTitle(!loop_.view().title().check);
        SDL_Event e;
        while (SDL_PollEvent(&e)) handle(e);
        if (sessionEndAsked()) running_ = false;
        if (!running_) return WindowApp::Next::Done;
        const double windowNow = clock_.now();
        if (quitAfterMs_ >= 0 && windowNow >= quitAfterMs_ && !closeSent_) {
            closeWindow();
            closeSent_ = true;
        }
        if (session_.next() != WindowSession::Next::None) return WindowApp::Next::Done;
        if (session_.quitChosen() && !closeSent_) {
            closeWindow();
            closeSent_ = true;
        }
        takeBoardAnswers();
        if (session_.paused()) {
            // The game's clock stands still: no tick, no timed sequence, no song starts.
            if (session_.takeRedraw()) {
                session_.drawPanel();
                drawFrame();
            }
            return WindowApp::Next::Paused;
        }
        // Whole tick periods passed since the last accepted tick, by the window's clock.
        const double passed = session_.gameNow(windowNow) - loop_.msPrev;
        const long periods = long(std::floor(passed / FrameLoop::msPerFrame));
        host_.pump();
        if (periods < 1) return WindowApp::Next::Tick;
        playTick(periods);
        return WindowApp::Next::Pass;
    }

    // The desktop's wait between passes (a browser waits for its next frame instead).
    void wait(WindowApp::Next next) {
        if (next == WindowApp::Next::Paused) SDL_WaitEventTimeout(nullptr, 50);
        if (next == WindowApp::Next::Tick) waitForNextTick();
    }

    long acceptedTicks() const { return loop_.acceptedTicks; }

    // After the last pass: the run's files closed as at the window's close. Answers the game
    // that follows, if any.
    WindowSession::Next finish() {
        recorder_.writer().close(loop_);
        if (runRecord_) runRecord_->sync();
        session_.close();
        if (events_) events_->reset(loop_.acceptedTicks);
        return session_.next();
    }

private:
    // One accepted tick, `periods` tick periods after the last: the game is handed the time
    // the headless driver would hand it for the same replay (TickClock.h), and its input
    // after the timed sequences due by then, as a replay delivers it.
    void playTick(long periods) {
        const long tick = loop_.acceptedTicks + 1;
        if (periods > 1) recorder_.writer().event(ReplayEvent{.kind = ReplayEvent::Skip, .tick = tick, .periods = periods - 1});
        const double now = tickTimeAfter(loop_.msPrev, periods);
        loop_.runTimers(now);
        for (ReplayEvent& ev : heard_) deliver(std::move(ev), tick);
        heard_.clear();
        for (auto& ev : input_.followAim(loop_.view(), tick)) {
            session_.heard(ev);
            deliver(std::move(ev), tick);
        }
        session_.play().noteSkipped(periods - 1);
        session_.beforeTick(now, clock_.now());
        if (!continueWritten_ && session_.play().continuing()) {
            // The record a Continue lands is input too: the replay keeps it.
            continueWritten_ = true;
            ReplayEvent c{ReplayEvent::Continue, tick};
            c.text = session_.play().keptRecord();
            recorder_.writer().event(c);
        }
        loop_.tick(now);
        session_.afterTick();
        if (runRecord_) {
            if (const auto start = loop_.report().started()) {
                session_.play().setRunFile(runRecord_->playBegan(session_.play().tookUpRun() ? session_.play().runFile() : ""));
                // The board's clock starts the run too.
                if (board_) {
                    boardToken_.clear();
                    board_->requestToken();
                }
            }
        }
        recorder_.writer().afterTick(loop_);
        if (runRecord_ && session_.play().takeNewBest()) 
            session_.play().setRunFile(runRecord_->keepAsBest(folderOf(session_.play().recordPath()) + "/best.replay"));
        // What the clipboard gave a read in this tick, kept for the tick it reaches the game.
        for (const ReplayEvent& ev : clipboardReads_) recorder_.writer().event(ev);
        clipboardReads_.clear();
        updatePointer();
        drawFrame();
        if (std::exchange(releaseStartKey_, false)) {
            ReplayEvent up{ReplayEvent::KeyUp, loop_.acceptedTicks + 1, "KeyW"};
            session_.heard(up);
            heard_.push_back(up);
        }
    }

    // An event reaches the game: recorded, then delivered; a size is the game's from now on.
    void deliver(ReplayEvent ev, long tick) {
        ev.tick = tick;
        recorder_.writer().event(ev);
        if (ev.kind == ReplayEvent::Size) host_.setGameWindowSize(int(ev.x), int(ev.y));
        delivery_.deliver(ev);
    }

    void drawFrame() {
        if (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) return;
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        if (w <= 0 || h <= 0) return;
        screen_.draw(w, h);
    }

    // Sleeps until the gate can accept the next tick, waking early for input (timed sequences
    // run just before a tick, as in a headless run). With vsync the present already waits for the refresh; without it
    // this keeps the loop near the display's pace instead of spinning.
    void waitForNextTick() {
        const double now = session_.gameNow(clock_.now());
        const double until = loop_.msPrev + FrameLoop::msPerFrame;
        const double wait = std::min(session_.windowMsFor(until - now), vsync_ ? 16.0 : 8.0);
        if (wait >= 1) SDL_WaitEventTimeout(nullptr, int(wait));
    }

    void handle(const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT: running_ = false; return;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) keepWithinLargestFrame(window_);
                session_.take(e, clock_.now());
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) running_ = false;
                if (e.window.event == SDL_WINDOWEVENT_LEAVE) pointerInside_ = false;
                if (e.window.event == SDL_WINDOWEVENT_ENTER) pointerInside_ = true;
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) recordWindowSize();
                return;
            default: break;
        }
        std::vector<PadEvent> pad;
        if (input_.pads().handle(e, pad)) return handlePad(pad);
        // A key or button that holds a game key through the bindings comes up to the game,
        // paused or not; the panel takes the rest while it is up.
        if (!input_.releasesHeld(e) && session_.take(e, clock_.now())) return;
        // Events that arrive now are seen by the game before its next accepted tick.
        for (const auto& ev : input_.fromWindow(e, loop_.acceptedTicks + 1)) hear(ev);
    }

    // One event of the game's own input: it reaches the game with the next tick, after the
    // timed sequences due by then, as a replay's events do; unless the title's question before
    // a fresh start takes it.
    void hear(const ReplayEvent& ev) {
        if (session_.asksFirst(ev)) return;
        session_.heard(ev);
        heard_.push_back(ev);
        if (ev.kind == ReplayEvent::Move) {
            pointerInside_ = true;
            updatePointer();
        }
    }

    // Pointer positions are window pixels: a replay needs the window's size to aim the same.
    void recordWindowSize() {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        if (w <= 0 || h <= 0 || (w == heardWidth_ && h == heardHeight_)) return;
        heardWidth_ = w;
        heardHeight_ = h;
        heard_.push_back(ReplayEvent{ReplayEvent::Size, loop_.acceptedTicks + 1, {}, 0, double(w), double(h)});
        // The picture behind the pause panel follows the window at once; the game takes the
        // size in its place among the events all the same.
        if (session_.paused()) host_.setGameWindowSize(w, h);
    }

    // A pad's buttons play the game, or drive the pause panel while it is up; what a pad lets
    // go of always reaches the game, so nothing it held stays down after the pause.
    void handlePad(const std::vector<PadEvent>& events) {
        for (const PadEvent& p : events) {
            if (p.kind == PadEvent::Gone) {
                for (const auto& ev : input_.fromPad(p, loop_.acceptedTicks + 1)) hear(ev);
                session_.padGone(clock_.now());
                continue;
            }
            if (p.kind == PadEvent::Down) session_.notePadInput(p.input);
            if (p.kind == PadEvent::Pause || (p.kind == PadEvent::Down && session_.takesPad(p.input))) {
                session_.padInput(p.kind == PadEvent::Pause ? "start" : p.input, clock_.now());
                continue;
            }
            for (const auto& ev : input_.fromPad(p, loop_.acceptedTicks + 1)) hear(ev);
        }
    }

    // Sends the run's file as the runs folder keeps it, with the token its start was given.
    void submitToBoard() {
        if (!board_ || !runRecord_ || boardSent_) return;
        const std::string path = runRecord_->path();
        if (path.empty()) return session_.setBoardLine("This run was not kept, so it cannot be sent");
        boardSent_ = true;
        board_->submit(path, boardToken_);
        session_.setBoardLine("Sending the run to the board...");
    }

    // The board run to race: the one just above the player's best, or the board's best; kept
    // beside the progress as board-ghost.replay.
    void fetchBoardGhost() {
        if (!board_) return;
        const std::string path = folderOf(session_.play().recordPath()) + "/board-ghost.replay";
        board_->fetchGhost(hashText(loop_.levelHash()), hashText(loop_.rulesHash()), session_.play().bestTicks().value_or(0),
                           path);
    }

    // What the board has answered since the last frame, shown on the finish panel; a board
    // that cannot be reached is said once.
    void takeBoardAnswers() {
        if (!board_) return;
        for (const BoardAnswer& a : board_->answers()) {
            switch (a.kind) {
                case BoardAnswer::Kind::Token:
                    if (a.ok) boardToken_ = a.token;
                    break;
                case BoardAnswer::Kind::Submitted:
                    session_.setBoardLine(a.ok ? "The board is playing the run again..." : "Not sent: " + a.error);
                    if (!a.ok) boardSent_ = false;
                    break;
                case BoardAnswer::Kind::Decided:
                    if (!a.ok) session_.setBoardLine(a.error);
                    else if (a.state == "verified")
                        session_.setBoardLine("Rank " + std::to_string(a.rank) + " on the board, " + a.time +
                                              (a.reason.empty() ? "" : " (" + a.reason + ")"));
                    else
                        session_.setBoardLine("The board refused the run: " + a.reason);
                    break;
                case BoardAnswer::Kind::Fetched:
                    if (a.ok) {
                        session_.raceGhost(a.path);
                        session_.setBoardGhostLine("Racing " + a.name + "'s " + a.time + " from the board as the ghost");
                    } else {
                        session_.setBoardGhostLine("No run to race: " + a.error);
                    }
                    break;
            }
        }
        const std::string notice = board_->unreachableNotice();
        if (!notice.empty()) {
            session_.setBoardGhostLine(notice);
            if (session_.finishing()) session_.setBoardLine(notice);
            else session_.tell(notice);
        }
    }

    void updatePointer() {
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        const Rect r = loop_.view().layerRect();
        const bool over = pointerInside_ && x >= r.left && x < r.left + r.width && y >= r.top && y < r.top + r.height;
        host_.pointerOverLayers(over);
    }

    // The same path as the window's close button.
    void closeWindow() {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_CLOSE;
        e.window.windowID = SDL_GetWindowID(window_);
        SDL_PushEvent(&e);
    }

    SDL_Window* window_;
    bool vsync_;
    Clock clock_;
    SdlHost host_;
    Screen screen_;
    std::uint64_t seed_;
    FrameLoop loop_;
    ReplayRecorder& recorder_;
    std::unique_ptr<BoardClient> board_;
    std::string boardToken_;
    bool boardSent_ = false;
    WindowSession session_;
    PlayerInput input_;
    EventDelivery delivery_;
    std::vector<ReplayEvent> heard_;           // input waiting for the next tick
    std::vector<ReplayEvent> clipboardReads_;  // what the clipboard gave in this tick
    int heardWidth_ = 0, heardHeight_ = 0;
    bool continueWritten_ = false;
    bool releaseStartKey_ = false;  // a New run's W comes up after the tick it went down in
    std::unique_ptr<RunRecord> runRecord_;  // this window's runs, kept in the runs folder
    EventStream* events_;                   // --events, or none
    double quitAfterMs_;
    bool closeSent_ = false;
    bool running_ = true;
    bool pointerInside_ = true;
};

// Gamepads are optional too. SDL reads SDL_GAMECONTROLLERCONFIG as it starts them; the
// player's own mappings file adds to those. Pads already plugged in arrive as events.
void startGamepads(std::ostream& err) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        err << "tumblecrag: no gamepads: " << SDL_GetError() << "\n";
        return;
    }
    if (const PlayerFolder folder = configFolder(); folder.usable())
        loadControllerMappingsFile(folder.path + "/gamecontrollerdb.txt",
                                   [&err](std::string_view line) { err << "tumblecrag: " << line << "\n"; });
}

}  // namespace

// What the window's game needs for as long as it runs, kept together so that a driver
// outside this file (the desktop's loop below, the browser's frame callback) can hold it.
struct WindowApp::Parts {
    std::ostream& err;
    WindowOptions options;
    // The games after the first: they practise nothing (--practice chose the first game's start).
    WindowOptions later;
    ReplayRecorder recorder;
    bool sdlStarted = false;
    std::unique_ptr<SDL_Window, WindowDeleter> window;
    std::unique_ptr<WindowPresenter> presenter;
    std::unique_ptr<EventStream> events;
    // After "Back to the title", "New run" or "Leave practice": the --record file holds the
    // game it was opened for; the games after it are kept in the runs folder alone.
    std::unique_ptr<ReplayRecorder> runsOnly;
    std::unique_ptr<WindowGame> game;
    Parts(const WindowOptions& o, std::ostream& e) : err(e), options(o), later(o), recorder(o.recordPath) {
        later.practice = 0;
    }
};

WindowApp::WindowApp(const WindowOptions& options, std::ostream& err) : p_(std::make_unique<Parts>(options, err)) {
    status_ = start();
}

WindowApp::~WindowApp() {
    p_->game.reset();
    p_->runsOnly.reset();
    p_->window.reset();
    if (p_->sdlStarted) SDL_Quit();
}

int WindowApp::start() {
    Parts& p = *p_;
    std::ostream& err = p.err;
    // A replay that cannot be written is known before any window opens.
    if (p.recorder.failed()) {
        err << "tumblecrag: cannot write the replay " << p.options.recordPath << ": " << p.recorder.problem() << "\n";
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        err << "running the application failed: " << SDL_GetError() << "\n";
        return 1;
    }
    p.sdlStarted = true;
    if (auto why = noDisplayReason()) {
        err << "running the application failed: " << *why << "\n";
        return 1;
    }
    watchForSessionEnd();
    // No sound device is no reason not to play: the game then runs silently.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) err << "tumblecrag: no sound: " << SDL_GetError() << "\n";
    startGamepads(err);

    p.window.reset(SDL_CreateWindow("tumblecrag", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 800, 600,
                                    SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN));
    if (!p.window) {
        err << "running the application failed: " << SDL_GetError() << "\n";
        return 1;
    }
    keepWithinLargestFrame(p.window.get());
    if (SDL_Surface* icon = makeWindowIcon()) {
        SDL_SetWindowIcon(p.window.get(), icon);
        SDL_FreeSurface(icon);
    }
    std::string why;
    p.presenter = WindowPresenter::open(p.window.get(), why);
    if (!p.presenter) {
        err << "running the application failed: " << why << "\n";
        return 1;
    }
    // After the presenter, whose renderer may make the window anew for its drawing interface.
    letWindowManagerPlace(p.window.get());
    SDL_ShowWindow(p.window.get());

    if (!p.options.eventsPath.empty())
        p.events = std::make_unique<EventStream>(p.options.eventsPath, [](std::string_view l) { std::cerr << l << '\n'; });
    p.game = std::make_unique<WindowGame>(p.window.get(), *p.presenter, p.options, p.recorder, p.events.get());
    // The first line (the window's size) shows a file that takes nothing, such as a full disk.
    if (p.recorder.failed()) {
        err << "tumblecrag: cannot write the replay " << p.options.recordPath << ": " << p.recorder.problem() << "\n";
        p.game.reset();
        return 2;
    }
    return 0;
}

WindowApp::Next WindowApp::pass() {
    Parts& p = *p_;
    if (!p.game) return Next::Done;
    const Next next = p.game->pass();
    if (next != Next::Done) return next;
    const WindowSession::Next again = p.game->finish();
    p.game.reset();
    p.runsOnly.reset();
    if (again == WindowSession::Next::None) return Next::Done;
    // A new game root in the same window, a new run in the runs folder.
    p.runsOnly = std::make_unique<ReplayRecorder>("");
    p.game = std::make_unique<WindowGame>(p.window.get(), *p.presenter, p.later, *p.runsOnly, p.events.get(), again);
    return Next::Pass;
}

long WindowApp::acceptedTicks() const { return p_->game ? p_->game->acceptedTicks() : 0; }

void WindowApp::wait(Next next) {
    if (p_->game) p_->game->wait(next);
}

int WindowApp::finish() {
    Parts& p = *p_;
    if (status_ != 0) return status_;
    if (p.game) {
        p.game->finish();
        p.game.reset();
    }
    if (!p.recorder.finish()) {
        p.err << "tumblecrag: the replay " << p.options.recordPath << " could not be written whole: " << p.recorder.problem()
              << "\n";
        status_ = 1;
    }
    return status_;
}

int runWindow(const WindowOptions& options, std::ostream& err) {
    WindowApp app(options, err);
    if (app.status() != 0) return app.status();
    for (WindowApp::Next next = app.pass(); next != WindowApp::Next::Done; next = app.pass()) app.wait(next);
    return app.finish();
}

}  // namespace tc
