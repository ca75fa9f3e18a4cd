// Whether SDL found a real display. With no X or Wayland display (as over SSH) SDL quietly
// falls back to drivers that show nothing, and the game would run unseen for ever.
#pragma once

#include <optional>
#include <string>

namespace tc {

// Called after SDL's video has started: why the game cannot be shown, or nothing when it
// can. The "offscreen" and "dummy" drivers count as no display unless the user asked for
// one by name through SDL_VIDEODRIVER.
std::optional<std::string> noDisplayReason();

}  // namespace tc
