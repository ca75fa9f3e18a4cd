#include "platform/SoundSource.h"

#include "platform/SoundCheck.h"
#include "platform/assets/AssetStore.h"
#include "files/FileRead.h"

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
    std::string refusal;
    return loadSoundBytes(folder, relativePath, refusal);
}

std::optional<std::vector<std::uint8_t>> loadSoundBytes(const std::string& folder, std::string_view relativePath,
                                                        std::string& refusal) {
    refusal.clear();
    if (folder.empty()) {
        // The store's keys carry the leading "/"; the game names sounds without it.
        if (relativePath.empty() || relativePath.front() == '/') return std::nullopt;
        return assetBytes("/" + std::string(relativePath));
    }
    auto path = soundFileIn(folder, relativePath);
    if (!path) return std::nullopt;
    // Only a regular file, opened without blocking and read up to the size cap: a folder, a
    // pipe or a device named like a sound is refused, never waited on.
    std::vector<std::uint8_t> bytes;
    const FileRead r = readRegularFile(*path, kLargestSoundFile, bytes);
    if (r.outcome == FileRead::Refused) refusal = *path + ": " + r.problem;
    if (!r.ok()) return std::nullopt;
    return bytes;
}

}  // namespace tc
