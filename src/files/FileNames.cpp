#include "files/FileRead.h"
#include "files/FileWrite.h"

// The names and words of the files layer, the same on every system.

namespace tc {
namespace {

bool isAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }
bool isLower(char c) { return c >= 'a' && c <= 'z'; }
bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }

// Six letters and digits as mkstemp makes them. Letters alone that read as a word
// ("backup", "BACKUP", "Backup") are a player's, not ours.
bool randomSuffix(std::string_view s) {
    if (s.size() != 6) return false;
    for (char c : s)
        if (!isAlnum(c)) return false;
    bool lower = true, upper = true, capitalised = isUpper(s[0]);
    for (std::size_t i = 0; i < s.size(); ++i) {
        lower &= isLower(s[i]);
        upper &= isUpper(s[i]);
        if (i > 0) capitalised &= isLower(s[i]);
    }
    return !(lower || upper || capitalised);
}

}  // namespace

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool isOwnTemporary(std::string_view name, std::string_view kept) {
    if (kept.empty()) return false;
    // ".<kept>.tumblecrag-XXXXXX"
    if (name.size() == 1 + kept.size() + kTemporaryMark.size() + 6 && name[0] == '.' &&
        name.substr(1, kept.size()) == kept && name.substr(1 + kept.size(), kTemporaryMark.size()) == kTemporaryMark) {
        for (char c : name.substr(name.size() - 6))
            if (!isAlnum(c)) return false;
        return true;
    }
    // "<kept>.XXXXXX", as earlier versions named them.
    return name.size() == kept.size() + 7 && name.substr(0, kept.size()) == kept && name[kept.size()] == '.' &&
           randomSuffix(name.substr(kept.size() + 1));
}

std::string tooLargeProblem(std::size_t limit) {
    constexpr std::size_t kKiB = 1024, kMiB = kKiB * kKiB;
    if (limit >= kMiB && limit % kMiB == 0)
        return "larger than " + std::to_string(limit / kMiB) + " MiB (" + std::to_string(limit) + " bytes)";
    if (limit >= kKiB && limit % kKiB == 0)
        return "larger than " + std::to_string(limit / kKiB) + " KiB (" + std::to_string(limit) + " bytes)";
    return "larger than " + std::to_string(limit) + " bytes";
}

}  // namespace tc
