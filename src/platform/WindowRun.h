// The windowed game: one window, its event loop, and the frame loop driven by the display.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

namespace tc {

struct Level;

struct WindowOptions {
    std::string recordPath;   // write what the player does as a replay
    std::string eventsPath;   // --events: the run's moments as JSON lines
    std::string soundFolder;  // play sounds from this folder instead of the asset store
    std::optional<std::uint64_t> seed;
    double quitAfterMs = -1;  // close the window by itself after this long (for tests)
    bool fullscreen = false;  // start in desktop fullscreen
    std::string progressPath;  // empty: no progress is read or written
    std::string settingsPath;  // empty: default options, nothing written
    std::string notice;        // shown under the title: why nothing will be kept
    std::string ghostPath;     // a replay raced as the ghost, whatever the option says
    std::string boardAddress;  // a board finished runs may be sent to (empty: none)
    std::string boardName;     // the name they are sent under
    int practice = 0;          // practice from this checkpoint reached (0: none)
    std::shared_ptr<const Level> level;  // the level played
};

// The windowed game driven from outside, one pass of its loop at a time: the desktop's loop
// waits between passes as told (runWindow), a browser calls a pass from its frame callback.
class WindowApp {
public:
    // What the loop waits for before the next pass.
    enum class Next {
        Pass,    // nothing: a tick was played
        Tick,    // the pacing gate's next tick
        Paused,  // an event: the game is paused
        Done,    // the game is over: finish()
    };
    // Opens the window and starts the game; status() is not 0 when it could not.
    WindowApp(const WindowOptions& options, std::ostream& err);
    ~WindowApp();
    WindowApp(const WindowApp&) = delete;
    WindowApp& operator=(const WindowApp&) = delete;
    int status() const { return status_; }
    Next pass();
    void wait(Next next);
    // Ticks the game now playing has accepted (0 before the first and after the last).
    long acceptedTicks() const;
    // Closes the game's files as at the window's close; answers the process exit status.
    int finish();

private:
    struct Parts;
    int start();
    std::unique_ptr<Parts> p_;
    int status_ = 0;
};

// Runs until the window is closed (or SIGINT / SIGTERM). Answers the process exit status;
// when the window system cannot start it writes one line to `err` and answers 1.
int runWindow(const WindowOptions& options, std::ostream& err);

}  // namespace tc
