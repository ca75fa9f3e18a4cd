// The game's actions held at a moment, one bit each, from the game's own key names and
// pointer buttons held: what the input display shows, for the player and for a ghost (whose
// track the run modes' library fills, so this is a header of its own and links nothing).
#pragma once

#include <set>
#include <string>

namespace tc {

namespace inputs {
enum : unsigned { kLeft = 1u, kRight = 2u, kJump = 4u, kFall = 8u, kHook = 16u, kHookII = 32u };
}  // namespace inputs

// `keys`: the game's keys held ("KeyA"); `buttons`: bit b for pointer button b held.
inline unsigned heldActions(const std::set<std::string>& keys, unsigned buttons) {
    unsigned held = 0;
    if (keys.count("KeyA")) held |= inputs::kLeft;
    if (keys.count("KeyD")) held |= inputs::kRight;
    if (keys.count("KeyW")) held |= inputs::kJump;
    if (keys.count("KeyS")) held |= inputs::kFall;
    if (buttons & 1u) held |= inputs::kHook;
    if (buttons & 4u) held |= inputs::kHookII;
    return held;
}

}  // namespace tc
