// The numbers the world's step plays by that no subsystem keeps as a field of its own: the
// fall's drag and caps, the dive, the camera's easing, the hook's pull, the pickaxe's reach,
// the orbs' flight and the waits of a death and of a power-up's grant. Each has its name
// here, the step reads it from kTuning, and the rules hash takes every one of them (a
// changed number is a replay of other rules, refused rather than played wrongly).
#pragma once

#include "core/Hash64.h"

namespace tc {

struct Tuning {
    // The fall: the drag on vertical speed each step, and what a speed past a cap is set to.
    double fallDrag = 0.997;
    double fallCapMargin = 50;     // a body falls at most maxVelY plus this ...
    double fallCapSpeed = 100;     // ... or the player is set to this speed
    double riseResetSpeed = -50;   // a rise past maxVelY is set to this
    double wallSlideDivisor = 2;   // pressing into a wall while rising slows the rise
    double diveSpeed = 2;          // S pulls the body down by this each step ...
    double diveWobble = 4;         // ... and shakes its figure by this
    double wobbleSpan = 3;         // the figure's wobble is the mean of this many terms
    double noclipDrag = 0.8;       // without collisions the body coasts to rest
    // The camera: it closes a fifth of the distance to the player each step, leads toward
    // the pointer by a third of its distance from the window point (1676 / 2, 918 / 2), and
    // a push with I J K L dies away.
    double cameraEaseDivisor = 5;
    double leadDivisor = 3;
    double leadOriginX = 1676, leadOriginY = 918;
    double pushDecay = 0.9;
    double zoomStep = 0.1;
    // The first hook pulls the player toward its tip by the distance over these, and lifts.
    double hookPullDivisorX = 70, hookPullDivisorY = 130, hookLift = 0.1;
    // The pickaxe: its tip flies this far a step, and the player keeps this part of its speed.
    double pickaxeReach = 200, pickaxeSpeedKept = 4, pickaxeSpeedSpan = 7;
    // The orbs of a pickup: pulled back over this distance, slowing, shrinking as they near.
    double orbPullDistance = 600, orbPullBoost = 0.1;
    double orbSlowDivisor = 500, orbSlowStep = 0.002;
    double orbDrag = 0.97;
    double orbSizeDivisor = 25, orbSizeScale = 1.5;
    double orbSizeKept = 7, orbSizeSpan = 8, orbHiddenSize = 3;
    double orbFade = 0.001, orbRingFade = 0.01;
    // The body's box around its reference point (the player's and the enemies'): half its
    // width each side, its height above the point and below it; and its sensor strips, inset
    // from the box's ends, this thick, the short ones and the tall ones clear of the box's
    // top and bottom by these margins.
    double bodyHalfWidth = 25, bodyAboveRef = 75, bodyBelowRef = 50;
    double sensorInset = 5, sensorThickness = 10, shortStripMargin = 50, tallStripMargin = 30;
    // The hook lines leave the body this far above its reference point; the pickaxe's line
    // starts this long.
    double hookAnchorHeight = 15, pickaxeStartLength = 20;
    // Waits, in milliseconds.
    double respawnWaitMs = 500;
    double hookGrantWaitMs = 750;     // twice: to the sound, and to the grant
    double hookIIGrantWaitMs = 1500;  // to the sound and the grant at once

    // Every number above, in order, to the hash. The binding names every field: one added
    // above does not build here until it is hashed too.
    void hashInto(Hash64& h) const {
        const auto& [a0, a1, a2, a3, a4, a5, a6, a7, a8, b0, b1, b2, b3, b4, b5, c0, c1, c2, d0, d1, d2, e0, e1, e2,
                     e3, e4, e5, e6, e7, e8, e9, e10, e11, g0, g1, g2, g3, g4, g5, g6, g7, g8, f0, f1, f2] = *this;
        for (double v : {a0, a1, a2, a3, a4, a5, a6, a7, a8, b0, b1, b2, b3, b4, b5, c0, c1, c2, d0, d1, d2, e0, e1,
                         e2, e3, e4, e5, e6, e7, e8, e9, e10, e11, g0, g1, g2, g3, g4, g5, g6, g7, g8, f0, f1, f2})
            h.number(v);
    }
};

inline constexpr Tuning kTuning{};

}  // namespace tc
