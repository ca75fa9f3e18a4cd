// --events FILE: one JSON line per moment of a run as it happens, for external timers and
// overlays to follow (a file, or a FIFO another program reads). Each line is whole, flushed to
// the system as it is written, and never waits: a reader that stops reading never stalls or
// slows the game, its lines are dropped instead (said once). Lines:
//   {"event":"start","tick":134,"from":"fresh","marks":"none"}   play began ("fresh" or
//                                                            "continue"), with the marks known then
//   {"event":"split","tick":375,"split":1,"checkpoint":0,"ticks":354,"time":"0:05.90"}
//                                                            the split's place in the route (from 1)
//                                                            and the checkpoint's index in the level
//   {"event":"death","tick":900,"deaths":1}
//   {"event":"load","tick":950,"from":"clipboard"}           a record loaded (marks the run)
//   {"event":"pause","tick":1000} / {"event":"resume","tick":1000}   (the window's pause)
//   {"event":"finish","tick":8465,"ticks":8444,"time":"2:20.73","deaths":0,"marks":"none"}
//   {"event":"reset","tick":7400}                            the game closes: the run is over
// `tick` is the game's accepted tick, `ticks` the run's ticks of play (60 a second).
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tc {

class RunTimer;
class TickReport;

class EventStream {
public:
    using Log = std::function<void(std::string_view)>;

    // Opens `path` to write (a FIFO without a reader yet is opened all the same, and read
    // from the start by whoever opens it later). A path that cannot be opened is said at once;
    // lines a FIFO still holds when the stream closes with no one to read them, then.
    EventStream(const std::string& path, Log log);
    ~EventStream();
    EventStream(const EventStream&) = delete;
    EventStream& operator=(const EventStream&) = delete;

    bool open() const { return fd_ >= 0; }
    // Lines dropped because the reader was not keeping up.
    long dropped() const { return dropped_; }

    // The moments one accepted tick of play brought, from its report and the run's timer
    // after it: the splits from `splitsBefore` on, and the finish when `finished`.
    void tick(const TickReport& report, const RunTimer& timer, std::size_t splitsBefore, bool finished);
    void pause(long tick) { line("{\"event\":\"pause\",\"tick\":" + std::to_string(tick) + "}"); }
    void resume(long tick) { line("{\"event\":\"resume\",\"tick\":" + std::to_string(tick) + "}"); }
    void reset(long tick) { line("{\"event\":\"reset\",\"tick\":" + std::to_string(tick) + "}"); }

    // One whole line (the line feed is added), or nothing when it would wait.
    void line(const std::string& json);

private:
    int fd_ = -1;
    int keeper_ = -1;  // a FIFO's own read end, so that opening and writing never wait
    std::string path_;
    Log log_;
    long dropped_ = 0;
    bool failed_ = false;
};

}  // namespace tc
