#include "platform/assets/MemoryPages.h"

#include <windows.h>

namespace tc {

std::size_t memoryPageSize() {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwPageSize;
}

// Unlocking pages that were never locked takes them out of the program's working set: the
// system may reuse their memory, and reads them back from the executable when touched.
bool dropReadOnlyPages(void* first, std::size_t length) {
    return VirtualUnlock(first, length) || GetLastError() == ERROR_NOT_LOCKED;
}

}  // namespace tc
