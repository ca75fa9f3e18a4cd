/*
 * Feeds SDL extra gamepad mappings from text, one per line. The file is read whole under a size
 * limit, then split into lines that are checked for shape before SDL sees them. Bad lines are
 * skipped and reported once, with their count and the first one's number.
 */
#include "platform/input/ControllerMappings.h"

#include <SDL_gamecontroller.h>

#include <algorithm>
#include <cctype>

#include "files/FileRead.h"

namespace tc {
namespace {

constexpr std::size_t kMaxFile = 1 << 20;
constexpr std::size_t kMaxLine = 2048;

// "GUID,name,binding,...": 32 hex digits, a name, and at least one binding with a colon.
bool looksLikeMapping(std::string_view line) {
    // At least 34 characters means that the comma at 32 and the search from 33 stay inside the
    // line.
    if (line.size() > kMaxLine || line.size() < 34 || line[32] != ',') return false;
    if (!std::all_of(line.begin(), line.begin() + 32, [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
        return false;
    // The cast lets bytes from 0x80 up through, so a pad's name may hold UTF-8.
    if (!std::all_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x20 && c != 0x7f; }))
        return false;
    const std::size_t nameEnd = line.find(',', 33);
    // The colon is sought after the name, so one inside the name doesn't count as a binding.
    return nameEnd != std::string_view::npos && line.find(':', nameEnd) != std::string_view::npos;
}

}  // namespace

int addControllerMappings(std::string_view text, const MappingLog& log) {
    int added = 0, bad = 0;
    long lineNo = 0, firstBad = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        ++lineNo;
        // Without this, lines ending in CR LF would fail the control character check.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string_view::npos || line[start] == '#') continue;
        line.remove_prefix(start);
        // SDL answers 1 for a new mapping, 0 for an updated one and -1 on failure, so updates
        // count as added.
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
    std::string text;
    const FileRead r = readRegularFile(path, kMaxFile, text);
    if (!r.ok()) {
        if (r.outcome != FileRead::Missing && log) log("gamepad mappings: " + path + " ignored: " + r.problem);
        return 0;
    }
    return addControllerMappings(text, log);
}

}  // namespace tc
