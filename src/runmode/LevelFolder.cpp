/*
 * Reads a level's files out of a directory through a callback that answers a file's text by its
 * name, and hands that callback to readLevel. A LevelError on the way is thrown again with the
 * folder in front of its file name.
 */
#include "runmode/LevelFolder.h"

#include "files/FileRead.h"

namespace tc {
namespace {

// Far above the largest table (the main ground's is some 80 KiB).
constexpr std::size_t kLargestLevelFile = std::size_t(16) << 20;

}  // namespace

LevelFile levelFolderFiles(const std::string& dir) {
    return [dir](const std::string& name) -> std::optional<std::string> {
        std::string text;
        if (!readRegularFile(dir + "/" + name, kLargestLevelFile, text).ok()) return std::nullopt;
        return text;
    };
}

std::shared_ptr<const Level> levelFrom(const LevelFile& files, const std::string& where) {
    try {
        return std::make_shared<const Level>(readLevel(files));
    } catch (const LevelError& e) {
        throw LevelError(where + "/" + e.file, e.line, e.reason);
    }
}

std::shared_ptr<const Level> levelFromFolder(const std::string& dir) {
    // Trailing slashes go, so paths and error names join with one slash: "levels//" becomes
    // "levels", while "/" alone stays.
    std::string d = dir;
    while (d.size() > 1 && d.back() == '/') d.pop_back();
    return levelFrom(levelFolderFiles(d), d);
}

}  // namespace tc
