#include "platform/ProcessStart.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace tc {
namespace {

// A windowed program has no console of its own: started from one, it writes there; its
// output sent to a file or a pipe goes there as it is.
void reachStartingConsole() {
    const bool out = GetStdHandle(STD_OUTPUT_HANDLE) != nullptr && GetStdHandle(STD_OUTPUT_HANDLE) != INVALID_HANDLE_VALUE;
    const bool err = GetStdHandle(STD_ERROR_HANDLE) != nullptr && GetStdHandle(STD_ERROR_HANDLE) != INVALID_HANDLE_VALUE;
    if (out && err) return;
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;  // started from the desktop: nothing to reach
    if (!out && std::freopen("CONOUT$", "w", stdout)) std::setvbuf(stdout, nullptr, _IONBF, 0);
    if (!err && std::freopen("CONOUT$", "w", stderr)) std::setvbuf(stderr, nullptr, _IONBF, 0);
}

}  // namespace

void startProcess() {
    reachStartingConsole();
    // What the program prints is the same bytes as on Linux: lines end in LF alone.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    // Sleep and the waits of the tick gate otherwise wake in steps of 15.6 ms.
    timeBeginPeriod(1);
    std::atexit([] { timeEndPeriod(1); });
}

}  // namespace tc
