/*
 * Writes a run's events as one JSON object per line to a file or named pipe. The constructor opens
 * the target, tick() turns one tick's report into lines, and line() does the writing. The first
 * failed write sets failed_, after which nothing more is written or logged.
 */
#include "session/EventStream.h"

#include <io.h>
#include <windows.h>

#include "TickReport.h"
#include "files/windows/WidePath.h"
#include "session/RunTimer.h"

namespace tc {
namespace {

HANDLE handleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

}  // namespace

// A file begun anew, or a named pipe (\\.\pipe\...) a reader holds open.
EventStream::EventStream(const std::string& path, Log log) : log_(std::move(log)) {
    // The rfind test at position 0 means "starts with": a pipe must already exist, while a file is
    // created or emptied.
    const HANDLE h = CreateFileW(widePath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                 path.rfind("\\\\.\\pipe\\", 0) == 0 ? OPEN_EXISTING : CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        if (log_) log_("tumblecrag: cannot write the events to " + path + ": " + systemErrorText(GetLastError()));
        return;
    }
    // The descriptor takes over the handle, so _close() in the destructor closes both.
    fd_ = _open_osfhandle(reinterpret_cast<intptr_t>(h), 0);
}

EventStream::~EventStream() {
    if (fd_ >= 0) _close(fd_);
}

void EventStream::line(const std::string& json) {
    if (fd_ < 0 || failed_) return;
    const std::string text = json + "\n";
    DWORD n = 0;
    // Text and newline go out in one call, and a partial count is treated as failure.
    if (WriteFile(handleOf(fd_), text.data(), DWORD(text.size()), &n, nullptr) && n == text.size()) return;
    failed_ = true;
    if (log_) log_("tumblecrag: the events can no longer be written: " + (n == 0 ? systemErrorText(GetLastError()) : std::string("a short write")));
}

void EventStream::tick(const TickReport& r, const RunTimer& t, std::size_t splitsBefore, bool finished) {
    if (fd_ < 0) return;
    const std::string at = "\"tick\":" + std::to_string(r.tick());
    if (const auto s = r.started())
        line("{\"event\":\"start\"," + at + ",\"from\":\"" + (*s == PlayStart::Continue ? "continue" : "fresh") +
             "\",\"marks\":\"" + runMarksText(t.marks) + "\"}");
    if (r.loaded(RecordSource::Clipboard)) line("{\"event\":\"load\"," + at + ",\"from\":\"clipboard\"}");
    // splitsBefore is the split count before this tick: with 2 before and 3 now, only split 3 is
    // written.
    for (std::size_t i = splitsBefore; i < t.splits.size(); ++i)
        line("{\"event\":\"split\"," + at + ",\"split\":" + std::to_string(i + 1) +
             ",\"checkpoint\":" + std::to_string(t.splits[i].checkpoint) +
             ",\"ticks\":" + std::to_string(t.splits[i].ticks) + ",\"time\":\"" + runTimeText(t.splits[i].ticks) + "\"}");
    // Two deaths in one tick give two lines, both carrying the same total.
    for (int d = 0; d < r.deaths(); ++d) line("{\"event\":\"death\"," + at + ",\"deaths\":" + std::to_string(t.deaths) + "}");
    if (finished)
        line("{\"event\":\"finish\"," + at + ",\"ticks\":" + std::to_string(t.ticks) + ",\"time\":\"" + runTimeText(t.ticks) +
             "\",\"deaths\":" + std::to_string(t.deaths) + ",\"marks\":\"" + runMarksText(t.marks) + "\"}");
}

}  // namespace tc
