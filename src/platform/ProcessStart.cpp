/*
 * Ignores SIGPIPE, so broken-pipe writes return EPIPE.
 */
#include "platform/ProcessStart.h"

#include <csignal>

namespace tc {

// Holds for all threads, and survives exec.
void startProcess() { std::signal(SIGPIPE, SIG_IGN); }

}  // namespace tc
