/*
 * Decides what the board accepts and where it goes: whether a name or key may be used, which
 * category a checked run is ranked in, and how keys, random values and page text are encoded. The
 * functions keep no state between calls. The two problem functions answer nothing for good input
 * and otherwise a sentence that can be sent back. Hashing and random values share one hexadecimal
 * encoder.
 */
#include "board/BoardRules.h"

#include <openssl/evp.h>
#include <sys/random.h>

#include <stdexcept>
#include <vector>

#include "session/RunTimer.h"

namespace tc::board {
namespace {

// Whether the bytes are well-formed UTF-8 with no control character (C0, DEL or C1).
bool plainUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = s[i];
        unsigned cp;
        int more;
        if (c < 0x80) cp = c, more = 0;
        else if ((c & 0xe0) == 0xc0) cp = c & 0x1f, more = 1;
        else if ((c & 0xf0) == 0xe0) cp = c & 0x0f, more = 2;
        else if ((c & 0xf8) == 0xf0) cp = c & 0x07, more = 3;
        else return false;
        // The whole sequence must fit: with i = 0 and more = 1, a one-byte string gives 1 >= 1 and
        // is refused before s[i + k] is read.
        if (more && i + more >= s.size()) return false;
        for (int k = 1; k <= more; ++k) {
            const unsigned char d = s[i + k];
            if ((d & 0xc0) != 0x80) return false;
            // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes 3 * 64 + 0x29 =
            // 0xE9.
            cp = cp << 6 | (d & 0x3f);
        }
        static const unsigned smallest[] = {0, 0x80, 0x800, 0x10000};
        // Refuses overlong forms, surrogates and values past the Unicode range: C0 80 decodes to
        // 0, below the 0x80 that two bytes must reach.
        if (cp < smallest[more] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
        if (cp < 0x20 || (cp >= 0x7f && cp < 0xa0) || cp == 0x2028 || cp == 0x2029) return false;
        i += std::size_t(more) + 1;
    }
    return true;
}

std::string hex(const unsigned char* p, std::size_t n) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += digits[p[i] >> 4], out += digits[p[i] & 15];
    return out;
}

}  // namespace

// Emptiness is tested first because front() and back() need at least one byte. The limit counts
// bytes, so sixteen two-byte letters fill it.
std::optional<std::string> nameProblem(std::string_view name) {
    if (name.empty()) return "a name is needed (the Tumblecrag-Name header)";
    if (name.size() > 32) return "a name is at most 32 bytes";
    if (!plainUtf8(name)) return "a name is UTF-8 text with no control characters";
    if (name.front() == ' ' || name.back() == ' ') return "a name neither begins nor ends with a space";
    return std::nullopt;
}

std::optional<std::string> keyProblem(std::string_view key) {
    if (key.size() < 16 || key.size() > 128) return "a key (the Tumblecrag-Key header) is 16 to 128 characters";
    for (unsigned char c : key)
        if (c <= 0x20 || c >= 0x7f) return "a key is printable characters with no spaces";
    return std::nullopt;
}

bool knownCategory(std::string_view c) {
    return c == kClean || c == kAssist || c == kContinue || c == kAssistContinue || c == kUnverifiedTiming;
}

// Refusing marks are tested first and in order, so a practice run that also loaded a record is
// refused as practice. Timing comes next, and only a run with no timing reason gets its category
// from its marks.
Placement place(const RunCheck& run, std::optional<std::int64_t> tokenIssued, std::int64_t arrived) {
    Placement p;
    if (run.marks & unsigned(RunMark::Practice)) {
        p.refused = true;
        p.reason = "practice from a checkpoint is not a run of the whole level";
        return p;
    }
    if (run.marks & unsigned(RunMark::DeveloperSwitch)) {
        p.refused = true;
        p.reason = "a developer switch was used during the run";
        return p;
    }
    if (run.marks & unsigned(RunMark::RecordLoaded)) {
        p.refused = true;
        p.reason = "a record was loaded during the run";
        return p;
    }
    // A run cannot arrive sooner than its own length after it began.
    const std::int64_t playMs = run.ticks * 1000 / std::int64_t(RunTimer::kTicksPerSecond);
    // A reason set here leads to the unverified-timing board, not to a refusal. For the text,
    // elapsed time is turned into sixtieths of a second: 5000 ms gives 300.
    if (!tokenIssued) p.reason = "sent without a start token from this board";
    else if (arrived - *tokenIssued < playMs)
        p.reason = "arrived " + runTimeText(long((arrived - *tokenIssued) * 60 / 1000)) +
                   " after its start token, sooner than its own play time " + runTimeText(run.ticks);
    else if (arrived - *tokenIssued > kDayMs) p.reason = "its start token was issued over a day before it arrived";
    if (!p.reason.empty()) {
        p.category = kUnverifiedTiming;
        return p;
    }
    const bool assist = run.marks & unsigned(RunMark::Assist), continued = run.marks & unsigned(RunMark::Continued);
    p.category = assist && continued ? kAssistContinue : assist ? kAssist : continued ? kContinue : kClean;
    return p;
}

std::string keyHash(std::string_view salt, std::string_view key) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    // The chain stops at the first step that fails, and the one failure branch frees the context,
    // which may be null.
    if (!ctx || !EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr) || !EVP_DigestUpdate(ctx, salt.data(), salt.size()) ||
        !EVP_DigestUpdate(ctx, key.data(), key.size()) || !EVP_DigestFinal_ex(ctx, digest, &length)) {
        EVP_MD_CTX_free(ctx);
        throw std::runtime_error("SHA-256 is not available");
    }
    EVP_MD_CTX_free(ctx);
    return hex(digest, length);
}

std::string randomHex(std::size_t bytes) {
    std::vector<unsigned char> b(bytes);
    std::size_t done = 0;
    while (done < bytes) {
        // getrandom may give fewer bytes than asked, so the loop goes on from where it stopped.
        const ssize_t n = getrandom(b.data() + done, bytes - done, 0);
        if (n < 0) throw std::runtime_error("the system gave no random bytes");
        done += std::size_t(n);
    }
    return hex(b.data(), bytes);
}

std::string escapeHtml(std::string_view text) {
    std::string out;
    // Works byte by byte: the bytes of a multi-byte UTF-8 character are all 0x80 or above and pass
    // through unchanged.
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

}  // namespace tc::board
