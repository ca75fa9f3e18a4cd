// The body's shape shared by the player, the enemies, the route tool and the level map: its
// parts and the corner test that decides every contact.
#include <gtest/gtest.h>

#include "world/Body.h"

namespace tc {
namespace {

TEST(Body, PartsLieWithinTheWholeBody) {
    const auto parts = body::parts();
    ASSERT_EQ(parts.size(), 7u);
    const Hitbox& whole = parts[6];
    EXPECT_EQ(whole, Hitbox(-25, -75, 50, 125));
    for (std::size_t i = 0; i < 6; ++i) {
        const Hitbox& p = parts[i];
        EXPECT_GE(p.x, whole.x) << i;
        EXPECT_GE(p.y, whole.y) << i;
        EXPECT_LE(p.x + p.width, whole.x + whole.width) << i;
        EXPECT_LE(p.y + p.height, whole.y + whole.height) << i;
    }
    // The feet strip ends at the body's bottom, the head strip starts at its top.
    EXPECT_EQ(parts[0].y + parts[0].height, whole.y + whole.height);
    EXPECT_EQ(parts[1].y, whole.y);
}

TEST(Body, PartBoxFollowsTheNegatedPosition) {
    // A body at negated (100, -40) stands at world (-100, 40).
    EXPECT_EQ(body::partBox(body::parts()[6], 100, -40), (GridBox{-125, -35, -75, 90}));
}

TEST(Body, ContactIsACornerInsideOrOnTheBorder) {
    const Hitbox row(0, 0, 100, 20);
    struct Case {
        GridBox box;
        bool touches;
        const char* what;
    };
    const Case cases[] = {
        {{90, 10, 140, 60}, true, "top-left corner inside"},
        {{-40, -30, 0, 0}, true, "bottom-right corner on the row's corner"},
        {{100, 20, 150, 70}, true, "top-left corner on the far corner"},
        {{101, 0, 150, 20}, false, "just right of the row"},
        {{-10, -10, 110, 30}, false, "wider and taller than the row: no corner inside"},
        {{10, -10, 20, 30}, false, "taller than the row: corners above and below it"},
        {{10, 5, 20, 30}, true, "top corners inside"},
    };
    for (const Case& c : cases) EXPECT_EQ(body::cornerTouches(c.box, row), c.touches) << c.what;
}

}  // namespace
}  // namespace tc
