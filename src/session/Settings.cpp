#include "session/Settings.h"

#include <charconv>

#include "core/LogText.h"
#include "core/Trim.h"
#include "files/FileRead.h"
#include "files/PlayerFolders.h"

namespace tc {
namespace {

constexpr int kLoggedBadLines = 5;
// A settings file is a few hundred bytes: a larger one is not ours.
constexpr std::size_t kLargestSettingsFile = 64 * 1024;

// Why a value does not fit its entry, or empty when it was stored.
std::string store(const SettingEntry& e, std::string_view value, Settings& s) {
    if (e.kind == SettingEntry::Percent) {
        int n = -1;
        // from_chars stops at the first character it cannot use, so the end must be checked too:
        // "80%" parses as 80 but stops at the % and is refused. With game_speed's least of 50,
        // "40" is refused and "50" stored. A refusal stores nothing, so the field keeps its
        // default or an earlier line's value.
        const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
        if (ec != std::errc() || end != value.data() + value.size() || n < e.least || n > 100)
            return "needs a whole number from " + std::to_string(e.least) + " to 100";
        s.*e.percent = n;
        return {};
    }
    if (value == "on" || value == "true" || value == "1") {
        s.*e.flag = true;
        return {};
    }
    if (value == "off" || value == "false" || value == "0") {
        s.*e.flag = false;
        return {};
    }
    return "needs on or off";
}

}  // namespace

const std::vector<SettingEntry>& settingEntries() {
    static const std::vector<SettingEntry> entries{
        {"music_volume", "Music volume", SettingEntry::Percent, &Settings::musicVolume, nullptr, 0, kSoundPage},
        {"effects_volume", "Effects volume", SettingEntry::Percent, &Settings::effectsVolume, nullptr, 0, kSoundPage},
        {"fullscreen", "Fullscreen", SettingEntry::Switch, nullptr, &Settings::fullscreen, 0, kSoundPage},
        {"show_frame_counter", "Show frame counter", SettingEntry::Switch, nullptr, &Settings::showFrameCounter, 0,
         kSoundPage},
        {"pause_on_focus_loss", "Pause when the window loses focus", SettingEntry::Switch, nullptr,
         &Settings::pauseOnFocusLoss, 0, kSoundPage},
        {"hazard_edges", "Hazard edges", SettingEntry::Switch, nullptr, &Settings::hazardEdges, 0, kSoundPage},
        {"show_timer", "Show timer", SettingEntry::Switch, nullptr, &Settings::showTimer, 0, kRacePage},
        {"game_speed", "Game speed", SettingEntry::Percent, &Settings::gameSpeed, nullptr, 50, kRacePage},
        {"ghost", "Ghost of best run", SettingEntry::Switch, nullptr, &Settings::ghost, 0, kRacePage},
        {"show_inputs", "Show inputs", SettingEntry::Switch, nullptr, &Settings::showInputs, 0, kRacePage},
    };
    return entries;
}

const SettingEntry* settingEntry(std::string_view key) {
    for (const auto& e : settingEntries())
        if (key == e.key) return &e;
    return nullptr;
}

bool isBoardAddress(std::string_view url) {
    const bool scheme = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
    if (!scheme || url.size() > 2048) return false;
    for (const char c : url)
        if (static_cast<unsigned char>(c) <= ' ' || static_cast<unsigned char>(c) >= 0x7f) return false;
    return true;
}

SettingsReading readSettings(std::string_view text, const LogLine& log) {
    SettingsReading r;
    int lineNo = 0;
    auto bad = [&](std::string_view line, const std::string& why) {
        ++r.badLines;
        if (!log) return;
        if (r.badLines <= kLoggedBadLines)
            log("settings: line " + std::to_string(lineNo) + " ignored (" + why + "): " + logExcerpt(line, 80));
        else if (r.badLines == kLoggedBadLines + 1)
            log("settings: more lines ignored");
    };
    BindingLines bindings;
    while (!text.empty()) {
        const auto nl = text.find('\n');
        const std::string_view raw = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        ++lineNo;
        const std::string_view line = trim(raw);
        if (line.empty() || line.front() == '#') continue;
        if (isBindingLine(line)) {
            if (const auto why = bindings.read(raw)) bad(raw, "binding " + *why);
            continue;
        }
        const auto eq = line.find('=');
        if (eq == std::string_view::npos) {
            bad(raw, "not key=value");
            continue;
        }
        const std::string_view key = trim(line.substr(0, eq));
        if (key == "board") {
            const std::string_view url = trim(line.substr(eq + 1));
            if (url.empty() || isBoardAddress(url))
                r.settings.boardAddress = std::string(url);
            else
                bad(raw, "board is not an http:// or https:// address");
            continue;
        }
        const SettingEntry* e = settingEntry(key);
        if (!e) {
            bad(raw, "unknown key");
            continue;
        }
        const std::string why = store(*e, trim(line.substr(eq + 1)), r.settings);
        if (!why.empty()) bad(raw, std::string(e->key) + " " + why);
    }
    r.settings.controls = bindings.finish();
    return r;
}

std::string settingsText(const Settings& s) {
    std::string out = "# Tumblecrag options; the game rewrites this file when an option changes.\n";
    for (const auto& e : settingEntries()) {
        out += e.key;
        out += '=';
        out += e.kind == SettingEntry::Percent ? std::to_string(s.*e.percent) : (s.*e.flag ? "on" : "off");
        out += '\n';
    }
    if (!s.boardAddress.empty()) out += "board=" + s.boardAddress + '\n';
    return out + bindingsText(s.controls);
}

namespace {

// The reader's lines are the program's own, like every line about the player's files.
LogLine prefixed(const LogLine& log) {
    // The lambda holds its own copy of log. It is never an empty function even when log is, so
    // readSettings goes on to call it and the test has to be made again inside.
    return [log](std::string_view line) {
        if (log) log("tumblecrag: " + std::string(line));
    };
}

}  // namespace

SettingsFile::SettingsFile(std::string path, LogLine log) : file_(std::move(path), "settings", log) {
    const KeptFile::Reading f = file_.read(kLargestSettingsFile);
    if (!f.text) {
        if (!f.missing) {
            if (log) log("tumblecrag: settings: cannot read " + file_.path() + " (" + f.problem + "); using the defaults");
            file_.refuseBeforeWrite();
        }
        return;
    }
    const SettingsReading r = readSettings(*f.text, prefixed(log));
    settings_ = r.settings;
    // The lines that did read are in use already, but the next write would drop the bad ones, so
    // the file is marked to be set aside first.
    if (r.badLines > 0) file_.refuseBeforeWrite();
}

Settings readSettingsFile(const std::string& path, const LogLine& log) {
    std::string text;
    const FileRead f = readRegularFile(path, kLargestSettingsFile, text);
    if (!f.ok()) {
        if (f.outcome != FileRead::Missing && log)
            log("tumblecrag: settings: cannot read " + path + " (" + f.problem + "); using the defaults");
        return {};
    }
    return readSettings(text, prefixed(log)).settings;
}

void SettingsFile::change(const Settings& s) {
    // Without a difference there is no write, so a file edited by hand stays as it is until an
    // option really changes.
    if (s == settings_) return;
    settings_ = s;
    file_.write(settingsText(settings_));
}

std::string defaultSettingsPath() {
    const PlayerFolder folder = configFolder();
    // An empty path tells SettingsFile to keep nothing.
    return folder.usable() ? folder.path + "/settings.ini" : std::string();
}

}  // namespace tc
