// Feeds anything to the save record reader. A clipboard can hold any bytes: the reader must
// never crash, never accept a record with a number it cannot hold, read every accepted
// number as the C library would, and write back a record that reads the same.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/LogText.h"
#include "storage/Record.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

void numberLine(std::string_view line) {
    const auto v = tc::readNumberLine(line);
    if (!v) return;
    check(std::isfinite(*v));
    std::string_view s = line;
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    if (s.empty()) {
        check(*v == 0);
        return;
    }
    const std::string copy(s);
    char* end = nullptr;
    const double ref = std::strtod(copy.c_str(), &end);
    check(end == copy.c_str() + copy.size());
    check(ref == *v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const auto lines = tc::recordLines(text);
    check(lines.size() <= tc::kRecordLines);
    for (auto line : lines) {
        check(line.find('\n') == std::string_view::npos);
        numberLine(line);
    }
    numberLine(text);

    const std::string excerpt = tc::logExcerpt(text);
    check(excerpt.find('\n') == std::string::npos);
    check(excerpt.size() <= 4 * 300 + 40);

    const auto reading = tc::readRecord(text);
    check(reading.record.has_value() == reading.error.empty());
    if (!reading.record) return 0;
    const tc::SaveRecord& r = *reading.record;
    for (double v : {r.x, r.y, r.rC, r.gC, r.bC, r.rx, r.ry, r.targetMinRad, r.targetMaxRad}) check(std::isfinite(v));

    // What a save writes of it reads back as the same record, positions floored.
    const auto again = tc::readRecord(tc::recordText(r));
    check(again.record.has_value());
    tc::SaveRecord floored = r;
    floored.x = std::floor(r.x);
    floored.y = std::floor(r.y);
    floored.rx = std::floor(r.rx);
    floored.ry = std::floor(r.ry);
    check(*again.record == floored);
    return 0;
}
