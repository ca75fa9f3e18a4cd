// The machine as a headless run sees it: a window of a fixed size, an in-memory clipboard,
// sounds that are only written down, and log lines sent to a sink.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/Host.h"
#include "core/Scheduler.h"

namespace tc {

struct SoundRequest {
    long tick;
    std::string path;
    double volume;
};

class HeadlessHost : public Host {
public:
    HeadlessHost() = default;
    // Clipboard operations complete through the game's scheduler, between ticks.
    void attach(Scheduler& scheduler) { scheduler_ = &scheduler; }

    void log(std::string_view line) override;
    WindowSize windowSize() const override { return size; }
    int createPlayback(std::string_view path) override;
    void setPlaybackVolume(int playback, double volume) override;
    void startPlayback(int playback) override;
    void readClipboard(std::function<void(std::optional<std::string>)> done) override;
    void writeClipboard(std::string text, std::function<void(bool)> done) override;
    void showArrowPointer() override { arrowPointer = true; }

    WindowSize size;
    long currentTick = 0;
    std::string clipboard;
    bool clipboardFails = false;
    // Told what each read of the clipboard gives, as it is asked for (a recording keeps it).
    void onClipboardRead(std::function<void(const std::optional<std::string>&)> f) { clipboardRead_ = std::move(f); }
    bool arrowPointer = false;
    std::vector<SoundRequest> sounds;
    std::vector<std::string> logLines;
    bool keepLog = false;  // keep lines in logLines as well
    std::function<void(std::string_view)> logSink;

    struct Playback {
        std::string path;
        double volume = 1;
        bool started = false;
    };
    std::map<int, Playback> playbacks;

private:
    void later(std::function<void()> fn);
    Scheduler* scheduler_ = nullptr;
    int nextPlayback_ = 1;
    std::function<void(const std::optional<std::string>&)> clipboardRead_;
};

}  // namespace tc
