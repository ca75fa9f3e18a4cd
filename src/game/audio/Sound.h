// One-shot sound effects on request, and from the start of play an endless playlist drawn
// at random from ten songs. The mute switch silences the current song only.
#pragma once

#include <array>
#include <string_view>

#include "core/Scheduler.h"

namespace tc {

class Debug;
class Host;
class Random;

class Sound {
public:
    // Plays through `host`, times the playlist on `scheduler`, draws its songs from `random`
    // and follows the mute switch of `debug`.
    Sound(Host& host, Scheduler& scheduler, Random& random, const Debug& debug);

    void breakSound(double v = 0.1);
    void jumpSound(double v = 0.1);
    void hookSound(double v = 0.1);
    void hookHitSound(double v = 0.15);
    void hurtSound(double v = 0.2);
    void menuSound(double v = 0.15);
    void wallJumpSound(double v = 0.2);
    void powerUpSound(double v = 0.05);

    // Seven effects at once, barely audible, so the first real ones start without delay.
    void playSound();
    // The music task: a timed sequence that never ends.
    Sequence playSongLoop(double v = 0.2);
    void songMuteBrains();
    Scheduler::Wait sleep(double ms);

    Host& host;
    Scheduler& scheduler;
    Random& random;
    const Debug& debug;
    int song;  // the playback the mute acts on
    static constexpr std::array<double, 10> songLength{178000, 145000, 80000,  135000, 101000,
                                                       143000, 97000,  179000, 199000, 187000};

private:
    void effect(std::string_view path, double v);
};

}  // namespace tc
