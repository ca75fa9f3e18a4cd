// The program's entry: the windowed game by default, or one of the developer commands
// (the headless driver, the asset store's listing and extraction, help, version).
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "files/PlayerFolders.h"
#include "headless/CommandLine.h"
#include "headless/HeadlessRun.h"
#include "headless/RecordRun.h"
#include "headless/Verify.h"
#include "platform/ProcessStart.h"
#include "runmode/ReplayRecorder.h"
#include "platform/WindowRun.h"
#include "platform/assets/AssetStore.h"
#include "platform/assets/StoredLevel.h"
#include "runmode/LevelFolder.h"
#include "session/PlaySession.h"
#include "FrameLoop.h"
#include "core/Hash64.h"
#include "files/FileRead.h"
#include "runmode/Replay.h"

#include "platform/render/SdlLayers.h"

namespace {

constexpr const char* kVersion = TUMBLECRAG_VERSION;  // the project version, given by the build

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The largest clipboard file a headless run takes in: a record is eleven short lines, and a
// mebibyte leaves room for any text a player may have copied around one.
constexpr std::size_t kLargestClipboardFile = std::size_t(1) << 20;

std::string readWholeFile(const std::string& path, const char* what, std::size_t limit) {
    std::string text;
    const tc::FileRead r = tc::readRegularFile(path, limit, text);
    if (!r.ok()) throw UsageError(std::string("cannot read the ") + what + " " + path + ": " + r.problem);
    return text;
}

// Checks a whole replay file without keeping it (a replay may be of any length), so that a
// bad line stops the run before it starts; the run then reads the file again as it goes.
// Answers the header of its first sitting, when it has one.
std::optional<tc::ReplayHeader> checkReplayFile(const std::string& path) {
    const tc::FileRead r = tc::checkRegularFile(path);
    if (!r.ok()) throw UsageError("cannot read the replay " + path + ": " + r.problem);
    std::ifstream in(path, std::ios::binary);
    if (!in) throw UsageError("cannot read the replay " + path);
    std::optional<tc::ReplayHeader> header;
    try {
        tc::ReplayReader reader(in);
        header = reader.header();
        do
            while (reader.next()) {
            }
        while (reader.nextSitting());
    } catch (const tc::ReplayError& e) {
        throw UsageError("the replay " + path + ", " + e.message);
    }
    if (in.bad()) throw UsageError("cannot read the replay " + path);
    return header;
}

// A replay that names another level or other rules than this game's would play a different
// game without a word: it is refused.
void checkMadeForThisGame(const std::string& path, const tc::ReplayHeader& h, const tc::FrameLoop& game) {
    if (h.level != game.levelHash())
        throw UsageError("the replay " + path + " was made for another level (level " + tc::hashText(h.level) +
                         "; this game plays level " + tc::hashText(game.levelHash()) + ")");
    if (h.rules != game.rulesHash())
        throw UsageError("the replay " + path + " was made with other rules (rules " + tc::hashText(h.rules) +
                         "; this game's are " + tc::hashText(game.rulesHash()) + ")");
}

// "--quit-after-ms N" closes the window by itself after N ms, as its close button would;
// the tests use it. It is not part of the usage text.
double takeQuitAfter(std::vector<std::string>& args) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--quit-after-ms") continue;
        if (i + 1 >= args.size()) throw std::invalid_argument("--quit-after-ms needs a value");
        std::size_t used = 0;
        double ms = -1;
        try {
            ms = std::stod(args[i + 1], &used);
        } catch (const std::logic_error&) {
            used = 0;
        }
        if (used != args[i + 1].size() || !(ms >= 0))
            throw std::invalid_argument("--quit-after-ms needs a number of milliseconds");
        args.erase(args.begin() + long(i), args.begin() + long(i) + 2);
        return ms;
    }
    return -1;
}

// A short text for standard output (the usage, the version): written whole, or one line and
// status 1 (a full disk, a closed pipe).
int writeText(const std::string& text, const char* what) {
    std::cout << text;
    std::cout.flush();
    if (std::cout) return 0;
    std::cerr << "tumblecrag: cannot write the " << what << " to standard output\n";
    return 1;
}

// When the XDG folders cannot be found the game still plays; it says once that what it would
// keep there is not kept, here and under the title.
void sayWhenNothingIsKept(const tc::CommandLine& c, tc::WindowOptions& w) {
    const tc::PlayerFolder data = tc::dataFolder(), config = tc::configFolder();
    const bool noProgress = !c.noProgress && c.progressPath.empty() && !data.usable();
    const bool noSettings = c.settingsPath.empty() && !config.usable();
    if (!noProgress && !noSettings) return;
    const char* what = noProgress && noSettings ? "progress and options" : noProgress ? "progress" : "options";
    std::cerr << "tumblecrag: no home folder (" << (noProgress ? data.problem : config.problem) << "): " << what
              << " will not be kept\n";
    w.notice = noProgress && noSettings ? "No home folder: nothing will be kept"
               : noProgress             ? "No home folder: progress will not be kept"
                                        : "No home folder: options will not be kept";
}

int listAssets() {
    for (const std::string& key : tc::assetKeys()) std::cout << key << ' ' << tc::assetPlainSize(key) << '\n';
    std::cout.flush();
    if (std::cout) return 0;
    std::cerr << "tumblecrag: cannot write the list of assets to standard output\n";
    return 1;
}

int writeAsset(const std::string& key) {
    auto bytes = tc::assetBytes(key);
    if (!bytes) {
        std::cerr << "tumblecrag: no asset \"" << key << "\" (see --list-assets)\n";
        return 1;
    }
    const bool whole = std::fwrite(bytes->data(), 1, bytes->size(), stdout) == bytes->size();
    if (whole && std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
    std::cerr << "tumblecrag: cannot write the asset " << key << " to standard output\n";
    return 1;
}

// The level played: the folder --level names, or the game's own from the asset store.
std::shared_ptr<const tc::Level> levelOf(const tc::CommandLine& c) {
    try {
        return c.levelDir.empty() ? tc::storedLevel() : tc::levelFromFolder(c.levelDir);
    } catch (const tc::LevelError& e) {
        throw UsageError(std::string("the level ") + e.what());
    }
}

int runHeadless(const tc::CommandLine& c) {
    tc::HeadlessOptions o;
    o.level = levelOf(c);
    o.ticks = c.ticks;
    o.size = c.size;
    o.seed = c.seed;
    o.statePath = c.statePath;
    o.tracePath = c.tracePath;
    o.screenshotPath = c.screenshotPath;
    o.dumpLevelPath = c.dumpLevelPath;
    o.levelMapPath = c.levelMapPath;
    o.shorts = c.shorts;
    o.progressPath = c.progressPath;
    o.settingsPath = c.settingsPath;
    o.eventsPath = c.eventsPath;
    std::optional<tc::ReplayHeader> header;
    o.ghostPath = c.ghostPath;
    o.practice = c.practice;
    if (!c.replayPath.empty()) {
        header = checkReplayFile(c.replayPath);
        o.replayPath = c.replayPath;
        // A replay that says what it needs plays as it was made, unless told otherwise.
        if (header && !c.seedGiven) o.seed = header->seed;
        if (header && !c.sizeGiven) o.size = tc::WindowSize{double(header->width), double(header->height)};
    }
    if (!c.clipboardPath.empty()) o.clipboard = readWholeFile(c.clipboardPath, "clipboard file", kLargestClipboardFile);

    std::unique_ptr<tc::LayerSet> layers;
    if (c.render || !c.screenshotPath.empty()) {
        layers = tc::makeSoftwareLayerSet([](std::string_view key) { return tc::assetBytes(key); });
    } else {
        layers = std::make_unique<tc::RecordingLayerSet>(tc::RecordingLayerSet::Keep::Nothing,
                                                             "no pictures without --render");
    }
    if (header) {
        tc::RecordingLayerSet probeLayers;
        tc::HeadlessOptions probeOptions;
        probeOptions.level = o.level;
        tc::HeadlessRun probe(probeOptions, probeLayers);
        checkMadeForThisGame(c.replayPath, *header, probe.loop());
    }
    if (!c.recordPath.empty() && c.shorts)
        throw UsageError("--record writes runs from the title, not from the foot of the shorts shaft");
    if (!c.recordPath.empty()) {
        // The replay written again as the window records a run: played on its own, touching
        // no player file, before the run the other options ask for.
        std::ifstream in(c.replayPath, std::ios::binary);
        tc::HeadlessOptions again;
        again.level = o.level;
        again.size = o.size;
        again.seed = o.seed;
        again.clipboard = o.clipboard;
        again.shorts = o.shorts;
        try {
            again.replay = tc::parseReplay(in);
        } catch (const tc::ReplayError& e) {
            throw UsageError("the replay " + c.replayPath + ", " + e.message);
        }
        // Written as it is played, as the window records: a kill leaves a whole prefix.
        tc::ReplayRecorder out(c.recordPath);
        if (out.failed()) {
            std::cerr << "tumblecrag: cannot write the replay " << c.recordPath << ": " << out.problem() << "\n";
            return 1;
        }
        const bool written = tc::recordRun(std::move(again), c.ticks, out.writer());
        if (!out.finish() || !written) {
            std::cerr << "tumblecrag: cannot write the replay " << c.recordPath << ": " << out.problem() << "\n";
            return 1;
        }
    }
    try {
        return tc::runHeadlessCommand(o, *layers, std::cerr);
    } catch (const tc::ReplayError& e) {
        // The file changed between its check and the run.
        throw UsageError("the replay " + c.replayPath + ", " + e.message);
    }
}

}  // namespace

int main(int argc, char** argv) {
    tc::startProcess();
    std::vector<std::string> args(argv + 1, argv + argc);
    try {
        const double quitAfter = takeQuitAfter(args);
        const tc::CommandLine c = tc::parseCommandLine(args);
        switch (c.mode) {
            case tc::CommandLine::Help: return writeText(tc::usageText(), "usage");
            // The version first, then the build that says which source it was made from.
            case tc::CommandLine::Version:
                return writeText(std::string(kVersion) + " build " + tc::gameBuild() + "\n", "version");
            case tc::CommandLine::ListAssets: return listAssets();
            case tc::CommandLine::Asset: return writeAsset(c.assetPath);
            case tc::CommandLine::Headless: return runHeadless(c);
            case tc::CommandLine::Verify: return tc::runVerify(c.verifyPath, std::cout, std::cerr, levelOf(c));
            case tc::CommandLine::Window: {
                tc::WindowOptions w;
                w.recordPath = c.recordPath;
                w.eventsPath = c.eventsPath;
                w.soundFolder = c.soundDir;
                if (w.soundFolder.empty())
                    if (const char* env = std::getenv("TUMBLECRAG_SOUND_DIR")) w.soundFolder = env;
                if (c.seedGiven) w.seed = c.seed;
                w.quitAfterMs = quitAfter;
                w.fullscreen = c.fullscreen;
                w.ghostPath = c.ghostPath;
                w.boardAddress = c.boardAddress;
                w.boardName = c.boardName;
                if (w.boardName.empty()) {
                    const char* user = std::getenv("USER");
                    w.boardName = user && *user ? user : "player";
                }
                w.practice = c.practice;
                w.level = levelOf(c);
                // The player's progress belongs to the game's own level: another level keeps
                // none but in a file named for it.
                const bool ownLevel = c.levelDir.empty();
                w.progressPath = c.noProgress                        ? std::string()
                                 : !c.progressPath.empty()           ? c.progressPath
                                 : ownLevel                          ? tc::defaultProgressPath()
                                                                     : std::string();
                w.settingsPath = c.settingsPath.empty() ? tc::defaultSettingsPath() : c.settingsPath;
                sayWhenNothingIsKept(c, w);
                return tc::runWindow(w, std::cerr);
            }
        }
    } catch (const std::invalid_argument& e) {
        std::cerr << "tumblecrag: " << e.what() << '\n';
        return 2;
    } catch (const UsageError& e) {
        std::cerr << "tumblecrag: " << e.what() << '\n';
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "tumblecrag: " << e.what() << '\n';
        return 1;
    }
    return 1;
}
