// Text from outside (a clipboard, a file, a key name an event brought) made fit for one line
// of the developer log: the log takes plain lines, so nothing in them may break a line or
// hide what it is.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tc {

// At most `limit` bytes of `text`, control and non-ASCII bytes escaped, and the full length
// noted when cut.
std::string logExcerpt(std::string_view text, std::size_t limit = 300);

}  // namespace tc
