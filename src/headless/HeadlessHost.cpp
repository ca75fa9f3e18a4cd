/*
 * Answers the game's platform calls from plain data: starting a playback appends a record stamped
 * with currentTick, and clipboard results go out through later(), which defers them once attach()
 * has set a scheduler.
 */
#include "headless/HeadlessHost.h"

namespace tc {

void HeadlessHost::log(std::string_view line) {
    if (keepLog) logLines.emplace_back(line);
    if (logSink) logSink(line);
}

int HeadlessHost::createPlayback(std::string_view path) {
    int id = nextPlayback_++;
    playbacks[id] = Playback{std::string(path), 1, false};
    return id;
}

void HeadlessHost::setPlaybackVolume(int playback, double volume) {
    auto it = playbacks.find(playback);
    if (it != playbacks.end()) it->second.volume = volume;
}

void HeadlessHost::startPlayback(int playback) {
    auto it = playbacks.find(playback);
    if (it == playbacks.end()) return;
    it->second.started = true;
    sounds.push_back(SoundRequest{currentTick, it->second.path, it->second.volume});
}

void HeadlessHost::later(std::function<void()> fn) {
    // Without a scheduler the callback runs at once, inside the caller's own call.
    if (scheduler_)
        scheduler_->after(0, std::move(fn));
    else
        fn();
}

void HeadlessHost::readClipboard(std::function<void(std::optional<std::string>)> done) {
    // The observer hears the clipboard as it is at the request; done gets it as it is when the
    // deferred call runs, so a change in between reaches only done.
    if (clipboardRead_) clipboardRead_(clipboardFails ? std::nullopt : std::optional<std::string>(clipboard));
    later([this, done = std::move(done)] {
        if (clipboardFails)
            done(std::nullopt);
        else
            done(clipboard);
    });
}

void HeadlessHost::writeClipboard(std::string text, std::function<void(bool)> done) {
    later([this, done = std::move(done), text = std::move(text)]() mutable {
        const bool ok = !clipboardFails;
        if (ok) clipboard = std::move(text);
        done(ok);
    });
}

}  // namespace tc
