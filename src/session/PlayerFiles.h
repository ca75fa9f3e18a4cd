// The player's own files: where they live (the XDG folders), and how they are read and
// written so that nothing they hold can crash the game and no write can leave half a file.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace tc {

// $XDG_CONFIG_HOME/tumblecrag (or ~/.config/tumblecrag) and $XDG_DATA_HOME/tumblecrag (or
// ~/.local/share/tumblecrag). Empty when neither the variable nor HOME is set: the game then
// keeps nothing.
std::string configFolder();
std::string dataFolder();

struct FileReading {
    std::optional<std::string> text;  // nothing when missing or unreadable
    bool missing = false;             // the file does not exist (no error to report)
    std::string error;                // why it could not be read, one line
};

// Reads at most `limit` bytes; a larger file is refused as a whole (a settings file or a
// record is a few hundred bytes, a huge file is not ours).
FileReading readPlayerFile(const std::string& path, std::size_t limit = 64 * 1024);

// Writes the whole text or nothing: a temporary file beside the target, written, flushed to
// the disk, then renamed over the target, and the folder flushed so the rename survives a
// power loss. Makes the folder when missing. Answers false with `error` on failure, leaving
// the previous file whole.
bool writePlayerFileAtomically(const std::string& path, const std::string& text, std::string& error);

// Moves an unreadable file aside to "<path>.bad" (or ".bad.1", ".bad.2", ... when that name
// is taken: a bad file already kept is never overwritten). Answers the new name, or nothing
// when the move failed.
std::optional<std::string> keepAside(const std::string& path);

}  // namespace tc
