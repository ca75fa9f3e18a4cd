/*
 * Turns the argument list into a CommandLine, or throws std::invalid_argument with a message that
 * says what was wrong. The parser first walks the arguments from left to right, checking values
 * one by one, and then tests the combinations, which can be judged only once the whole list is
 * known. When a value option is repeated, the last one counts. The usage text is kept by hand
 * beside the parser, so a new option has to be added to both.
 */
#include "headless/CommandLine.h"

#include <cmath>
#include <stdexcept>

#include "runmode/Replay.h"
#include "session/Settings.h"

namespace tc {
namespace {

// Accepts v only if std::stol consumes all of it: "12" passes, while "12x" stops after 2 of 3
// characters and is refused, as is "1.5". Leading blanks and a plus sign get through, because stol
// takes them.
long wholeNumber(const std::string& opt, const std::string& v, long min) {
    std::size_t used = 0;
    long n = 0;
    try {
        n = std::stol(v, &used);
    } catch (const std::logic_error&) {
        // Both failures of stol, no digits and out of range, derive from logic_error. With used at
        // 0 the length test below fails for any text that is not empty, so one throw serves every
        // case.
        used = 0;
    }
    // The empty text needs its own test: used and the size are then both 0 and n is still 0, which
    // a minimum of 0 would let through.
    if (used != v.size() || v.empty() || n < min)
        throw std::invalid_argument(opt + " needs a whole number of at least " + std::to_string(min) + ", not \"" + v + "\"");
    return n;
}

}  // namespace

// The size limit is put in from the constant that the --size check uses, so the two cannot
// disagree.
std::string usageText() {
    return "usage:\n"
           "  tumblecrag [--record FILE] [--sound-dir DIR] [--seed N] [--fullscreen]\n"
           "             [--progress FILE | --no-progress] [--settings FILE] [--events FILE]\n"
           "             [--ghost FILE.replay] [--practice N] [--level DIR]\n"
           "             [--board URL] [--board-name NAME]\n"
           "      play in a window; --record writes what the player does as a replay,\n"
           "      --sound-dir plays sounds from a folder instead of the built-in store,\n"
           "      --seed fixes the random numbers (the song order),\n"
           "      --progress and --settings use other files than the ones in the XDG folders,\n"
           "      --no-progress neither reads nor writes progress,\n"
           "      --events writes the run's moments (start, splits, deaths, finish) as JSON lines,\n"
           "      --ghost races the run of a replay, shown as a translucent figure,\n"
           "      --practice plays from checkpoint N as the list of checkpoints reached\n"
           "      beside the progress keeps it,\n"
           "      --level plays the level folder DIR (level.txt and its tables) instead of the game's\n"
           "      own; such a game keeps no progress unless --progress names a file,\n"
           "      --board sends finished runs to the board at URL when the finish panel's Submit\n"
           "      is chosen (http://host:port; nothing is sent otherwise), under --board-name\n"
           "      (the login name by default)\n"
           "  tumblecrag --headless --ticks N [--replay FILE] [--size WxH] [--seed N]\n"
           "             [--clipboard FILE] [--state FILE|-] [--trace FILE] [--screenshot FILE.png]\n"
           "             [--render] [--dump-level FILE|-] [--level-map FILE.png] [--shorts]\n"
           "             [--progress FILE] [--settings FILE] [--events FILE] [--record FILE]\n"
           "             [--ghost FILE.replay] [--practice N] [--level DIR]\n"
           "      run N ticks on a virtual clock with no window and no audio device;\n"
           "      --size is at most " + std::to_string(kLargestWindowSide) + " on each side (an 8K screen's width: what a frame\n"
           "      is drawn at in the memory of an ordinary machine), and so is the window;\n"
           "      --clipboard takes a file of at most 1 MiB;\n"
           "      --shorts puts the player at the foot of the shorts shaft instead of the main map;\n"
           "      --record writes the replay again as the window records a run (header, state hashes),\n"
           "      --ghost and --practice as in the window (--practice needs --progress)\n"
           "  tumblecrag --verify FILE.replay [--level DIR]\n"
           "      play a recorded run again headless, touching no player file, and say whether it\n"
           "      still plays the same game, its time, deaths and splits (exit 0: a clean run,\n"
           "      3: a marked run (a loaded record, a Continue, practice, an assist), 1: it did not verify)\n"
           "  tumblecrag --list-assets | --asset PATH\n"
           "  tumblecrag --help | --version\n";
}

// args must not include the program's name: it would be refused as an unknown option, and the
// count made for --verify would be off by one.
CommandLine parseCommandLine(const std::vector<std::string>& args) {
    CommandLine c;
    bool headless = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the argument after the current option and moves i onto it, so that the loop does
        // not read it as an option. Whatever stands there is taken, even with leading dashes: in
        // "--record --seed 5" the file is named --seed, and 5 is then an unknown option.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs a value");
            return args[++i];
        };
        // Returns at once, so later arguments are not read and the combination checks do not run.
        // A bad argument before it still throws first.
        if (a == "--help" || a == "-h") {
            c.mode = CommandLine::Help;
            return c;
        } else if (a == "--version") {
            c.mode = CommandLine::Version;
            return c;
        } else if (a == "--headless") {
            // Only noted here and turned into a mode after the loop, so that --headless clashes
            // with another mode option in whichever order they come.
            headless = true;
        } else if (a == "--ticks") {
            c.ticks = wholeNumber(a, value(), 0);
        } else if (a == "--replay") {
            c.replayPath = value();
        } else if (a == "--size") {
            const std::string& v = value();
            auto x = v.find('x');
            if (x == std::string::npos) throw std::invalid_argument("--size needs WxH, such as 800x600");
            // Splits at the first x: "800x600" gives 800 and 600. "800x600x2" leaves "600x2" for
            // the height, which wholeNumber refuses, as it does a missing side.
            c.size.width = double(wholeNumber(a, v.substr(0, x), 1));
            c.size.height = double(wholeNumber(a, v.substr(x + 1), 1));
            c.sizeGiven = true;
            if (c.size.width > kLargestWindowSide || c.size.height > kLargestWindowSide)
                throw std::invalid_argument("--size is limited to " + std::to_string(kLargestWindowSide) + " on each side");
        } else if (a == "--clipboard") {
            c.clipboardPath = value();
        } else if (a == "--state") {
            c.statePath = value();
        } else if (a == "--trace") {
            c.tracePath = value();
        } else if (a == "--screenshot") {
            c.screenshotPath = value();
        } else if (a == "--render") {
            c.render = true;
        } else if (a == "--dump-level") {
            c.dumpLevelPath = value();
        } else if (a == "--level-map") {
            c.levelMapPath = value();
        } else if (a == "--shorts") {
            c.shorts = true;
        } else if (a == "--seed") {
            // wholeNumber has already refused negatives, so the cast cannot wrap one into a huge
            // seed. 0 is a valid seed, hence the separate flag that one was given.
            c.seed = static_cast<std::uint64_t>(wholeNumber(a, value(), 0));
            c.seedGiven = true;
        } else if (a == "--events") {
            c.eventsPath = value();
            if (c.eventsPath.empty()) throw std::invalid_argument("--events needs a file name");
        } else if (a == "--record") {
            c.recordPath = value();
        } else if (a == "--sound-dir") {
            c.soundDir = value();
        } else if (a == "--fullscreen") {
            c.fullscreen = true;
        } else if (a == "--progress") {
            c.progressPath = value();
            // An empty path means "not given" in the checks after the loop, so an empty name must
            // be stopped here.
            if (c.progressPath.empty()) throw std::invalid_argument("--progress needs a file name");
        } else if (a == "--no-progress") {
            c.noProgress = true;
        } else if (a == "--settings") {
            c.settingsPath = value();
            if (c.settingsPath.empty()) throw std::invalid_argument("--settings needs a file name");
        } else if (a == "--board") {
            c.boardAddress = value();
            if (!isBoardAddress(c.boardAddress))
                throw std::invalid_argument("--board needs an address beginning http:// or https://");
        } else if (a == "--board-name") {
            c.boardName = value();
            if (c.boardName.empty()) throw std::invalid_argument("--board-name needs a name");
        } else if (a == "--ghost") {
            c.ghostPath = value();
            if (c.ghostPath.empty()) throw std::invalid_argument("--ghost needs a replay file");
        } else if (a == "--practice") {
            c.practice = int(wholeNumber(a, value(), 1));
            if (c.practice > 64) throw std::invalid_argument("--practice needs a checkpoint from 1 to 64");
        } else if (a == "--list-assets") {
            c.mode = CommandLine::ListAssets;
        } else if (a == "--verify") {
            c.mode = CommandLine::Verify;
            c.verifyPath = value();
        } else if (a == "--level") {
            c.levelDir = value();
            if (c.levelDir.empty()) throw std::invalid_argument("--level needs a level folder");
        } else if (a == "--asset") {
            c.mode = CommandLine::Asset;
            c.assetPath = value();
        } else {
            // There are no positional arguments, so a bare file name ends up here too.
            throw std::invalid_argument("unknown option \"" + a + "\" (see --help)");
        }
    }
    // Counting arguments rules out all other options without naming them: --verify and its file
    // make 2, --level and its folder 2 more. "--verify a.replay --seed 5" also has 4, but levelDir
    // is empty, so 2 are expected and it is refused.
    if (c.mode == CommandLine::Verify && args.size() != (c.levelDir.empty() ? 2u : 4u))
        throw std::invalid_argument("--verify takes a replay and nothing else but --level");
    if (!c.levelDir.empty() && (c.mode == CommandLine::Help || c.mode == CommandLine::Version ||
                                c.mode == CommandLine::ListAssets || c.mode == CommandLine::Asset))
        throw std::invalid_argument("--level belongs to a game that plays (the window, --headless, --verify)");
    if (headless) {
        // Window is the mode that stands when no option has chosen another.
        if (c.mode != CommandLine::Window) throw std::invalid_argument("--headless cannot be combined with that option");
        c.mode = CommandLine::Headless;
        // --ticks accepts nothing below 0, so a negative count means that it was not given.
        // --ticks 0 is allowed.
        if (c.ticks < 0) throw std::invalid_argument("--headless needs --ticks N");
        if (!c.recordPath.empty() && c.replayPath.empty())
            throw std::invalid_argument("--record in a headless run writes a --replay again, with its header and state hashes");
        if (c.fullscreen) throw std::invalid_argument("--fullscreen belongs to the windowed game");
        if (c.noProgress) throw std::invalid_argument("--no-progress belongs to the windowed game (a headless run reads no progress unless given --progress)");
    } else if (c.mode == CommandLine::Window) {
        if (c.noProgress && !c.progressPath.empty())
            throw std::invalid_argument("--progress and --no-progress cannot be combined");
        // ticks >= 0 catches even --ticks 0. An option for headless runs only has to be added to
        // this list, or the window would accept it without a word; --size, --seed and --record are
        // absent because both modes take them.
        if (c.ticks >= 0 || !c.replayPath.empty() || !c.statePath.empty() || !c.tracePath.empty() ||
            !c.screenshotPath.empty() || c.render || !c.dumpLevelPath.empty() || !c.clipboardPath.empty() ||
            !c.levelMapPath.empty() || c.shorts)
            throw std::invalid_argument("that option needs --headless");
    }
    return c;
}

}  // namespace tc
