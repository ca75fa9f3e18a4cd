// What the system needs of the program before anything else runs.
#pragma once

namespace tc {

// Linux: a reader that goes away (`| head`, `| true`) makes writes fail, which every command
// reports as one line and status 1, instead of ending the program without a word.
// Windows: the windowed program writes to the console it was started from (or to where its
// output was sent), and the system's timer ticks every millisecond while the game runs.
void startProcess();

}  // namespace tc
