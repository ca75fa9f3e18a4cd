// A level folder on disk (--level DIR, the tests' and tools' copy of levels/), handed to the
// game's one level reader a file at a time.
#pragma once

#include <memory>
#include <string>

#include "world/LevelReader.h"

namespace tc {

// The files of the folder `dir`, by their names inside it; a file that is not there, or not a
// regular file, or larger than a level table can be, answers nothing.
LevelFile levelFolderFiles(const std::string& dir);

// The level of the folder `dir`. Throws LevelError, its file named with the folder.
std::shared_ptr<const Level> levelFromFolder(const std::string& dir);

// The same for files handed in some other way (the asset store): an error names its file
// under `where`.
std::shared_ptr<const Level> levelFrom(const LevelFile& files, const std::string& where);

}  // namespace tc
