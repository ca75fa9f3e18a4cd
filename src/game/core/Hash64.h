// A 64-bit fingerprint of values fed to it in order (FNV-1a): what a replay keeps of the
// level it was made for and of the game's state at a tick, so that a replay played again
// can tell whether it still plays the same game. Numbers are taken by their exact bits, so
// two states hash alike only when they are alike to the last bit.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace tc {

class Hash64 {
public:
    void bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            h_ ^= p[i];
            h_ *= 1099511628211ull;
        }
    }
    void number(double v) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        bytes(&bits, sizeof bits);
    }
    void count(std::int64_t n) { bytes(&n, sizeof n); }
    void flag(bool b) { count(b ? 1 : 0); }
    // The length first, so that "ab","c" and "a","bc" differ.
    void text(std::string_view s) {
        count(std::int64_t(s.size()));
        bytes(s.data(), s.size());
    }

    std::uint64_t value() const { return h_; }

private:
    std::uint64_t h_ = 14695981039346656037ull;
};

// Sixteen lower-case hexadecimal digits, as replays write a hash.
inline std::string hashText(std::uint64_t h) {
    static const char digits[] = "0123456789abcdef";
    std::string s(16, '0');
    for (int i = 15; i >= 0; --i, h >>= 4) s[std::size_t(i)] = digits[h & 15];
    return s;
}

}  // namespace tc
