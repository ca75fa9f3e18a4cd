/*
 * Talks to a board over HTTP from one worker thread. The public calls push a job on jobs_ and wake
 * the worker, which runs the jobs one at a time in the order queued. A job makes its requests,
 * waits for them and leaves its outcome in answers_, which the game empties through answers().
 * mutex_ guards the queue, the answers and the flags, and is not held while a job runs. Failures
 * come back as an answer with ok false and a line in error.
 */
#include "boardclient/BoardClient.h"

#include <curl/curl.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>

#include "files/FileRead.h"
#include "files/FileWrite.h"

namespace tc {
namespace {

using nlohmann::json;

// libcurl hands the body over in pieces, so each is appended. Returning less than size * n would
// make libcurl abort the transfer.
size_t collect(char* data, size_t size, size_t n, void* out) {
    static_cast<std::string*>(out)->append(data, size * n);
    return size * n;
}

// The whole of a regular file (a key, a replay), or nothing.
std::string readWhole(const std::string& path) {
    // The bound is 256 MiB. The read's result is not looked at: callers tell failure by the empty
    // text.
    std::string text;
    readRegularFile(path, std::size_t(256) << 20, text);
    return text;
}

}  // namespace

std::optional<std::string> installKey(const std::string& dataFolder) {
    if (dataFolder.empty()) return std::nullopt;
    const std::string path = dataFolder + "/board.key";
    std::string key = readWhole(path);
    while (!key.empty() && (key.back() == '\n' || key.back() == '\r')) key.pop_back();
    // A key of 32 characters or more is kept as it stands, without its line end. A missing or
    // shorter one is replaced below.
    if (key.size() >= 32) return key;
    // The system's own source of randomness (getrandom on Linux, rand_s on Windows).
    std::random_device system;
    static const char digits[] = "0123456789abcdef";
    key.clear();
    // Four words of eight digits make the 32 the check above asks for. Digits come from the low
    // end: the word 0x1234abcd gives "dcba4321".
    for (int i = 0; i < 4; ++i)
        for (unsigned word = system(), n = 0; n < 8; ++n, word >>= 4) key += digits[word & 15];
    // Written whole or not at all, in a folder and a file readable by the player alone.
    if (!writeWholeFile(path, key + "\n").ok) return std::nullopt;
    return key;
}

// What one request came to. `reached` means an HTTP answer came, whatever its status, so a 404 is
// reached with its words in `body`. When it is false, `error` holds the reason and `status` stays
// 0.
struct BoardClient::Reply {
    bool reached = false;
    long status = 0;
    std::string body, error;
};

BoardClient::BoardClient(std::string address, std::string name, std::string key, long timeoutSeconds)
    : address_(std::move(address)), name_(std::move(name)), key_(std::move(key)), timeout_(timeoutSeconds) {
    while (!address_.empty() && address_.back() == '/') address_.pop_back();
    // libcurl is set up before the thread that uses it exists. The thread starts last, when every
    // member work() reads has been built.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    thread_ = std::thread([this] { work(); });
}

// Jobs not yet begun are dropped without an answer. The one running is waited for, so closing can
// take as long as its request's timeout. The thread must be joined before the members it uses go
// away.
BoardClient::~BoardClient() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    thread_.join();
}

void BoardClient::work() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            // Told on each pass, after busy_ was cleared, so drain() looks again once a job is
            // done, and also when the worker is about to stop.
            idle_.notify_all();
            wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
            // Set under the same lock that takes the job off the queue; otherwise drain() could
            // see an empty queue and return while the job still runs.
            busy_ = true;
        }
        // Run without the lock: request() and answer() take mutex_ themselves, and it cannot be
        // locked twice by one thread.
        job();
        std::lock_guard lock(mutex_);
        busy_ = false;
    }
}

void BoardClient::drain() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return jobs_.empty() && !busy_; });
}

// Makes one blocking request; called from the jobs, so on the worker thread. `path` is put
// straight after address_, whose trailing slashes are gone, so it has to bring its own leading
// slash.
BoardClient::Reply BoardClient::request(const std::string& method, const std::string& path, const std::string& body,
                                        const std::vector<std::string>& extraHeaders) {
    Reply r;
    CURL* curl = curl_easy_init();
    if (!curl) return r.error = "no network library", r;
    const std::string url = address_ + path;
    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, ("Tumblecrag-Name: " + name_).c_str());
    headers = curl_slist_append(headers, ("Tumblecrag-Key: " + key_).c_str());
    headers = curl_slist_append(headers, "Content-Type: application/octet-stream");
    // An empty Expect header stops libcurl from asking for "100 Continue" and waiting for it
    // before it sends a larger body.
    headers = curl_slist_append(headers, "Expect:");
    for (const std::string& h : extraHeaders) headers = curl_slist_append(headers, h.c_str());
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);  // only the address it was given
    // Without this libcurl may use signals for its timeouts, which does not go with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Connecting gets at most 5 seconds of the whole: with a timeout of 10 it is 5, with a timeout
    // of 3 it is 3.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, std::min(timeout_, 5L));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, timeout_);
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE, 2L << 20);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &r.body);
    if (method == "POST") {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // libcurl does not copy these bytes, so `body` must live until the transfer is done. The
        // size is given apart because a replay is sent by length, not up to a zero byte.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
        // The headers go with a POST alone: a GET carries neither the name nor the key.
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    }
    const CURLcode rc = curl_easy_perform(curl);
    if (rc == CURLE_OK) {
        r.reached = true;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
    } else {
        r.error = curl_easy_strerror(rc);
    }
    // The list may be freed only now, since libcurl reads it during the transfer.
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    if (!r.reached) {
        std::lock_guard lock(mutex_);
        unreachable_ = true;
    }
    return r;
}

void BoardClient::answer(BoardAnswer a) {
    std::lock_guard lock(mutex_);
    answers_.push_back(std::move(a));
}

std::vector<BoardAnswer> BoardClient::answers() {
    std::lock_guard lock(mutex_);
    return std::exchange(answers_, {});
}

// Two flags make the notice come once: unreachable_ stays set after a failure, and
// unreachableSaid_ silences every later call, even if the board answers in between.
std::string BoardClient::unreachableNotice() {
    std::lock_guard lock(mutex_);
    if (!unreachable_ || unreachableSaid_) return "";
    unreachableSaid_ = true;
    return "The board at " + address_ + " cannot be reached";
}

namespace {
// The board's own words for a refusal, or the status.
std::string errorOf(long status, const std::string& body) {
    // With exceptions off, a body that is not JSON parses to a discarded value, which is no
    // object, so it falls through to the status line.
    const json j = json::parse(body, nullptr, false);
    if (j.is_object() && j.contains("error") && j["error"].is_string()) return j["error"].get<std::string>();
    return "the board answered " + std::to_string(status);
}
}  // namespace

void BoardClient::requestToken() {
    std::lock_guard lock(mutex_);
    jobs_.push_back([this] {
        BoardAnswer a{BoardAnswer::Kind::Token};
        const Reply r = request("POST", "/api/tokens", "");
        const json j = json::parse(r.body, nullptr, false);
        a.ok = r.reached && r.status == 201 && j.is_object() && j.contains("token") && j["token"].is_string();
        if (a.ok) a.token = j["token"].get<std::string>();
        else a.error = r.reached ? errorOf(r.status, r.body) : r.error;
        answer(a);
    });
    wake_.notify_one();
}

// Gives one Submitted answer and, if the board took the run, normally a Decided one after it. The
// job keeps the worker while it polls, so requests queued behind it wait until the run is decided
// or the time is up.
void BoardClient::submit(const std::string& replayPath, const std::string& token, double waitSeconds) {
    std::lock_guard lock(mutex_);
    // Everything is captured by value, since the job runs after the caller's strings may be gone.
    jobs_.push_back([this, replayPath, token, waitSeconds] {
        BoardAnswer sent{BoardAnswer::Kind::Submitted};
        const std::string replay = readWhole(replayPath);
        if (replay.empty()) {
            sent.error = "the run's replay could not be read";
            return answer(sent);
        }
        std::vector<std::string> extra;
        if (!token.empty()) extra.push_back("Tumblecrag-Token: " + token);
        const Reply r = request("POST", "/api/runs", replay, extra);
        const json j = json::parse(r.body, nullptr, false);
        sent.ok = r.reached && r.status == 202 && j.is_object() && j.contains("id");
        if (!sent.ok) {
            sent.error = r.reached ? errorOf(r.status, r.body) : r.error;
            return answer(sent);
        }
        sent.id = j["id"].get<long>();
        answer(sent);
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(waitSeconds);
        BoardAnswer decided{BoardAnswer::Kind::Decided};
        decided.id = sent.id;
        // The deadline is looked at between requests, so the last one may run past it by up to its
        // own timeout.
        while (std::chrono::steady_clock::now() < until) {
            {
                std::lock_guard stop(mutex_);
                // Lets the destructor's join finish without waiting out the polling; no Decided
                // answer is given then.
                if (stopping_) return;
            }
            const Reply s = request("GET", "/api/runs/" + std::to_string(sent.id), "");
            const json k = json::parse(s.body, nullptr, false);
            if (s.reached && s.status == 200 && k.is_object() && k.value("state", "") != "queued") {
                decided.ok = true;
                decided.state = k.value("state", "");
                decided.rank = k.value("rank", 0L);
                decided.time = k.value("time", "");
                decided.reason = k.value("reason", "");
                return answer(decided);
            }
            // A failed poll ends up here too and is simply tried again.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
        decided.error = "the board has not decided the run yet";
        answer(decided);
    });
    wake_.notify_one();
}

void BoardClient::fetchGhost(const std::string& level, const std::string& rules, long aboveTicks, const std::string& path) {
    std::lock_guard lock(mutex_);
    jobs_.push_back([this, level, rules, aboveTicks, path] {
        BoardAnswer a{BoardAnswer::Kind::Fetched};
        const Reply r = request("GET", "/api/boards/" + level + "/" + rules + "/clean?limit=1000", "");
        const json j = json::parse(r.body, nullptr, false);
        if (!r.reached || r.status != 200 || !j.is_object() || !j.contains("ranking")) {
            a.error = r.reached ? errorOf(r.status, r.body) : r.error;
            return answer(a);
        }
        // The best, or the slowest run that still beats the player's best.
        std::string replay;
        // Relies on the ranking running from fastest to slowest. With aboveTicks 3200 and entries
        // of 3000, 3100 and 3300, the loop keeps 3100 and stops at 3300. An equal time does not
        // count as faster, so a player who leads the board gets no ghost.
        for (const json& e : j["ranking"]) {
            if (aboveTicks > 0 && e.value("ticks", 0L) >= aboveTicks) break;
            replay = e.value("replay", "");
            a.name = e.value("name", "");
            a.time = e.value("time", "");
            if (aboveTicks <= 0) break;
        }
        if (replay.empty()) {
            a.error = "the board has no run to race";
            return answer(a);
        }
        // The entry's `replay` is a path on the board, fetched from the same address.
        const Reply g = request("GET", replay, "");
        if (!g.reached || g.status != 200) {
            a.error = g.reached ? errorOf(g.status, g.body) : g.error;
            return answer(a);
        }
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << g.body;
        // Flushed before the stream is asked, so a write that fails late, as on a full disk, still
        // shows in ok.
        a.ok = bool(out.flush());
        if (!a.ok) a.error = "the ghost's replay could not be written";
        a.path = path;
        answer(a);
    });
    wake_.notify_one();
}

}  // namespace tc
