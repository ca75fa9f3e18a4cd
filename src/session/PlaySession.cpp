#include "session/PlaySession.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "FrameLoop.h"
#include "core/NumberText.h"
#include "files/FolderLock.h"
#include "files/PlayerFolders.h"
#include "menu/Menu.h"

namespace tc {
namespace {

bool same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

bool sameRecord(const SaveRecord& a, const SaveRecord& b) {
    return same(a.x, b.x) && same(a.y, b.y) && a.hook == b.hook && a.hookII == b.hookII && same(a.rC, b.rC) &&
           same(a.gC, b.gC) && same(a.bC, b.bC) && same(a.rx, b.rx) && same(a.ry, b.ry) &&
           same(a.targetMinRad, b.targetMinRad) && same(a.targetMaxRad, b.targetMaxRad);
}

// The respawn point as the record keeps it: floored.
bool sameRespawn(const SaveRecord& a, const SaveRecord& b) {
    return same(std::floor(a.rx), std::floor(b.rx)) && same(std::floor(a.ry), std::floor(b.ry));
}

// The width of a text in the game's face at its 80 px size, from the face's advances; close
// enough to set a short line of figures against the right edge.
double textWidth(std::string_view text) {
    double em = 0;
    for (char c : text) {
        if (c >= '0' && c <= '9') em += 0.556;
        else if (c == ':' || c == '.' || c == ' ' || c == 't') em += 0.278;
        else if (c == 'i' || c == 'l') em += 0.222;
        else em += 0.556;
    }
    return em * Canvas::kFontPx;
}

}  // namespace

PlaySession::PlaySession(FrameLoop& loop, std::string progressPath, LogLine log)
    : loop_(loop), recordPath_(std::move(progressPath)), log_(std::move(log)), files_(recordPath_, log_) {
    timerFile_ = files_.timer();
    if (files_.record()) {
        recordText_ = *files_.record();
        offered_ = true;
    }
    // A second copy of the game plays on, and says on screen too why it keeps nothing.
    if (FolderLock::otherCopyFolder()) notice_ = "Another copy is running: this one keeps nothing";
}

void PlaySession::beforeTick() {
    if (!offered_ || continuing_) return;
    Game& g = loop_.game();
    // The same fade as W's; the title's own test then sees the fade begun and leaves it.
    if (!g.menu.checkDos && g.keyManager.wasKeyJustPressed("KeyC")) {
        continuing_ = true;
        g.menu.fade();
    }
}

void PlaySession::afterTick() {
    Game& g = loop_.game();
    if (!g.menu.check) return;
    if (!playing_) {
        // The first tick of play has run (and set the background's target colour); the
        // record now lands exactly as a clipboard load arriving after that tick would.
        playing_ = true;
        offered_ = false;
        if (continuing_) {
            continuing_ = false;
            g.storage.apply(recordText_);
            g.timer.ticks = timerFile_.ticks;
            g.timer.deaths = timerFile_.deaths;
            g.timer.stopped = timerFile_.stopped;
        }
        stopSeen_ = g.timer.stopped;
        written_ = g.storage.setData();
        lastSave_ = g.storage.Data;
        lastWriteTick_ = loop_.acceptedTicks;
        return;
    }
    if (recordPath_.empty()) return;

    const SaveRecord now = g.storage.setData();
    const bool saveChord = !sameRecord(g.storage.Data, lastSave_);
    lastSave_ = g.storage.Data;
    const bool powerUp = now.hook != written_->hook || now.hookII != written_->hookII;
    const bool finished = g.timer.stopped && !stopSeen_;
    if (finished) {
        stopSeen_ = true;
        if (!timerFile_.best || g.timer.ticks < *timerFile_.best) timerFile_.best = g.timer.ticks;
    }
    if (saveChord) {
        // The player's own save: the file holds exactly what the clipboard got.
        writeRecord(g.storage.Data);
        return;
    }
    if (powerUp || finished) {
        writeRecord(atCheckpoint());
        return;
    }
    if (!sameRespawn(now, *written_)) respawnPending_ = true;
    if (respawnPending_ && loop_.acceptedTicks - lastWriteTick_ >= kRespawnWriteGap) writeRecord(atCheckpoint());
}

SaveRecord PlaySession::atCheckpoint() const {
    // The record of the moment with the player standing at the respawn point: a game taken
    // up again starts at its last checkpoint, not in mid-air or in the lava it left.
    SaveRecord r = loop_.game().storage.setData();
    r.x = r.rx;
    r.y = r.ry;
    return r;
}

void PlaySession::writeRecord(const SaveRecord& record) {
    Game& g = loop_.game();
    respawnPending_ = false;
    lastWriteTick_ = loop_.acceptedTicks;
    written_ = record;
    lastWasSave_ = sameRecord(record, g.storage.Data);
    timerFile_.ticks = g.timer.ticks;
    timerFile_.deaths = g.timer.deaths;
    timerFile_.stopped = g.timer.stopped;
    if (files_.write(recordText(*written_), timerFile_)) ++writes_;
}

void PlaySession::close() {
    if (!playing_ || recordPath_.empty()) return;
    Game& g = loop_.game();
    // A save the player made and nothing has moved on since: it stays as saved (the timer's
    // counts are brought up to date).
    const SaveRecord now = g.storage.setData();
    if (lastWasSave_ && !respawnPending_ && sameRespawn(now, *written_) && now.hook == written_->hook &&
        now.hookII == written_->hookII) {
        writeRecord(*written_);
        return;
    }
    writeRecord(atCheckpoint());
}

void PlaySession::drawOverlays(bool showTimer) {
    Game& g = loop_.game();
    if (offered_ && !g.menu.check) {
        // The title's third line, in its face and colours, fading with it.
        const std::string a = shortestNumber(g.menu.opacity);
        static const std::string kContinue = spacedTitle("Press C To Continue");
        g.menu.draw.Text(kContinue, 600, 700, "rgba(70, 70, 70, " + a + ")", "rgba(255, 255, 255, " + a + ")");
    }
    if (!notice_.empty() && !g.menu.check) {
        // Above the title, smaller than its lines, in its colours and fading with it.
        constexpr double kSize = 0.6;
        Canvas& c = g.layers.gameScreen;
        const double scale = c.scale();
        c.setScale(scale * kSize);
        const std::string a = shortestNumber(g.menu.opacity);
        g.menu.draw.Text(notice_, 600 / kSize, 150 / kSize, "rgba(70, 70, 70, " + a + ")",
                         "rgba(255, 255, 255, " + a + ")");
        c.setScale(scale);
    }
    if (showTimer && g.menu.check) drawTimer();
}

void PlaySession::drawTimer() {
    Game& g = loop_.game();
    // On the top layer, above the vignette that darkens the corners: white in a black
    // outline on a dark plate, readable over the sky, the rock and the lava alike.
    Canvas& c = g.layers.ui;
    const double zoomed = c.scale();
    c.setScale(double(c.width()) / kDesignWidth);
    const RunTimer& t = g.timer;
    std::string lines[3] = {runTimeText(t.ticks), std::to_string(t.deaths) + (t.deaths == 1 ? " death" : " deaths"),
                            {}};
    if (t.stopped && timerFile_.best) lines[2] = "best " + runTimeText(*timerFile_.best);
    const int shown = lines[2].empty() ? 2 : 3;
    double widest = 0;
    for (int i = 0; i < shown; ++i) widest = std::max(widest, textWidth(lines[i]));
    constexpr double kRight = kDesignWidth - 40, kTop = 90, kStep = 100;
    c.setFillStyle("rgba(0, 0, 0, 0.6)");
    c.fillRect(kRight - widest - 30, kTop - 80, widest + 60, kStep * (shown - 1) + 115);
    for (int i = 0; i < shown; ++i)
        g.drawUtils.Text(lines[i], kRight - textWidth(lines[i]), kTop + kStep * i, "black", "white", &c);
    c.setScale(zoomed);
}

std::string defaultProgressPath() {
    const PlayerFolder folder = dataFolder();
    return folder.usable() ? folder.path + "/progress.txt" : std::string();
}

}  // namespace tc
