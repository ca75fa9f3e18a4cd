// The system's memory pages under the asset store: their size, and giving back the pages of
// read-only data mapped from the executable (they come back with the same bytes when read).
#pragma once

#include <cstddef>

namespace tc {

std::size_t memoryPageSize();
// Gives back whole pages from `first` (page-aligned) for `length` bytes; false when nothing
// was given back.
bool dropReadOnlyPages(void* first, std::size_t length);

}  // namespace tc
