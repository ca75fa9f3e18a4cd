// How frames reach the window: which renderers count as a rasteriser on the processor, and the
// game running on both ways of presenting under a virtual X display.
#include <gtest/gtest.h>

#include "PlatformProcess.h"
#include "platform/WindowPresenter.h"

namespace {

TEST(PlatformPresenter, TellsRasterisersOnTheProcessorFromGpus) {
    struct Case {
        const char* description;
        bool software;
    } cases[] = {
        {"opengl: llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"opengles2: softpipe", true},
        {"software", true},
        {"opengl: Software Rasterizer", true},
        {"opengl: SwiftShader Device", true},
        {"opengl: Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"opengl: AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)", false},
        {"opengl: NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
        {"opengl: ", false},
    };
    for (const Case& c : cases) EXPECT_EQ(tc::isSoftwareRasteriser(c.description), c.software) << c.description;
}

// Both ways of presenting open, draw and close cleanly.
TEST(PlatformPresenter, BothPathsRunAndEndCleanly) {
    if (!tc::test::onPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    for (const char* path : {"surface", "renderer"}) {
        auto r = tc::test::runProcess({"xvfb-run", "-a", "-s", "-screen 0 1280x800x24", "sh", "-c",
                                       "'" + std::string(TUMBLECRAG_EXE) + "' --quit-after-ms 1000"},
                                      {"SDL_AUDIODRIVER=dummy", std::string("TUMBLECRAG_PRESENT=") + path});
        EXPECT_EQ(r.status, 0) << path << ": " << r.err;
        EXPECT_EQ(r.err.find("failed"), std::string::npos) << path << ": " << r.err;
    }
}

}  // namespace
