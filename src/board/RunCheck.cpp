#include "board/RunCheck.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "FrameLoop.h"
#include "core/Hash64.h"
#include "headless/HeadlessRun.h"
#include "headless/Verify.h"
#include "runmode/LayerSet.h"
#include "runmode/Replay.h"

namespace tc::board {
namespace {

// The hashes this game plays by, read once from a game root as the verifier builds it.
const ReplayIdentity& thisGame() {
    static const ReplayIdentity id = [] {
        HeadlessOptions o;
        RecordingLayerSet layers(RecordingLayerSet::Keep::Nothing);
        HeadlessRun run(o, layers);
        return ReplayIdentity{hashText(run.loop().levelHash()), hashText(run.loop().rulesHash())};
    }();
    return id;
}

bool printable(std::string_view text) {
    for (unsigned char c : text)
        if (!(c == '\n' || c == '\r' || c == '\t' || (c >= 0x20 && c < 0x7f))) return false;
    return true;
}

// The verifier reads a file: the replay is written to one of its own, taken away after.
class TempReplay {
public:
    explicit TempReplay(std::string_view bytes) {
        std::string dir = std::filesystem::temp_directory_path().string();
        std::string name = dir + "/tumblecrag-board-XXXXXX";
        const int fd = mkstemp(name.data());
        if (fd < 0) throw Refused{"the board could not keep the replay to play it"};
        path_ = name;
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
            if (n <= 0) break;
            done += std::size_t(n);
        }
        close(fd);
        if (done != bytes.size()) throw Refused{"the board could not keep the replay to play it"};
    }
    ~TempReplay() {
        if (!path_.empty()) unlink(path_.c_str());
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// "... (8444 ticks of play)" and the like, out of the verifier's report.
long numberAfter(const std::string& line, const std::regex& pattern) {
    std::smatch m;
    if (!std::regex_search(line, m, pattern)) return 0;
    return std::stol(m[1].str());
}

unsigned marksFrom(const std::string& text) {
    unsigned bits = 0;
    for (unsigned b = 1; b <= kAllRunMarks; b <<= 1)
        if (text.find(runMarksText(b)) != std::string::npos) bits |= b;
    return bits;
}

}  // namespace

ReplayIdentity checkSubmission(std::string_view replay, const RunLimits& limits) {
    if (replay.empty()) throw Refused{"the body is empty: a run is sent as its replay"};
    if (replay.size() > limits.bytes)
        throw Refused{"the replay is larger than " + std::to_string(limits.bytes) + " bytes"};
    if (!printable(replay)) throw Refused{"the replay is not text: a replay holds only printable characters"};
    std::istringstream in{std::string(replay)};
    ReplayReader reader(in);
    try {
        if (!reader.header()) throw Refused{"the replay has no header: it does not say which game and level it was made with"};
        const ReplayHeader first = *reader.header();
        const ReplayIdentity& game = thisGame();
        if (first.version != gameVersion())
            throw Refused{"made with tumblecrag " + first.version + "; this board plays " + gameVersion()};
        if (hashText(first.level) != game.level) throw Refused{"made for another level (" + hashText(first.level) + ")"};
        if (hashText(first.rules) != game.rules) throw Refused{"made with other rules (" + hashText(first.rules) + ")"};
        int sittings = 1;
        for (;;) {
            while (auto e = reader.next())
                if (e->tick > limits.ticks)
                    throw Refused{"names tick " + std::to_string(e->tick) + ", longer than a board plays (" +
                                  std::to_string(limits.ticks) + " ticks a sitting)"};
            if (!reader.nextSitting()) break;
            if (++sittings > limits.sittings)
                throw Refused{"has more than " + std::to_string(limits.sittings) + " sittings"};
        }
        return ReplayIdentity{hashText(first.level), hashText(first.rules)};
    } catch (const ReplayError& e) {
        throw Refused{"the replay does not read: " + e.message};
    }
}

RunCheck checkRun(std::string_view replay, const RunLimits& limits) {
    RunCheck c;
    try {
        c.made = checkSubmission(replay, limits);
    } catch (const Refused& r) {
        c.reason = r.reason;
        return c;
    }
    std::ostringstream out, err;
    int status = kVerifyUnreadable;
    try {
        TempReplay file(replay);
        status = runVerify(file.path(), out, err);
    } catch (const Refused& r) {
        c.reason = r.reason;
        return c;
    }
    static const std::regex timeLine(R"(^time: .*\((\d+) ticks of play\))"), deathsLine(R"(^deaths: (\d+))"),
        splitLine(R"(^split \d+: checkpoint (\d+) at .*\((\d+) ticks\))"), sittingsLine(R"(^sittings: (\d+))"),
        mismatchTick(R"(at tick (\d+))");
    std::istringstream report(out.str());
    c.sittings = 1;
    for (std::string line; std::getline(report, line);) {
        std::smatch m;
        if (std::regex_search(line, m, timeLine)) c.ticks = std::stol(m[1].str());
        else if (std::regex_search(line, m, deathsLine)) c.deaths = std::stol(m[1].str());
        else if (std::regex_search(line, m, splitLine)) c.splits.push_back(Split{std::stoi(m[1].str()), std::stol(m[2].str())});
        else if (std::regex_search(line, m, sittingsLine)) c.sittings = std::stoi(m[1].str());
        else if (line.rfind("marks: ", 0) == 0) c.marks = marksFrom(line.substr(7));
        else if (line.rfind("did not verify: ", 0) == 0 && c.reason.empty()) {
            c.reason = line.substr(16);
            c.tick = numberAfter(line, mismatchTick);
        }
    }
    if (status == kVerifiedClean || status == kVerifiedMarked) {
        c.verified = true;
        c.reason.clear();
        return c;
    }
    if (c.reason.empty()) {
        // The verifier's one line on its error stream: "tumblecrag: the replay PATH was …".
        std::string line = err.str();
        if (const auto nl = line.find('\n'); nl != std::string::npos) line.resize(nl);
        static const std::regex path(R"(^tumblecrag: the replay \S+ (was )?)");
        c.reason = std::regex_replace(line, path, "");
        if (c.reason.empty()) c.reason = "it did not verify";
    }
    return c;
}

}  // namespace tc::board
