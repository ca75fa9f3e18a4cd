/*
 * Asks the POSIX system for its page size and drops resident pages through madvise.
 */
#include "platform/assets/MemoryPages.h"

#include <sys/mman.h>
#include <unistd.h>

namespace tc {

std::size_t memoryPageSize() { return std::size_t(sysconf(_SC_PAGESIZE)); }

bool dropReadOnlyPages(void* first, std::size_t length) { return madvise(first, length, MADV_DONTNEED) == 0; }

}  // namespace tc
