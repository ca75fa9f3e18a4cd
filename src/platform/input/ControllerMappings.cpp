#include "platform/input/ControllerMappings.h"

#include <SDL_gamecontroller.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace tc {
namespace {

constexpr std::size_t kMaxFile = 1 << 20;
constexpr std::size_t kMaxLine = 2048;

// "GUID,name,binding,...": 32 hex digits, a name, and at least one binding with a colon.
bool looksLikeMapping(std::string_view line) {
    if (line.size() > kMaxLine || line.size() < 34 || line[32] != ',') return false;
    if (!std::all_of(line.begin(), line.begin() + 32, [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
        return false;
    if (!std::all_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x20 && c != 0x7f; }))
        return false;
    const std::size_t nameEnd = line.find(',', 33);
    return nameEnd != std::string_view::npos && line.find(':', nameEnd) != std::string_view::npos;
}

}  // namespace

std::optional<std::string> gameConfigFolder() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/tumblecrag";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.config/tumblecrag";
    return std::nullopt;
}

std::optional<std::string> readSmallRegularFile(const std::string& path, std::size_t cap, std::string* why) {
    auto fail = [&](std::string reason) -> std::optional<std::string> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    // Non-blocking, so a pipe put where the file should be cannot hang the game.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return fail(errno == ENOENT ? "missing" : std::strerror(errno));
    struct stat st {};
    std::string text;
    std::string reason;
    if (::fstat(fd, &st) != 0)
        reason = std::strerror(errno);
    else if (!S_ISREG(st.st_mode))
        reason = "not a regular file";
    else if (std::size_t(st.st_size) > cap)
        reason = "larger than " + std::to_string(cap) + " bytes";
    else {
        text.resize(std::size_t(st.st_size));
        std::size_t got = 0;
        while (got < text.size()) {
            const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += std::size_t(n);
        }
        if (got != text.size()) reason = "could not be read whole";
    }
    ::close(fd);
    if (!reason.empty()) return fail(reason);
    return text;
}

int addControllerMappings(std::string_view text, const MappingLog& log) {
    int added = 0, bad = 0;
    long lineNo = 0, firstBad = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string_view::npos || line[start] == '#') continue;
        line.remove_prefix(start);
        if (looksLikeMapping(line) && SDL_GameControllerAddMapping(std::string(line).c_str()) >= 0) {
            ++added;
        } else if (!bad++) {
            firstBad = lineNo;
        }
    }
    if (bad && log)
        log("gamepad mappings: ignored " + std::to_string(bad) + " bad line" + (bad == 1 ? "" : "s") +
            " (the first is line " + std::to_string(firstBad) + ")");
    return added;
}

int loadControllerMappingsFile(const std::string& path, const MappingLog& log) {
    std::string why;
    const auto text = readSmallRegularFile(path, kMaxFile, &why);
    if (!text) {
        if (why != "missing" && log) log("gamepad mappings: " + path + " ignored: " + why);
        return 0;
    }
    return addControllerMappings(*text, log);
}

}  // namespace tc
