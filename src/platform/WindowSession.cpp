#include "platform/WindowSession.h"

#include <algorithm>
#include <iostream>

#include "session/EventStream.h"

#include "FrameLoop.h"
#include "platform/KeyNames.h"
#include "platform/SdlHost.h"
#include "files/FileRead.h"
#include "platform/input/KeyLabels.h"
#include "runmode/GhostReplay.h"
#include "runmode/Replay.h"

namespace tc {
namespace {

LogLine stderrLog() {
    return [](std::string_view line) { std::cerr << line << '\n'; };
}

}  // namespace

WindowSession::WindowSession(SDL_Window* window, SdlHost& host, FrameLoop& loop, PageLayers layers,
                             const std::string& settingsPath, const std::string& progressPath, bool startFullscreen)
    : window_(window),
      host_(host),
      loop_(loop),
      layers_(layers),
      settings_(settingsPath, stderrLog()),
      play_(loop, layers, progressPath, stderrLog()),
      question_(layers),
      controls_(layoutInputLabel) {
    Settings s = settings_.settings();
    controls_.setBindings(s.controls);
    menu_.addPage("Practice", practicePage_, kRacePage);
    menu_.addPage("Controls", controls_);
    if (!progressPath.empty()) bestRunPath_ = progressPath.substr(0, progressPath.rfind('/') + 1) + "best.replay";
    loop_.showFrameCounter(s.showFrameCounter);
    apply(s);
    if (startFullscreen || s.fullscreen) SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void WindowSession::onBindingsChanged(std::function<void(const Bindings&)> f) {
    bindingsChanged_ = std::move(f);
    if (bindingsChanged_) bindingsChanged_(controls_.bindings());
}

bool WindowSession::takesPad(std::string_view input) const {
    return paused_ || (question_.asking() && input == "b") || startsNewRun(input, true);
}

bool WindowSession::startsNewRun(std::string_view input, bool pad) const {
    const auto row = actionIndex("newrun");
    if (!row || *row >= controls_.bindings().rows.size()) return false;
    const auto& r = controls_.bindings().rows[*row];
    const auto& list = pad ? r.pad : r.keys;
    return std::find(list.begin(), list.end(), input) != list.end();
}

void WindowSession::notePadInput(std::string_view input) {
    lastInput_ = inputLabel(input);
    lastWasPad_ = true;
}

void WindowSession::onSessionEvent(std::function<void(const ReplayEvent&)> f) {
    sessionEvent_ = std::move(f);
    if (sessionEvent_ && clock_.speed() < GameClock::kFastest) {
        ReplayEvent e{ReplayEvent::Speed};
        e.button = clock_.speed();
        sessionEvent_(e);
    }
}

void WindowSession::emitPractice(int checkpoint) {
    const auto record = play_.checkpointsReached().recordAt(checkpoint);
    if (!record || !sessionEvent_) return;
    ReplayEvent e{ReplayEvent::Practice, 0, *record};
    e.button = checkpoint;
    sessionEvent_(e);
}

bool WindowSession::startPractice(int checkpoint) {
    if (!play_.checkpointsReached().recordAt(checkpoint)) return false;
    emitPractice(checkpoint);
    return true;
}

void WindowSession::raceGhost(std::string path) {
    ghostPath_ = std::move(path);
    updateGhost(settings_.settings());
}

void WindowSession::updateGhost(const Settings& s) {
    // The best run is raced only when there is one: no line is said for a player who has none.
    std::string path = ghostPath_;
    if (path.empty() && s.ghost && !bestRunPath_.empty() && checkRegularFile(bestRunPath_).ok()) path = bestRunPath_;
    if (path == racing_) return;
    racing_ = path;
    if (path.empty()) {
        play_.race({});
        return;
    }
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    GhostSource source{path, WindowSize{double(w), double(h)}};
    source.level = loop_.level();
    play_.race(ghostFromReplayLater(std::move(source)));
}

void WindowSession::padInput(std::string_view input, double windowNow) {
    if (!paused_ && input != "start" && startsNewRun(input, true)) {
        next_ = Next::NewRun;
        return;
    }
    if (!paused_) {
        // The pad's ways back, as B and start go back in the panel.
        if (question_.asking() && (input == "b" || input == "start")) {
            question_.goBack();
        } else if (input == "start") {
            pause(windowNow);
        }
        return;
    }
    if (finishing_) return handleFinish(finish_.padInput(input));
    Settings s = settings_.settings();
    handle(menu_.padInput(input, s), s, windowNow);
}

void WindowSession::padGone(double windowNow) {
    // The player reaches for the cable: the same pause, by the same option, as for a focus lost.
    if (settings_.settings().pauseOnFocusLoss) pause(windowNow);
}

void WindowSession::change(const Settings& s) {
    // The frame counter is also the developer chord's switch: only its own option moves it,
    // so changing any other option leaves the chord's choice alone.
    if (s.showFrameCounter != settings_.settings().showFrameCounter) loop_.showFrameCounter(s.showFrameCounter);
    settings_.change(s);
    apply(s);
}

void WindowSession::apply(const Settings& s) {
    if (!(s.controls == controls_.bindings())) controls_.setBindings(s.controls);
    if (bindingsChanged_) bindingsChanged_(controls_.bindings());
    host_.setGains(s.musicVolume / 100.0, s.effectsVolume / 100.0);
    if (s.gameSpeed != clock_.speed()) {
        clock_.setSpeed(s.gameSpeed, now_);
        if (sessionEvent_) {
            ReplayEvent e{ReplayEvent::Speed};
            e.button = clock_.speed();
            sessionEvent_(e);
        }
    }
    updateGhost(s);
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (full != s.fullscreen) {
        SDL_SetWindowFullscreen(window_, s.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        lastToggle_ = now_;
    }
}

void WindowSession::toggleFullscreen() {
    Settings s = settings_.settings();
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    s.fullscreen = !full;
    change(s);
    redraw_ = true;
}

void WindowSession::pause(double windowNow) {
    if (paused_) return;
    paused_ = true;
    if (events_) events_->pause(loop_.acceptedTicks);
    if (sessionEvent_) sessionEvent_(ReplayEvent{ReplayEvent::Pause});
    clock_.pause(windowNow);
    practicePage_.setReached(play_.checkpointsReached().reached(), loop_.view().level().checkpoint.size());
    host_.pauseSounds(true);
    host_.pointerOverLayers(false);  // the pointer is needed on the panel
    const TitleView title = loop_.view().title();
    menu_.setMode(!title.check ? PauseMenu::Mode::Title
                  : play_.practising() ? PauseMenu::Mode::Practice
                                       : PauseMenu::Mode::Play);
    menu_.open();
    notePointerAtRest();
    redraw_ = true;
}

void WindowSession::notePointerAtRest() {
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    double dx = 0, dy = 0;
    if (pointerInDesign(x, y, dx, dy)) {
        menu_.pointerAt(dx, dy);
        finish_.pointerAt(dx, dy);
    } else {
        menu_.forgetPointer();
        finish_.forgetPointer();
    }
}

void WindowSession::openFinish(FinishSummary summary) {
    // Frozen as the pause freezes it: no tick is taken while it shows, and no resume follows;
    // the panel's rows end the game or make a fresh one.
    paused_ = finishing_ = true;
    clock_.standAt(loop_.msPrev);
    host_.pauseSounds(true);
    host_.pointerOverLayers(false);
    finish_.open(std::move(summary));
    notePointerAtRest();
    redraw_ = true;
}

void WindowSession::handleFinish(FinishPanel::Outcome o) {
    switch (o) {
        case FinishPanel::Outcome::Nothing: return;
        case FinishPanel::Outcome::Redraw: redraw_ = true; return;
        case FinishPanel::Outcome::Title: next_ = Next::Title; return;
        case FinishPanel::Outcome::Close: quit_ = true; return;
    }
}

void WindowSession::resume(double windowNow) {
    if (!paused_) return;
    paused_ = false;
    if (events_) events_->resume(loop_.acceptedTicks);
    if (sessionEvent_) sessionEvent_(ReplayEvent{ReplayEvent::Resume});
    clock_.resume(windowNow);
    host_.pauseSounds(false);
}

void WindowSession::handle(PauseMenu::Outcome o, const Settings& changed, double windowNow) {
    switch (o) {
        case PauseMenu::Outcome::Nothing: return;
        case PauseMenu::Outcome::Redraw: redraw_ = true; return;
        case PauseMenu::Outcome::Resume:
            resume(windowNow);
            if (const auto k = practicePage_.takeChoice()) emitPractice(*k);
            return;
        case PauseMenu::Outcome::Quit: quit_ = true; return;
        case PauseMenu::Outcome::NewRun: next_ = Next::NewRun; return;
        case PauseMenu::Outcome::LeavePractice: next_ = Next::OwnGame; return;
        case PauseMenu::Outcome::Title: next_ = Next::Title; return;
        case PauseMenu::Outcome::SettingsChanged:
            change(changed);
            redraw_ = true;
            return;
    }
}

bool WindowSession::pointerInDesign(int x, int y, double& dx, double& dy) const {
    const Canvas& ui = layers_.ui;
    if (ui.width() <= 0 || ui.height() <= 0) return false;
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    const double left = std::floor((w - ui.width()) / 2.0), top = std::floor((h - ui.height()) / 2.0);
    const double scale = double(ui.width()) / kDesignWidth;
    dx = (x - left) / scale;
    dy = (y - top) / scale;
    return true;
}

bool WindowSession::take(const SDL_Event& e, double windowNow) {
    now_ = windowNow;
    if (e.type == SDL_WINDOWEVENT) {
        switch (e.window.event) {
            case SDL_WINDOWEVENT_MINIMIZED: pause(windowNow); break;
            // Only a focus that was had and then lost pauses: a window that never had the
            // focus (no window manager) plays on.
            // Some window managers take the focus away for a moment while a window goes to or
            // from fullscreen: that is not the player leaving.
            case SDL_WINDOWEVENT_FOCUS_LOST:
                if (settings_.settings().pauseOnFocusLoss && !(windowNow - lastToggle_ < kToggleFocusGraceMs))
                    pause(windowNow);
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_EXPOSED: redraw_ = true; break;
            // The window comes back under a pointer that may rest on any row: it chooses
            // none until it moves.
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_FOCUS_GAINED:
            case SDL_WINDOWEVENT_ENTER:
                if (paused_) notePointerAtRest();
                redraw_ = true;
                break;
            default: break;
        }
        return false;
    }
    if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) {
        const std::string code = physicalKeyName(e.key.keysym.scancode);
        if (e.type == SDL_KEYUP) {
            // The up of a key whose down the window took is the window's too; while paused the
            // game still hears keys it holds come up, so none stays stuck after the pause.
            if (keysSwallowed_.erase(code)) return true;
            return paused_ && !keysHeld_.count(code);
        }
        const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
        const SDL_Scancode sc = e.key.keysym.scancode;
        if (sc == SDL_SCANCODE_F11 || (alt && (sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER))) {
            keysSwallowed_.insert(code);
            if (!e.key.repeat) toggleFullscreen();
            return true;
        }
        if (!paused_) {
            // The New run key, at any moment of play (not while a developer chord is held,
            // whose keys reach the game as themselves).
            if (startsNewRun(code, false) && !keysHeld_.count("Backslash")) {
                keysSwallowed_.insert(code);
                if (!e.key.repeat) next_ = Next::NewRun;
                return true;
            }
            lastInput_ = layoutInputLabel(code);
            lastWasPad_ = false;
            // P in the title opens the list of checkpoints to practise from.
            const TitleView title = loop_.view().title();
            if (sc == SDL_SCANCODE_P && !title.check && !title.checkDos) {
                keysSwallowed_.insert(code);
                if (!e.key.repeat) {
                    pause(windowNow);
                    menu_.openOn(practicePage_);
                }
                return true;
            }
            if (sc != SDL_SCANCODE_ESCAPE) return false;
            keysSwallowed_.insert(code);
            // Escape answers the title's question (back to the title) before it pauses.
            if (!e.key.repeat && question_.asking())
                question_.goBack();
            else if (!e.key.repeat)
                pause(windowNow);
            return true;
        }
        keysSwallowed_.insert(code);
        if (finishing_) {
            if (!e.key.repeat || sc == SDL_SCANCODE_UP || sc == SDL_SCANCODE_DOWN) handleFinish(finish_.key(code));
            return true;
        }
        // Held arrows step through the panel; a held Escape or Enter acts once.
        if (e.key.repeat && sc != SDL_SCANCODE_UP && sc != SDL_SCANCODE_DOWN && sc != SDL_SCANCODE_LEFT &&
            sc != SDL_SCANCODE_RIGHT)
            return true;
        Settings s = settings_.settings();
        handle(menu_.key(code, s), s, windowNow);
        return true;
    }
    if (!paused_) return false;
    double x = 0, y = 0;
    switch (e.type) {
        case SDL_MOUSEMOTION:
            if (finishing_) {
                if (pointerInDesign(e.motion.x, e.motion.y, x, y)) handleFinish(finish_.pointerMoved(x, y));
                return true;
            }
            if (pointerInDesign(e.motion.x, e.motion.y, x, y)) handle(menu_.pointerMoved(x, y), {}, windowNow);
            return true;
        case SDL_MOUSEBUTTONDOWN:
            if (finishing_) {
                if (e.button.button == SDL_BUTTON_LEFT && pointerInDesign(e.button.x, e.button.y, x, y))
                    handleFinish(finish_.click(x, y));
                return true;
            }
            // The Controls page waiting for an input binds whichever button it gets.
            if (menu_.waitingForAnyInput() && e.button.button >= 1 && e.button.button <= 5) {
                Settings s = settings_.settings();
                handle(menu_.key("Mouse" + std::to_string(e.button.button - 1), s), s, windowNow);
                return true;
            }
            if (e.button.button == SDL_BUTTON_LEFT && pointerInDesign(e.button.x, e.button.y, x, y)) {
                Settings s = settings_.settings();
                handle(menu_.click(x, y, s), s, windowNow);
            }
            return true;
        case SDL_MOUSEBUTTONUP: {
            const int b = int(e.button.button) - 1;
            return !(b >= 0 && b < 5 && (buttonsHeld_ >> b & 1u));
        }
        default: return false;
    }
}

bool WindowSession::asksFirst(const ReplayEvent& e) {
    if (e.kind != ReplayEvent::KeyDown && e.kind != ReplayEvent::KeyUp) return false;
    return question_.takesKey(e.kind == ReplayEvent::KeyDown, e.code, play_.continueOffered(), loop_.view().title(),
                              lastInput_, lastWasPad_);
}

void WindowSession::heard(const ReplayEvent& e) {
    switch (e.kind) {
        case ReplayEvent::KeyDown: keysHeld_.insert(e.code); break;
        case ReplayEvent::KeyUp: keysHeld_.erase(e.code); break;
        case ReplayEvent::Press: buttonsHeld_ |= 1u << e.button; break;
        case ReplayEvent::Release: buttonsHeld_ &= ~(1u << e.button); break;
        case ReplayEvent::Speed: play_.noteSpeed(e.button); break;
        case ReplayEvent::Practice: play_.practice(e.button, e.code); break;
        default: break;
    }
}

bool WindowSession::takeRedraw() {
    const bool r = redraw_;
    redraw_ = false;
    return r;
}

void WindowSession::drawPanel() {
    loop_.redrawFrame();
    play_.drawOverlays(settings_.settings().showTimer);
    question_.draw(loop_.view().title());
    if (finishing_)
        finish_.draw(layers_.ui);
    else
        menu_.draw(layers_.ui, settings_.settings());
}

void WindowSession::beforeTick(double gameNow) {
    if (gameNow - loop_.msPrev >= FrameLoop::msPerFrame) play_.beforeTick();
}

void WindowSession::afterTick() {
    play_.afterTick();
    play_.drawOverlays(settings_.settings().showTimer);
    question_.draw(loop_.view().title());
    // With the timer off the end sign is as it always was: no panel.
    if (auto finish = play_.takeFinish(); finish && settings_.settings().showTimer) openFinish(std::move(*finish));
}

}  // namespace tc
