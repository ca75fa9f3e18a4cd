#include "input/KeyManager.h"

#include <string>

#include "Game.h"
#include "input/WindowEvents.h"
#include "render/Layers.h"
#include "storage/Record.h"

namespace tc {

KeyManager::KeyManager(Game& g) : canvasShape(canvasShapeSet()), game(g) {
    auto& events = g.events;
    events.onKeyDown([this](std::string_view code) { setKeyPressed(code, true); });
    events.onKeyUp([this](std::string_view code) { setKeyPressed(code, false); });
    events.onMouseDown([this](const PointerEvent& e) { buttonDown(e); });
    events.onMouseUp([this](const PointerEvent& e) { buttonUp(e); });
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
    if (!slot) game.host.log("Unexpected key code: " + logExcerpt(code, 64));
    return slot;
}

void KeyManager::setKeyPressed(std::string_view code, bool pressed) {
    if (auto slot = knownSlot(code)) keyBuffer[*slot] = pressed;
}

void KeyManager::update() {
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
    Rect rect = game.layerRect();
    PointerEvent p = getMousePos(rect, e);
    MousePos m;
    m.x = p.x / rect.width * canvasShape.width - camX;
    m.y = p.y / rect.height * canvasShape.height - camY;
    m.cx = camX;
    m.cy = camY;
    mousePos = m;
}

void KeyManager::buttonDown(const PointerEvent& e) {
    if (isKeyPressed("ShiftLeft")) return;
    auto& player = game.player;
    if (e.button == 0 && player.hookHeld && !game.hookII.visibility) {
        game.hook.visibility = true;
        game.hook.enabled = false;
        game.hook.motion = true;
        game.hook.mouseUpdate();
        game.audio.hookSound();
    } else if (e.button == 2 && player.hookHeldII && !game.hook.visibility) {
        game.hookII.visibility = true;
        game.hookII.enabled = false;
        game.hookII.motion = true;
        game.hookII.setup();
        game.audio.hookSound();
    }
}

void KeyManager::buttonUp(const PointerEvent& e) {
    if (isKeyPressed("ShiftLeft")) return;
    auto& player = game.player;
    if (e.button == 0 && player.hookHeld && game.hook.visibility) {
        game.hook.visibility = false;
        game.hook.enabled = false;
        game.hook.motion = true;
        game.hook.mouseUpdate();
        game.audio.breakSound();
    } else if (e.button == 2 && player.hookHeldII && game.hookII.visibility) {
        game.hookII.visibility = false;
        game.hookII.enabled = false;
        game.hookII.motion = true;
        game.audio.breakSound();
    }
}

}  // namespace tc
