// The one reader of a level folder. The folder holds an index, level.txt, and the tables it
// names; every line of both is in the form the map editor writes to the clipboard:
//
//   level.txt                                         a table file
//   this.layer("main", "ground", "main/ground.txt", "#0f0f0f")
//   this.start(-438, -509)                            this.hitboxes[this.hitboxes.length] = new Hitbox(-1010,561,3496,1550 )
//   this.shaft(-438, -459)                            this.layer2[241] = new Hitbox(75,150,60,650 )
//   this.backdrop("hook", 167, 199, 216, 300, 1500)   this.stairs(3993, 9590, 994, 91, 360, 1)
//   this.sign(16097, 207, "", "the end", "", "", "", "")
//   this.jump(2273, 642)
//
// Arguments are numbers, true / false, or "texts" (\\ and \" inside a text stand for \ and ").
// Blank lines and // comments are allowed. The reader is handed the files' text: where the
// folder lies (on disk, in the asset store) is its caller's business.
#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "world/Level.h"

namespace tc {

// A level file that cannot be used: which file, which line (0: the file as a whole) and why.
struct LevelError : std::runtime_error {
    LevelError(std::string file, long line, std::string reason);
    std::string file;
    long line;
    std::string reason;
};

// The text of a file of the level folder, by its name inside the folder ("level.txt",
// "main/ground.txt"), or nothing when the folder has no such file.
using LevelFile = std::function<std::optional<std::string>(const std::string& name)>;

// The index every level folder holds.
inline constexpr const char* kLevelIndex = "level.txt";

// Reads the whole level, or throws LevelError for the first thing wrong in it.
Level readLevel(const LevelFile& file);

// The rows of one table file's text (`name` names it in an error).
std::vector<Hitbox> readTable(const std::string& name, const std::string& text);

}  // namespace tc
