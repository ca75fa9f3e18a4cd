// The board's rules apart from any database: which names and keys it takes, which board a
// verified run goes on (its marks, its start token's age), HTML escaping and the rate limit.
#include <gtest/gtest.h>

#include "board/BoardRules.h"
#include "board/RateLimit.h"

namespace tc::board {
namespace {

// Each refused entry breaks one rule, so a failure points at that rule. 32 letters pass and 33 do
// not, a space is refused at either end but allowed inside, and the byte sequences must be
// well-formed UTF-8.
TEST(BoardNames, TakenOrRefused) {
    struct Case {
        std::string name;
        bool taken;
    } cases[] = {
        {"alice", true},
        {"Ödön Ünal", true},
        {"<script>alert(1)</script>", true},  // shown as text, never as markup
        {"x'; DROP TABLE runs;--", true},     // a parameter, never a statement
        {std::string(32, 'a'), true},
        {"", false},
        {std::string(33, 'a'), false},
        {" alice", false},
        {"alice ", false},
        {"tab\there", false},
        {"new\nline", false},
        {"del\x7f", false},
        {"c1\xc2\x85", false},          // NEL, a C1 control
        {"\xff\xfe", false},            // not UTF-8
        {"\xc0\xaf", false},            // an overlong slash
        {"cut\xe2\x82", false},         // a character cut short
        {"\xed\xa0\x80", false},        // a UTF-16 surrogate
        {"line\xe2\x80\xa8sep", false},  // U+2028
    };
    // An empty optional from nameProblem means the name is taken, hence the negation before
    // comparing.
    for (const Case& c : cases) EXPECT_EQ(!nameProblem(c.name).has_value(), c.taken) << c.name;
}

// Both length limits are inclusive: 16 and 128 characters pass, 15 and 129 fail.
TEST(BoardKeys, TakenOrRefused) {
    EXPECT_FALSE(keyProblem(std::string(16, 'k')));
    EXPECT_FALSE(keyProblem(std::string(128, 'k')));
    EXPECT_TRUE(keyProblem(std::string(15, 'k')));
    EXPECT_TRUE(keyProblem(std::string(129, 'k')));
    // 17 characters is within the length limits, so the space alone gets this key refused, as the
    // control character does in the next.
    EXPECT_TRUE(keyProblem("0123456789 abcdef"));
    EXPECT_TRUE(keyProblem("0123456789abcdef\x01"));
}

// The salt goes directly before the key with no separator, so "a" and "bc" hash as "abc". Another
// order or a separator would change every hash.
TEST(BoardKeys, KeptHashedWithTheirSalt) {
    const std::string h = keyHash("salt", "0123456789abcdef");
    EXPECT_EQ(h.size(), 64u);
    EXPECT_EQ(h.find("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(h, keyHash("salt", "0123456789abcdef"));
    EXPECT_NE(h, keyHash("salt2", "0123456789abcdef"));
    EXPECT_NE(h, keyHash("salt", "0123456789abcdeg"));
    // SHA-256 of "abc", so the hash is the one any other tool gives.
    EXPECT_EQ(keyHash("a", "bc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // The argument counts bytes, each written as two hex digits: 16 gives 32 characters.
    EXPECT_NE(randomHex(16), randomHex(16));
    EXPECT_EQ(randomHex(16).size(), 32u);
}

TEST(BoardPlacement, MarksAndTiming) {
    // Arrival is set 100 days in, so that taking off even the oldest token's age leaves a positive
    // issue time.
    const std::int64_t minute = 60000, arrived = 100 * kDayMs;
    // At 60 ticks a second, 7200 ticks are 120000 ms, the age a token must reach for the run to
    // count as clean.
    const long twoMinutes = 2 * 60 * 60;  // ticks
    struct Case {
        const char* what;
        unsigned marks;
        // Empty means the run came without a token. A refusing mark decides before timing does:
        // practice without a token is refused, not put among the unverified timings.
        std::optional<std::int64_t> issuedAgo;
        bool refused;
        std::string category;
        std::string reasonHas;
    } cases[] = {
        {"clean, token 3 min old", 0, 3 * minute, false, kClean, ""},
        {"assist", unsigned(RunMark::Assist), 3 * minute, false, kAssist, ""},
        {"continued", unsigned(RunMark::Continued), 3 * minute, false, kContinue, ""},
        {"both", unsigned(RunMark::Assist) | unsigned(RunMark::Continued), 3 * minute, false, kAssistContinue, ""},
        {"practice", unsigned(RunMark::Practice), 3 * minute, true, "", "practice"},
        {"record loaded", unsigned(RunMark::RecordLoaded), 3 * minute, true, "", "record"},
        {"developer switch", unsigned(RunMark::DeveloperSwitch), 3 * minute, true, "", "developer switch"},
        {"developer switch with the assist", unsigned(RunMark::DeveloperSwitch) | unsigned(RunMark::Assist), 3 * minute,
         true, "", "developer switch"},
        {"no token", 0, std::nullopt, false, kUnverifiedTiming, "without a start token"},
        {"token younger than the run", 0, minute, false, kUnverifiedTiming, "sooner than its own play time 2:00.00"},
        {"token exactly the run's length", 0, 2 * minute, false, kClean, ""},
        {"token over a day old", 0, kDayMs + 1, false, kUnverifiedTiming, "over a day"},
        {"token a day old", 0, kDayMs, false, kClean, ""},
        {"practice without a token", unsigned(RunMark::Practice), std::nullopt, true, "", "practice"},
    };
    for (const Case& c : cases) {
        RunCheck run;
        run.verified = true;
        run.ticks = twoMinutes;
        run.marks = c.marks;
        std::optional<std::int64_t> issued;
        // The table holds ages, but place takes the moment of issue on the same clock as the
        // arrival.
        if (c.issuedAgo) issued = arrived - *c.issuedAgo;
        const Placement p = place(run, issued, arrived);
        EXPECT_EQ(p.refused, c.refused) << c.what;
        EXPECT_EQ(p.category, c.category) << c.what;
        // An empty expectation demands an empty reason. It needs its own branch, because searching
        // for an empty string succeeds in any text.
        if (c.reasonHas.empty()) EXPECT_EQ(p.reason, "") << c.what;
        else EXPECT_NE(p.reason.find(c.reasonHas), std::string::npos) << c.what << ": " << p.reason;
    }
}

// An entity already in the input gets its ampersand escaped again, so the page shows what was
// typed. Replacing ampersands after the other characters would spoil the entities just made.
TEST(BoardPage, EscapesEveryMarkupCharacter) {
    EXPECT_EQ(escapeHtml("<a href=\"x\" onclick='y'>&amp;</a>"),
              "&lt;a href=&quot;x&quot; onclick=&#39;y&#39;&gt;&amp;amp;&lt;/a&gt;");
    EXPECT_EQ(escapeHtml("Ödön"), "Ödön");
}

// The time in milliseconds is passed in, so refilling is tested without sleeping.
TEST(BoardRateLimit, BurstThenRefillThenBounded) {
    RateLimit limit(60, 3, 4);  // one a second, three at once, four callers remembered
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(limit.take("a", 0)) << i;
    EXPECT_FALSE(limit.take("a", 0));
    EXPECT_TRUE(limit.take("b", 0));  // another caller has its own bucket
    // Half a second has earned only half a take. The refusal must not discard it, or the take at
    // 1000 would fail too.
    EXPECT_FALSE(limit.take("a", 500));
    EXPECT_TRUE(limit.take("a", 1000));
    EXPECT_FALSE(limit.take("a", 1000));
    // Fifty new callers arrive within 50 ms, and the table must still hold no more than four.
    for (int i = 0; i < 50; ++i) limit.take("caller " + std::to_string(i), 2000 + i);
    EXPECT_LE(limit.size(), 4u);
    // A rate of zero turns limiting off: 100 takes at one instant pass despite a burst of one.
    RateLimit none(0, 1);
    for (int i = 0; i < 100; ++i) EXPECT_TRUE(none.take("a", 0));
}

}  // namespace
}  // namespace tc::board
