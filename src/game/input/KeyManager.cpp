/*
 * Turns key names and pointer positions from the window into the state game logic reads. Key
 * events write only keyBuffer, and update() rolls it into two snapshots that together reveal a
 * fresh press. Pointer moves are converted at once, with the camera offset stored by then.
 */
#include "input/KeyManager.h"

#include <string>

#include "core/LogText.h"
#include "input/WindowEvents.h"

namespace tc {

KeyManager::KeyManager(WindowEvents& events, Host& host, const LayerFit& fit)
    : canvasShape(canvasShapeSet()), host_(host), fit_(fit) {
    // The handlers hold `this`, so the object must stay at its address for as long as `events` can
    // deliver.
    events.onKeyDown([this](std::string_view code) { setKeyPressed(code, true); });
    events.onKeyUp([this](std::string_view code) { setKeyPressed(code, false); });
    events.onPointerMove([this](const PointerEvent& e) { pointerMoved(e); });
    // The secondary button's context menu: the native window has none to suppress.
}

std::optional<std::size_t> KeyManager::slotOf(std::string_view code) {
    if (auto key = KeyCode::find(code)) return key->slot();
    return std::nullopt;
}

std::optional<std::size_t> KeyManager::knownSlot(std::string_view code) {
    auto slot = slotOf(code);
    // A replay can name any key: the log line shows a short, printable piece of the name.
    if (!slot) host_.log("Unexpected key code: " + logExcerpt(code, 64));
    return slot;
}

void KeyManager::setKeyPressed(std::string_view code, bool pressed) {
    if (auto slot = knownSlot(code)) keyBuffer[*slot] = pressed;
}

void KeyManager::update() {
    // The old snapshot is saved first; in the opposite order both would be equal and no key would
    // ever count as just pressed.
    keysPressedLastFrame = keysCurrentlyPressed;
    keysCurrentlyPressed = keyBuffer;
}

PointerEvent KeyManager::getMousePos(const Rect& layer, const PointerEvent& event) {
    PointerEvent out = event;
    out.x = event.x - layer.left;
    out.y = event.y - layer.top;
    return out;
}

KeyManager::Shape KeyManager::canvasShapeSet() { return {kDesignWidth, kDesignHeight}; }

void KeyManager::pointerMoved(const PointerEvent& e) {
    Rect rect = layerRect(host_, fit_);
    PointerEvent p = getMousePos(rect, e);
    MousePos m;
    // A pointer 400 pixels into an 800-pixel layer gives half of canvasShape.width, less camX.
    m.x = p.x / rect.width * canvasShape.width - camX;
    m.y = p.y / rect.height * canvasShape.height - camY;
    m.cx = camX;
    m.cy = camY;
    mousePos = m;
}

}  // namespace tc
