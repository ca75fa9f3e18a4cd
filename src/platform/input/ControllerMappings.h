// Extra gamepad mappings a player may keep beside the settings: a gamecontrollerdb.txt in the
// game's config folder, in SDL's own line format ("GUID,name,a:b0,b:b1,...,platform:Linux,").
// SDL reads SDL_GAMECONTROLLERCONFIG by itself when its controller support starts.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tc {

using MappingLog = std::function<void(std::string_view)>;

// Hands every well-formed mapping line of `text` to SDL; blank lines and '#' comments are
// skipped, and a garbled, overlong or binary line, or one SDL refuses, is ignored. The text's
// ignored lines give one log line in all. Answers how many mappings SDL took.
int addControllerMappings(std::string_view text, const MappingLog& log);

// The mappings file of the config folder, when there is one: read at most 1 MiB of a regular
// file, then as above. A missing file is no news; any other failure is one log line.
int loadControllerMappingsFile(const std::string& path, const MappingLog& log);

}  // namespace tc
