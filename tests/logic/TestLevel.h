// The game's own level for the tests, read once from the source tree's levels/ folder by the
// same reader the game starts with.
#pragma once

#include <memory>

#include "headless/HeadlessRun.h"
#include "runmode/LevelFolder.h"

namespace tc::test {

inline const std::shared_ptr<const Level>& committedLevel() {
    static const std::shared_ptr<const Level> level = levelFromFolder(TUMBLECRAG_SOURCE_DIR "/levels");
    return level;
}

// The options as given, playing the committed level unless they name another.
inline HeadlessOptions withLevel(HeadlessOptions o = {}) {
    if (!o.level) o.level = committedLevel();
    return o;
}

}  // namespace tc::test
