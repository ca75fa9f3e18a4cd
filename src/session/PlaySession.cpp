#include "session/PlaySession.h"

#include <charconv>
#include <cmath>

#include "FrameLoop.h"
#include "core/NumberText.h"
#include "menu/Menu.h"
#include "session/PlayerFiles.h"

namespace tc {
namespace {

bool same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// Whether the file's record already holds this respawn point, floored as the record keeps it.
bool sameRespawn(const SaveRecord& a, const SaveRecord& b) {
    return same(std::floor(a.rx), std::floor(b.rx)) && same(std::floor(a.ry), std::floor(b.ry));
}

bool sameHooks(const SaveRecord& a, const SaveRecord& b) { return a.hook == b.hook && a.hookII == b.hookII; }

std::optional<long> wholeNumber(std::string_view v) {
    long n = 0;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    if (ec != std::errc() || end != v.data() + v.size() || n < 0) return std::nullopt;
    return n;
}

// The width of a text in the game's face at its 80 px size, from the face's advances; close
// enough to set a short line of figures against the right edge.
double textWidth(std::string_view text) {
    double em = 0;
    for (char c : text) {
        if (c >= '0' && c <= '9') em += 0.636;
        else if (c == ':') em += 0.337;
        else if (c == '.' || c == ' ') em += 0.318;
        else if (c == 't') em += 0.392;
        else if (c == 'i' || c == 'l') em += 0.278;
        else em += 0.62;
    }
    return em * Canvas::kFontPx;
}

}  // namespace

TimerFile readTimerFile(std::string_view text) {
    TimerFile t;
    while (!text.empty()) {
        const auto nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const auto eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        const std::string_view key = line.substr(0, eq);
        const auto n = wholeNumber(line.substr(eq + 1));
        if (!n) continue;
        if (key == "ticks") t.ticks = *n;
        else if (key == "deaths") t.deaths = *n;
        else if (key == "stopped") t.stopped = *n != 0;
        else if (key == "best") t.best = *n;
    }
    return t;
}

std::string timerFileText(const TimerFile& t) {
    std::string s = "ticks=" + std::to_string(t.ticks) + "\ndeaths=" + std::to_string(t.deaths) +
                    "\nstopped=" + (t.stopped ? "1" : "0") + "\n";
    if (t.best) s += "best=" + std::to_string(*t.best) + "\n";
    return s;
}

PlaySession::PlaySession(FrameLoop& loop, PageLayers layers, std::string progressPath, LogLine log)
    : loop_(loop), layers_(layers), draw_(layers), recordPath_(std::move(progressPath)), log_(std::move(log)) {
    if (recordPath_.empty()) return;
    if (const FileReading t = readPlayerFile(timerPath()); t.text) timerFile_ = readTimerFile(*t.text);
    const FileReading f = readPlayerFile(recordPath_);
    if (f.missing) return;
    std::string why = f.error;
    if (f.text) {
        const RecordReading reading = readRecord(*f.text);
        if (reading.record) {
            recordText_ = *f.text;
            offered_ = true;
            return;
        }
        why = reading.error;
    }
    // A record that cannot be loaded is refused whole and kept for the player to look at;
    // the next progress goes to a fresh file.
    const auto aside = keepAside(recordPath_);
    if (log_)
        log_("progress refused: " + recordPath_ + ": " + why +
             (aside ? "; kept as " + *aside : std::string("; it could not be moved aside")));
}

void PlaySession::beforeTick() {
    if (!offered_ || continuing_) return;
    const GameView game = loop_.view();
    // The same fade as W's; the title's own test then sees the fade begun and leaves it.
    if (!game.title().checkDos && game.keyJustPressed("KeyC")) {
        continuing_ = true;
        loop_.continueFrom(recordText_);
    }
}

void PlaySession::afterTick() {
    const GameView game = loop_.view();
    const TickReport& report = loop_.report();
    if (report.started()) {
        // The first tick of play: a Continue record has landed at its end, and the timer takes
        // up the counts the run left behind.
        playing_ = true;
        offered_ = false;
        continuing_ = false;
        if (*report.started() == PlayStart::Continue)
            timer_.resume(timerFile_.ticks, timerFile_.deaths, timerFile_.stopped);
        else
            timer_.count(report);
        stopSeen_ = timer_.stopped;
        written_ = game.record();
        lastWriteTick_ = loop_.acceptedTicks;
        return;
    }
    if (!playing_) return;
    timer_.count(report);
    if (recordPath_.empty()) return;

    const bool finished = timer_.stopped && !stopSeen_;
    if (finished) {
        stopSeen_ = true;
        if (!timerFile_.best || timer_.ticks < *timerFile_.best) timerFile_.best = timer_.ticks;
    }
    if (report.saved()) {
        // The player's own save: the file holds exactly what the clipboard got.
        writeRecord(game.lastSaved(), true);
        return;
    }
    // A load that changes the hooks the file holds is kept at once, as a power-up is; one
    // that only moves the respawn point is gathered as a checkpoint is.
    const SaveRecord now = game.record();
    const bool loaded = report.loaded(RecordSource::Clipboard);
    const bool powerUp =
        report.granted(PowerUp::Hook) || report.granted(PowerUp::HookII) || (loaded && !sameHooks(now, *written_));
    if (powerUp || finished) {
        writeRecord(atCheckpoint());
        return;
    }
    if ((report.checkpointsTouched() || loaded) && !sameRespawn(now, *written_)) respawnPending_ = true;
    if (respawnPending_ && loop_.acceptedTicks - lastWriteTick_ >= kRespawnWriteGap) writeRecord(atCheckpoint());
}

SaveRecord PlaySession::atCheckpoint() const {
    // The record of the moment with the player standing at the respawn point: a game taken
    // up again starts at its last checkpoint, not in mid-air or in the lava it left.
    SaveRecord r = loop_.view().record();
    r.x = r.rx;
    r.y = r.ry;
    return r;
}

void PlaySession::writeRecord(const SaveRecord& record, bool playersSave) {
    respawnPending_ = false;
    lastWriteTick_ = loop_.acceptedTicks;
    written_ = record;
    lastWasSave_ = playersSave;
    timerFile_.ticks = timer_.ticks;
    timerFile_.deaths = timer_.deaths;
    timerFile_.stopped = timer_.stopped;
    std::string why;
    if (!writePlayerFileAtomically(recordPath_, recordText(*written_), why)) {
        if (log_) log_("progress: " + why);
        return;
    }
    ++writes_;
    if (!writePlayerFileAtomically(timerPath(), timerFileText(timerFile_), why) && log_) log_("progress: " + why);
}

void PlaySession::close() {
    if (!playing_ || recordPath_.empty()) return;
    // A save the player made and nothing has moved on since: it stays as saved (the timer's
    // counts are brought up to date).
    const SaveRecord now = loop_.view().record();
    if (lastWasSave_ && !respawnPending_ && sameRespawn(now, *written_) && sameHooks(now, *written_)) {
        writeRecord(*written_, true);
        return;
    }
    writeRecord(atCheckpoint());
}

void PlaySession::drawOverlays(bool showTimer) {
    const TitleView title = loop_.view().title();
    if (offered_ && !title.check) {
        // The title's third line, in its face and colours, fading with it.
        const std::string a = shortestNumber(title.opacity);
        static const std::string kContinue = spacedTitle("Press C To Continue");
        draw_.Text(kContinue, 600, 700, "rgba(70, 70, 70, " + a + ")", "rgba(255, 255, 255, " + a + ")");
    }
    if (showTimer && title.check) drawTimer();
}

void PlaySession::drawTimer() {
    Canvas& c = layers_.gameScreen;
    // In the frame counter's style, against the top-right corner whatever the zoom.
    const double zoomed = c.scale();
    c.setScale(double(c.width()) / kDesignWidth);
    const RunTimer& t = timer_;
    std::string lines[3] = {runTimeText(t.ticks), std::to_string(t.deaths) + (t.deaths == 1 ? " death" : " deaths"),
                            {}};
    if (t.stopped && timerFile_.best) lines[2] = "best " + runTimeText(*timerFile_.best);
    for (int i = 0; i < 3; ++i) {
        if (lines[i].empty()) continue;
        draw_.Text(lines[i], kDesignWidth - 40 - textWidth(lines[i]), 90 + 100 * i, "white", "black");
    }
    c.setScale(zoomed);
}

std::string defaultProgressPath() {
    const std::string folder = dataFolder();
    return folder.empty() ? std::string() : folder + "/progress.txt";
}

}  // namespace tc
