// The player's options, kept in a short human-readable file of "key=value" lines
// (settings.ini in the config folder). Every option is one entry of settingEntries(): the
// file's reader and writer and the pause panel walk that table, so a new option is one new
// field and one new row.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "files/KeptFile.h"
#include "session/Bindings.h"

namespace tc {

struct Settings {
    int musicVolume = 100;    // percent of the volumes the game uses; steps of 10
    int effectsVolume = 100;
    bool fullscreen = false;
    bool showFrameCounter = true;
    // A bright band along every lava row's edge, so lava reads from rock without its colour.
    // Off by default: the frame keeps the level's own look (see the README).
    bool hazardEdges = false;
    bool pauseOnFocusLoss = true;
    bool showTimer = false;
    // The assist for players who need more time: the game's pace in percent, 50 to 100 in
    // steps of 10. Below 100 the run is marked and sets no best.
    int gameSpeed = 100;
    // A translucent figure that plays the best run (or a replay named on the command line)
    // beside the live one.
    bool ghost = false;
    // A small panel in a corner showing the game's actions as they are held, the player's
    // and, while a ghost races, the ghost's as its run held them.
    bool showInputs = false;
    // The Controls page's bindings, kept in the file as "keys.ACTION=..." and "pad.ACTION=..."
    // lines for the actions that differ from the defaults.
    Bindings controls = Bindings::defaults();
    // The address of a run board (http:// or https://) the finish panel may send a run to and
    // the race page may fetch a ghost from; empty: none. Kept as a "board=" line, written only
    // when set. --board on the command line takes its place for one run.
    std::string boardAddress;
    bool operator==(const Settings&) const = default;
};

struct SettingEntry {
    enum Kind { Percent, Switch };
    const char* key;    // the name in the file
    const char* label;  // the name in the pause panel
    Kind kind;
    int Settings::*percent = nullptr;
    bool Settings::*flag = nullptr;
    int least = 0;                // a percent's lowest value
    const char* page = nullptr;   // the panel's page that shows it; none: the first page
};

// The pause panel's page for racing (the timer, the ghost, practice) and the assist.
inline constexpr const char* kRacePage = "Race and assists";
// The pause panel's page for the sound, the window and the frame counter.
inline constexpr const char* kSoundPage = "Sound and display";

// Every stored option, in the order of the file and of the panel.
const std::vector<SettingEntry>& settingEntries();
const SettingEntry* settingEntry(std::string_view key);

using LogLine = std::function<void(std::string_view)>;

struct SettingsReading {
    Settings settings;
    int badLines = 0;  // lines ignored (each logged, up to a few)
};

// Reads a settings text: blank lines and lines starting with '#' are skipped; every other
// line is "key = value" (blanks around both, a carriage return at the end allowed), or a
// binding line (Bindings.h). A line that is not, an unknown key or a value out of range is
// ignored with a log line; the rest still counts. Percent values are whole numbers from the
// entry's least value (0 for most) to 100;
// switches "on" or "off".
SettingsReading readSettings(std::string_view text, const LogLine& log);

// A board address the game will speak to: http:// or https://, printable ASCII without
// blanks, at most 2 KiB.
bool isBoardAddress(std::string_view url);

// The file's text: one line per option, in the table's order.
std::string settingsText(const Settings& settings);

// The options file of one run: read once, written (atomically, see KeptFile) whenever an
// option changes. A file that could not be read whole, or had lines that had to be ignored,
// is kept aside as "<file>.bad" before the first write, so nothing the player wrote by hand
// is lost.
class SettingsFile {
public:
    // `path` empty: nothing is read or written (defaults).
    SettingsFile(std::string path, LogLine log);

    const Settings& settings() const { return settings_; }
    // Stores new options; writes the file when they differ from the stored ones.
    void change(const Settings& settings);
    const std::string& path() const { return file_.path(); }
    // Whether changes reach the file (see KeptFile::mayWrite).
    bool mayWrite() const { return file_.mayWrite(); }
    // Whether the path cannot hold the file at all, and why (see KeptFile::unusable).
    bool unusable() const { return file_.unusable(); }
    const std::string& unusableWhy() const { return file_.unusableWhy(); }

private:
    KeptFile file_;
    Settings settings_;
};

// The options of a file only read, never written (a headless run): no lock is taken and
// nothing is moved, whatever the file holds; defaults when it cannot be read.
Settings readSettingsFile(const std::string& path, const LogLine& log);

// Where the options live: $XDG_CONFIG_HOME/tumblecrag/settings.ini (or ~/.config/...).
std::string defaultSettingsPath();

}  // namespace tc
