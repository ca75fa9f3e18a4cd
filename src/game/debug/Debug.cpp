/*
 * Turns key chords into flips of the developer switches. update() chooses by the held Backslash
 * and left Shift which chords count, and each flip method then tests its own key. Most flips go
 * through one helper that toggles a switch and may log it.
 */
#include "debug/Debug.h"

#include "core/Host.h"
#include "input/ArrowPointer.h"
#include "input/KeyManager.h"

namespace tc {

Debug::Debug(KeyManager& km, Host& host, ArrowPointer& pointer) : keyManager(km), host_(host), pointer_(pointer) {}

bool Debug::chord(KeyCode key) { return keyManager.wasKeyJustPressed(key); }

void Debug::flip(bool& sw, const char* logLine) {
    sw = !sw;
    // A null line flips the switch silently.
    if (logLine) host_.log(logLine);
}

void Debug::update() {
    // M has two meanings: the map editor with Backslash held, the mute without it. The branches
    // keep one press from doing both.
    if (keyManager.isKeyPressed("Backslash")) {
        hideBean();
        flipNoClip();
        flipMapMaker();
        flipGrappleHookTest();
        flipBackGrid();
        flipEnum();
        flipC();
        flipGP();
        flipL();
        // Left Shift splits P and F: with it they show the arrow pointer and flip the frame
        // counter, without it they flip the player hitbox and the free camera.
        if (keyManager.isKeyPressed("ShiftLeft")) {
            flipMouse();
            flipFPS();
        } else {
            flipPlayerHitbox();
            flipFreeCam();
        }
    } else {
        flipMute();
    }
}

void Debug::hideBean() {
    if (chord("KeyH")) flip(bean, "hide");
}

void Debug::flipNoClip() {
    if (chord("KeyN")) flip(noClip, "noClip");
}

void Debug::flipMapMaker() {
    if (!chord("KeyM")) return;
    flip(mapBuilder, "map editor");
    // The left-Shift form also sets the editor up: fly through rock, label every rectangle,
    // and hide the figure and the hooks, which the drawing mouse would otherwise fire.
    if (keyManager.isKeyPressed("ShiftLeft")) {
        // mapBuilder has already been flipped, so these follow its new value. Leaving the editor
        // with left Shift held sets noClip and enum_ off and the other two on, whatever they were
        // before; without Shift all four stay as they are.
        grappleHookTest = !mapBuilder;
        noClip = mapBuilder;
        bean = !mapBuilder;
        enum_ = mapBuilder;
    }
}

void Debug::flipGrappleHookTest() {
    if (chord("KeyG")) flip(grappleHookTest, "Grapple");
}

void Debug::flipBackGrid() {
    if (chord("KeyB")) flip(backGrid, "grid");
}

void Debug::flipEnum() {
    if (!chord("KeyE")) return;
    if (keyManager.isKeyPressed("ShiftLeft"))
        flip(extraEnum, nullptr);
    else
        flip(enum_, nullptr);
}

void Debug::flipC() {
    if (chord("KeyY")) flip(cursorCamera, nullptr);
}

void Debug::flipGP() {
    if (chord("KeyC")) flip(getPos, nullptr);
}

void Debug::flipL() {
    if (chord("KeyL")) flip(lag, nullptr);
}

void Debug::flipMouse() {
    if (chord("KeyP")) pointer_.show();
}

void Debug::flipFPS() {
    if (chord("KeyF")) flip(FPS, nullptr);
}

void Debug::flipPlayerHitbox() {
    if (chord("KeyP")) flip(playerHitbox, "playerHitbox");
}

void Debug::flipFreeCam() {
    if (chord("KeyF")) flip(freeCam, "free Camera");
}

void Debug::flipMute() {
    if (chord("KeyM")) flip(mute, "mute");
}

}  // namespace tc
