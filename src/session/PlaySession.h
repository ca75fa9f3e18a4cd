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

#include <optional>
#include <string>
#include <string_view>

#include "session/ProgressFiles.h"
#include "render/DrawUtils.h"
#include "render/PageLayers.h"
#include "session/RunTimer.h"
#include "session/Settings.h"
#include "session/TimerFile.h"
#include "storage/Record.h"

namespace tc {

class FrameLoop;

class PlaySession {
public:
    // Writes of a respawn point that keeps moving (the player walks through a checkpoint)
    // are gathered: at most one every this many ticks, the last one always written.
    static constexpr long kRespawnWriteGap = 30;

    // `progressPath` empty: no record is read or written. Reads the record at once: a
    // readable one offers Continue; one that is refused is moved aside as "<file>.bad"
    // (see ProgressFiles).
    // `layers` are the game's: the Continue line and the timer are drawn over its frame.
    PlaySession(FrameLoop& loop, PageLayers layers, std::string progressPath, LogLine log);
    PlaySession(const PlaySession&) = delete;
    PlaySession& operator=(const PlaySession&) = delete;

    // Before a tick the pacing gate will accept: C in the title begins the fade.
    void beforeTick();
    // After an accepted tick, with its report: counts the timer, and writes the record when
    // the game gave cause.
    void afterTick();
    // Draws the Continue line and the timer over the frame just drawn.
    void drawOverlays(bool showTimer);
    // The game is closing: the record of the moment is written (once play has begun, and
    // for a fresh game over a kept record once it has progress of its own), unless it is the
    // player's own save and nothing has changed since.
    void close();

    bool continueOffered() const { return offered_; }
    const std::string& recordPath() const { return recordPath_; }
    std::string timerPath() const { return recordPath_.empty() ? std::string() : recordPath_ + ".timer"; }
    std::optional<long> bestTicks() const { return timerFile_.best; }
    const RunTimer& timer() const { return timer_; }
    // Records written so far (for the tests and the log).
    int writes() const { return writes_; }

    // A line the title shows under its own, fading with it: why nothing will be kept (a
    // second copy of the game, no home folder). Empty: none.
    void tell(std::string notice) { notice_ = std::move(notice); }
    const std::string& notice() const { return notice_; }

private:
    // `playersSave`: the record is the one the save chord gave the clipboard.
    void writeRecord(const SaveRecord& record, bool playersSave = false);
    SaveRecord atCheckpoint() const;
    void drawTimer();

    FrameLoop& loop_;
    PageLayers layers_;
    DrawUtils draw_;
    std::string recordPath_;
    LogLine log_;
    ProgressFiles files_;
    std::string recordText_;  // the record read at the start, when readable
    TimerFile timerFile_;
    std::string notice_;
    RunTimer timer_;
    bool offered_ = false;
    bool continuing_ = false;
    bool playing_ = false;
    bool guardingKept_ = false;          // a fresh game that has not yet earned the kept record's place
    std::optional<SaveRecord> written_;  // what the file holds now
    bool lastWasSave_ = false;           // ... and it is the player's own save
    bool respawnPending_ = false;
    long lastWriteTick_ = 0;
    bool stopSeen_ = false;
    int writes_ = 0;
};

// Where progress lives: $XDG_DATA_HOME/tumblecrag/progress.txt (or ~/.local/share/...).
std::string defaultProgressPath();

}  // namespace tc
