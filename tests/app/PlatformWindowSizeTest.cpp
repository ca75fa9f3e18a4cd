// The window's size: a frame is drawn at it, so it stays within the largest frame the game
// draws, whatever makes it larger.
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/WindowPlacement.h"
#include "runmode/Replay.h"

namespace {

class PlatformWindowSize : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    void TearDown() override { SDL_Quit(); }
};

TEST_F(PlatformWindowSize, AWindowMadeLargerIsBroughtBackWithinTheLargestFrame) {
    const struct {
        int w, h, wantW, wantH;
    } cases[] = {
        {30000, 30000, tc::kLargestWindowSide, tc::kLargestWindowSide},
        {30000, 600, tc::kLargestWindowSide, 600},
        {640, 9000, 640, tc::kLargestWindowSide},
        {tc::kLargestWindowSide, tc::kLargestWindowSide, tc::kLargestWindowSide, tc::kLargestWindowSide},
        {1920, 1080, 1920, 1080},
    };
    for (const auto& c : cases) {
        // Grown as a window system without a window manager lets it: before the game has said
        // how large it may be.
        SDL_Window* window = SDL_CreateWindow("tumblecrag", 0, 0, 800, 600, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
        ASSERT_TRUE(window) << SDL_GetError();
        SDL_SetWindowSize(window, c.w, c.h);
        int grown = 0;
        SDL_GetWindowSize(window, &grown, nullptr);
        ASSERT_EQ(grown, c.w);
        tc::keepWithinLargestFrame(window);
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        EXPECT_EQ(w, c.wantW) << c.w << "x" << c.h;
        EXPECT_EQ(h, c.wantH) << c.w << "x" << c.h;
        int maxW = 0, maxH = 0;
        SDL_GetWindowMaximumSize(window, &maxW, &maxH);
        EXPECT_EQ(maxW, tc::kLargestWindowSide);  // what a window manager is told
        EXPECT_EQ(maxH, tc::kLargestWindowSide);
        SDL_DestroyWindow(window);
    }
}

}  // namespace
