#include "platform/SdlHost.h"

#include <SDL_image.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <thread>

#include "platform/SongStream.h"
#include "platform/SoundCheck.h"
#include "platform/SoundShape.h"
#include "platform/SoundSource.h"
#include "platform/assets/AssetStore.h"

namespace tc {
namespace {

constexpr int kFirstChannels = 16;

int mixerVolume(double v) {
    if (!(v > 0)) return 0;  // NaN counts as silence
    return int(std::lround(std::min(v, 1.0) * MIX_MAX_VOLUME));
}

// A song of the store streams as it plays (see SongStream.h). One from a sound folder is
// decoded on a worker thread when its playback is made: the music task waits two seconds
// before starting it, which covers the decoding, and the ticks never stall on it.
bool isSong(std::string_view path) { return path.find("/music/") != std::string_view::npos; }

// One line on the developer log from any thread: the line is written whole.
void logLine(const std::string& line) { std::cerr << (line + "\n") << std::flush; }

std::string mebibytes(std::uint64_t bytes) { return std::to_string((bytes + (1 << 20) - 1) >> 20) + " MiB"; }

// What a sound of `seconds` takes once the mixer has converted it to its own format.
std::uint64_t decodedBytes(double seconds) {
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&frequency, &format, &channels) == 0) frequency = 44100, channels = 2, format = AUDIO_S16SYS;
    return std::uint64_t(std::ceil(seconds * frequency)) * std::uint64_t(channels) * (SDL_AUDIO_BITSIZE(format) / 8);
}

// A sound decoded for the mixer, or nothing (silence) when it is missing, refused or cannot
// be decoded. Needs nothing of the host but the budget it shares, so a song's decoding can
// outlive it.
std::shared_ptr<Mix_Chunk> decodeSound(const std::string& folder, const std::string& path,
                                       const std::shared_ptr<SoundBudget>& budget) {
    std::string refusal;
    auto bytes = loadSoundBytes(folder, path, refusal);
    if (!refusal.empty()) logLine("sound refused, it stays silent: " + refusal);
    if (!bytes || bytes->empty()) return nullptr;
    // What the mixer would make of the bytes is bounded before it sees them: it converts a
    // sound whole, so a small file can ask for gigabytes.
    if (const std::string why = soundRefusal(*bytes); !why.empty()) {
        logLine("sound refused, it stays silent: " + path + ": " + why);
        return nullptr;
    }
    // And so is what all of them take together. The shape errs on the long side, so the share
    // taken covers what the mixer makes.
    std::string why;
    const auto shape = soundShape(*bytes, why);
    const std::uint64_t share = shape ? decodedBytes(shape->seconds) : 0;
    if (!budget->take(share)) {
        logLine("sound refused, it stays silent: " + path + ": it would take " + mebibytes(share) +
                " decoded, and with the " + mebibytes(budget->used()) + " the sounds take already that is more than the " +
                mebibytes(kMostDecodedSoundBytes) + " all sounds may take together");
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), int(bytes->size()));
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;  // copies and converts the samples
    if (!chunk) {
        budget->give(share);
        return nullptr;
    }
    return std::shared_ptr<Mix_Chunk>(chunk, [budget, share](Mix_Chunk* c) {
        Mix_FreeChunk(c);
        budget->give(share);
    });
}

// Decodes a song on a thread of its own that nobody waits for: closing the game never waits
// for a decode to finish (the process simply ends with it).
std::future<std::shared_ptr<Mix_Chunk>> decodeInBackground(std::string folder, std::string path,
                                                           std::shared_ptr<SoundBudget> budget) {
    std::packaged_task<std::shared_ptr<Mix_Chunk>()> task(
        [folder = std::move(folder), path = std::move(path), budget = std::move(budget)] {
            return decodeSound(folder, path, budget);
        });
    auto result = task.get_future();
    std::thread(std::move(task)).detach();
    return result;
}

SDL_Surface* surfaceFromStore(const char* key) {
    auto bytes = assetBytes(key);
    if (!bytes) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), int(bytes->size()));
    if (!rw) return nullptr;
    SDL_Surface* loaded = IMG_Load_RW(rw, 1);
    if (!loaded) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    return rgba;
}

void putPixel(SDL_Surface* s, int x, int y, Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
    auto* row = static_cast<Uint8*>(s->pixels) + y * s->pitch;
    reinterpret_cast<Uint32*>(row)[x] = SDL_MapRGBA(s->format, r, g, b, a);
}

}  // namespace

SDL_Surface* makeArrowSurface() {
    if (SDL_Surface* s = surfaceFromStore("/native/arrow.png")) return s;
    // A plain arrow, 12 x 19, white with a black rim, tip at (0, 0).
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 12, 19, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 0, 0));
    auto inside = [](int x, int y) {
        if (y < 0 || x < 0) return false;
        if (y <= 15) return x <= y * 11 / 15 && !(y >= 12 && x >= 5 && x > 16 - y);  // head
        return x >= 6 && x <= 8 && y <= 18;                                         // stem
    };
    for (int y = 0; y < 19; ++y)
        for (int x = 0; x < 12; ++x) {
            if (!inside(x, y)) continue;
            const bool edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
            if (edge)
                putPixel(s, x, y, 0, 0, 0, 255);
            else
                putPixel(s, x, y, 255, 255, 255, 255);
        }
    return s;
}

SDL_Surface* makeWindowIcon() {
    if (SDL_Surface* s = surfaceFromStore("/native/icon.png")) return s;
    // A blue square with a white bean, 32 x 32 RGBA.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const double dx = x + 0.5 - 16, dy = std::clamp(y + 0.5, 11.0, 21.0) - (y + 0.5);
            const bool bean = dx * dx + dy * dy < 49 && y >= 4 && y < 28;
            if (bean)
                putPixel(s, x, y, 255, 255, 255, 255);
            else
                putPixel(s, x, y, 0x55, 0x55, 0xff, 255);
        }
    return s;
}

SdlHost::SdlHost(SDL_Window* window, std::string soundFolder) : soundBaseAddress(std::move(soundFolder)), window_(window) {
    if (SDL_WasInit(SDL_INIT_AUDIO) && Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0) {
        audioOpen_ = true;
        Mix_AllocateChannels(kFirstChannels);
        channelOwner_.assign(kFirstChannels, 0);
        // A channel that plays a song loops this, and the song's stream writes over it.
        int frequency = 0, channels = 0;
        Uint16 format = 0;
        if (Mix_QuerySpec(&frequency, &format, &channels) != 0) {
            silence_.assign(std::size_t(channels) * (SDL_AUDIO_BITSIZE(format) / 8) * 1024, 0);
            if (Mix_Chunk* c = Mix_QuickLoad_RAW(silence_.data(), Uint32(silence_.size()))) silentChunk_ = Chunk(c, Mix_FreeChunk);
        }
    }
}

SdlHost::~SdlHost() {
    // Songs still decoding are left to their threads; their results are dropped unheard.
    if (audioOpen_) Mix_HaltChannel(-1);
    playbacks_.clear();
    effects_.clear();
    silentChunk_.reset();
    if (audioOpen_) Mix_CloseAudio();
    if (arrow_) SDL_FreeCursor(arrow_);
}

void SdlHost::log(std::string_view line) {
    std::cerr << line << '\n';
}

WindowSize SdlHost::windowSize() const {
    if (gameSize_) return *gameSize_;
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return WindowSize{double(w), double(h)};
}

SdlHost::Chunk SdlHost::loadChunk(const std::string& path) const { return decodeSound(soundBaseAddress, path, budget_); }

std::unique_ptr<SongStream> SdlHost::openSong(std::string_view path) const {
    if (!soundBaseAddress.empty() || !silentChunk_ || path.empty() || path.front() == '/') return nullptr;
    SongStream::Device device;
    int channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&device.frequency, &format, &channels) == 0) return nullptr;
    device.format = format;
    device.channels = channels;
    return SongStream::open(assetStream("/" + std::string(path)), device);
}

int SdlHost::createPlayback(std::string_view path) {
    const int id = nextPlayback_++;
    Playback& p = playbacks_[id];
    p.path = std::string(path);
    if (!audioOpen_) return id;
    if (isSong(path) && (p.stream = openSong(path))) return id;
    if (isSong(path)) {
        p.loading = decodeInBackground(soundBaseAddress, p.path, budget_);
    } else {
        auto it = effects_.find(p.path);
        if (it == effects_.end()) it = effects_.emplace(p.path, loadChunk(p.path)).first;
        p.chunk = it->second;
    }
    return id;
}

void SdlHost::setPlaybackVolume(int playback, double volume) {
    auto it = playbacks_.find(playback);
    if (it == playbacks_.end()) return;  // played out and dropped
    it->second.volume = volume;
    const int ch = it->second.channel;
    if (ch >= 0 && channelOwner_[std::size_t(ch)] == playback) Mix_Volume(ch, mixerVolume(volume * gain(it->second)));
}

void SdlHost::startPlayback(int playback) {
    auto it = playbacks_.find(playback);
    if (it == playbacks_.end() || it->second.started) return;
    Playback& p = it->second;
    p.started = true;
    if (!audioOpen_) {
        playbacks_.erase(it);
        return;
    }
    if (p.loading.valid()) return;  // starts from pump() once decoded
    play(playback, p);
}

void SdlHost::play(int id, Playback& p) {
    if (!p.chunk && !p.stream) {
        playbacks_.erase(id);  // a sound that cannot be loaded is silent
        return;
    }
    int ch = Mix_GroupAvailable(-1);
    if (ch < 0) {
        // Every channel is busy: any number of sounds may play at once, so make more.
        const int now = Mix_AllocateChannels(-1);
        Mix_AllocateChannels(now * 2);
        channelOwner_.resize(std::size_t(now) * 2, 0);
        ch = Mix_GroupAvailable(-1);
        if (ch < 0) {
            playbacks_.erase(id);
            return;
        }
    }
    // A free channel may still name a playback that has just played out.
    if (int old = channelOwner_[std::size_t(ch)]; old != 0 && old != id) playbacks_.erase(old);
    Mix_Volume(ch, mixerVolume(p.volume * gain(p)));
    // A stream's channel loops silence until pump() sees the song finished and halts it;
    // halting also takes the stream's effect off the channel.
    const bool played = p.stream ? Mix_PlayChannel(ch, silentChunk_.get(), -1) >= 0 &&
                                       Mix_RegisterEffect(ch, SongStream::mixerEffect, nullptr, p.stream.get()) != 0
                                 : Mix_PlayChannel(ch, p.chunk.get(), 0) >= 0;
    if (!played) {
        if (p.stream) Mix_HaltChannel(ch);
        channelOwner_[std::size_t(ch)] = 0;
        playbacks_.erase(id);
        return;
    }
    channelOwner_[std::size_t(ch)] = id;
    p.channel = ch;
    if (soundsPaused_) Mix_Pause(ch);
}

double SdlHost::gain(const Playback& p) const { return isSong(p.path) ? musicGain_ : effectsGain_; }

void SdlHost::setGains(double music, double effects) {
    musicGain_ = music;
    effectsGain_ = effects;
    if (!audioOpen_) return;
    for (auto& [id, p] : playbacks_)
        if (p.channel >= 0 && channelOwner_[std::size_t(p.channel)] == id)
            Mix_Volume(p.channel, mixerVolume(p.volume * gain(p)));
}

void SdlHost::pauseSounds(bool paused) {
    soundsPaused_ = paused;
    if (!audioOpen_) return;
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

int SdlHost::soundingVolume(int playback) const {
    auto it = playbacks_.find(playback);
    if (it == playbacks_.end() || it->second.channel < 0) return -1;
    const int ch = it->second.channel;
    if (channelOwner_[std::size_t(ch)] != playback || !Mix_Playing(ch)) return -1;
    return Mix_Volume(ch, -1);
}

void SdlHost::pump() {
    if (!audioOpen_) return;
    std::vector<int> ready, done;
    for (auto& [id, p] : playbacks_) {
        if (p.loading.valid()) {
            if (p.loading.wait_for(std::chrono::seconds(0)) != std::future_status::ready) continue;
            p.chunk = p.loading.get();
            if (p.started) ready.push_back(id);
        } else if (p.started && p.channel >= 0 && p.stream && p.stream->finished()) {
            if (channelOwner_[std::size_t(p.channel)] == id) Mix_HaltChannel(p.channel);
            done.push_back(id);
        } else if (p.started && p.channel >= 0 && !Mix_Playing(p.channel)) {
            done.push_back(id);
        }
    }
    for (int id : done) {
        auto it = playbacks_.find(id);
        if (channelOwner_[std::size_t(it->second.channel)] == id) channelOwner_[std::size_t(it->second.channel)] = 0;
        playbacks_.erase(it);
    }
    for (int id : ready) {
        auto it = playbacks_.find(id);
        if (it != playbacks_.end()) play(id, it->second);
    }
}

void SdlHost::later(std::function<void()> fn) {
    if (scheduler_)
        scheduler_->after(0, std::move(fn));
    else
        fn();
}

void SdlHost::readClipboard(std::function<void(std::optional<std::string>)> done) {
    std::optional<std::string> text;
    if (char* t = SDL_GetClipboardText()) {
        text = std::string(t);
        SDL_free(t);
    }
    if (clipboardRead_) clipboardRead_(text);
    later([done = std::move(done), text = std::move(text)] { done(text); });
}

void SdlHost::writeClipboard(std::string text, std::function<void(bool)> done) {
    // The clipboard holds text: a record with a NUL byte in it cannot be written whole.
    const bool ok = text.find('\0') == std::string::npos && SDL_SetClipboardText(text.c_str()) == 0;
    later([done = std::move(done), ok] { done(ok); });
}

void SdlHost::showArrowPointer() {
    if (arrowShown_) return;
    arrowShown_ = true;
    if (SDL_Surface* s = makeArrowSurface()) {
        arrow_ = SDL_CreateColorCursor(s, 0, 0);
        SDL_FreeSurface(s);
    }
    if (!arrow_) arrow_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    if (arrow_) SDL_SetCursor(arrow_);
    SDL_ShowCursor(SDL_ENABLE);
}

void SdlHost::pointerOverLayers(bool over) {
    if (arrowShown_) return;
    const int want = over ? SDL_DISABLE : SDL_ENABLE;
    if (want == pointerShown_) return;
    pointerShown_ = want;
    SDL_ShowCursor(want);
}

}  // namespace tc
