// The program's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Host.h"

namespace tc {

struct CommandLine {
    enum Mode { Window, Headless, Verify, Help, Version, ListAssets, Asset } mode = Window;
    // Headless
    long ticks = -1;
    std::string replayPath;
    WindowSize size{800, 600};
    bool sizeGiven = false;
    std::string clipboardPath;
    std::string statePath;
    std::string tracePath;
    std::string screenshotPath;
    std::string dumpLevelPath;
    std::string levelMapPath;
    bool render = false;
    bool shorts = false;  // play the shorts shaft instead of the main map
    std::uint64_t seed = 1;
    bool seedGiven = false;
    // Window
    std::string recordPath;
    std::string soundDir;
    bool fullscreen = false;
    bool noProgress = false;
    // Both: the player's files. The window uses the XDG folders when these are empty; a
    // headless run touches them only when named.
    std::string progressPath;
    std::string settingsPath;
    // Both: a replay raced as the ghost, practice from a checkpoint reached (0: none).
    std::string ghostPath;
    std::string boardAddress, boardName;  // --board, --board-name
    int practice = 0;
    // Assets
    std::string assetPath;
    // Verify
    std::string verifyPath;
    // --level: play the level of this folder instead of the game's own (any mode that plays).
    std::string levelDir;
    // Both run modes: the run's moments as JSON lines
    std::string eventsPath;
};

// Reads the arguments (without the program name). Throws std::invalid_argument with a
// one-line message for anything it does not understand.
CommandLine parseCommandLine(const std::vector<std::string>& args);

std::string usageText();

}  // namespace tc
