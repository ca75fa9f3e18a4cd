// The generated pictures: every one the game can ask for exists with the size and channels
// the renderer and key hints expect, shows what its name says, and comes out the same bytes
// on every build.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "PlatformProcess.h"

namespace fs = std::filesystem;

namespace {

const fs::path kGenerated = TUMBLECRAG_GENERATED_ASSET_DIR;

struct Picture {
    int width = 0, height = 0;
    int bitDepth = 0, colourType = -1;
    std::vector<unsigned char> rgba;  // decoded, 4 bytes a pixel whatever the file holds
    const unsigned char* at(int x, int y) const { return &rgba[(std::size_t(y) * width + x) * 4]; }
};

std::vector<unsigned char> readFile(const fs::path& p) { return tc::test::readBytes(p.string()); }

// Reads the header fields from IHDR and decodes the whole picture with libpng.
Picture load(const fs::path& p) {
    Picture pic;
    const std::vector<unsigned char> bytes = readFile(p);
    static const unsigned char signature[8] = {137, 'P', 'N', 'G', 13, 10, 26, 10};
    if (bytes.size() < 33 || std::memcmp(bytes.data(), signature, 8) != 0 || std::memcmp(&bytes[12], "IHDR", 4) != 0)
        return pic;
    pic.bitDepth = bytes[24];
    pic.colourType = bytes[25];
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, bytes.data(), bytes.size())) return pic;
    img.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> px(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, px.data(), 0, nullptr)) return pic;
    pic.width = int(img.width);
    pic.height = int(img.height);
    pic.rgba = std::move(px);
    return pic;
}

struct Expected {
    std::string path;
    int width, height;
    bool alpha;
};

std::vector<Expected> catalogue() {
    std::vector<Expected> all = {
        {"assets/images/grid.png", 1000, 625, false},           {"assets/images/hookDisabled.png", 1000, 1000, true},
        {"assets/images/hookEnabled.png", 1000, 1000, true},    {"assets/images/pickaxeDisabled.png", 1000, 1000, true},
        {"assets/images/pickaxeEnabled.png", 1000, 1000, true}, {"assets/images/redFlag.png", 558, 599, true},
        {"assets/images/sign.png", 1000, 1000, true},           {"assets/images/warn.png", 125, 125, true},
        {"assets/images/warnGrey.png", 125, 125, true},         {"native/icon.png", 32, 32, true},
        {"native/arrow.png", 32, 32, true},
    };
    std::vector<std::string> keys;
    for (int i = 0; i <= 12; ++i) keys.push_back(std::to_string(i));
    for (char c = 'A'; c <= 'Z'; ++c) keys.push_back(std::string(1, c));
    for (int i = 1; i <= 12; ++i) keys.push_back("F" + std::to_string(i));
    for (const char* k : {"Alt", "Arrow_Down", "Arrow_Left", "Arrow_Right", "Arrow_Up", "Asterisk", "Backspace",
                          "Backspace_Alt", "Bracket_Left", "Bracket_Right", "Caps_Lock", "Command", "Ctrl", "Del", "End",
                          "Enter", "Enter_Alt", "Enter_Tall", "Esc", "Home", "Insert", "Mark_Left", "Mark_Right", "Minus",
                          "Mouse_Left", "Mouse_Middle", "Mouse_Right", "Mouse_Simple", "Num_Lock", "Page_Down", "Page_Up",
                          "Plus", "Plus_Tall", "Print_Screen", "Question", "Quote", "Semicolon", "Shift", "Shift_Alt",
                          "Slash", "Space", "Tab", "Tilda", "Win"})
        keys.push_back(k);
    for (const std::string& k : keys) all.push_back({"assets/images/keys/" + k + "_Key_Dark.png", 100, 100, true});
    return all;
}

Picture loadKey(const std::string& name) { return load(kGenerated / "assets/images/keys" / (name + "_Key_Dark.png")); }

// Mean of a channel over a box.
double mean(const Picture& p, int x0, int y0, int x1, int y1, int channel) {
    double s = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) s += p.at(x, y)[channel];
    return s / double((x1 - x0) * (y1 - y0));
}

// Pixels clearly red: strong red, little green and blue, opaque.
int redPixels(const Picture& p) {
    int n = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const unsigned char* c = p.at(x, y);
            if (c[3] > 200 && c[0] > 170 && c[1] < 110 && c[2] < 110) ++n;
        }
    return n;
}

}  // namespace

TEST(AssetPictures, EveryCataloguePictureHasItsSizeAndChannels) {
    const std::vector<Expected> all = catalogue();
    ASSERT_EQ(all.size(), 9u + 95u + 2u);
    for (const Expected& e : all) {
        SCOPED_TRACE(e.path);
        const Picture p = load(kGenerated / e.path);
        ASSERT_FALSE(p.rgba.empty()) << "missing or undecodable";
        EXPECT_EQ(p.width, e.width);
        EXPECT_EQ(p.height, e.height);
        EXPECT_EQ(p.bitDepth, 8);
        EXPECT_EQ(p.colourType, e.alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB);
    }
}

TEST(AssetPictures, KeycapsAreSolidCapsOnClearCornersEachWithItsOwnLegend) {
    std::vector<std::vector<unsigned char>> seen;
    for (const char* name : {"A", "B", "D", "E", "W", "S", "L", "0", "12", "F5", "Space", "Shift", "Arrow_Up", "Arrow_Down"}) {
        SCOPED_TRACE(name);
        const Picture p = loadKey(name);
        ASSERT_EQ(p.width, 100);
        EXPECT_EQ(p.at(0, 0)[3], 0) << "corners must stay clear so the rock shows through";
        EXPECT_EQ(p.at(99, 99)[3], 0);
        EXPECT_EQ(p.at(50, 88)[3], 255) << "the cap body is opaque";
        // The legend: light pixels on the dark face.
        int light = 0;
        for (int y = 15; y < 80; ++y)
            for (int x = 15; x < 85; ++x)
                if (p.at(x, y)[0] > 200 && p.at(x, y)[3] == 255) ++light;
        EXPECT_GT(light, 40);
        EXPECT_LT(mean(p, 20, 73, 80, 80, 0), 110) << "the cap itself is dark";
        for (const auto& other : seen) EXPECT_NE(other, p.rgba) << "two keys share a picture";
        seen.push_back(p.rgba);
    }
}

TEST(AssetPictures, MiceLightTheButtonTheyAreNamedFor) {
    struct Case {
        const char* name;
        bool left, right, wheel;
    };
    // Lit means a warm glow: red well above blue.
    auto lit = [](const Picture& p, int x0, int y0, int x1, int y1) {
        return mean(p, x0, y0, x1, y1, 0) - mean(p, x0, y0, x1, y1, 2) > 60;
    };
    for (const Case c : {Case{"Mouse_Left", true, false, false}, Case{"Mouse_Right", false, true, false},
                         Case{"Mouse_Middle", false, false, true}, Case{"Mouse_Simple", false, false, false}}) {
        SCOPED_TRACE(c.name);
        const Picture p = loadKey(c.name);
        ASSERT_EQ(p.width, 100);
        EXPECT_EQ(lit(p, 30, 30, 40, 42), c.left);
        EXPECT_EQ(lit(p, 60, 30, 70, 42), c.right);
        EXPECT_EQ(lit(p, 48, 20, 52, 32), c.wheel);
    }
}

TEST(AssetPictures, DisabledToolsAreCrossedInRedAndEnabledOnesAreNot) {
    for (const char* tool : {"hook", "pickaxe"}) {
        SCOPED_TRACE(tool);
        const Picture on = load(kGenerated / "assets/images" / (std::string(tool) + "Enabled.png"));
        const Picture off = load(kGenerated / "assets/images" / (std::string(tool) + "Disabled.png"));
        ASSERT_EQ(on.width, 1000);
        ASSERT_EQ(off.width, 1000);
        EXPECT_EQ(redPixels(on), 0);
        EXPECT_GT(redPixels(off), 40000);
        // The cross runs corner to corner through the middle.
        for (auto [x, y] : {std::pair{500, 500}, std::pair{250, 250}, std::pair{750, 250}, std::pair{250, 750}}) {
            const unsigned char* c = off.at(x, y);
            EXPECT_GT(c[0], 170) << x << "," << y;
            EXPECT_LT(c[1], 110) << x << "," << y;
        }
        int opaque = 0;
        for (std::size_t i = 3; i < on.rgba.size(); i += 4) opaque += on.rgba[i] == 255;
        EXPECT_GT(opaque, 60000) << "the tool itself is drawn";
    }
}

// Contrast of a colour against the near-black rock (#0f0f0f) the hints are painted on, as
// the ratio of relative luminances used for text on a background.
double contrastOnRock(const unsigned char* c) {
    auto lin = [](double v) {
        v /= 255;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    const double l = 0.2126 * lin(c[0]) + 0.7152 * lin(c[1]) + 0.0722 * lin(c[2]);
    const double rock = lin(15);
    return (l + 0.05) / (rock + 0.05);
}

// A hint's outline stands out from the rock: walking in from either side along a line
// through the picture, the first solid pixel is part of a light rim.
TEST(AssetPictures, KeycapsAndMiceHaveALightRimAgainstTheRock) {
    struct Case {
        const char* name;
        int row;  // a line through the cap's body
    };
    for (const Case c : {Case{"D", 50}, Case{"W", 50}, Case{"S", 50}, Case{"E", 50}, Case{"Space", 75},
                         Case{"Mouse_Left", 60}, Case{"Mouse_Right", 60}}) {
        SCOPED_TRACE(c.name);
        const Picture p = loadKey(c.name);
        ASSERT_EQ(p.width, 100);
        for (const int step : {1, -1}) {
            int x = step > 0 ? 0 : 99;
            while (x >= 0 && x < 100 && p.at(x, c.row)[3] < 250) x += step;
            ASSERT_TRUE(x >= 0 && x < 100) << "no solid pixel on row " << c.row;
            EXPECT_GE(contrastOnRock(p.at(x, c.row)), 4.5) << "edge pixel " << x << " on row " << c.row;
        }
    }
}

// The jump hint draws the space bar half a picture below the W: the bar is a wide, low cap
// in the lower half of its picture, and nothing of it reaches the upper half, where the W is.
TEST(AssetPictures, SpaceBarIsAWideLowCapThatLeavesTheUpperHalfClear) {
    const Picture p = loadKey("Space");
    ASSERT_EQ(p.width, 100);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x) ASSERT_EQ(p.at(x, y)[3], 0) << x << "," << y;
    int wide = 0;
    for (int x = 0; x < 100; ++x) wide += p.at(x, 75)[3] == 255;
    EXPECT_GE(wide, 90) << "the bar spans nearly the whole picture";
}

// A tool not yet found is a light silhouette that shows on the rock, crossed out by a thin
// cross that leaves most of the tool to be seen.
TEST(AssetPictures, DisabledToolsAreLightSilhouettesUnderAThinCross) {
    for (const char* tool : {"hook", "pickaxe"}) {
        SCOPED_TRACE(tool);
        const Picture off = load(kGenerated / "assets/images" / (std::string(tool) + "Disabled.png"));
        ASSERT_EQ(off.width, 1000);
        int light = 0, red = redPixels(off);
        for (int y = 0; y < 1000; ++y)
            for (int x = 0; x < 1000; ++x) {
                const unsigned char* c = off.at(x, y);
                if (c[3] > 200 && std::min({c[0], c[1], c[2]}) > 190) ++light;
            }
        EXPECT_GT(light, 40000) << "the silhouette is light";
        EXPECT_GT(light, red) << "the cross covers less than the tool shows";
    }
}

// The hook is drawn as a hook: eye, shank and one bend rising into a point on one side. An
// anchor, with its arms alike on both sides, would be its own mirror image.
TEST(AssetPictures, HookIsOpenToOneSideUnlikeAnAnchor) {
    const Picture on = load(kGenerated / "assets/images/hookEnabled.png");
    ASSERT_EQ(on.width, 1000);
    // The steel alone: the rope is the warm pixels.
    auto steel = [&](int x, int y) {
        const unsigned char* c = on.at(x, y);
        return c[3] > 200 && std::abs(int(c[0]) - int(c[2])) < 40;
    };
    int solid = 0, unmatched = 0;
    for (int y = 300; y < 1000; ++y)
        for (int x = 0; x < 1000; ++x) {
            if (!steel(x, y)) continue;
            ++solid;
            unmatched += !steel(999 - x, y);
        }
    ASSERT_GT(solid, 20000);
    EXPECT_GT(unmatched, solid / 3);
}

TEST(AssetPictures, WarningIsRedAndItsGreyFormHasNoColour) {
    const Picture red = load(kGenerated / "assets/images/warn.png");
    const Picture grey = load(kGenerated / "assets/images/warnGrey.png");
    ASSERT_EQ(red.width, 125);
    ASSERT_EQ(grey.width, 125);
    EXPECT_GT(redPixels(red), 1500);
    int coloured = 0, opaque = 0;
    for (int y = 0; y < 125; ++y)
        for (int x = 0; x < 125; ++x) {
            const unsigned char* c = grey.at(x, y);
            if (c[3] < 128) continue;
            ++opaque;
            if (std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]}) > 12) ++coloured;
        }
    EXPECT_GT(opaque, 4000);
    EXPECT_EQ(coloured, 0);
    // The exclamation mark: light pixels down the middle of both.
    EXPECT_GT(red.at(62, 60)[1], 200);
    EXPECT_GT(grey.at(62, 60)[0], 180);
}

TEST(AssetPictures, SignPostReachesTheBottomEdgeWhereTheGroundCoversIt) {
    const Picture p = load(kGenerated / "assets/images/sign.png");
    ASSERT_EQ(p.height, 1000);
    EXPECT_EQ(p.at(500, 999)[3], 255) << "the post runs to the bottom";
    EXPECT_EQ(p.at(100, 950)[3], 0) << "beside the post there is nothing";
    EXPECT_EQ(p.at(500, 300)[3], 255) << "the board";
    EXPECT_EQ(p.at(5, 5)[3], 0);
}

TEST(AssetPictures, GridHasLightLinesOnAMidBackground) {
    const Picture p = load(kGenerated / "assets/images/grid.png");
    ASSERT_EQ(p.width, 1000);
    const int background = p.at(12, 12)[0];
    EXPECT_GT(background, 50);
    EXPECT_LT(background, 160);
    EXPECT_GT(p.at(25, 12)[0], background + 15) << "a cell line";
    EXPECT_GT(p.at(125, 12)[0], p.at(25, 12)[0] + 15) << "a heavier line every few cells";
    EXPECT_GT(p.at(12, 125)[0], p.at(12, 25)[0] + 15);
}

TEST(AssetPictures, PainterGivesTheSameBytesEveryRun) {
    const fs::path base = fs::temp_directory_path() / ("tumblecrag-pictures-" + std::to_string(::getpid()));
    fs::remove_all(base);
    // The build ran the painter once; a second run here must match it byte for byte.
    const std::string cmd = std::string("\"") + TUMBLECRAG_GEN_IMAGES + "\" \"" + base.string() + "\"";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    int compared = 0;
    for (const Expected& e : catalogue()) {
        SCOPED_TRACE(e.path);
        const std::vector<unsigned char> fresh = readFile(base / e.path);
        ASSERT_FALSE(fresh.empty());
        EXPECT_TRUE(fresh == readFile(kGenerated / e.path)) << "the build's copy differs from a fresh run";
        ++compared;
    }
    EXPECT_EQ(compared, 106);
    fs::remove_all(base);
}

// The desktop's icon theme wants the game's icon at several sizes. Each is painted in its
// own pixels: the tile's frame is whole pixels of one colour with the sky right inside it,
// and the bean has pixels of its pure orange. A picture shrunk from a bigger one would show
// blends at those places instead.
TEST(AssetPictures, AppIconIsPaintedSharpAtEveryThemeSize) {
    const fs::path base = fs::temp_directory_path() / ("tumblecrag-app-icons-" + std::to_string(::getpid()));
    fs::create_directories(base);
    for (int size : {16, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        const fs::path file = base / (std::to_string(size) + ".png");
        const std::string cmd = std::string("\"") + TUMBLECRAG_GEN_IMAGES + "\" --app-icon " + std::to_string(size) +
                                " \"" + file.string() + "\"";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        const Picture p = load(file);
        ASSERT_EQ(p.width, size);
        ASSERT_EQ(p.height, size);
        EXPECT_EQ(p.colourType, PNG_COLOR_TYPE_RGBA);
        EXPECT_EQ(p.at(0, 0)[3], 0) << "the tile's corners are rounded off";

        const int frame = std::max(1, (size + 16) / 32);
        const int mid = size / 2;
        for (auto [x, y] : {std::pair{mid, 0}, std::pair{0, mid}, std::pair{size - 1, mid}}) {
            const unsigned char* c = p.at(x, y);
            EXPECT_EQ(c[3], 255) << "the frame's edge is a whole pixel at " << x << "," << y;
            EXPECT_EQ(c[0], 0x1d);
            EXPECT_EQ(c[1], 0x20);
            EXPECT_EQ(c[2], 0x27);
        }
        EXPECT_EQ(p.at(mid, frame - 1)[2], 0x27) << "the frame is " << frame << " pixels wide";
        EXPECT_GT(p.at(mid, frame)[2], 0x38) << "the sky starts right inside the frame";

        int orange = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const unsigned char* c = p.at(x, y);
                if (c[0] == 0xf5 && c[1] == 0xa6 && c[2] == 0x23 && c[3] == 255) ++orange;
            }
        EXPECT_GE(orange, size * size / 128) << "the bean has pixels of its own pure colour";
    }
    // The window's icon is the same picture at 32 pixels.
    EXPECT_TRUE(readFile(base / "32.png") == readFile(kGenerated / "native/icon.png"));
    fs::remove_all(base);
}
