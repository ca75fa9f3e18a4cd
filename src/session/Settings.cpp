#include "session/Settings.h"

#include <charconv>

#include "core/Trim.h"
#include "session/PlayerFiles.h"
#include "core/LogText.h"

namespace tc {
namespace {

constexpr int kLoggedBadLines = 5;

// Why a value does not fit its entry, or empty when it was stored.
std::string store(const SettingEntry& e, std::string_view value, Settings& s) {
    if (e.kind == SettingEntry::Percent) {
        int n = -1;
        const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
        if (ec != std::errc() || end != value.data() + value.size() || n < 0 || n > 100)
            return "needs a whole number from 0 to 100";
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
        {"music_volume", "Music volume", SettingEntry::Percent, &Settings::musicVolume},
        {"effects_volume", "Effects volume", SettingEntry::Percent, &Settings::effectsVolume},
        {"fullscreen", "Fullscreen", SettingEntry::Switch, nullptr, &Settings::fullscreen},
        {"show_frame_counter", "Show frame counter", SettingEntry::Switch, nullptr, &Settings::showFrameCounter},
        {"pause_on_focus_loss", "Pause when the window loses focus", SettingEntry::Switch, nullptr,
         &Settings::pauseOnFocusLoss},
        {"show_timer", "Show timer", SettingEntry::Switch, nullptr, &Settings::showTimer},
    };
    return entries;
}

const SettingEntry* settingEntry(std::string_view key) {
    for (const auto& e : settingEntries())
        if (key == e.key) return &e;
    return nullptr;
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
    while (!text.empty()) {
        const auto nl = text.find('\n');
        const std::string_view raw = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        ++lineNo;
        const std::string_view line = trim(raw);
        if (line.empty() || line.front() == '#') continue;
        if (line.substr(0, 5) == "keys." || line.substr(0, 4) == "pad.") {
            r.settings.controls += std::string(line) + "\n";
            continue;
        }
        const auto eq = line.find('=');
        if (eq == std::string_view::npos) {
            bad(raw, "not key=value");
            continue;
        }
        const std::string_view key = trim(line.substr(0, eq));
        const SettingEntry* e = settingEntry(key);
        if (!e) {
            bad(raw, "unknown key");
            continue;
        }
        const std::string why = store(*e, trim(line.substr(eq + 1)), r.settings);
        if (!why.empty()) bad(raw, std::string(e->key) + " " + why);
    }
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
    return out + s.controls;
}

SettingsFile::SettingsFile(std::string path, LogLine log) : path_(std::move(path)), log_(std::move(log)) {
    if (path_.empty()) return;
    const FileReading f = readPlayerFile(path_);
    if (!f.text) {
        if (!f.missing) {
            if (log_) log_("settings: cannot read " + path_ + " (" + f.error + "); using the defaults");
            keepAsideFirst_ = true;
        }
        return;
    }
    const SettingsReading r = readSettings(*f.text, log_);
    settings_ = r.settings;
    keepAsideFirst_ = r.badLines > 0;
}

void SettingsFile::change(const Settings& s) {
    if (s == settings_) return;
    settings_ = s;
    if (path_.empty()) return;
    if (keepAsideFirst_) {
        keepAsideFirst_ = false;
        if (auto aside = keepAside(path_); aside && log_) log_("settings: the old file is kept as " + *aside);
    }
    std::string why;
    if (!writePlayerFileAtomically(path_, settingsText(settings_), why) && log_) log_("settings: " + why);
}

std::string defaultSettingsPath() {
    const std::string folder = configFolder();
    return folder.empty() ? std::string() : folder + "/settings.ini";
}

}  // namespace tc
