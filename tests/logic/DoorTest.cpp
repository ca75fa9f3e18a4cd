// The door between the game and what drives it stays narrow: outside the game's own library
// no source includes the game root (Game.h) or the tests' way in (GameInside.h). The window,
// the headless run, the session and the tools have the frame loop's report, its read-only
// view and its commands; only the game's tests reach deeper.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace tc {
namespace {

namespace fs = std::filesystem;

TEST(Door, NothingOutsideTheGameIncludesTheRoot) {
    const fs::path root = TUMBLECRAG_SOURCE_DIR;
    const std::regex inside(R"(^\s*#\s*include\s*[<"]([^>"]*/)?(Game|GameInside)\.h[>"])");
    int files = 0;
    for (const char* folder : {"src", "tools", "bench"}) {
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const fs::path& p = entry.path();
            if (!entry.is_regular_file() || (p.extension() != ".cpp" && p.extension() != ".h")) continue;
            const std::string rel = fs::relative(p, root).generic_string();
            if (rel.rfind("src/game/", 0) == 0) continue;
            ++files;
            std::ifstream in(p);
            int n = 0;
            for (std::string line; std::getline(in, line);) {
                ++n;
                EXPECT_FALSE(std::regex_search(line, inside)) << rel << ":" << n << ": " << line;
            }
        }
    }
    EXPECT_GT(files, 50);  // the walk really looked
}

}  // namespace
}  // namespace tc
