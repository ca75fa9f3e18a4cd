// The page's side of a board: not reached yet. A browser sends its requests through fetch,
// not libcurl, and the page has no worker thread for them; until it has its own client, the
// page keeps no board key and answers every request with one line saying so.
#include "boardclient/BoardClient.h"

namespace tc {

std::optional<std::string> installKey(const std::string&) { return std::nullopt; }

BoardClient::BoardClient(std::string address, std::string name, std::string key, long timeoutSeconds)
    : address_(std::move(address)), name_(std::move(name)), key_(std::move(key)), timeout_(timeoutSeconds) {}

BoardClient::~BoardClient() = default;

void BoardClient::answer(BoardAnswer a) {
    a.ok = false;
    a.error = "the page does not reach a board";
    unreachable_ = true;
    answers_.push_back(std::move(a));
}

void BoardClient::requestToken() { answer(BoardAnswer{BoardAnswer::Kind::Token}); }

void BoardClient::submit(const std::string&, const std::string&, double) { answer(BoardAnswer{BoardAnswer::Kind::Submitted}); }

void BoardClient::fetchGhost(const std::string&, const std::string&, long, const std::string&) {
    answer(BoardAnswer{BoardAnswer::Kind::Fetched});
}

std::vector<BoardAnswer> BoardClient::answers() {
    std::vector<BoardAnswer> out;
    out.swap(answers_);
    return out;
}

std::string BoardClient::unreachableNotice() {
    if (!unreachable_ || unreachableSaid_) return "";
    unreachableSaid_ = true;
    return "The page does not reach the board at " + address_;
}

void BoardClient::drain() {}

}  // namespace tc
