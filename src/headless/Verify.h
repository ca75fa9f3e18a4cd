// `tumblecrag --verify FILE.replay`: plays a recorded run again headless, every sitting of it,
// touching no player file, and says what the run was. Everything it prints is worked out
// again from the replay's input by the same code the window plays with (the session's timer
// reading the game's tick reports); nothing is taken from what the file says of itself.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>

namespace tc {

struct Level;

// Exit statuses: the run reached the end sign and every state hash matched, clean / marked;
// it did not verify (a hash that differs, another level or rules, never at the end sign, a
// replay that does not read); the file could not be read at all.
inline constexpr int kVerifiedClean = 0;
inline constexpr int kVerifiedMarked = 3;
inline constexpr int kNotVerified = 1;
inline constexpr int kVerifyUnreadable = 2;

// The run is played on `level`; one made for another level is refused.
int runVerify(const std::string& path, std::ostream& out, std::ostream& err, std::shared_ptr<const Level> level);

}  // namespace tc
