// What happened in one accepted tick, as the game tells those who drive it (the session's
// progress and timer, the route checker, the tests): play started, the player died or came
// back, took a checkpoint, was granted a power-up, was carried by a teleport, saved or loaded
// a record, opened or closed a sign, reached the end sign. Each is noted by the part of the
// game where it happens, at the moment it happens; nobody outside compares states to guess it.
//
// Which tick an event belongs to. A report covers the time from the end of one accepted tick
// to the end of the next, and the driver reads it once that tick is over:
// - what a tick does itself (its frame, its world step) is reported with that tick;
// - what happens between two ticks is reported with the next accepted tick, the first one to
//   play on from it: the respawn that a death's 500 ms wait brings, a clipboard read that
//   completes and loads a record, a command the driver gives;
// - a tick the pacing gate drops reports nothing; what happened meanwhile waits for the next
//   accepted one;
// - with the developer's lag switch on, an accepted tick's frame and world step run after its
//   delay, between later ticks, and so are reported with the accepted tick that follows them;
//   a report may then hold no world step or several (`steps()`).
// A report is a small value: filling it, copying it or reading it never allocates.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace tc {

// Where play started from: W in the title, Continue from the progress record (C in the
// title), the foot of the shorts shaft, or practice from a checkpoint.
enum class PlayStart : std::uint8_t { Fresh, Continue, Shaft, Practice };

// What killed the player: a lava row that is drawn, a hidden one, or the restart key.
enum class DeathCause : std::uint8_t { Lava, HiddenLava, RestartKey };

enum class PowerUp : std::uint8_t { Hook, HookII };

// Where a loaded record came from: the clipboard (left Ctrl + V), the progress record that
// Continue takes up, or the checkpoint practice starts (and starts again) from.
enum class RecordSource : std::uint8_t { Clipboard, Progress, Practice };

class TickReport {
public:
    // Checkpoints and signs are named by their index in the level's list, as one bit each of a
    // 64-bit set: the level keeps fewer than this many of either.
    static constexpr std::size_t kMostIndexed = 64;

    // --- Read by the drivers --------------------------------------------------------------

    // The accepted tick this report belongs to (the frame loop's count of accepted ticks).
    long tick() const { return tick_; }
    // World steps run: one in play, none in the title (with the lag switch: none or several).
    int steps() const { return steps_; }

    // The first tick of play (its world step is the first, and it plays the start sound), and
    // where play started from.
    std::optional<PlayStart> started() const { return started_; }

    // A death begins when the player, alive, is killed. The restart key pressed while already
    // dead begins no new death: it only brings the body back once more (`respawns()`).
    int deaths() const { return deaths_; }
    // What killed the player in the last death begun in this report.
    std::optional<DeathCause> deathCause() const { return deathCause_; }
    // The body put back on its respawn point as a death's wait ends, with zero speed.
    int respawns() const { return respawns_; }

    // Every checkpoint the body touched in this tick's trigger tests: each of them set the
    // respawn point to where the body stands, as it does in every tick of contact.
    std::uint64_t checkpointsTouched() const { return touched_; }
    // The checkpoints taken: touched now and not in the last trigger tests before (ticks without
    // trigger tests, while dead, flying without collisions or stuck in the rock, change nothing
    // the body touches). A checkpoint is taken in the tick the body enters it, once, however
    // long it stays; leaving and entering again takes it again, and so does a respawn that puts
    // the body back inside one it had left.
    std::uint64_t checkpointsTaken() const { return taken_; }
    bool checkpointTaken(std::size_t index) const { return index < kMostIndexed && (taken_ >> index & 1); }

    // A pickup's end: the hook is the player's from this tick on.
    bool granted(PowerUp p) const { return granted_ >> unsigned(p) & 1; }
    // A teleport put the body at its destination.
    bool teleported() const { return teleported_; }

    // Left Ctrl + C took the record of the moment (what the clipboard is then given).
    bool saved() const { return saved_; }
    // A record was applied: the player's position, hooks, respawn point and the picture's
    // backdrop are now the record's.
    bool loaded(RecordSource from) const { return loaded_ >> unsigned(from) & 1; }

    // Signs whose panel E opened, and whose panel closed (E again, or the player walked out).
    std::uint64_t signsOpened() const { return opened_; }
    std::uint64_t signsClosed() const { return closed_; }

    // The player's reference point came to stand inside the end sign's box at the end of a
    // world step, having been outside it at the end of the step before.
    bool endSignReached() const { return endSignStep_ > 0; }
    // Which of this report's world steps that was, counted from 1 (always 1 without the lag
    // switch): the steps of play up to the end sign.
    int endSignStep() const { return endSignStep_; }

    // Nothing happened but the steps.
    bool quiet() const {
        return !started_ && !deaths_ && !respawns_ && !touched_ && !granted_ && !teleported_ && !saved_ && !loaded_ &&
               !opened_ && !closed_ && !endSignStep_;
    }

    // --- Noted by the game as things happen -----------------------------------------------

    void noteTick(long tick) { tick_ = tick; }
    void noteStep() { ++steps_; }
    void noteStart(PlayStart from) { started_ = from; }
    void noteDeath(DeathCause cause) {
        ++deaths_;
        deathCause_ = cause;
    }
    void noteRespawn() { ++respawns_; }
    void noteCheckpoints(std::uint64_t touched, std::uint64_t taken) {
        touched_ |= touched;
        taken_ |= taken;
    }
    void noteGrant(PowerUp p) { granted_ |= std::uint8_t(1u << unsigned(p)); }
    void noteTeleport() { teleported_ = true; }
    void noteSave() { saved_ = true; }
    void noteLoad(RecordSource from) { loaded_ |= std::uint8_t(1u << unsigned(from)); }
    void noteSignOpened(std::size_t index) {
        if (index < kMostIndexed) opened_ |= std::uint64_t(1) << index;
    }
    void noteSignClosed(std::size_t index) {
        if (index < kMostIndexed) closed_ |= std::uint64_t(1) << index;
    }
    void noteEndSign() {
        if (!endSignStep_) endSignStep_ = steps_;
    }

private:
    long tick_ = 0;
    int steps_ = 0;
    std::optional<PlayStart> started_;
    int deaths_ = 0;
    std::optional<DeathCause> deathCause_;
    int respawns_ = 0;
    std::uint64_t touched_ = 0, taken_ = 0;
    std::uint8_t granted_ = 0;
    bool teleported_ = false;
    bool saved_ = false;
    std::uint8_t loaded_ = 0;
    std::uint64_t opened_ = 0, closed_ = 0;
    int endSignStep_ = 0;
};

}  // namespace tc
