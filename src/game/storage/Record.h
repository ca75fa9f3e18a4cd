// The save record: eleven text lines a player keeps on the clipboard. Writing and reading
// it needs nothing of the running game, so the reader can be fed anything on its own.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tc {

struct SaveRecord {
    double x = 0;             // player position, negated form
    double y = 0;
    bool hook = false;        // first hook ability
    bool hookII = false;      // second hook ability
    double rC = 0;            // background colour target
    double gC = 0;
    double bC = 0;
    double rx = 0;            // respawn point
    double ry = 0;
    double targetMinRad = 0;  // vignette radius targets
    double targetMaxRad = 0;
    bool operator==(const SaveRecord&) const = default;
};

inline constexpr std::size_t kRecordLines = 11;

// The record as clipboard text: positions and the respawn point floored, the other numbers
// in their shortest exact form, all in plain decimal (never an exponent), every line ended
// by a line feed.
std::string recordText(const SaveRecord& record);

// A number line: blanks (a carriage return included) around it are ignored, and a line with
// nothing else reads 0. Otherwise an optional sign, digits with an optional fraction and an
// optional exponent. Answers nothing for anything else or for a value beyond a double.
std::optional<double> readNumberLine(std::string_view line);

// Line 3 or 4: only "true", with or without a carriage return after it.
bool readTruthLine(std::string_view line);

// The first eleven lines of a clipboard text, split at line feeds (a carriage return stays
// with its line). Lines after the eleventh are not looked at, so this is cheap for any size.
// A text ending in a line feed has no empty line after it.
std::vector<std::string_view> recordLines(std::string_view text);

struct RecordReading {
    std::optional<SaveRecord> record;  // the values as read, before any flooring
    std::string error;                 // why the text was refused, one line
};

// Reads a whole record or refuses it whole: fewer than eleven lines, or a number line that is
// not a finite number. Every finite value is taken, however far it lies from the level: the
// game and its drawing carry on with it (a value that overflows later on its way through
// the renderer's easing starts again from its target).
RecordReading readRecord(std::string_view text);

}  // namespace tc
