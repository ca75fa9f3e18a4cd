// The game's own level, the levels/ folder that travels in the asset store under /levels/.
#pragma once

#include <memory>

#include "world/Level.h"

namespace tc {

// Read from the store once per call. Throws LevelError (a store built from a broken folder).
std::shared_ptr<const Level> storedLevel();

}  // namespace tc
