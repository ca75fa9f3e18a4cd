// What the game asks of the machine it runs on. The window build, the headless driver and
// the tests each provide one; the game itself never talks to SDL.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tc {

struct WindowSize {
    double width = 800;
    double height = 600;
};

class Host {
public:
    virtual ~Host() = default;

    // The developer log: one plain text line per call.
    virtual void log(std::string_view line) = 0;

    // The window's inner size in logical pixels.
    virtual WindowSize windowSize() const = 0;

    // Sound playbacks. A playback is made for one sound path, keeps its own volume (which may
    // change while it plays), plays once when started and is then dropped by the platform.
    virtual int createPlayback(std::string_view path) = 0;
    virtual void setPlaybackVolume(int playback, double volume) = 0;
    virtual void startPlayback(int playback) = 0;

    // The system clipboard, plain text. Both operations complete later, on the game thread
    // between ticks; a refused or failed read hands back nothing, a failed write false.
    virtual void readClipboard(std::function<void(std::optional<std::string>)> done) = 0;
    virtual void writeClipboard(std::string text, std::function<void(bool)> done) = 0;

    // Replaces the hidden pointer over the game's layers with the arrow pointer, for good.
    virtual void showArrowPointer() = 0;
};

}  // namespace tc
