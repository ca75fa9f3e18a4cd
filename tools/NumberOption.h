// The tools' numeric options: a whole number in decimal digits, with a minus sign at most,
// nothing before or after it, and inside the range the option allows. Anything else is
// refused with one line naming the option, the range and the text that was given, and the
// tool stops with its usage status.
#pragma once

#include <charconv>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tools {

// The status a tool answers for a bad command line.
inline constexpr int kUsageStatus = 2;

struct BadOption : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The number `text` spells when it is a whole number from `min` to `max` and nothing else.
inline std::optional<long> wholeNumber(std::string_view text, long min, long max) {
    long value = 0;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(text.data(), last, value);
    if (text.empty() || error != std::errc() || end != last || value < min || value > max) return std::nullopt;
    return value;
}

// The same, or BadOption saying what `option` takes: "--jitter takes a whole number from 0
// to 1000, not "ten"".
inline long wholeNumberOption(std::string_view option, std::string_view text, long min, long max) {
    if (const std::optional<long> value = wholeNumber(text, min, max)) return *value;
    throw BadOption(std::string(option) + " takes a whole number from " + std::to_string(min) + " to " +
                    std::to_string(max) + ", not \"" + std::string(text) + "\"");
}

}  // namespace tools
