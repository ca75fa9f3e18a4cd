// A rename that never lands on an existing name, chosen by the build: the system's own call
// on the desktop (files/native), a look before the rename in the page (files/web), whose
// file system only this tab's game writes.
#pragma once

#include <string>

namespace tc {

// Answers 0, or the error: EEXIST when `to` is there; EINVAL or ENOSYS when the file system
// cannot rename that way.
int renameNoReplace(const std::string& from, const std::string& to);

}  // namespace tc
