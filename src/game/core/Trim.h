// A line with the blanks around it cut off: spaces, tabs, carriage returns and the rest of
// ASCII's white space. Whatever reads lines a person may have written or edited (the save
// record, colour texts, the settings file, the tools' tables) trims them the same way.
// Header-only: the tools use it too.
#pragma once

#include <string_view>

namespace tc {

constexpr bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

constexpr std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace tc
