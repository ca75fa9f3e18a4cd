#include "FrameLoop.h"

#include <cmath>
#include <utility>

#include "Game.h"
#include "PlayHashes.h"
#include "core/Hash64.h"
#include "world/Level.h"

namespace tc {

FrameLoop::FrameLoop(Host& host, PageLayers layers, double nowMs, std::uint64_t seed,
                     std::shared_ptr<const Level> level)
    : random_(seed), level_(std::move(level)) {
    scheduler_.setNow(nowMs);
    game_ = std::make_unique<Game>(host, layers, scheduler_, random_, *level_);
    msPrev = nowMs;
    rulesHash_ = tc::rulesHash(*game_);
    levelHash_ = tc::levelHash(*level_);
}

FrameLoop::~FrameLoop() = default;

const WindowEvents& FrameLoop::input() const { return game_->events; }

GameView FrameLoop::view() const { return GameView(*game_); }

std::uint64_t FrameLoop::stateHash() const {
    Hash64 h;
    h.count(acceptedTicks);
    h.number(msPrev);
    h.count(fps);
    h.flag(lastFrameMenu);
    h.count(int(start_));
    h.flag(continueRecord_.has_value());
    if (continueRecord_) h.text(*continueRecord_);
    // The timed sequences waiting, and the next number the game would draw.
    h.number(scheduler_.now());
    h.count(std::int64_t(scheduler_.pending()));
    h.number(scheduler_.nextDue());
    // Drawn from a copy, so that hashing doesn't use up one of the game's numbers.
    Random next = random_;
    h.number(next.next());
    h.count(std::int64_t(tc::stateHash(*game_)));
    return h.value();
}

bool FrameLoop::tick(double msNow) {
    scheduler_.setNow(msNow);
    // The gate: at most one tick per period. A late callback is accepted once and the whole
    // periods it missed are dropped; no tick ever runs to catch up.
    const double passed = msNow - msPrev;
    if (passed < msPerFrame) return false;
    // The remainder is kept, so the pacing stays on its grid: with msPrev 0 and msNow 40, the
    // remainder is about 6.67 and msPrev becomes 33.33, so the next tick passes from 50 on.
    msPrev = msNow - std::fmod(passed, msPerFrame);
    ++acceptedTicks;

    FPSCalc();
    game_->audio.songMuteBrains();
    if (game_->debug.lag)
        delayedTick(game_->random.next() * 100);
    else
        finishTick();
    closeReport();
    return true;
}

// What is noted after this, between ticks, goes into the empty report and comes out with the next
// accepted tick.
void FrameLoop::closeReport() {
    last_ = game_->report;
    last_.noteTick(acceptedTicks);
    game_->report = TickReport{};
}

void FrameLoop::continueFrom(std::string recordText) {
    continueRecord_ = std::move(recordText);
    start_ = PlayStart::Continue;
    game_->menu.fade();
}

void FrameLoop::practiceFrom(std::string recordText) {
    Game& g = *game_;
    if (g.menu.check) {
        g.storage.apply(recordText, RecordSource::Practice);
        return;
    }
    continueRecord_ = std::move(recordText);
    start_ = PlayStart::Practice;
    if (!g.menu.checkDos) g.menu.fade();
}

void FrameLoop::showGhost(std::optional<GhostPose> pose) { game_->gameDisplayer.ghost = pose; }

bool FrameLoop::hasShaft() const { return level_->shaft.has_value(); }

void FrameLoop::startInShaft() {
    // The level gives the shaft's start point in the negated form the player keeps. The main
    // map's key hints belong to its rock, not to the shaft: the shorts switch leaves them out.
    if (!level_->shaft) return;
    Game& g = *game_;
    g.map.shorts();
    g.debug.shortsMap = true;
    g.player.forgetCheckpoints();
    g.player.x = g.player.respawnX = level_->shaft->x;
    g.player.y = g.player.respawnY = level_->shaft->y;
    if (start_ == PlayStart::Fresh) start_ = PlayStart::Shaft;
}

void FrameLoop::showFrameCounter(bool shown) { game_->debug.FPS = shown; }

void FrameLoop::showHazardEdges(bool shown) { game_->gameDisplayer.hazardEdges = shown; }

void FrameLoop::showTickRate(std::optional<int> ticksLastSecond) { game_->gameDisplayer.tickRateShown = ticksLastSecond; }

void FrameLoop::showArrowPointer() { game_->pointer.show(); }

void FrameLoop::drawSignPanel() {
    const GameDisplayer& d = game_->gameDisplayer;
    d.resizeCanvasForWindowSize(game_->layers.ui);
    d.signPanel();
}

void FrameLoop::drawKeyHints() { std::as_const(*game_).keys.drawKeys(); }

void FrameLoop::paintFrames(bool on) { painting_ = on; }

void FrameLoop::paintFrame(const Game& g) {
    g.gameDisplayer.drawGameFrame();
    if (g.debug.playerHitbox) g.player.drawHitbox(g.camera);
    if (g.debug.mapBuilder) g.mapEdit.drawHitbox();
}

void FrameLoop::showKeysAs(const PictureStandIns& standIns, std::string startKey) {
    Game& g = *game_;
    for (Canvas* c : {&g.layers.gameScreen, &g.layers.balls, &g.layers.postProcessing, &g.layers.ui})
        c->setStandIns(standIns);
    g.menu.startKey = std::move(startKey);
}

Sequence FrameLoop::delayedTick(double ms) {
    co_await scheduler_.sleep(ms);
    finishTick();
}

void FrameLoop::finishTick() {
    Game& g = *game_;
    // The frame's step comes first, where the frame has always been drawn, and the frame is
    // painted from what it leaves.
    g.gameDisplayer.easeFrame(*g.map.sign);
    if (painting_) paintFrame(g);
    bool playBegan = false;
    if (g.menu.check) {
        updateGame();
        if (lastFrameMenu) {
            g.audio.menuSound();
            g.audio.playSound();
            g.audio.playSongLoop();
            lastFrameMenu = false;
            g.gameDisplayer.targetR = GameDisplayer::kPlayGrey;
            g.gameDisplayer.targetG = GameDisplayer::kPlayGrey;
            g.gameDisplayer.targetB = GameDisplayer::kPlayGrey;
            g.report.noteStart(start_);
            playBegan = true;
        }
    } else {
        if (painting_) std::as_const(g.menu).drawMenu();
        if (g.keyManager.wasKeyJustPressed("KeyW") && !g.menu.checkDos) g.menu.fade();
    }
    g.keyManager.update();
    if (playBegan && continueRecord_) {
        g.storage.apply(*continueRecord_,
                        start_ == PlayStart::Practice ? RecordSource::Practice : RecordSource::Progress);
        continueRecord_.reset();
    }
}

void FrameLoop::redrawFrame() {
    Game& g = *game_;
    // The picture one step further on, as the next tick would paint it, and the easing put
    // back; the layers stay fitted to the window as it is now.
    const GameDisplayer::Easing kept = g.gameDisplayer.easing();
    g.gameDisplayer.easeFrame(*g.map.sign);
    paintFrame(g);
    if (!g.menu.check) std::as_const(g.menu).drawMenu();
    g.gameDisplayer.setEasing(kept);
}

void FrameLoop::updateGame() {
    Game& g = *game_;
    g.report.noteStep();
    // Orbs made during this step are first updated in the next one.
    for (std::size_t i = 0, n = g.player.orb.size(); i < n; ++i) g.player.orb[i].update();
    g.camera.update();
    g.map.sign->update(g.player, g.keyManager, g.report);
    g.player.update();
    for (auto& e : g.enemy.value) e.update();
    g.debug.update();
    if (g.debug.mapBuilder) g.mapEdit.update();
    g.hook.update();
    g.hookII.update();
    g.storage.update();
    g.map.sign->watchEnd(g.player, g.report);
}

// Each accepted tick counts for 1000 ms: one is added here and taken off again by fpsExpire(), so
// fps is the number of ticks accepted within about the last second.
void FrameLoop::FPSCalc() {
    fps += 1;
    fpsExpire();
}

Sequence FrameLoop::fpsExpire() {
    co_await scheduler_.sleep(1000);
    fps -= 1;
    game_->debug.fpsCount = fps;
}

}  // namespace tc
