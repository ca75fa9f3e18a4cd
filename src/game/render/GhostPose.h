// The ghost figure of a raced run, as the frame draws it (FrameLoop::showGhost).
#pragma once

namespace tc {

// Where the ghost of a raced run stands, in the player's negated form (fields (x, y) stand
// for world (-x, -y)), and how far its body leans with its fall, as the live figure's does.
struct GhostPose {
    double x = 0, y = 0;
    double lean = 0;
    bool operator==(const GhostPose&) const = default;
};

// The ghost's one muted colour, translucent: it reads against the sky, the rock and the
// underground panels without being taken for the live figure.
inline constexpr const char* kGhostColor = "rgba(62, 40, 110, 0.62)";

}  // namespace tc
