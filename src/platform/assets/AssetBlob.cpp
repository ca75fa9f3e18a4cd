// The desktop's asset store (Linux and Windows): one table, linked in from the build's assembly stub (the bytes
// come straight from the packer's output file, so no giant array passes through the compiler).
#include "platform/assets/AssetBlob.h"

#include <algorithm>

#include "platform/assets/MemoryPages.h"

extern "C" const unsigned char tumblecrag_asset_blob[];
extern "C" const unsigned char tumblecrag_asset_blob_end[];

namespace tc {

std::vector<std::span<const std::uint8_t>> assetBlobs() {
    return {{tumblecrag_asset_blob, std::size_t(tumblecrag_asset_blob_end - tumblecrag_asset_blob)}};
}

unsigned assetBlobGeneration() { return 0; }

const std::uint8_t* releaseBlobPages(const std::uint8_t* begin, const std::uint8_t* end) {
    // Only pages wholly inside the store: it is read-only data mapped from the executable and
    // never written, so a page dropped here comes back with the very same bytes. Memory of any
    // other kind would come back as zeros.
    auto at = [](const void* p) { return reinterpret_cast<std::uintptr_t>(p); };
    const std::uintptr_t lo = std::max(at(begin), at(tumblecrag_asset_blob));
    const std::uintptr_t hi = std::min(at(end), at(tumblecrag_asset_blob_end));
    static const std::uintptr_t page = std::uintptr_t(memoryPageSize());
    if (hi <= lo || page == 0 || (page & (page - 1)) != 0) return begin;
    const std::uintptr_t first = (lo + page - 1) & ~(page - 1), last = hi & ~(page - 1);
    if (last <= first || !dropReadOnlyPages(reinterpret_cast<void*>(first), last - first)) return begin;
    return begin + (last - at(begin));
}

}  // namespace tc
