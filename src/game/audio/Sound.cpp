/*
 * Turns each effect request into a host playback that is created, given its volume, started and
 * then forgotten. The playlist instead keeps its latest playback in `song`, which the loop
 * replaces and the mute acts on. The loop waits on the scheduler, so play goes on between songs.
 */
#include "audio/Sound.h"

#include <cmath>
#include <string>

#include "core/Host.h"
#include "core/Random.h"
#include "debug/Debug.h"

namespace tc {

Sound::Sound(Host& h, Scheduler& s, Random& r, const Debug& d) : host(h), scheduler(s), random(r), debug(d) {
    // Until the first song is picked, the mute acts on a break playback that never starts.
    song = host.createPlayback("assets/audio/break.wav");
}

Scheduler::Wait Sound::sleep(double ms) { return scheduler.sleep(ms); }

void Sound::effect(std::string_view path, double v) {
    int p = host.createPlayback(path);
    host.setPlaybackVolume(p, v);
    host.startPlayback(p);
}

void Sound::breakSound(double v) { effect("assets/audio/break.wav", v); }
void Sound::jumpSound(double v) { effect("assets/audio/jump.wav", v); }
void Sound::hookSound(double v) { effect("assets/audio/hook.wav", v); }
void Sound::hookHitSound(double v) { effect("assets/audio/hookHit.wav", v); }
void Sound::hurtSound(double v) { effect("assets/audio/hurt.wav", v); }
void Sound::menuSound(double v) { effect("assets/audio/menu.wav", v); }
void Sound::wallJumpSound(double v) { effect("assets/audio/wallJump.wav", v); }
void Sound::powerUpSound(double v) { effect("assets/audio/powerup.wav", v); }

void Sound::playSound() {
    breakSound(0.01);
    jumpSound(0.01);
    hookSound(0.01);
    hookHitSound(0.01);
    hurtSound(0.01);
    menuSound(0.01);
    wallJumpSound(0.01);
}

Sequence Sound::playSongLoop(double v) {
    while (true) {
        // next() stays below 1, so n runs from 1 to 10: 0.37 gives song4, whose length is
        // songLength[3], 135000 ms.
        const int n = static_cast<int>(std::floor(random.next() * 10)) + 1;
        song = host.createPlayback("assets/audio/music/song" + std::to_string(n) + ".WAV");
        host.setPlaybackVolume(song, v);
        // `song` already names the new playback during this wait, so a mute applied now reaches it
        // before it starts.
        co_await sleep(2000);
        host.startPlayback(song);
        co_await sleep(songLength[static_cast<std::size_t>(n - 1)]);
    }
}

void Sound::songMuteBrains() {
    if (debug.mute) {
        host.setPlaybackVolume(song, 0);
        host.log("the game is muted");
    } else {
        // Sets a fixed 0.2, the default of playSongLoop; a different volume given there is
        // overwritten here.
        host.setPlaybackVolume(song, 0.2);
    }
}

}  // namespace tc
