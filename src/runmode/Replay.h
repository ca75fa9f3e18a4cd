// Replays: what a player did, one event per line, so that a run can be played again
// headless. Input: `T down CODE`, `T up CODE`, `T press B`, `T release B`, `T move X Y`, and
// `T size W H` (the window's size in pixels from then on); `#` starts a comment. Events of
// tick T reach the input handlers after accepted tick T-1, before tick T.
//
// A replay written by the game since it learnt to prove its runs begins with a header that
// says what the replay needs (see ReplayHeader), and carries what else the game took in
// besides keys and the pointer, each at its tick:
//   T skip N           the window dropped N whole tick periods before tick T (a late frame):
//                      the game's clock, and its timed waits, moved on by that much more
//   T clipboard "..."  what the clipboard gave the game's read (left Ctrl + V) in tick T-1
//   T noclipboard      the clipboard could not be read then
//   T continue "..."   Continue, from this progress record, before tick T
//   T pause, T resume  the pause panel opened, closed, after tick T (the last played, 1 at
//                      the start): the game's clock stood still between them
// and the checks that show whether it still plays the same game:
//   T hash H           the whole game state's hash after tick T (16 hexadecimal digits)
//   T close            the game was closed after tick T
// A game closed and taken up again later (Continue) goes on in the same replay: another header
// begins that sitting, whose ticks count from 1 again. A replay without a header (every one
// written before) plays exactly as before.
// Two lines are the session's, not the game's input, and mark the run (RunMarks): `T speed P`
// (the game speed in percent from then on: the ticks are the same, only the window's pace
// differs) and `T practice K L1 ... L11` (practice from checkpoint K, counted from 1, with the
// eleven lines of the save record the checkpoint starts from, one word each).
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tc {

struct ReplayEvent {
    enum Kind {
        KeyDown, KeyUp, Press, Release, Move, Size, Skip, Clipboard, NoClipboard, Continue, Hash, Close, Speed, Practice,
        Pause, Resume
    } kind;
    long tick = 1;
    std::string code;  // key name; for Practice the save record's text
    int button = 0;    // for Speed the percent, for Practice the checkpoint
    double x = 0, y = 0;  // pointer position; for Size the window's width and height
    std::string text;     // Clipboard, Continue: the text, as the game read it
    std::uint64_t hash = 0;
    long periods = 0;     // Skip
    long line = 0;        // the line of the file it was read from, 0 for one made otherwise

    // Input the game's window handlers hear (keys, buttons, the pointer), as opposed to what
    // the driver does with the host or the clock, and the checks.
    bool input() const { return kind <= Move; }
};

// What a replay needs to be played again: the game and level it was made with, the window it
// was made in and the random numbers' seed; and, said but never needed, the build that made it.
struct ReplayHeader {
    static constexpr int kFormat = 1;
    std::string version;       // the game's version
    std::string build;         // the build that made it (gameBuild()); empty in replays made before
    std::uint64_t level = 0;   // levelHash()
    std::uint64_t rules = 0;   // rulesHash()
    int width = 800, height = 600;
    std::uint64_t seed = 1;
    bool operator==(const ReplayHeader&) const = default;
};

struct ReplayError {
    std::string message;  // "line N: ..."
};

// The largest window side, in pixels, the game draws a frame for: an 8K screen's width. A
// window (and --size, and a replay's size line) stays within it on both sides, so a frame
// takes at most a few hundred megabytes (16384 on a side took 1.9 GB).
inline constexpr int kLargestWindowSide = 7680;

// The longest replay line read; a recorded line is a few dozen bytes, a clipboard line at
// most four times kLongestReplayText.
inline constexpr std::size_t kLongestReplayLine = 65536;
// The most text a clipboard or continue line keeps (see replayText()).
inline constexpr std::size_t kLongestReplayText = 16000;

// Reads a replay one event at a time, so that a replay of any length is never held whole.
class ReplayReader {
public:
    explicit ReplayReader(std::istream& in) : in_(in) {}
    // The header of the sitting being read, or nothing for a replay without one. Reads up
    // to the sitting's first event, which next() then answers.
    const std::optional<ReplayHeader>& header();
    // The next event of this sitting, or nothing at its end (the end of the replay, or the
    // header of another sitting); throws ReplayError naming the first bad line.
    std::optional<ReplayEvent> next();
    // Moves on to the next sitting, when another header follows: its header is then
    // header(), and its events come from next().
    bool nextSitting();
    // Sittings begun so far, counted from 1.
    int sitting() const { return sitting_; }
    // Whether next() stopped at another sitting's header.
    bool atSittingEnd() const { return atSittingEnd_; }
    // The line last read, counted from 1.
    long lineNumber() const { return lineNo_; }

private:
    bool readLine();
    // Reads the header lines that begin at line_; answers the header.
    ReplayHeader readHeader();
    // The next line that holds anything, comments taken off.
    bool readMeaningfulLine();

    std::istream& in_;
    std::string line_;
    long lineNo_ = 0;
    long lastTick_ = 0;
    bool started_ = false;             // the first line has been looked at
    bool lineWaiting_ = false;         // line_ holds a line not yet taken
    bool atSittingEnd_ = false;        // line_ holds another sitting's first header line
    std::optional<ReplayHeader> header_;
    int sitting_ = 1;
};

// Reads a whole replay's events, every sitting's one after the other; throws ReplayError
// naming the first bad line.
std::vector<ReplayEvent> parseReplay(std::istream& in);

// One replay line for an event, as the windowed game's --record writes it.
std::string replayLine(const ReplayEvent& e);
// The header's lines, each ended by a line feed.
std::string replayHeaderText(const ReplayHeader& header);

// A text as a clipboard or continue line holds it: in double quotes, with \\, \", \n, \r,
// \t and \xHH for every other byte below 0x20 or above 0x7e. A text longer than
// kLongestReplayText keeps its first eleven lines (all that a record's reader looks at),
// cut at kLongestReplayText.
std::string replayText(std::string_view text);
// Reads such a quoted text back; nothing when it is not one.
std::optional<std::string> readReplayText(std::string_view quoted);

// The game's version, as a replay's header names it.
std::string gameVersion();
// The build: the source revision it was built from (`git describe`, "-dirty" for a changed
// tree), or "unknown". One word.
std::string gameBuild();

}  // namespace tc
