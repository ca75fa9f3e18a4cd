// Every text of the pause panel's own pages, the Practice page, the finish panel and the
// input display reads at the window's first size, 800 x 600: letters of at least 14 px and
// 4.5:1 against what lies behind them, over a black and a white frame alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "Contrast.h"
#include "runmode/RecordingCanvas.h"
#include "session/InputDisplay.h"
#include "session/panel/FinishPanel.h"
#include "session/panel/PauseMenu.h"
#include "session/panel/PracticePage.h"

namespace tc {
namespace {

// The ui layer of an 800 x 600 window: the width fills it.
RecordingCanvas windowLayer() {
    RecordingCanvas c;
    c.setSize(800, int(800 * kDesignHeight / kDesignWidth));
    c.ops.clear();
    return c;
}

void expectReadable(const std::vector<DrawOp>& ops, const std::string& where) {
    int texts = 0;
    for (const DrawOp& op : ops) {
        if (op.kind != DrawOp::FillText || op.text.empty()) continue;
        ++texts;
        EXPECT_GE(op.scale * Canvas::kFontPx, 14.0) << where << ": " << op.text;
    }
    EXPECT_GT(texts, 0) << where;
    for (const Color ground : {Color{0, 0, 0}, Color{255, 255, 255}})
        for (const auto& t : test::readTexts(ops, ground)) {
            EXPECT_GE(t.againstGround, 4.5) << where << ": " << t.text;
        }
}

TEST(PanelReading, EveryPageReadsAtTheWindowsFirstSize) {
    Settings s;
    const struct Page {
        const char* name;
        std::function<void(Canvas&)> draw;
    } pages[] = {
        {"paused", [&](Canvas& c) { PauseMenu m; m.open(); m.draw(c, s); }},
        {"paused in practice", [&](Canvas& c) { PauseMenu m; m.setMode(PauseMenu::Mode::Practice); m.draw(c, s); }},
        {"options over the title", [&](Canvas& c) { PauseMenu m; m.setMode(PauseMenu::Mode::Title); m.draw(c, s); }},
        {"every page of options",
         [&](Canvas& c) {
             PauseMenu m;
             Settings t;
             m.open();
             for (int i = 0; i < int(m.currentPage().items.size()); ++i)
                 if (m.currentPage().items[std::size_t(i)].kind == PauseMenu::Item::Page) {
                     m.open();
                     m.click(m.rowBox(i).x + 5, m.rowBox(i).y + 5, t);
                     m.draw(c, s);
                 }
         }},
        {"the question before quitting",
         [&](Canvas& c) {
             PauseMenu m;
             Settings t;
             m.open();
             m.key("ArrowUp", t);
             m.key("Enter", t);
             m.draw(c, s);
         }},
        {"practice, nothing reached",
         [&](Canvas& c) { PauseMenu m; PracticePage p; m.addPage("Practice", p, kRacePage); m.openOn(p); m.draw(c, s); }},
        {"practice, checkpoints reached",
         [&](Canvas& c) {
             PauseMenu m;
             PracticePage p;
             p.setReached({{1, "r"}, {4, "r"}, {9, "r"}}, 18);
             p.setBests({{1, 354}, {4, 90}});
             m.addPage("Practice", p, kRacePage);
             m.openOn(p);
             m.draw(c, s);
         }},
        {"the finish panel with eighteen splits",
         [&](Canvas& c) {
             FinishSummary f;
             f.ticks = 8444;
             f.bestPossible = 8000;
             for (int i = 0; i < 18; ++i) f.splits.push_back({i + 1, 400L * (i + 1), i % 3 == 0 ? -30L : i % 3 ? 0L : 72L});
             FinishPanel panel;
             panel.open(f);
             panel.draw(c);
         }},
    };
    for (const Page& p : pages) {
        RecordingCanvas c = windowLayer();
        p.draw(c);
        expectReadable(c.ops, p.name);
    }
}

// The Practice page shows each stretch's best on its row and, above, what the stretches
// practised come to at their best, out of the level's stretches.
TEST(PanelReading, ThePracticePageShowsTheStretchBestsAndTheirSum) {
    PauseMenu m;
    PracticePage p;
    p.setReached({{1, "r"}, {4, "r"}, {9, "r"}}, 18);
    p.setBests({{1, 354}, {4, 90}});
    m.addPage("Practice", p, kRacePage);
    m.openOn(p);
    RecordingCanvas c = windowLayer();
    Settings s;
    m.draw(c, s);
    std::vector<std::string> texts;
    for (const DrawOp& op : c.ops)
        if (op.kind == DrawOp::FillText) texts.push_back(op.text);
    auto has = [&](const std::string& t) { return std::find(texts.begin(), texts.end(), t) != texts.end(); };
    EXPECT_TRUE(has("best 0:05.90"));
    EXPECT_TRUE(has("best 0:01.50"));
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [](const std::string& t) { return t.rfind("best ", 0) == 0; }), 2);
    EXPECT_TRUE(has("Best possible 0:07.40  (2 of 17 stretches)"));
}

// The input display lights exactly the boxes of the actions held, and reads over any ground
// whatever is held.
TEST(PanelReading, TheInputDisplayLightsWhatIsHeldAndReadsOverAnyGround) {
    const std::pair<const char*, unsigned> boxes[] = {
        {"Left", inputs::kLeft}, {"Right", inputs::kRight}, {"Jump", inputs::kJump},
        {"Fall", inputs::kFall}, {"Hook", inputs::kHook},   {"Hook II", inputs::kHookII},
    };
    for (const unsigned held : {0u, inputs::kJump | inputs::kRight, inputs::kFall | inputs::kHookII, 63u}) {
        SCOPED_TRACE(held);
        RecordingCanvas c = windowLayer();
        drawInputDisplay(c, held, "Ghost", 40, kDesignHeight - 40);
        EXPECT_EQ(c.scale(), 1.0);  // the layer's scale as it was
        for (const auto& box : boxes) {
            const char* const label = box.first;
            const unsigned bit = box.second;
            const auto it = std::find_if(c.ops.begin(), c.ops.end(),
                                         [&](const DrawOp& op) { return op.kind == DrawOp::FillText && op.text == label; });
            ASSERT_NE(it, c.ops.end()) << label;
            const Color ink = std::get<Color>(it->paint);
            EXPECT_EQ(ink.r == 0, (held & bit) != 0) << label;  // black on the lit box
        }
        for (const Color ground : {Color{0, 0, 0}, Color{255, 255, 255}, Color{167, 199, 216}, Color{255, 80, 0}}) {
            for (const auto& t : test::readTexts(c.ops, ground)) EXPECT_GE(t.againstGround, 4.5) << t.text;
        }
        expectReadable(c.ops, "the input display");
    }
}

}  // namespace
}  // namespace tc
