// The machine as the windowed game sees it: the developer log on stderr, the window's size,
// sound playbacks through SDL_mixer, the system clipboard and the mouse pointer.
#pragma once

#include <SDL.h>

#include <functional>
#include <future>
#include <optional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/Host.h"
#include "core/Scheduler.h"
#include "platform/SoundCheck.h"

struct Mix_Chunk;

namespace tc {

class SongStream;

class SdlHost : public Host {
public:
    // `soundFolder` empty: sounds come from the asset store. Opens the audio device if there
    // is one; without it every sound is silent and nothing else changes.
    SdlHost(SDL_Window* window, std::string soundFolder);
    ~SdlHost() override;
    SdlHost(const SdlHost&) = delete;
    SdlHost& operator=(const SdlHost&) = delete;

    // Clipboard completions are handed to the game's timed sequences, so they run between
    // ticks on the game thread.
    void attach(Scheduler& scheduler) { scheduler_ = &scheduler; }

    void log(std::string_view line) override;
    // The window's size as the game was last told it (setGameWindowSize), so that the game
    // hears a resize in its place among the other events, as a replay plays it; the live size
    // until it is told.
    WindowSize windowSize() const override;
    void setGameWindowSize(int width, int height) { gameSize_ = WindowSize{double(width), double(height)}; }
    // Called with what every read of the clipboard found, as the game asks for it (a replay
    // keeps it: the clipboard is input too).
    void onClipboardRead(std::function<void(const std::optional<std::string>&)> f) { clipboardRead_ = std::move(f); }
    int createPlayback(std::string_view path) override;
    void setPlaybackVolume(int playback, double volume) override;
    void startPlayback(int playback) override;
    void readClipboard(std::function<void(std::optional<std::string>)> done) override;
    void writeClipboard(std::string text, std::function<void(bool)> done) override;
    void showArrowPointer() override;

    // Once per pass of the window loop: starts songs whose decoding has finished and lets
    // go of playbacks that have played to their end.
    void pump();

    // The pointer is hidden over the game's layers and shown over the black bars, until
    // the arrow pointer takes over for good.
    void pointerOverLayers(bool over);

    // The player's volume settings, as factors of the game's own volumes (1 = as the game
    // asks): songs by the music factor, every other sound by the effects factor.
    void setGains(double music, double effects);
    // Holds every sounding playback where it is (the pause), or lets them play on. A
    // playback started while held starts held.
    void pauseSounds(bool paused);

    bool audioOpen() const { return audioOpen_; }
    // What the decoded sounds take now, in bytes (at most kMostDecodedSoundBytes).
    std::uint64_t decodedSoundBytes() const { return budget_->used(); }
    // The mixer volume (0..128) a playback is sounding at, or -1 while it is not sounding.
    int soundingVolume(int playback) const;

    const std::string soundBaseAddress;

private:
    using Chunk = std::shared_ptr<Mix_Chunk>;
    struct Playback {
        std::string path;
        double volume = 1;
        bool started = false;
        int channel = -1;
        Chunk chunk;
        std::future<Chunk> loading;          // songs from a sound folder decode off the game thread
        std::unique_ptr<SongStream> stream;  // songs from the store play as they decode
    };

    Chunk loadChunk(const std::string& path) const;
    // A stream over a song of the store, or nothing (songs from a sound folder, or a song the
    // stream cannot read, are decoded whole instead).
    std::unique_ptr<SongStream> openSong(std::string_view path) const;
    void play(int id, Playback& p);
    void later(std::function<void()> fn);
    double gain(const Playback& p) const;

    SDL_Window* window_;
    std::optional<WindowSize> gameSize_;
    std::function<void(const std::optional<std::string>&)> clipboardRead_;
    Scheduler* scheduler_ = nullptr;
    bool audioOpen_ = false;
    int nextPlayback_ = 1;
    std::map<int, Playback> playbacks_;
    std::vector<int> channelOwner_;                      // playback id per mixer channel, 0 = none
    std::unordered_map<std::string, Chunk> effects_;      // decoded effects, kept for the run
    std::vector<std::uint8_t> silence_;                   // what a streaming channel loops
    Chunk silentChunk_;
    std::shared_ptr<SoundBudget> budget_ = std::make_shared<SoundBudget>();
    SDL_Cursor* arrow_ = nullptr;
    bool arrowShown_ = false;
    int pointerShown_ = -1;  // last SDL_ShowCursor state we set
    double musicGain_ = 1, effectsGain_ = 1;
    bool soundsPaused_ = false;
};

// The arrow pointer picture: the store's "/native/arrow.png" or, without it, one drawn
// here. The hot spot is the tip, at the top-left corner.
SDL_Surface* makeArrowSurface();
// The window icon: the store's "/native/icon.png" or, without it, one drawn here.
SDL_Surface* makeWindowIcon();

}  // namespace tc
