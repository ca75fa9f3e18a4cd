// The page's player files live in a file system kept in the browser's storage (IndexedDB):
// whatever the files layer has made last is copied there at once, not at the tab's close,
// which a browser may never announce. One copy runs at a time; writes made while it runs
// are taken by the next.
#include "files/Durable.h"

#include <emscripten.h>

namespace tc {

void keptWritten() {
    EM_ASM({
        if (typeof Module.keepPlayerFiles === 'function') Module.keepPlayerFiles();
    });
}

}  // namespace tc
