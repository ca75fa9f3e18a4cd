// Colour texts as the game writes them, and what a layer does with one that is not a colour.
#include <gtest/gtest.h>

#include <cmath>

#include "render/Color.h"
#include "runmode/RecordingCanvas.h"

namespace tc {
namespace {

TEST(ColorText, ParsesTheFormsTheGameWrites) {
    struct Case {
        const char* text;
        Color color;
    };
    // Channels round to whole numbers, halves up, and clamp to 0..255: 1.4, 1.6, 2.5 become 1, 2,
    // 3, while -3 and 300 become 0 and 255. Alpha is clamped to 0..1 but not rounded, so 1e-7
    // survives, and it is 1 where the text gives none.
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
        // An assertion, not an expectation: dereferencing an empty optional on the next line would
        // be undefined.
        ASSERT_TRUE(parsed.has_value()) << c.text;
        EXPECT_EQ(*parsed, c.color) << c.text;
    }
}

TEST(ColorText, GarbageIsNotAColour) {
    // The nan, inf and 0x10 rows are forms strtod accepts, so a parser built on it must refuse
    // them itself. "whitish" rules out matching a name by its prefix.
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
    // The refit dropped #33363f, so garbage now has to leave black: what is kept is the current
    // fill, not the last colour that parsed.
    c.setFillStyle("rgba(a, b, c, 1)");
    EXPECT_EQ(std::get<Color>(c.fill()), (Color{0, 0, 0, 1}));
}

TEST(ColorText, NumericChannelsRoundHalvesUpAndRejectNaN) {
    EXPECT_EQ(*colorFromChannels(166.5, 198.49, 215.5), (Color{167, 198, 216, 1}));
    // 0.49999999999999994 + 0.5 rounds to 1.0 in double arithmetic, so rounding by floor(v + 0.5)
    // would give 1 here instead of 0.
    EXPECT_EQ(*colorFromChannels(0.49999999999999994, -0.5, 255.4), (Color{0, 0, 255, 1}));
    EXPECT_FALSE(colorFromChannels(std::nan(""), 1, 1).has_value());
}

}  // namespace
}  // namespace tc
