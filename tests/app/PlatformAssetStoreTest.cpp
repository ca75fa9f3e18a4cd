// The asset store built into the program: exact-key lookups and faithful contents.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/SoundSource.h"
#include "platform/assets/AssetStore.h"

namespace fs = std::filesystem;

namespace {

// Compares the asset store in the program with the committed assets folder, using this reader for
// the expected bytes. Keys are paths below that folder with a "/" in front, and the tests check
// them from both sides: committed files must be found in the store, and the keys it lists must be
// sorted, unique and readable. Near misses of a real key must find nothing, and the sound loader
// must reach the same entries through relative paths.
std::vector<std::uint8_t> fileBytes(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

const fs::path kCommitted = fs::path(TUMBLECRAG_SOURCE_DIR) / "assets";

TEST(PlatformAssetStore, CarriesEveryCommittedFileByteForByte) {
    int seen = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kCommitted)) {
        if (!entry.is_regular_file()) continue;
        // generic_string gives forward slashes on every platform, so assets/native/x.ttf becomes
        // "/native/x.ttf".
        const std::string key = "/" + fs::relative(entry.path(), kCommitted).generic_string();
        auto bytes = tc::assetBytes(key);
        ASSERT_TRUE(bytes) << key;
        EXPECT_EQ(*bytes, fileBytes(entry.path())) << key;
        EXPECT_EQ(tc::assetPlainSize(key), bytes->size()) << key;
        EXPECT_GT(tc::assetStoredSize(key), 0u) << key;
        ++seen;
    }
    // Without this an empty folder would pass, since the loop would check nothing.
    EXPECT_GE(seen, 1);
    EXPECT_TRUE(tc::assetBytes("/native/LiberationSans-Regular.ttf"));
}

// A miss must show in all three functions: no bytes, and 0 for both sizes. The first assertion
// proves that the real key works, so the misses below come from the spelling alone.
TEST(PlatformAssetStore, LooksUpOnlyTheExactKey) {
    ASSERT_TRUE(tc::assetBytes("/native/LiberationSans-Regular.ttf"));
    for (const char* key : {
             "native/LiberationSans-Regular.ttf",     // without the leading "/"
             "//native/LiberationSans-Regular.ttf",   // a doubled "/"
             "/native/liberationsans-regular.ttf",    // case counts
             "/NATIVE/LiberationSans-Regular.ttf",
             "/native/LiberationSans-Regular.TTF",
             "/native/LiberationSans-Regular.tt",     // a prefix of a key
             "/native/LiberationSans-Regular.ttf ",   // trailing space
             "/native/LiberationSans-Regular.ttf/",
             "/native",                   // a folder is not an entry
             "/",
             "",
             "/native/../native/LiberationSans-Regular.ttf",
             "/no/such/file.png",
         }) {
        EXPECT_FALSE(tc::assetBytes(key)) << '"' << key << '"';
        EXPECT_EQ(tc::assetPlainSize(key), 0u) << key;
        EXPECT_EQ(tc::assetStoredSize(key), 0u) << key;
    }
}

TEST(PlatformAssetStore, KeysAreSortedUniqueAndRooted) {
    const auto keys = tc::assetKeys();
    ASSERT_FALSE(keys.empty());
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    // Looking at neighbours is enough to find duplicates because the keys are sorted.
    EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end());
    for (const auto& k : keys) EXPECT_EQ(k.front(), '/') << k;
    for (const auto& k : keys) EXPECT_TRUE(tc::assetBytes(k)) << k;
}

// The sounds the game names by relative path are the store's entries under "/" + path.
TEST(PlatformAssetStore, SoundsComeFromTheStoreUnderTheirRootedKey) {
    for (const auto& key : tc::assetKeys()) {
        if (key.find("/music/") != std::string::npos) continue;  // large; the same path
        // Dropping the leading "/" turns the key into the relative form that the loader takes.
        auto fromSoundSource = tc::loadSoundBytes("", key.substr(1));
        ASSERT_TRUE(fromSoundSource) << key;
        EXPECT_EQ(fromSoundSource->size(), tc::assetPlainSize(key)) << key;
    }
    // This names a real entry, but the path is already rooted, so it must be refused and not found
    // as it stands.
    EXPECT_FALSE(tc::loadSoundBytes("", "/native/LiberationSans-Regular.ttf"));
    EXPECT_FALSE(tc::loadSoundBytes("", "assets/audio/no-such.wav"));
}

}  // namespace
