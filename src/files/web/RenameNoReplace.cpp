/*
 * Looks for the target with lstat, so even a dangling link counts as taken, then renames.
 */
#include "files/RenameNoReplace.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

namespace tc {

int renameNoReplace(const std::string& from, const std::string& to) {
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0) return EEXIST;
    if (std::rename(from.c_str(), to.c_str()) == 0) return 0;
    return errno;
}

}  // namespace tc
