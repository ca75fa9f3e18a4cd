// The input display: the game's actions as they are held, in a small panel in a corner of
// the window, for the player and for a raced ghost (from what its run held). Each action is a
// box, lit while held; the panel is an opaque plate, so its letters read the same over the
// sky, the rock and the lava.
#pragma once

#include <string>

#include "session/HeldInputs.h"

namespace tc {

class Canvas;

// Draws the panel on `ui` (a layer as wide as the game's), headed `who`, its left edge at
// `left` and its bottom at `bottom` in the design's units.
void drawInputDisplay(Canvas& ui, unsigned held, const std::string& who, double left, double bottom);

// The panel's size in the design's units.
inline constexpr double kInputDisplayWidth = 760, kInputDisplayHeight = 330;

}  // namespace tc
