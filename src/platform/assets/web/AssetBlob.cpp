// The browser's asset store: the table the page loads before the first frame (everything
// but the songs, in the page's preloaded file system), then the songs' table when the page
// has fetched it in the background (PageMain.cpp hands it over).
#include "platform/assets/AssetBlob.h"

#include <fstream>
#include <iterator>
#include <memory>

#include "platform/web/PageAssets.h"

namespace tc {
namespace {

struct Tables {
    std::vector<std::unique_ptr<std::vector<std::uint8_t>>> owned;
    unsigned generation = 0;
};

Tables& tables() {
    static Tables t = [] {
        Tables first;
        std::ifstream in(kFirstAssetTable, std::ios::binary);
        auto bytes = std::make_unique<std::vector<std::uint8_t>>(std::istreambuf_iterator<char>(in),
                                                                 std::istreambuf_iterator<char>());
        first.owned.push_back(std::move(bytes));
        return first;
    }();
    return t;
}

}  // namespace

void addAssetTable(std::vector<std::uint8_t> table) {
    Tables& t = tables();
    t.owned.push_back(std::make_unique<std::vector<std::uint8_t>>(std::move(table)));
    ++t.generation;
}

std::vector<std::span<const std::uint8_t>> assetBlobs() {
    std::vector<std::span<const std::uint8_t>> out;
    for (const auto& table : tables().owned) out.emplace_back(table->data(), table->size());
    return out;
}

unsigned assetBlobGeneration() { return tables().generation; }

// The tables live in the page's memory, which nothing reads back by itself: kept whole.
const std::uint8_t* releaseBlobPages(const std::uint8_t* begin, const std::uint8_t*) { return begin; }

}  // namespace tc
