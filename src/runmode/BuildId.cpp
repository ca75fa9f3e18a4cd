// The build's name, apart from the rest so that a new revision recompiles this file alone.
#include "runmode/Replay.h"

#include "BuildId.h"

namespace tc {

std::string gameBuild() { return TUMBLECRAG_BUILD; }

}  // namespace tc
