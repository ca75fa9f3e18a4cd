#include "files/RenameNoReplace.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace tc {

// Windows keeps its files through windows/FileWrite.cpp, which renames with the system's own
// call; this one answers the same question with the standard library.
int renameNoReplace(const std::string& from, const std::string& to) {
    std::error_code e;
    if (std::filesystem::exists(std::filesystem::symlink_status(to, e))) return EEXIST;
    std::filesystem::rename(from, to, e);
    return e ? (e.value() ? e.value() : EIO) : 0;
}

}  // namespace tc
