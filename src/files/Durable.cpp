#include "files/Durable.h"

namespace tc {

// The system's own file systems keep what was flushed: nothing more to do.
void keptWritten() {}

}  // namespace tc
