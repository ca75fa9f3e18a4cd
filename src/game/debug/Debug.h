// The developer switches: plain on/off fields flipped by key chords during play (most of
// them while Backslash is held) and read by many subsystems every tick.
#pragma once

#include "input/KeyCode.h"

namespace tc {

class ArrowPointer;
class Host;
class KeyManager;

// The switches themselves, a plain record, with the frame counter's count that rides along.
struct DebugSwitches {
    double fpsCount = 0;

    bool bean = true;
    bool noClip = false;
    bool playerHitbox = false;
    bool freeCam = false;
    bool mapBuilder = false;
    bool grappleHookTest = true;
    bool backGrid = false;
    bool shortsMap = false;
    bool enum_ = false;  // "enum": every rectangle shows its index
    bool extraEnum = false;
    bool cursorCamera = false;
    bool getPos = false;
    bool lag = false;
    bool FPS = true;
    bool mute = false;
};

class Debug : public DebugSwitches {
public:
    // Reads its chords from `keyManager`, logs some flips on `host`, and one chord shows the
    // arrow pointer.
    Debug(KeyManager& keyManager, Host& host, ArrowPointer& pointer);

    // Reads this tick's chords and flips the switches; runs once per world step.
    void update();

    void hideBean();
    void flipNoClip();
    void flipMapMaker();
    void flipGrappleHookTest();
    void flipBackGrid();
    void flipEnum();
    void flipC();
    void flipGP();
    void flipL();
    void flipMouse();
    void flipFPS();
    void flipPlayerHitbox();
    void flipFreeCam();
    void flipMute();

    KeyManager& keyManager;

private:
    bool chord(KeyCode key);
    void flip(bool& sw, const char* logLine);

    Host& host_;
    ArrowPointer& pointer_;
};

}  // namespace tc
