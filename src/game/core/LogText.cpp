/*
 * Copies text byte by byte into printable ASCII, writing every other byte as a backslash escape.
 */
#include "core/LogText.h"

#include <algorithm>

namespace tc {

std::string logExcerpt(std::string_view text, std::size_t limit) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    const std::size_t n = std::min(limit, text.size());
    out.reserve(n + 32);
    for (std::size_t i = 0; i < n; ++i) {
        // Unsigned, so that a byte such as 0xe9 indexes `hex` with 14 and 9, never with a negative
        // number.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\\') {
            // Doubled, so a backslash already in the text cannot pass for an escape.
            out += "\\\\";
        } else if (c < 0x20 || c >= 0x7f) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    if (text.size() > limit) out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

}  // namespace tc
