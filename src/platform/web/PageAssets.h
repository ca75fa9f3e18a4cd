// The page's asset tables (PageBlob.cpp).
#pragma once

#include <cstdint>
#include <vector>

namespace tc {

// Where the page's preloaded file system holds the table of everything but the songs.
inline constexpr const char* kFirstAssetTable = "/assets/first.bin";

// A table fetched after the first frame (the songs) joins the store.
void addAssetTable(std::vector<std::uint8_t> table);

}  // namespace tc
