#include "session/PlaySession.h"

#include "session/EventStream.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>

#include "FrameLoop.h"
#include "core/NumberText.h"
#include "files/FolderLock.h"
#include "files/PlayerFolders.h"
#include "menu/Menu.h"

namespace tc {
namespace {

bool same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// Whether the file's record already holds this respawn point, floored as the record keeps it.
bool sameRespawn(const SaveRecord& a, const SaveRecord& b) {
    return same(std::floor(a.rx), std::floor(b.rx)) && same(std::floor(a.ry), std::floor(b.ry));
}

bool sameHooks(const SaveRecord& a, const SaveRecord& b) { return a.hook == b.hook && a.hookII == b.hookII; }

// The width of a text in the game's face at its 80 px size, from the face's advances; close
// enough to set a short line of figures against the right edge.
double textWidth(std::string_view text) {
    double em = 0;
    for (char c : text) {
        // A character of more than one byte (the triangles) counts once, as wide as a figure.
        if ((static_cast<unsigned char>(c) & 0xC0) == 0x80) continue;
        if (c >= '0' && c <= '9') em += 0.556;
        else if (c == ':' || c == '.' || c == ' ' || c == 't') em += 0.278;
        else if (c == 'i' || c == 'l') em += 0.222;
        else em += 0.556;
    }
    return em * Canvas::kFontPx;
}

}  // namespace

PlaySession::PlaySession(FrameLoop& loop, PageLayers layers, std::string progressPath, LogLine log)
    : loop_(loop),
      layers_(layers),
      draw_(layers),
      recordPath_(std::move(progressPath)),
      log_(std::move(log)),
      files_(recordPath_, log_),
      book_(files_.unusable() ? std::string() : recordPath_, log_),
      stretchBests_(files_.unusable() ? std::string() : recordPath_, log_) {
    timerFile_ = files_.timer();
    if (files_.record()) {
        recordText_ = *files_.record();
        // A record that is exactly a fresh start (a game begun and closed at once) holds
        // nothing to continue.
        offered_ = readRecord(recordText_).record != loop_.view().freshStart();
    }
    // A second copy of the game plays on, and says on screen too why it keeps nothing.
    if (FolderLock::otherCopyFolder()) notice_ = "Another copy is running: this one keeps nothing";
    // A path that cannot hold the record (a file where its folder should be) is said there too.
    else if (files_.unusable()) notice_ = "Progress will not be kept: " + files_.unusableWhy();
}

void PlaySession::race(std::future<GhostTrack> track) {
    ghost_.reset();
    loop_.showGhost(std::nullopt);
    ghostComing_ = std::move(track);
}

void PlaySession::showGhost() {
    if (ghostComing_.valid() && ghostComing_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        GhostTrack t = ghostComing_.get();
        if (t.usable())
            ghost_ = std::move(t);
        else if (log_)
            log_("tumblecrag: no ghost: " + t.problem);
    }
    if (!ghost_) return;
    std::optional<GhostPose> pose;
    if (playing_) pose = ghost_->at(steps_, practice_ ? practice_->checkpoint : 0);
    loop_.showGhost(pose);
}

void PlaySession::beforeTick() {
    showGhost();
    if (!offered_ || continuing_) return;
    const GameView game = loop_.view();
    // The same fade as W's; the title's own test then sees the fade begun and leaves it.
    if (!game.title().checkDos && game.keyJustPressed("KeyC")) {
        continuing_ = true;
        loop_.continueFrom(recordText_);
    }
}

void PlaySession::continueWith(std::string recordText) {
    if (continuing_ || playing_ || loop_.view().title().checkDos) return;
    continuing_ = true;
    loop_.continueFrom(std::move(recordText));
}

void PlaySession::takeUpRun(const RunTimer& run) { carried_ = run; }

void PlaySession::practice(int checkpoint, std::string recordText) {
    marks_.practiceFrom = checkpoint;
    offered_ = false;
    practice_ = Practice{checkpoint, recordText};
    loop_.practiceFrom(std::move(recordText));
}

std::optional<long> PlaySession::segmentBest() const {
    if (!practice_) return std::nullopt;
    return stretchBests_.at(practice_->checkpoint);
}

void PlaySession::practiceTick(const TickReport& report) {
    Practice& p = *practice_;
    if (report.deaths() && report.deathCause() == DeathCause::RestartKey) {
        // R: back to the chosen checkpoint, its hooks and colours, the segment's clock from 0.
        // The record sets the respawn point there, so the death's wait ends at the checkpoint.
        loop_.practiceFrom(p.record);
        p.ticks = 0;
        p.done = false;
        return;
    }
    if (report.loaded(RecordSource::Practice)) {
        // The clock starts from the checkpoint: the steps before the record landed are not
        // the segment's.
        p.ticks = 0;
        p.done = false;
        steps_ = 0;
        return;
    }
    if (p.done) return;
    p.ticks += report.steps();
    // The segment ends at the checkpoint that follows the chosen one in the level's order.
    if (p.checkpoint < int(TickReport::kMostIndexed) && report.checkpointTaken(std::size_t(p.checkpoint))) {
        p.done = true;
        stretchBests_.note(p.checkpoint, p.ticks);
    }
}

void PlaySession::noteCheckpoints(const TickReport& report) {
    const std::uint64_t taken = report.checkpointsTaken();
    if (!taken) return;
    for (std::size_t i = 0; i < TickReport::kMostIndexed; ++i) {
        if (!(taken >> i & 1)) continue;
        noticeCheckpoint_ = int(i) + 1;
        noticeSplit_ = timer_.ticks;
        noticeUntil_ = loop_.acceptedTicks + kCheckpointNoticeTicks;
        // The record of the moment, standing where the checkpoint put the respawn point.
        if (!practice_) book_.note(int(i) + 1, atCheckpoint());
    }
}

void PlaySession::noteSkipped(long periods) {
    if (!playing_ || periods <= 0) return;
    skippedInRun_ += periods;
    if (skippedInRun_ > kMostSkippedPeriods) timer_.mark(RunMark::LateFrames);
}

bool developerSwitchOn(const DebugSwitches& d) {
    // As every game starts; the frame counter is the player's option, the developer mute
    // changes only what is heard, and the shorts shaft is a headless run's start, no chord.
    const DebugSwitches start;
    return d.bean != start.bean || d.noClip != start.noClip || d.playerHitbox != start.playerHitbox ||
           d.freeCam != start.freeCam || d.mapBuilder != start.mapBuilder || d.grappleHookTest != start.grappleHookTest ||
           d.backGrid != start.backGrid || d.enum_ != start.enum_ ||
           d.extraEnum != start.extraEnum || d.cursorCamera != start.cursorCamera || d.getPos != start.getPos ||
           d.lag != start.lag;
}

void PlaySession::afterTick() {
    const std::size_t splitsBefore = timer_.splits.size();
    const bool stoppedBefore = timer_.stopped;
    // A developer switch marks the run before this tick's counts are kept, so that a run
    // reaching the end sign in a tick with one on sets no best either.
    const bool switchOn = developerSwitchOn(loop_.view().debug());
    if (playing_ && switchOn) timer_.mark(RunMark::DeveloperSwitch);
    countAndKeep();
    // Practice and an assist mark the run the timer counts, so the timer file, the recorded
    // run and --verify carry them as they carry a loaded record or a Continue.
    if (marks_.assisted()) timer_.mark(RunMark::Assist);
    if (marks_.practiceFrom) timer_.mark(RunMark::Practice);
    // A developer switch that changes play or what is seen of it, on in any tick of the run.
    if (playing_ && switchOn) timer_.mark(RunMark::DeveloperSwitch);
    // A checkpoint taken in this tick shows the split the timer has just kept for it, this
    // tick counted, as the finish panel and --verify say it.
    if (noticeUntil_ == loop_.acceptedTicks + kCheckpointNoticeTicks) noticeSplit_ = timer_.ticks;
    // A checkpoint split: how it compares with the best run's split there, for a few seconds.
    if (playing_ && !loop_.report().started() && timer_.splits.size() > splitsBefore) {
        const Split& now = timer_.splits.back();
        for (const Split& best : timerFile_.bestSplits)
            if (best.checkpoint == now.checkpoint) {
                splitShown_ = SplitShown{now.ticks - best.ticks, loop_.acceptedTicks + kSplitShownTicks};
                break;
            }
    }
    if (!events_ || !playing_) return;
    const TickReport& report = loop_.report();
    // The start of play takes up a run's splits without making them anew.
    events_->tick(report, timer_, report.started() ? timer_.splits.size() : splitsBefore,
                  report.endSignReached() && !stoppedBefore && timer_.stopped);
}

void PlaySession::countAndKeep() {
    const GameView game = loop_.view();
    const TickReport& report = loop_.report();
    if (playing_ || report.started()) steps_ += report.steps();
    if (practice_) practiceTick(report);
    if (playing_ || report.started()) noteCheckpoints(report);
    if (report.started()) {
        // The first tick of play: a Continue record has landed at its end, and the timer takes
        // up the counts the run left behind.
        const bool continued = *report.started() == PlayStart::Continue;
        // A game taken up again goes on with the kept record; a fresh one leaves a record
        // worth continuing alone until it has progress of its own.
        guardingKept_ = offered_ && !continued;
        playing_ = true;
        skippedInRun_ = 0;
        offered_ = false;
        continuing_ = false;
        tookUpRun_ = false;
        if (continued && (carried_ ? carried_->stopped : timerFile_.stopped)) {
            // The run the record belongs to was over at the end sign: its file is closed for
            // good, and play from the record is a new run, marked as taken up from a record.
            timer_ = RunTimer{};
            timer_.mark(RunMark::Continued);
        } else if (continued) {
            // Taken up after a quit: the run goes on, marked (it was not played in one sitting).
            tookUpRun_ = true;
            if (carried_) {
                timer_ = *carried_;
            } else {
                timer_.resume(timerFile_.ticks, timerFile_.deaths, timerFile_.stopped);
                timer_.marks = timerFile_.marks;
                timer_.splits = timerFile_.splits;
                for (const Split& split : timer_.splits) timer_.checkpointsSplit |= std::uint64_t(1) << split.checkpoint;
            }
            timer_.mark(RunMark::Continued);
            // The player aims the hooks the record gave back.
            const SaveRecord back = game.record();
            if (report.loaded(RecordSource::Progress) && (back.hook || back.hookII))
                loop_.showArrowPointer();
        } else {
            timer_.count(report);
        }
        stopSeen_ = timer_.stopped;
        written_ = game.record();
        lastWriteTick_ = lastTimerWriteTick_ = loop_.acceptedTicks;
        // The kept files are this run's once it writes its first record, or from the start
        // when it takes them up.
        filesOfThisRun_ = *report.started() == PlayStart::Continue;
        return;
    }
    if (!playing_) return;
    const std::size_t splitsBefore = timer_.splits.size();
    const bool stoppedBefore = timer_.stopped;
    timer_.count(report);
    const bool reachedEnd = timer_.stopped && !stoppedBefore;
    // Every clean run's stretches count toward the best possible time, finished or not.
    if (timer_.clean() && !marks_.marked() && (timer_.splits.size() > splitsBefore || reachedEnd))
        timerFile_.bestSegments.takeIn(timer_.splits, reachedEnd ? std::optional<long>(timer_.ticks) : std::nullopt);
    // Against the best run's splits of before this run, which a new best replaces below.
    if (reachedEnd) {
        const std::vector<Split>& route = timer_.clean() && !marks_.marked() ? timer_.splits : timerFile_.bestSplits;
        finish_ = finishSummary(timer_, timerFile_.bestSplits, timerFile_.bestSegments.sumAlong(route));
    }
    // Practice writes nothing: not the progress, not the counts, not a best.
    if (recordPath_.empty() || practice_) return;

    const bool finished = timer_.stopped && !stopSeen_;
    if (finished) {
        stopSeen_ = true;
        // Only a clean run, fresh with W, played in one sitting, with no practice and no assist,
        // sets the best time.
        if (timer_.clean() && !marks_.marked() && (!timerFile_.best || timer_.ticks < *timerFile_.best)) {
            timerFile_.best = timer_.ticks;
            timerFile_.bestSplits = timer_.splits;
            newBest_ = true;
            if (finish_) finish_->newBest = true;
        }
    }
    if (guardingKept_) {
        // A fresh game begun with W (perhaps by mistake) must not cost the kept record: it is
        // replaced once the new game takes a checkpoint, is granted a hook, loads a record
        // from the clipboard or reaches the end. Until then the save chord's record goes to
        // the clipboard alone.
        guardingKept_ = !(finished || report.checkpointsTaken() || report.granted(PowerUp::Hook) ||
                          report.granted(PowerUp::HookII) || report.loaded(RecordSource::Clipboard));
        if (guardingKept_) return;
        // The file still holds the kept record: this game's own takes its place at once.
        if (!report.saved()) {
            writeRecord(atCheckpoint());
            return;
        }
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
    if (respawnPending_ && loop_.acceptedTicks - lastWriteTick_ >= kRespawnWriteGap) {
        writeRecord(atCheckpoint());
        return;
    }
    // The counts alone, at every death and every few seconds between records: a game killed
    // mid-run never takes a death back, and loses at most those few seconds.
    // Not before the run has a record of its own: the counts belong beside the record they
    // continue.
    if (filesOfThisRun_ && (report.deaths() || loop_.acceptedTicks - lastTimerWriteTick_ >= kTimerWriteGap)) writeTimer();
}

void PlaySession::writeTimer() {
    lastTimerWriteTick_ = loop_.acceptedTicks;
    timerFile_.ticks = timer_.ticks;
    timerFile_.deaths = timer_.deaths;
    timerFile_.stopped = timer_.stopped;
    timerFile_.marks = timer_.marks;
    timerFile_.splits = timer_.splits;
    files_.writeTimer(timerFile_);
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
    lastTimerWriteTick_ = loop_.acceptedTicks;
    filesOfThisRun_ = true;
    timerFile_.ticks = timer_.ticks;
    timerFile_.deaths = timer_.deaths;
    timerFile_.stopped = timer_.stopped;
    timerFile_.marks = timer_.marks;
    timerFile_.splits = timer_.splits;
    if (files_.write(recordText(*written_), timerFile_)) ++writes_;
}

void PlaySession::close() {
    if (!playing_ || guardingKept_ || recordPath_.empty() || practice_) return;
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
        const Ink outline = fadedColor(70, 70, 70, title.opacity), fill = fadedColor(255, 255, 255, title.opacity);
        static const std::string kContinue = spacedTitle("Press C To Continue");
        draw_.Text(continueKey_ == "C" ? kContinue : spacedTitle("Press " + continueKey_ + " To Continue"), 600, 700,
                   outline, fill);
    }
    if (!book_.reached().empty() && !title.check && !practice_) {
        // Under Continue: the list of checkpoints reached opens with P (in the window).
        const Ink outline = fadedColor(70, 70, 70, title.opacity), fill = fadedColor(255, 255, 255, title.opacity);
        static const std::string kPractice = spacedTitle("Press P To Practice");
        draw_.Text(kPractice, 600, offered_ ? 820 : 700, outline,
                   fill);
    }
    if (!notice_.empty() && !title.check) {
        // Above the title, smaller than its lines, in its colours and fading with it.
        constexpr double kSize = 0.6;
        Canvas& c = layers_.gameScreen;
        const double scale = c.scale();
        c.setScale(scale * kSize);
        const Ink outline = fadedColor(70, 70, 70, title.opacity), fill = fadedColor(255, 255, 255, title.opacity);
        draw_.Text(notice_, 600 / kSize, 150 / kSize, outline,
                   fill);
        c.setScale(scale);
    }
    if (practice_ && title.check) {
        drawPractice();
        return;
    }
    if (showTimer && title.check) {
        drawTimer();
        if (loop_.acceptedTicks < noticeUntil_) drawCheckpointNotice();
    }
}

void PlaySession::drawPractice() {
    // Where the timer stands, in its plate: what is practised, the segment's clock and best.
    Canvas& c = layers_.ui;
    const double zoomed = c.scale();
    c.setScale(double(c.width()) / kDesignWidth);
    const std::optional<long> best = segmentBest();
    const std::string lines[3] = {"Practice " + std::to_string(practice_->checkpoint), runTimeText(practice_->ticks),
                                  best ? "best " + runTimeText(*best) : std::string()};
    const int shown = best ? 3 : 2;
    double widest = 0;
    for (int i = 0; i < shown; ++i) widest = std::max(widest, textWidth(lines[i]));
    constexpr double kRight = kDesignWidth - 40, kTop = 90, kStep = 100;
    c.setFill("rgba(0, 0, 0, 0.6)");
    c.fillRect(kRight - widest - 30, kTop - 80, widest + 60, kStep * (shown - 1) + 115);
    for (int i = 0; i < shown; ++i)
        draw_.Text(lines[i], kRight - textWidth(lines[i]), kTop + kStep * i, "black", "white", &c);
    c.setScale(zoomed);
}

void PlaySession::drawCheckpointNotice() {
    // Under the timer's plate: which checkpoint of how many, and the time it was taken at.
    Canvas& c = layers_.ui;
    const double zoomed = c.scale();
    c.setScale(double(c.width()) / kDesignWidth);
    const std::size_t total = loop_.view().level().checkpoint.size();
    const std::string lines[2] = {"Checkpoint " + std::to_string(noticeCheckpoint_) + " / " + std::to_string(total),
                                  runTimeText(noticeSplit_)};
    const double widest = std::max(textWidth(lines[0]), textWidth(lines[1]));
    constexpr double kRight = kDesignWidth - 40, kTop = 420, kStep = 100;
    c.setFill("rgba(0, 0, 0, 0.6)");
    c.fillRect(kRight - widest - 30, kTop - 80, widest + 60, kStep + 115);
    for (int i = 0; i < 2; ++i)
        draw_.Text(lines[i], kRight - textWidth(lines[i]), kTop + kStep * i, "black", "white", &c);
    c.setScale(zoomed);
}

void PlaySession::drawTimer() {
    // On the top layer, above the vignette that darkens the corners: white in a black
    // outline on a dark plate, readable over the sky, the rock and the lava alike.
    Canvas& c = layers_.ui;
    const double zoomed = c.scale();
    c.setScale(double(c.width()) / kDesignWidth);
    const RunTimer& t = timer_;
    std::string lines[3] = {runTimeText(t.ticks), std::to_string(t.deaths) + (t.deaths == 1 ? " death" : " deaths"),
                            {}};
    // A marked run says so beside its time: it cannot set the best (an assisted run is timed
    // like any other, and says which mark it carries).
    if (t.marks & unsigned(RunMark::DeveloperSwitch)) lines[0] += " developer switch";
    else if (marks_.assisted()) lines[0] += " assist";
    else if (!t.clean()) lines[0] += " marked";
    if (t.stopped && timerFile_.best) lines[2] = "best " + runTimeText(*timerFile_.best);
    const int shown = lines[2].empty() ? 2 : 3;
    double widest = 0;
    for (int i = 0; i < shown; ++i) widest = std::max(widest, textWidth(lines[i]));
    constexpr double kRight = kDesignWidth - 40, kTop = 90, kStep = 100;
    c.setFill("rgba(0, 0, 0, 0.6)");
    c.fillRect(kRight - widest - 30, kTop - 80, widest + 60, kStep * (shown - 1) + 115);
    for (int i = 0; i < shown; ++i)
        draw_.Text(lines[i], kRight - textWidth(lines[i]), kTop + kStep * i, "black", "white", &c);
    if (splitShown_ && loop_.acceptedTicks < splitShown_->until) {
        // The split against the best, on a plate of its own dark enough that the green and
        // the red read over any sky: green ahead, red behind, white for a tie; the sign and
        // the triangle say it without the colour.
        const long d = splitShown_->difference;
        const std::string text = splitDifferenceText(d);
        const double top = kTop + kStep * shown;
        c.setFill("rgba(0, 0, 0, 0.85)");
        c.fillRect(kRight - textWidth(text) - 30, top - 65, textWidth(text) + 60, 100);  // under the plate above
        draw_.Text(text, kRight - textWidth(text), top, "black",
                   d < 0 ? Ink("rgb(110, 240, 110)") : d > 0 ? Ink("rgb(255, 120, 120)") : Ink("white"), &c);
    }
    c.setScale(zoomed);
}

std::string defaultProgressPath() {
    const PlayerFolder folder = dataFolder();
    return folder.usable() ? folder.path + "/progress.txt" : std::string();
}

}  // namespace tc
