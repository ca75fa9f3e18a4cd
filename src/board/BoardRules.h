// The board's rules, apart from any database or network: who may use a name, which board a
// verified run goes on, how a key is kept.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "board/RunCheck.h"

namespace tc::board {

// A name is 1 to 32 bytes of UTF-8 with no control characters and no space at either end; it
// is shown as text wherever it appears, markup and all. Answers why not, or nothing.
std::optional<std::string> nameProblem(std::string_view name);
// A key is what the game makes per install: 16 to 128 printable characters, no spaces.
std::optional<std::string> keyProblem(std::string_view key);

// The categories a level and rules' runs are ranked in.
inline constexpr const char* kClean = "clean";
inline constexpr const char* kAssist = "assist";
inline constexpr const char* kContinue = "continue";
inline constexpr const char* kAssistContinue = "assist-continue";
inline constexpr const char* kUnverifiedTiming = "unverified-timing";
bool knownCategory(std::string_view category);

// Where a verified run goes: its board's category, or why it is refused; with the reason its
// timing could not be trusted, for a run on the unverified-timing board.
struct Placement {
    bool refused = false;
    std::string category;
    std::string reason;
};
inline constexpr std::int64_t kDayMs = 24LL * 60 * 60 * 1000;
// `tokenIssued`: when the start token sent with the run was issued (server's clock, ms), or
// nothing for a run sent without one; `arrived`: when the run arrived.
Placement place(const RunCheck& run, std::optional<std::int64_t> tokenIssued, std::int64_t arrived);

// A key kept hashed with its name's salt (SHA-256 of salt and key, in hexadecimal).
std::string keyHash(std::string_view salt, std::string_view key);
// Random bytes from the system, in hexadecimal.
std::string randomHex(std::size_t bytes);

// Text for HTML: &, <, >, " and ' as entities.
std::string escapeHtml(std::string_view text);

}  // namespace tc::board
