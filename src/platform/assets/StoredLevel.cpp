/*
 * Builds the level by giving levelFrom a reader that looks each name up under /levels/; an absent
 * asset becomes an empty optional.
 */
#include "platform/assets/StoredLevel.h"

#include "platform/assets/AssetStore.h"
#include "runmode/LevelFolder.h"

namespace tc {

std::shared_ptr<const Level> storedLevel() {
    return levelFrom(
        [](const std::string& name) -> std::optional<std::string> {
            auto bytes = assetBytes("/levels/" + name);
            if (!bytes) return std::nullopt;
            return std::string(bytes->begin(), bytes->end());
        },
        "/levels");
}

}  // namespace tc
