#include "platform/WindowRun.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <ostream>
#include <random>

#include "FrameLoop.h"
#include "headless/Replay.h"
#include "platform/SdlInput.h"
#include "platform/SdlHost.h"
#include "platform/WindowPresenter.h"
#include "platform/assets/AssetStore.h"

#ifdef TUMBLECRAG_HAVE_SDL_LAYERS
#include "platform/render/SdlLayers.h"
#else
#include "headless/RecordingCanvas.h"
#endif

namespace tc {
namespace {

// What the window shows: the game's four layers and how they reach the screen.
class Screen {
public:
#ifdef TUMBLECRAG_HAVE_SDL_LAYERS
    explicit Screen(WindowPresenter& p)
        : presenter_(p), layers_(nullptr, [](std::string_view key) { return assetBytes(key); }) {
        presenter_.setTargetListener([this](SDL_Renderer* r, SDL_Surface* s) { layers_.setRenderer(r, s); });
    }
    ~Screen() {
        presenter_.setTargetListener(nullptr);
        layers_.setRenderer(nullptr);
    }
    Layers layers() { return layers_.layers(); }
    void draw(int w, int h) {
        if (!presenter_.prepare()) return;
        layers_.composite(w, h);
        presenter_.present();
    }
#else
    // Without the drawing backend the game still runs; the window shows black.
    explicit Screen(WindowPresenter& p) : presenter_(p), a_(false), b_(false), c_(false), d_(false) {
        presenter_.setTargetListener([this](SDL_Renderer* r, SDL_Surface*) { renderer_ = r; });
    }
    ~Screen() { presenter_.setTargetListener(nullptr); }
    Layers layers() { return Layers{a_, b_, c_, d_}; }
    void draw(int, int) {
        if (!presenter_.prepare() || !renderer_) return;
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        presenter_.present();
    }
#endif

private:
    WindowPresenter& presenter_;
#ifdef TUMBLECRAG_HAVE_SDL_LAYERS
    SdlLayers layers_;
#else
    SDL_Renderer* renderer_ = nullptr;
    RecordingCanvas a_, b_, c_, d_;
#endif
};

// Milliseconds since the loop began, with the sub-millisecond part the pacing gate needs.
class Clock {
public:
    Clock() : start_(SDL_GetPerformanceCounter()), perMs_(double(SDL_GetPerformanceFrequency()) / 1000.0) {}
    double now() const { return double(SDL_GetPerformanceCounter() - start_) / perMs_; }

private:
    Uint64 start_;
    double perMs_;
};

// Writes every event the game receives as a replay line, so a played run can be replayed
// headless. Button presses happen where the pointer is; a press at a place no move has
// reported yet is preceded by a move there.
class Recorder {
public:
    explicit Recorder(const std::string& path) {
        if (!path.empty()) out_.open(path, std::ios::trunc);
    }
    bool failed() const { return !out_.is_open() || !out_; }
    bool on() const { return out_.is_open(); }
    void write(ReplayEvent e) {
        if (!out_.is_open()) return;
        if (e.kind == ReplayEvent::Press || e.kind == ReplayEvent::Release) {
            if (!moved_ || e.x != lastX_ || e.y != lastY_) write(ReplayEvent{ReplayEvent::Move, e.tick, {}, 0, e.x, e.y});
        } else if (e.kind == ReplayEvent::Move) {
            moved_ = true;
            lastX_ = e.x;
            lastY_ = e.y;
        }
        out_ << replayLine(e) << '\n';
        out_.flush();
    }

private:
    std::ofstream out_;
    bool moved_ = false;
    double lastX_ = 0, lastY_ = 0;
};

struct WindowDeleter {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};

class WindowGame {
public:
    WindowGame(SDL_Window* window, WindowPresenter& presenter, const WindowOptions& options)
        : window_(window),
          vsync_(presenter.vsync()),
          host_(window, options.soundFolder),
          screen_(presenter),
          loop_(host_, screen_.layers(), clock_.now(), options.seed ? *options.seed : std::random_device{}()),
          recorder_(options.recordPath),
          quitAfterMs_(options.quitAfterMs) {
        host_.attach(loop_.scheduler());
        updatePointer();
    }

    bool recorderFailed() const { return recorder_.on() && recorder_.failed(); }

    void run() {
        bool closeSent = false;
        while (running_) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) handle(e);
            if (!running_) break;
            const double now = clock_.now();
            if (quitAfterMs_ >= 0 && now >= quitAfterMs_ && !closeSent) {
                closeWindow();
                closeSent = true;
            }
            loop_.runTimers(now);
            host_.pump();
            if (loop_.tick(now)) {
                updatePointer();
                drawFrame();
            } else {
                waitForNextTick();
            }
        }
    }

private:
    void drawFrame() {
        if (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) return;
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        if (w <= 0 || h <= 0) return;
        screen_.draw(w, h);
    }

    // Sleeps until the gate can accept the next tick or a timed sequence falls due, waking
    // early for input. With vsync the present already waits for the refresh; without it
    // this keeps the loop near the display's pace instead of spinning.
    void waitForNextTick() {
        const double now = clock_.now();
        double until = loop_.msPrev + FrameLoop::msPerFrame;
        until = std::min(until, loop_.scheduler().nextDue());
        const double wait = std::min(until - now, vsync_ ? 16.0 : 8.0);
        if (wait >= 1) SDL_WaitEventTimeout(nullptr, int(wait));
    }

    void handle(const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT: running_ = false; return;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) running_ = false;
                if (e.window.event == SDL_WINDOWEVENT_LEAVE) pointerInside_ = false;
                if (e.window.event == SDL_WINDOWEVENT_ENTER) pointerInside_ = true;
                return;
            default: break;
        }
        // Events that arrive now are seen by the game before its next accepted tick.
        auto ev = gameEvent(e, loop_.acceptedTicks + 1);
        if (!ev) return;
        recorder_.write(*ev);
        deliverEvent(loop_.game().events, *ev);
        if (ev->kind == ReplayEvent::Move) {
            pointerInside_ = true;
            updatePointer();
        }
    }

    void updatePointer() {
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        const Rect r = loop_.game().layerRect();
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
    FrameLoop loop_;
    Recorder recorder_;
    double quitAfterMs_;
    bool running_ = true;
    bool pointerInside_ = true;
};

}  // namespace

int runWindow(const WindowOptions& options, std::ostream& err) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        err << "running the application failed: " << SDL_GetError() << "\n";
        return 1;
    }
    // No sound device is no reason not to play: the game then runs silently.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) err << "tumblecrag: no sound: " << SDL_GetError() << "\n";

    int status = 0;
    {
        std::unique_ptr<SDL_Window, WindowDeleter> window(SDL_CreateWindow(
            "tumblecrag", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 800, 600, SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN));
        if (!window) {
            err << "running the application failed: " << SDL_GetError() << "\n";
            SDL_Quit();
            return 1;
        }
        if (SDL_Surface* icon = makeWindowIcon()) {
            SDL_SetWindowIcon(window.get(), icon);
            SDL_FreeSurface(icon);
        }
        std::string why;
        std::unique_ptr<WindowPresenter> presenter = WindowPresenter::open(window.get(), why);
        if (!presenter) {
            err << "running the application failed: " << why << "\n";
            window.reset();
            SDL_Quit();
            return 1;
        }

        {
            WindowGame game(window.get(), *presenter, options);
            if (game.recorderFailed()) {
                err << "tumblecrag: cannot write the replay " << options.recordPath << "\n";
                status = 2;
            } else {
                game.run();
            }
        }
    }
    SDL_Quit();
    return status;
}

}  // namespace tc
