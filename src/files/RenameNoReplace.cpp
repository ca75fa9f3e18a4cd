/*
 * Renames through renameat2 with RENAME_NOREPLACE, so the kernel checks the target and renames in
 * one step.
 */
#include "files/RenameNoReplace.h"

#include <fcntl.h>
#include <stdio.h>

#include <cerrno>

namespace tc {

int renameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    return errno;
}

}  // namespace tc
