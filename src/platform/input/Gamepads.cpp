/*
 * Keeps the open SDL controllers by instance id and turns SDL's controller events into pad events,
 * appended to the caller's list. Device events open and close pads, buttons pass through under
 * SDL's names, and the left stick and the triggers become presses through a pair of thresholds.
 * The right stick sends no event: its position is stored with the pad and read later by aim(), for
 * the pad that moved its stick last.
 */
#include "platform/input/Gamepads.h"

#include <cmath>

namespace tc {

Gamepads::~Gamepads() {
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad.controller);
}

bool Gamepads::handle(const SDL_Event& e, std::vector<PadEvent>& out) {
    switch (e.type) {
        // For an added device SDL gives a device index, for a removed one the instance id, so
        // added() must open the controller before it can learn the id that pads_ is keyed by.
        case SDL_CONTROLLERDEVICEADDED: added(e.cdevice.which); return true;
        case SDL_CONTROLLERDEVICEREMOVED: removed(e.cdevice.which, out); return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            // Still answers true for a pad that is not open: the event is a controller's, so the
            // caller must not try it as anything else.
            if (!pads_.count(e.cbutton.which)) return true;
            const auto button = SDL_GameControllerButton(e.cbutton.button);
            const char* name = SDL_GameControllerGetStringForButton(button);
            if (!name) return true;
            const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            if (button == SDL_CONTROLLER_BUTTON_START) {
                if (down) out.push_back(PadEvent{PadEvent::Pause, e.cbutton.which, {}});
                return true;
            }
            out.push_back(PadEvent{down ? PadEvent::Down : PadEvent::Up, e.cbutton.which, name});
            return true;
        }
        case SDL_CONTROLLERAXISMOTION: {
            auto it = pads_.find(e.caxis.which);
            if (it != pads_.end()) axis(it->second, e.caxis.which, SDL_GameControllerAxis(e.caxis.axis), e.caxis.value, out);
            return true;
        }
        default: return false;
    }
}

void Gamepads::added(int deviceIndex) {
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) return;
    const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    if (pads_.count(id)) {
        // Already open (SDL reports pads present at start once more): drop the extra reference.
        SDL_GameControllerClose(c);
        return;
    }
    pads_[id].controller = c;
}

void Gamepads::removed(int instance, std::vector<PadEvent>& out) {
    auto it = pads_.find(instance);
    if (it == pads_.end()) return;
    SDL_GameControllerClose(it->second.controller);
    pads_.erase(it);
    if (aiming_ == instance) aiming_ = -1;
    // One Gone stands for the release of everything held, so no Up is sent for each input.
    out.push_back(PadEvent{PadEvent::Gone, instance, {}});
}

void Gamepads::threshold(Pad& pad, int instance, const char* input, bool past, bool within,
                         std::vector<PadEvent>& out) {
    // The first look at an input creates its entry as false, so each starts out as not held.
    bool& held = pad.held[input];
    // Between the two thresholds nothing changes: a trigger reaching 16384 goes down, stays down
    // at 14000 and comes up at 13106.
    if (!held && past) {
        held = true;
        out.push_back(PadEvent{PadEvent::Down, instance, input});
    } else if (held && within) {
        held = false;
        out.push_back(PadEvent{PadEvent::Up, instance, input});
    }
}

void Gamepads::axis(Pad& pad, int instance, SDL_GameControllerAxis which, int v, std::vector<PadEvent>& out) {
    switch (which) {
        case SDL_CONTROLLER_AXIS_LEFTX:
        case SDL_CONTROLLER_AXIS_LEFTY: {
            const bool x = which == SDL_CONTROLLER_AXIS_LEFTX;
            // The release of one side comes before the press of the other when a stick flicks across.
            threshold(pad, instance, x ? "leftx-" : "lefty-", v <= -kStickPress, v > -kStickRelease, out);
            threshold(pad, instance, x ? "leftx+" : "lefty+", v >= kStickPress, v < kStickRelease, out);
            return;
        }
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            threshold(pad, instance, which == SDL_CONTROLLER_AXIS_TRIGGERLEFT ? "lefttrigger" : "righttrigger",
                      v >= kTriggerPress, v < kTriggerRelease, out);
            return;
        case SDL_CONTROLLER_AXIS_RIGHTX:
        case SDL_CONTROLLER_AXIS_RIGHTY:
            (which == SDL_CONTROLLER_AXIS_RIGHTX ? pad.aimX : pad.aimY) = v;
            // Even a move back to the centre claims the aim for this pad.
            aiming_ = instance;
            return;
        default: return;
    }
}

std::optional<Aim> Gamepads::aim() const {
    auto it = pads_.find(aiming_);
    if (it == pads_.end()) return std::nullopt;
    const double x = it->second.aimX, y = it->second.aimY;
    const double length = std::hypot(x, y);
    // The dead zone is a circle over both axes: (6000, 6000) has length 8485 and counts, though
    // neither axis reaches 8000. It also keeps the division below away from zero.
    if (length < kAimDeadZone) return std::nullopt;
    return Aim{x / length, y / length};
}

}  // namespace tc
