#include "platform/SessionEnd.h"

#include <signal.h>

#include <csignal>

namespace tc {
namespace {

// SDL turns SIGTERM and SIGINT into its quit event itself; SIGHUP is ours.
volatile std::sig_atomic_t hangupSeen = 0;
void onHangup(int) { hangupSeen = 1; }

}  // namespace

void watchForSessionEnd() {
    struct sigaction action {};
    action.sa_handler = onHangup;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGHUP, &action, nullptr);
}

bool sessionEndAsked() { return hangupSeen != 0; }

}  // namespace tc
