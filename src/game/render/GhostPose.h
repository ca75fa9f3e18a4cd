// The ghost figure of a raced run, as the frame draws it (FrameLoop::showGhost).
#pragma once

#include "render/Color.h"

namespace tc {

// Where the ghost of a raced run stands, in the player's negated form (fields (x, y) stand
// for world (-x, -y)), and how far its body leans with its fall, as the live figure's does.
struct GhostPose {
    double x = 0, y = 0;
    double lean = 0;
    bool operator==(const GhostPose&) const = default;
};

// The ghost's muted violet, translucent, in the shade that reads against the picture's
// backdrop: dark over the light sky and panels, light over the dark underground. No one
// colour keeps 4.5:1 against both, so its shade follows the backdrop's luminance, and its
// two-tone outline keeps the figure's shape readable against whatever lies behind it.
inline constexpr Ink kGhostOnLight = "rgba(40, 25, 85, 0.85)";
inline constexpr Ink kGhostOnDark = "rgba(215, 205, 240, 0.85)";
// The backdrop luminance where both shades read alike (about 4.6:1 each way).
inline constexpr double kGhostShadeTurn = 0.18;
// Its outline: black outside, white inside.
inline constexpr Ink kGhostOuter = "#000000";
inline constexpr Ink kGhostInner = "#ffffff";

}  // namespace tc
