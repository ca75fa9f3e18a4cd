// The game's one view of the keyboard and the pointer. Key events write a live state when
// they arrive; the roll-over at the end of every accepted tick copies it into the snapshot
// that game logic reads, so a tick sees one consistent state and a press is "just pressed"
// in exactly one tick. The pointer's position is kept in world coordinates; the mouse
// buttons belong to the grappling hooks, which listen for them themselves.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "core/Host.h"
#include "input/KeyCode.h"
#include "render/PageLayers.h"

namespace tc {

class WindowEvents;
struct PointerEvent;

struct MousePos {
    double x = 0, y = 0;    // pointer in world coordinates at its last movement
    double cx = 0, cy = 0;  // camera offset used for that conversion
};

class KeyManager {
public:
    static constexpr std::size_t kKeyCount = kKeyNames.size();

    // Listens for the keys and the pointer on `events`; unknown key names are logged on
    // `host`; pointer positions are taken relative to the game_screen layer where `fit`
    // puts it in the window.
    KeyManager(WindowEvents& events, Host& host, const LayerFit& fit);

    bool isKeyPressed(KeyCode key) const { return keysCurrentlyPressed[key.slot()]; }
    bool wasKeyJustPressed(KeyCode key) const {
        return keysCurrentlyPressed[key.slot()] && !keysPressedLastFrame[key.slot()];
    }
    // A key event as the window or a replay names it; a name outside the table is logged
    // and changes nothing.
    void setKeyPressed(std::string_view code, bool pressed);
    // The roll-over; the frame loop calls it as the last step of every accepted tick.
    void update();
    // The camera's offset, handed over every step, turns later pointer moves into world
    // positions.
    void followCamera(double x, double y) {
        camY = y;
        camX = x;
    }

    static MousePos mouseSetup() { return {}; }
    // The pointer's window position relative to the layer's on-screen rectangle.
    static PointerEvent getMousePos(const Rect& layer, const PointerEvent& event);
    struct Shape {
        double width, height;
    };
    static Shape canvasShapeSet();

    // The slot of a key name, or nothing for a key outside the table.
    static std::optional<std::size_t> slotOf(std::string_view code);

    std::array<bool, kKeyCount> keyBuffer{};
    std::array<bool, kKeyCount> keysCurrentlyPressed{};
    std::array<bool, kKeyCount> keysPressedLastFrame{};

    MousePos mousePos;
    double camX = 0;
    double camY = 0;
    Shape canvasShape;

private:
    void pointerMoved(const PointerEvent& e);
    std::optional<std::size_t> knownSlot(std::string_view code);

    Host& host_;
    const LayerFit& fit_;
};

}  // namespace tc
