// What a play session keeps around the game, for the window and the headless driver alike:
// the progress record in the player's data folder (written at each checkpoint, power-up,
// save chord and at the close; the save chord's record as the clipboard got it, the others
// with the player at the respawn point; while a record worth continuing is kept, a fresh
// game writes nothing until it has progress of its own), the title's "Press C To Continue"
// line that loads it (offered when the record holds more than a fresh start), and the
// on-screen timer with its best time. The game's own step is not touched: the session reads
// the report of every accepted tick, and Continue asks the game to land the record the way
// the clipboard's load does.
#pragma once

#include <future>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "session/GhostTrack.h"
#include "session/PracticeBests.h"
#include "session/PracticeBook.h"
#include "session/ProgressFiles.h"
#include "session/RunMarks.h"
#include "render/DrawUtils.h"
#include "render/PageLayers.h"
#include "session/RunTimer.h"
#include "session/Settings.h"
#include "session/TimerFile.h"
#include "session/panel/FinishPanel.h"
#include "debug/Debug.h"
#include "storage/Record.h"

namespace tc {

class EventStream;
class FrameLoop;

class PlaySession {
public:
    // Writes of a respawn point that keeps moving (the player walks through a checkpoint)
    // are gathered: at most one every this many ticks, the last one always written.
    static constexpr long kRespawnWriteGap = 30;
    // The timer's counts are written at every death and at least this often in play.
    static constexpr long kTimerWriteGap = 300;
    // How long a split's difference against the best run shows (with the timer on).
    static constexpr long kSplitShownTicks = 180;
    // How long "Checkpoint k / n" and its split stay up, in ticks.
    static constexpr long kCheckpointNoticeTicks = 180;

    // `progressPath` empty: no record is read or written. Reads the record at once: a
    // readable one offers Continue; one that is refused is moved aside as "<file>.bad"
    // (see ProgressFiles).
    // `layers` are the game's: the Continue line and the timer are drawn over its frame.
    PlaySession(FrameLoop& loop, PageLayers layers, std::string progressPath, LogLine log);
    PlaySession(const PlaySession&) = delete;
    PlaySession& operator=(const PlaySession&) = delete;

    // Before a tick the pacing gate will accept: C in the title begins the fade.
    void beforeTick();
    // Continue from `recordText` as C in the title does, whatever progress this session keeps
    // (a replay's continue line); nothing once play or a Continue has begun.
    void continueWith(std::string recordText);
    // The run a Continue takes up, instead of the timer file's counts (a replay's later
    // sitting takes up where the one before it left off, splits and marks included).
    void takeUpRun(const RunTimer& run);
    // After an accepted tick, with its report: counts the timer, and writes the record when
    // the game gave cause.
    void afterTick();
    // Draws the Continue line and the timer over the frame just drawn.
    void drawOverlays(bool showTimer);
    // The game is closing: the record of the moment is written (once play has begun, and
    // for a fresh game over a kept record once it has progress of its own), unless it is the
    // player's own save and nothing has changed since.
    void close();

    // --- Marks, practice and the checkpoints reached -------------------------------------

    // The game speed from now on (a replay's `speed` line): below 100 % the run is marked.
    void noteSpeed(int percent) { marks_.noteSpeed(percent); }
    // Before a tick: the tick periods a late frame dropped before it (a replay's skip line);
    // past kMostSkippedPeriods in all during play, the run is marked.
    void noteSkipped(long periods);
    // Practice from checkpoint `checkpoint` (from 1) with the record `recordText` (a replay's
    // `practice` line): the run is marked, play starts there (or goes back there), and from
    // now on nothing is written to the progress or the best; R goes back there.
    void practice(int checkpoint, std::string recordText);
    bool practising() const { return practice_.has_value(); }
    // The checkpoint practised from now (from 1), or 0 outside practice.
    int practiceCheckpoint() const { return practice_ ? practice_->checkpoint : 0; }
    const RunMarks& marks() const { return marks_; }
    // The checkpoints this player has reached, with their records.
    const PracticeBook& checkpointsReached() const { return book_; }
    // Ticks of play since practice last started at its checkpoint, and the least any attempt
    // took from there to the next checkpoint in this session.
    long segmentTicks() const { return practice_ ? practice_->ticks : 0; }
    std::optional<long> segmentBest() const;
    // The best of every stretch practised, kept across games (PracticeBests).
    const PracticeBests& stretchBests() const { return stretchBests_; }

    // --- The ghost ------------------------------------------------------------------------

    // Races the ghost of `track`, ready now or later (worked out on a worker thread): until it
    // is, and when its run cannot be raced (said once in the log), no ghost is drawn.
    void race(std::future<GhostTrack> track);
    // The track raced, once ready and usable.
    const GhostTrack* ghost() const { return ghost_ ? &*ghost_ : nullptr; }
    // World steps of play so far in this run (from practice's checkpoint when practising).
    long stepsPlayed() const { return steps_; }

    bool continueOffered() const { return offered_; }
    const std::string& recordPath() const { return recordPath_; }
    std::string timerPath() const { return recordPath_.empty() ? std::string() : recordPath_ + ".timer"; }
    std::optional<long> bestTicks() const { return timerFile_.best; }
    const RunTimer& timer() const { return timer_; }
    // Play has begun (the timer counts).
    bool playing() const { return playing_; }
    // A Continue has begun and play has not yet (the title fades), and the record it lands.
    bool continuing() const { return continuing_; }
    const std::string& keptRecord() const { return recordText_; }
    // The run's replay file in the runs folder, kept in the timer file so a Continue goes on
    // writing it: the one the kept run names, then the one the window tells.
    const std::string& runFile() const { return timerFile_.run; }
    // Whether the play begun is the kept run taken up again (a Continue of a run that had not
    // reached the end sign), whose file goes on; a Continue after a finish is a new run.
    bool tookUpRun() const { return tookUpRun_; }
    void setRunFile(std::string name) { timerFile_.run = std::move(name); }
    // True once, after the tick in which a clean run set a new best time.
    bool takeNewBest() { return std::exchange(newBest_, false); }
    // Once, after the tick in which the run reached the end sign: what it came to.
    std::optional<FinishSummary> takeFinish() { return std::exchange(finish_, std::nullopt); }
    // The best of each stretch ever run cleanly, this run's included.
    const BestSegments& bestSegments() const { return timerFile_.bestSegments; }
    // Where the run's moments go as they happen (--events), or nowhere.
    void streamTo(EventStream* events) { events_ = events; }
    // Records written so far (for the tests and the log).
    int writes() const { return writes_; }

    // A line the title shows under its own, fading with it: why nothing will be kept (a
    // second copy of the game, no home folder). Empty: none.
    void tell(std::string notice) { notice_ = std::move(notice); }
    // The key "Press C To Continue" names (the player's own, or the pad's button).
    void setContinueKey(std::string key) { continueKey_ = std::move(key); }
    const std::string& notice() const { return notice_; }

private:
    // `playersSave`: the record is the one the save chord gave the clipboard.
    void writeRecord(const SaveRecord& record, bool playersSave = false);
    SaveRecord atCheckpoint() const;
    void drawTimer();
    void writeTimer();
    // afterTick's work: the timer counted, the files written when the game gave cause.
    void countAndKeep();
    void drawPractice();
    void drawCheckpointNotice();
    // Practice's share of an accepted tick: the segment's clock, R back to the checkpoint.
    void practiceTick(const TickReport& report);
    // Checkpoints taken in play: kept in the book (not in practice) and shown.
    void noteCheckpoints(const TickReport& report);

    struct Practice {
        int checkpoint = 0;
        std::string record;
        long ticks = 0;
        bool done = false;  // the segment's end was reached in this attempt
    };

    FrameLoop& loop_;
    PageLayers layers_;
    DrawUtils draw_;
    std::string recordPath_;
    LogLine log_;
    ProgressFiles files_;
    std::string recordText_;  // the record read at the start, when readable
    TimerFile timerFile_;
    std::string notice_;
    std::string continueKey_ = "C";
    RunTimer timer_;
    std::optional<RunTimer> carried_;
    bool tookUpRun_ = false;
    long skippedInRun_ = 0;  // tick periods late frames dropped during play
    bool offered_ = false;
    bool continuing_ = false;
    bool playing_ = false;
    bool guardingKept_ = false;          // a fresh game that has not yet earned the kept record's place
    std::optional<SaveRecord> written_;  // what the file holds now
    bool lastWasSave_ = false;           // ... and it is the player's own save
    bool respawnPending_ = false;
    long lastWriteTick_ = 0;
    long lastTimerWriteTick_ = 0;
    bool filesOfThisRun_ = false;
    bool newBest_ = false;
    std::optional<FinishSummary> finish_;
    EventStream* events_ = nullptr;
    struct SplitShown {
        long difference;  // ticks: negative ahead of the best run
        long until;       // the first accepted tick it no longer shows in
    };
    std::optional<SplitShown> splitShown_;
    bool stopSeen_ = false;
    int writes_ = 0;
    // Polls the track being worked out, and tells the frame where the ghost stands.
    void showGhost();

    std::future<GhostTrack> ghostComing_;
    std::optional<GhostTrack> ghost_;
    long steps_ = 0;
    RunMarks marks_;
    PracticeBook book_;
    std::optional<Practice> practice_;
    PracticeBests stretchBests_;  // checkpoint -> least ticks to the next, kept with the progress
    // The last checkpoint taken and its split, shown for a few seconds with the timer on.
    int noticeCheckpoint_ = 0;
    long noticeSplit_ = 0;
    long noticeUntil_ = 0;
};

// Whether a developer switch that changes play or what is seen of it is on (flight, the free
// camera, lag, the map editor, the hitboxes, the grid, the indexes, ...): a run played with one
// is marked.
bool developerSwitchOn(const DebugSwitches& switches);

// Where progress lives: $XDG_DATA_HOME/tumblecrag/progress.txt (or ~/.local/share/...).
std::string defaultProgressPath();

}  // namespace tc
