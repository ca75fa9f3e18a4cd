// The end of a sitting asked for from outside the window: a closed terminal or a logout
// (SIGHUP) on Linux; Ctrl+C, a closed console, a logoff or a shutdown on Windows. The game
// ends as at the window's close, through the loop's own end and its closing save.
#pragma once

namespace tc {

// Starts listening; called once, before the loop.
void watchForSessionEnd();
// Whether such an end has been asked for.
bool sessionEndAsked();

}  // namespace tc
