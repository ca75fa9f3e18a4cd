#include "platform/WindowSession.h"

#include <algorithm>
#include <iostream>
#include <utility>

#include "session/EventStream.h"

#include "FrameLoop.h"
#include "platform/KeyNames.h"
#include "platform/SdlHost.h"
#include "files/FileRead.h"
#include "platform/input/KeyLabels.h"
#include "platform/assets/AssetStore.h"
#include "runmode/GhostReplay.h"
#include "runmode/Replay.h"
#include "session/InputDisplay.h"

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
    // Options that cannot be kept are said under the title as progress is (PlaySession).
    if (settings_.unusable() && play_.notice().empty())
        play_.tell("Options will not be kept: " + settings_.unusableWhy());
    else if (settings_.unusable() && play_.notice().rfind("Progress will not be kept", 0) == 0)
        play_.tell("Nothing will be kept: " + settings_.unusableWhy());
    menu_.addPage("Practice", practicePage_, kRacePage);
    menu_.addPage("Controls", controls_);
    if (!progressPath.empty()) bestRunPath_ = progressPath.substr(0, progressPath.rfind('/') + 1) + "best.replay";
    loop_.showFrameCounter(s.showFrameCounter);
    // --fullscreen is this run's: the window is fullscreen and the panel says so, while the
    // settings file keeps the player's own choice until the player changes fullscreen.
    fullscreenForThisRun_ = startFullscreen && !s.fullscreen;
    apply(s);
    if (startFullscreen || s.fullscreen) SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

Settings WindowSession::shown() const {
    Settings s = settings_.settings();
    s.fullscreen = s.fullscreen || fullscreenForThisRun_;
    return s;
}

void WindowSession::changeShown(Settings s) {
    if (s.fullscreen != shown().fullscreen)
        fullscreenForThisRun_ = false;  // the player's own choice from now on
    else
        s.fullscreen = settings_.settings().fullscreen;
    change(s);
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
    if (!std::exchange(lastWasPad_, true)) showKeys();
}

void WindowSession::showKeys() {
    KeysShown k = keysShown(controls_.bindings(), lastWasPad_, layoutInputLabel,
                            [](std::string_view path) { return assetBytes(path).has_value(); });
    if (k == keysShown_) return;
    keysShown_ = std::move(k);
    loop_.showKeysAs(keysShown_.standIns, keysShown_.start);
    play_.setContinueKey(keysShown_.continues);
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

void WindowSession::offerBoardGhost(std::function<void()> ask) {
    boardGhost_ = std::make_unique<BoardGhostPage>(std::move(ask));
    menu_.addPage("Race a board run", *boardGhost_, kRacePage);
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
    now_ = windowNow;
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
    Settings s = shown();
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
    loop_.showHazardEdges(s.hazardEdges);
    if (!(s.controls == controls_.bindings())) controls_.setBindings(s.controls);
    if (bindingsChanged_) bindingsChanged_(controls_.bindings());
    showKeys();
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
    const bool wanted = s.fullscreen || fullscreenForThisRun_;
    if (full != wanted) {
        SDL_SetWindowFullscreen(window_, wanted ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        lastToggle_ = now_;
    }
}

void WindowSession::toggleFullscreen() {
    Settings s = settings_.settings();
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    s.fullscreen = !full;
    fullscreenForThisRun_ = false;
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
    practicePage_.setBests(play_.stretchBests().bests());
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
    finish_.open(std::move(summary), bool(submit_));
    showFinish();
}

void WindowSession::showFinish() {
    // Frozen as the pause freezes it: no tick is taken while it shows; the panel's rows end
    // the game, make a fresh one, or step aside while the end sign is read.
    paused_ = finishing_ = true;
    reading_ = Reading::No;
    clock_.standAt(loop_.msPrev);
    host_.pauseSounds(true);
    host_.pointerOverLayers(false);
    notePointerAtRest();
    redraw_ = true;
}

void WindowSession::readTheSign() {
    // The game goes on under the sign's text, as E in play opens it: the run's time stopped for
    // good at the end sign and counts no further. The E goes to the game as the player's own
    // input, so the run's replay holds it; the panel comes back when the sign closes.
    if (!sessionEvent_) return;
    finishing_ = paused_ = false;
    reading_ = Reading::Opening;
    readingSince_ = loop_.acceptedTicks;
    clock_.resume(now_);
    host_.pauseSounds(false);
    ReplayEvent e{ReplayEvent::KeyDown};
    e.code = "KeyE";
    sessionEvent_(e);
}

void WindowSession::followTheSign() {
    if (reading_ == Reading::No) return;
    if (reading_ == Reading::Opening && loop_.acceptedTicks == readingSince_ + 1) {
        // The E went down with this tick: up again with the next.
        ReplayEvent e{ReplayEvent::KeyUp};
        e.code = "KeyE";
        if (sessionEvent_) sessionEvent_(e);
    }
    bool open = false;
    for (const Sign& s : loop_.view().level().signs) open |= s.interact;
    if (open) reading_ = Reading::Open;
    // Closed by E or by walking out of its box (or it never opened): the panel again.
    const bool opening = reading_ == Reading::Opening && loop_.acceptedTicks < readingSince_ + kSignOpensWithinTicks;
    if (!open && !opening) showFinish();
}

void WindowSession::handleFinish(FinishPanel::Outcome o) {
    switch (o) {
        case FinishPanel::Outcome::Nothing: return;
        case FinishPanel::Outcome::Redraw: redraw_ = true; return;
        case FinishPanel::Outcome::Title: next_ = Next::Title; return;
        case FinishPanel::Outcome::Close: quit_ = true; return;
        case FinishPanel::Outcome::Submit:
            if (submit_) submit_();
            redraw_ = true;
            return;
        case FinishPanel::Outcome::ReadSign: readTheSign(); return;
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
            changeShown(changed);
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
            if (std::exchange(lastWasPad_, false)) showKeys();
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
        Settings s = shown();
        handle(menu_.key(code, s), s, windowNow);
        return true;
    }
    if (!paused_) {
        if (e.type == SDL_MOUSEBUTTONDOWN && std::exchange(lastWasPad_, false)) showKeys();
        return false;
    }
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
                Settings s = shown();
                handle(menu_.key("Mouse" + std::to_string(e.button.button - 1), s), s, windowNow);
                return true;
            }
            if (e.button.button == SDL_BUTTON_LEFT && pointerInDesign(e.button.x, e.button.y, x, y)) {
                Settings s = shown();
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
    // A release held back must come back through the session's own events, so only when
    // someone hears them.
    return question_.takesKey(e.kind == ReplayEvent::KeyDown, e.code, play_.continueOffered(), loop_.view().title(),
                              lastInput_, lastWasPad_, bool(sessionEvent_));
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

void WindowSession::drawInputs() {
    if (!settings_.settings().showInputs) return;
    // Bottom left, the player's; beside it the ghost's, as its run held them at this step.
    constexpr double kMargin = 40;
    const double bottom = kDesignHeight - kMargin;
    drawInputDisplay(layers_.ui, heldActions(keysHeld_, buttonsHeld_), "You", kMargin, bottom);
    const GhostTrack* ghost = play_.ghost();
    if (!ghost || !play_.playing()) return;
    if (const auto held = ghost->heldAt(play_.stepsPlayed(), play_.practiceCheckpoint()))
        drawInputDisplay(layers_.ui, *held, "Ghost", kMargin * 2 + kInputDisplayWidth, bottom);
}

void WindowSession::drawPanel() {
    loop_.redrawFrame();
    play_.drawOverlays(settings_.settings().showTimer);
    drawInputs();
    question_.draw(loop_.view().title());
    if (finishing_)
        finish_.draw(layers_.ui);
    else
        menu_.draw(layers_.ui, shown());
}

void WindowSession::beforeTick(double gameNow, double windowNow) {
    if (gameNow - loop_.msPrev < FrameLoop::msPerFrame) return;
    play_.beforeTick();
    // The frame counter counts real seconds, whatever the game speed.
    loop_.showTickRate(tickRate_.accept(windowNow));
}

void WindowSession::afterTick() {
    if (const auto up = question_.releaseDue(); up && sessionEvent_) {
        ReplayEvent e{ReplayEvent::KeyUp};
        e.code = *up;
        sessionEvent_(e);
    }
    play_.afterTick();
    play_.drawOverlays(settings_.settings().showTimer);
    drawInputs();
    question_.draw(loop_.view().title());
    followTheSign();
    // With the timer off the end sign is as it always was: no panel.
    if (auto finish = play_.takeFinish(); finish && settings_.settings().showTimer) openFinish(std::move(*finish));
}

}  // namespace tc
