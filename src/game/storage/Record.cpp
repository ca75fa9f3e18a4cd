/*
 * Turns a SaveRecord into lines of text and such text back into a SaveRecord, by free functions
 * that share no state. Both directions depend on one line order: recordText writes it, and the
 * pointer table and the two flag lines in readRecord repeat it, so a change on one side needs the
 * same change on the other. Reading goes from recordLines, which cuts the text, to readNumberLine
 * and readTruthLine for the single lines, and gives a record only when every number line has
 * passed.
 */
#include "storage/Record.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "core/LogText.h"
#include "core/NumberText.h"
#include "core/Trim.h"

namespace tc {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t digitsAt(std::string_view s, std::size_t i) {
    std::size_t n = 0;
    while (i + n < s.size() && isDigit(s[i + n])) ++n;
    return n;
}

// Whether a number written as mantissa digits and exponent is huge rather than tiny: the
// position of its first significant digit relative to the decimal point, plus the exponent.
// Only asked for values a double cannot hold, so the sign of that position decides.
bool beyondLargest(std::string_view intPart, std::string_view fracPart, std::string_view expDigits, bool expNegative) {
    // Digits left of the point count as positive, zeros right after it as negative: 1e400 gives 1
    // + 400 = 401 and is huge, while 0.001e-400 gives -2 - 400 = -402 and is tiny.
    long long magnitude = 0;
    std::size_t lead = 0;
    while (lead < intPart.size() && intPart[lead] == '0') ++lead;
    if (lead < intPart.size()) {
        magnitude = static_cast<long long>(intPart.size() - lead);
    } else {
        std::size_t zeros = 0;
        while (zeros < fracPart.size() && fracPart[zeros] == '0') ++zeros;
        magnitude = -static_cast<long long>(zeros);
    }
    long long exponent = 0;
    for (char c : expDigits) {
        exponent = exponent * 10 + (c - '0');
        // Stopping here also keeps a long run of digits from overflowing the integer: it never
        // passes ten times this limit plus 9.
        if (exponent > 1'000'000'000'000LL) break;  // far past any double either way
    }
    if (expNegative) exponent = -exponent;
    return magnitude + exponent > 0;
}

// A floored coordinate as a plain integer.
std::string floored(double v) { return plainNumber(std::floor(v)); }

}  // namespace

std::string recordText(const SaveRecord& r) {
    std::string out;
    auto line = [&](const std::string& s) {
        out += s;
        out += '\n';
    };
    // Floor rounds down below zero too, so -12.5 is written as -13.
    line(floored(r.x));
    line(floored(r.y));
    line(r.hook ? "true" : "false");
    line(r.hookII ? "true" : "false");
    line(plainNumber(r.rC));
    line(plainNumber(r.gC));
    line(plainNumber(r.bC));
    line(floored(r.rx));
    line(floored(r.ry));
    line(plainNumber(r.targetMinRad));
    line(plainNumber(r.targetMaxRad));
    return out;
}

std::optional<double> readNumberLine(std::string_view line) {
    std::string_view s = trim(line);
    if (s.empty()) return 0.0;

    std::size_t i = 0;
    bool negative = false;
    if (s[i] == '+' || s[i] == '-') {
        negative = s[i] == '-';
        ++i;
    }
    const std::size_t mantissaStart = i;
    const std::size_t intDigits = digitsAt(s, i);
    const std::string_view intPart = s.substr(i, intDigits);
    i += intDigits;
    std::string_view fracPart;
    if (i < s.size() && s[i] == '.') {
        ++i;
        const std::size_t fracDigits = digitsAt(s, i);
        fracPart = s.substr(i, fracDigits);
        i += fracDigits;
    }
    // from_chars would also take words such as inf and nan; having no digits, they end here, as
    // does a lone sign or point, while "5." and ".5" go on.
    if (intPart.empty() && fracPart.empty()) return std::nullopt;  // no digit at all
    std::string_view expDigits;
    bool expNegative = false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
            expNegative = s[i] == '-';
            ++i;
        }
        const std::size_t n = digitsAt(s, i);
        // Without this, from_chars would read "1e" as 1 and stop before the e.
        if (n == 0) return std::nullopt;
        expDigits = s.substr(i, n);
        i += n;
    }
    if (i != s.size()) return std::nullopt;

    // from_chars takes no "+", so the sign is applied here.
    const char* first = s.data() + mantissaStart;
    const char* last = s.data() + s.size();
    double value = 0;
    const auto r = std::from_chars(first, last, value, std::chars_format::general);
    // One error code covers both too large and too small, and value is left unset, so the digits
    // decide: 1e400 is refused, 1e-400 reads as 0.
    if (r.ec == std::errc::result_out_of_range) {
        if (beyondLargest(intPart, fracPart, expDigits, expNegative)) return std::nullopt;
        value = 0;  // too small to tell from zero
    } else if (r.ec != std::errc() || r.ptr != last) {
        return std::nullopt;
    }
    if (!std::isfinite(value)) return std::nullopt;
    return negative ? -value : value;
}

bool readTruthLine(std::string_view line) { return line == "true" || line == "true\r"; }

// The views point into the given text, so its storage has to outlive them. An empty line between
// two line feeds is kept and counts as a line.
std::vector<std::string_view> recordLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (lines.size() < kRecordLines && start < text.size()) {
        const std::size_t lf = text.find('\n', start);
        if (lf == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, lf - start));
        start = lf + 1;
    }
    return lines;
}

RecordReading readRecord(std::string_view text) {
    RecordReading out;
    const auto lines = recordLines(text);
    if (lines.size() < kRecordLines) {
        out.error = "the record has " + std::to_string(lines.size()) + " lines, " + std::to_string(kRecordLines) +
                    " are needed";
        return out;
    }
    SaveRecord r;
    // Indexed by line, with null at the two flag lines, which the loop skips and which are read
    // after it.
    double* numbers[] = {&r.x, &r.y, nullptr, nullptr, &r.rC, &r.gC, &r.bC, &r.rx, &r.ry, &r.targetMinRad, &r.targetMaxRad};
    for (std::size_t i = 0; i < kRecordLines; ++i) {
        if (!numbers[i]) continue;
        const auto v = readNumberLine(lines[i]);
        if (!v) {
            out.error = "line " + std::to_string(i + 1) + " is not a finite number: " + logExcerpt(lines[i], 60);
            return out;
        }
        *numbers[i] = *v;
    }
    r.hook = readTruthLine(lines[2]);
    r.hookII = readTruthLine(lines[3]);
    // Set only once every line has been read, so a refused text leaves record empty and error
    // filled.
    out.record = r;
    return out;
}

}  // namespace tc
