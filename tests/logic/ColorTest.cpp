// Colour texts as the game writes them, and what a layer does with one that is not a colour.
#include <gtest/gtest.h>

#include <cmath>

#include <limits>
#include <string>

#include "core/NumberText.h"
#include "render/Color.h"
#include "runmode/RecordingCanvas.h"

namespace tc {
namespace {

TEST(ColorText, ParsesTheFormsTheGameWrites) {
    struct Case {
        const char* text;
        Color color;
    };
    // Channels are rounded and held to 0..255, so 1.4, 1.6, 2.5 read as 1, 2, 3 and -3, 300 as 0,
    // 255. Alpha is held to 0..1 but not rounded to a byte step, which is why 1e-7 must survive.
    // In hex, a short digit is doubled (#fff is 255 three times) and case does not matter: 33, 36,
    // 3f give 51, 54, 63.
    for (Case c : {Case{"white", {255, 255, 255, 1}},
                   Case{"black", {0, 0, 0, 1}},
                   Case{"#fff", {255, 255, 255, 1}},
                   Case{"#33363f", {51, 54, 63, 1}},
                   Case{"#A06000", {160, 96, 0, 1}},
                   Case{"#a06000", {160, 96, 0, 1}},
                   Case{"#6B4101", {107, 65, 1, 1}},
                   Case{"rgba(0, 255, 50, 1)", {0, 255, 50, 1}},
                   Case{"rgba(0, 0, 0, .2)", {0, 0, 0, 0.2}},
                   Case{"rgba(255,255,255,1)", {255, 255, 255, 1}},
                   Case{"rgb(\t1 ,  2,\t3 )", {1, 2, 3, 1}},
                   Case{"rgba(1.4, 1.6, 2.5, 0.5)", {1, 2, 3, 0.5}},
                   Case{"rgba(-3, 300, 0, .3)", {0, 255, 0, 0.3}},
                   Case{"rgba(1e2, 2.5E1, -0, 1)", {100, 25, 0, 1}},
                   Case{"rgba(0, 0, 0, 2)", {0, 0, 0, 1}},
                   Case{"rgba(70, 70, 70, -0.5)", {70, 70, 70, 0}},
                   Case{"rgba(70, 70, 70, 1e-7)", {70, 70, 70, 1e-7}}}) {
        auto parsed = parseColor(c.text);
        // Ends the test on an empty result, since the next line dereferences it.
        ASSERT_TRUE(parsed.has_value()) << c.text;
        EXPECT_EQ(*parsed, c.color) << c.text;
    }
}

TEST(ColorText, GarbageIsNotAColour) {
    // Near misses: a wrong count of digits or channels, a missing bracket, an empty channel,
    // number spellings a C library reader would accept (nan, inf, 0x10), a lone dot, and a word
    // that merely starts like a colour name.
    for (const char* text : {"", "#ffff", "#ggg", "rgba(a, b, c, 1)", "rgba(1, 2)", "rgba(1, 2, 3, 4, 5)",
                             "rgba(1, 2, 3", "rgba(1,, 2, 3)", "rgba(nan, 0, 0, 1)", "rgba(inf, 0, 0, 1)",
                             "rgba(0x10, 0, 0, 1)", "rgba(., 0, 0, 1)", "hsl(1, 2, 3)", "whitish"})
        EXPECT_FALSE(parseColor(text).has_value()) << text;
}

TEST(ColorText, ALayerKeepsItsColourWhenGivenGarbage) {
    RecordingCanvas c;
    c.setFillStyle("#33363f");
    c.setFillStyle("rgba(a, b, c, 1)");
    EXPECT_EQ(std::get<Color>(c.fill()), (Color{51, 54, 63, 1}));
    c.setStrokeStyle("white");
    c.setStrokeStyle("nonsense");
    EXPECT_EQ(c.stroke(), (Color{255, 255, 255, 1}));
    // A refit resets to black.
    c.setSize(10, 10);
    // After the reset the colour to keep is black; the #33363f set before the resize must not come
    // back.
    c.setFillStyle("rgba(a, b, c, 1)");
    EXPECT_EQ(std::get<Color>(c.fill()), (Color{0, 0, 0, 1}));
}

TEST(ColorText, NumericChannelsRoundHalvesUpAndRejectNaN) {
    EXPECT_EQ(*colorFromChannels(166.5, 198.49, 215.5), (Color{167, 198, 216, 1}));
    // The first value is the largest double below one half. Rounding by floor(v + 0.5) would fail
    // here, as the sum itself rounds to 1. A half goes up, not away from zero, so -0.5 gives 0.
    EXPECT_EQ(*colorFromChannels(0.49999999999999994, -0.5, 255.4), (Color{0, 0, 255, 1}));
    EXPECT_FALSE(colorFromChannels(std::nan(""), 1, 1).has_value());
}

// The code's colour texts are read while compiling; each reads as the run-time reader reads
// the same text, so a frame's pixels do not depend on which of the two read it.
TEST(ColorText, ReadWhileCompilingAsWhilePlaying) {
    struct Case {
        Ink ink;
        const char* text;
    };
// One literal feeds both readers, so the two sides of a case cannot drift apart.
#define TC_SAME(t) Case{Ink(t), t}
    const Case cases[] = {
        TC_SAME("white"), TC_SAME("black"), TC_SAME("red"), TC_SAME("grey"), TC_SAME("transparent"),
        TC_SAME("#fff"), TC_SAME("#33363f"), TC_SAME("#A06000"), TC_SAME("#d8d8d8"), TC_SAME("#0f0f0f"),
        TC_SAME("rgba(0, 0, 0, .2)"), TC_SAME("rgba(255, 0, 0, .5)"), TC_SAME("rgba(0, 0, 0, 0.55)"),
        TC_SAME("rgba(0, 0, 0, 0.85)"), TC_SAME("rgba(40, 25, 85, 0.85)"), TC_SAME("rgba(215, 205, 240, 0.85)"),
        TC_SAME("rgb(110, 240, 110)"), TC_SAME("rgba(255,255,255,1)"), TC_SAME("rgb(\t1 ,  2,\t3 )"),
        TC_SAME("rgba(1.4, 1.6, 2.5, 0.5)"), TC_SAME("rgba(-3, 300, 0, .3)"), TC_SAME("rgba(0, 255, 50, .3)"),
        TC_SAME("rgba(0.49999, 254.5, 7, 1.5)"), TC_SAME("rgba(1, 2, 3, -0.25)"), TC_SAME("rgba(0.1, 0.7, 0.3)"),
    };
#undef TC_SAME
    for (const Case& c : cases) {
        // Without this, two failed reads would compare equal below and the case would pass.
        ASSERT_TRUE(c.ink.color()) << c.text;
        EXPECT_EQ(c.ink.color(), parseColor(c.text)) << c.text;
    }
}

// A fade's colour worked out from numbers reads as its channels written out as text would.
TEST(ColorText, AFadedColourIsItsTextRead) {
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    // Hard alphas to carry through text: 0.1 + 0.2 is not the double 0.3, 1 - 1e-16 is the last
    // double before 1, and 5e-324 is the smallest above zero. The rest fall outside 0..1 or are
    // not finite.
    for (double a : {0.0, -0.0, 1.0, 0.05, 0.1 + 0.2, 1 - 1e-16, 1e-300, 5e-324, 2.5, -0.7, 1e21, inf, -inf, nan}) {
        for (double g : {0.0, 70.0, 254.5, 127.49999999999999}) {
            const std::string text = "rgba(70, " + shortestNumber(g) + ", 255, " + shortestNumber(a) + ")";
            // The results are compared whole, without first asking for a colour, so both ways must
            // also agree on when there is none.
            EXPECT_EQ(fadedColor(70, g, 255, a), parseColor(text)) << text;
        }
    }
}

}  // namespace
}  // namespace tc
