// Where the asset store's packed bytes come from, chosen by the build: linked into the
// executable on the desktop (AssetBlob.cpp), loaded by the page in the browser
// (web/AssetBlob.cpp), where the songs arrive after the first frame.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tc {

// The packed tables the store holds now, each in the packer's format. The store reads its
// index again whenever `assetBlobGeneration()` has moved since it last read it.
std::vector<std::span<const std::uint8_t>> assetBlobs();
unsigned assetBlobGeneration();

// As releaseStoredBytes (AssetStore.h): gives back the pages of [begin, end) that lie in a
// table the system can read again by itself, answers where the given-back part ends.
const std::uint8_t* releaseBlobPages(const std::uint8_t* begin, const std::uint8_t* end);

}  // namespace tc
