#include "session/EventStream.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "TickReport.h"
#include "session/RunTimer.h"

namespace tc {

EventStream::EventStream(const std::string& path, Log log) : path_(path), log_(std::move(log)) {
    struct stat st {};
    const bool fifo = ::stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
    // A FIFO gets a read end of our own first, so its write end opens without waiting for a
    // reader; a file is begun anew.
    if (fifo) keeper_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    fd_ = fifo ? (keeper_ < 0 ? -1 : ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC))
               : ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd_ < 0 && log_) log_("tumblecrag: cannot write the events to " + path + ": " + std::strerror(errno));
}

EventStream::~EventStream() {
    if (keeper_ >= 0) {
        ::close(keeper_);
        // Our own read end gone, a write-only open fails at once when no one else reads: the
        // lines the pipe still holds are lost with our write end, and that is said.
        int unread = 0;
        if (fd_ >= 0 && ::ioctl(fd_, FIONREAD, &unread) == 0 && unread > 0) {
            const int probe = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (probe >= 0) ::close(probe);
            else if (errno == ENXIO && log_)
                log_("tumblecrag: no one read the events from the FIFO " + path_ + ": " + std::to_string(unread) +
                     " bytes of them were never read");
        }
    }
    if (fd_ >= 0) ::close(fd_);
}

void EventStream::line(const std::string& json) {
    if (fd_ < 0 || failed_) return;
    const std::string text = json + "\n";
    // A line is far shorter than a pipe's atomic write: it goes whole or not at all.
    ssize_t n;
    do n = ::write(fd_, text.data(), text.size());
    while (n < 0 && errno == EINTR);
    if (n == ssize_t(text.size())) return;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        // Logged on the first drop alone; later ones are just counted.
        if (dropped_++ == 0 && log_) log_("tumblecrag: the events' reader is not keeping up: lines are dropped");
        return;
    }
    // After a short write the next line would run on from half a line, so nothing more is written.
    failed_ = true;
    if (log_) log_(std::string("tumblecrag: the events can no longer be written: ") + (n < 0 ? std::strerror(errno) : "a short write"));
}

void EventStream::tick(const TickReport& r, const RunTimer& t, std::size_t splitsBefore, bool finished) {
    if (fd_ < 0) return;
    const std::string at = "\"tick\":" + std::to_string(r.tick());
    if (const auto s = r.started())
        line("{\"event\":\"start\"," + at + ",\"from\":\"" + (*s == PlayStart::Continue ? "continue" : "fresh") +
             "\",\"marks\":\"" + runMarksText(t.marks) + "\"}");
    if (r.loaded(RecordSource::Clipboard)) line("{\"event\":\"load\"," + at + ",\"from\":\"clipboard\"}");
    for (std::size_t i = splitsBefore; i < t.splits.size(); ++i)
        line("{\"event\":\"split\"," + at + ",\"split\":" + std::to_string(i + 1) +
             ",\"checkpoint\":" + std::to_string(t.splits[i].checkpoint) +
             ",\"ticks\":" + std::to_string(t.splits[i].ticks) + ",\"time\":\"" + runTimeText(t.splits[i].ticks) + "\"}");
    for (int d = 0; d < r.deaths(); ++d) line("{\"event\":\"death\"," + at + ",\"deaths\":" + std::to_string(t.deaths) + "}");
    if (finished)
        line("{\"event\":\"finish\"," + at + ",\"ticks\":" + std::to_string(t.ticks) + ",\"time\":\"" + runTimeText(t.ticks) +
             "\",\"deaths\":" + std::to_string(t.deaths) + ",\"marks\":\"" + runMarksText(t.marks) + "\"}");
}

}  // namespace tc
