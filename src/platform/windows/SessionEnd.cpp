#include "platform/SessionEnd.h"

#include <windows.h>

#include <atomic>
#include <cstdlib>

namespace tc {
namespace {

std::atomic<bool> endAsked{false};
HANDLE programEnded = nullptr;  // set as the program ends, after the closing save

// Runs on a thread of its own. Ctrl+C and Ctrl+Break only ask; for a closed console, a
// logoff or a shutdown the system ends the program when this returns, so it waits (within
// the few seconds the system allows) for the loop to end and save.
BOOL WINAPI onConsoleEvent(DWORD event) {
    endAsked = true;
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
        WaitForSingleObject(programEnded, 4500);
    return TRUE;
}

}  // namespace

void watchForSessionEnd() {
    programEnded = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atexit([] { SetEvent(programEnded); });
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

bool sessionEndAsked() { return endAsked; }

}  // namespace tc
