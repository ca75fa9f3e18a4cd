#include "platform/SoundSource.h"

#include <fstream>
#include <iterator>

#include "platform/assets/AssetStore.h"

namespace tc {

std::optional<std::string> soundFileIn(const std::string& folder, std::string_view relativePath) {
    if (relativePath.empty() || relativePath.front() == '/') return std::nullopt;
    if (relativePath.find('\\') != std::string_view::npos || relativePath.find('\0') != std::string_view::npos)
        return std::nullopt;
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = relativePath.find('/', start);
        const std::string_view part = relativePath.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part.empty() || part == "." || part == "..") return std::nullopt;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    std::string path = folder;
    if (path.empty() || path.back() != '/') path += '/';
    path += relativePath;
    return path;
}

std::optional<std::vector<std::uint8_t>> loadSoundBytes(const std::string& folder, std::string_view relativePath) {
    if (folder.empty()) {
        // The store's keys carry the leading "/"; the game names sounds without it.
        if (relativePath.empty() || relativePath.front() == '/') return std::nullopt;
        return assetBytes("/" + std::string(relativePath));
    }
    auto path = soundFileIn(folder, relativePath);
    if (!path) return std::nullopt;
    std::ifstream f(*path, std::ios::binary);
    if (!f) return std::nullopt;
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    if (f.bad()) return std::nullopt;
    return bytes;
}

}  // namespace tc
