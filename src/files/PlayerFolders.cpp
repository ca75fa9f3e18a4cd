/*
 * Turns an XDG variable, or HOME in its place, into one of the game's folders, or into a reason
 * why there is none; the disk is never touched.
 */
#include "files/PlayerFolders.h"

#include <cstdlib>

namespace tc {
namespace {

PlayerFolder xdgFolder(const char* variable, const char* fallbackUnderHome) {
    const char* v = std::getenv(variable);
    // The XDG rules: an empty or relative value is ignored.
    if (v && v[0] == '/') return {std::string(v) + "/tumblecrag", {}};
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return {std::string(home) + "/" + fallbackUnderHome + "/tumblecrag", {}};
    const std::string why = !home || !*home ? "HOME is not set" : "HOME is not an absolute path";
    // With HOME unset and XDG_DATA_HOME set to data, this reads: HOME is not set and XDG_DATA_HOME
    // is not an absolute path.
    return {{}, why + (v && *v ? std::string(" and ") + variable + " is not an absolute path"
                               : std::string(" and neither is ") + variable)};
}

}  // namespace

PlayerFolder configFolder() { return xdgFolder("XDG_CONFIG_HOME", ".config"); }
PlayerFolder dataFolder() { return xdgFolder("XDG_DATA_HOME", ".local/share"); }

}  // namespace tc
