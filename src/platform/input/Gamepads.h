// The gamepads, through SDL's game controller API: any controller SDL has a mapping for,
// opened when it is plugged in (at start or any time later) and closed when it goes. Its
// buttons come out as pad inputs by SDL's names; the analogue parts become presses too:
//   - the left stick pushed past its dead zone is "leftx-", "leftx+", "lefty-" or "lefty+";
//   - a trigger past half its travel is "lefttrigger" / "righttrigger", let go again below
//     two fifths (the gap keeps a trigger resting near half from chattering);
//   - the right stick is the aim: a direction, or nothing inside its dead zone;
//   - start asks for the pause.
// A pad that goes away lets go of everything it held.
#pragma once

#include <SDL_events.h>
#include <SDL_gamecontroller.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tc {

struct PadEvent {
    enum Kind { Down, Up, Gone, Pause } kind;
    int pad = 0;        // SDL's instance id of the controller
    std::string input;  // for Down and Up
    bool operator==(const PadEvent&) const = default;
};

struct Aim {
    double x = 0, y = 0;  // unit direction, y down
};

class Gamepads {
public:
    static constexpr int kStickPress = 11000;    // of 32767: the left stick's dead zone
    static constexpr int kStickRelease = 8000;
    static constexpr int kTriggerPress = 16384;  // half travel
    static constexpr int kTriggerRelease = 13107;
    static constexpr int kAimDeadZone = 8000;

    Gamepads() = default;
    ~Gamepads();
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;

    // Turns a controller event into pad events; answers false for events of other kinds.
    bool handle(const SDL_Event& e, std::vector<PadEvent>& out);

    // Where the right stick of the pad that moved it last points, or nothing when centred.
    std::optional<Aim> aim() const;
    int connected() const { return int(pads_.size()); }

private:
    struct Pad {
        SDL_GameController* controller = nullptr;
        std::map<std::string, bool> held;  // analogue inputs past their thresholds
        int aimX = 0, aimY = 0;
    };
    void added(int deviceIndex);
    void removed(int instance, std::vector<PadEvent>& out);
    void axis(Pad& pad, int instance, SDL_GameControllerAxis axis, int value, std::vector<PadEvent>& out);
    static void threshold(Pad& pad, int instance, const char* input, bool past, bool within,
                          std::vector<PadEvent>& out);

    std::map<int, Pad> pads_;
    int aiming_ = -1;  // the pad whose right stick moved last
};

}  // namespace tc
