/*
 * Draws a whole level as one PNG, 4000 pixels wide, and works out where the game puts its key hint
 * pictures. Both entry points build a headless run only to load the level and read its view, and
 * neither advances it a tick, so the map shows the level as it stands at the start. World boxes go
 * through a canvas that scales them to pixels, and from there to a small software painter that
 * clips and blends. Nothing is sorted by depth: what is painted later covers what came before, so
 * the order of the paint calls decides what stays visible.
 */
#include "headless/LevelMap.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>

#include "FrameLoop.h"
#include "headless/HeadlessRun.h"
#include "runmode/PngFile.h"

namespace tc {
namespace {

// Channels run from 0 to 255 but stay fractional, so blends and computed greys are rounded only
// when a pixel is stored.
struct Rgb {
    double r, g, b;
};

// A 5 x 7 pixel font for the labels: each glyph is seven rows of five bits.
const std::map<char, std::array<const char*, 7>>& glyphs() {
    // Built once, at first use. text() indexes seven rows and five columns without checking, so
    // each glyph needs all seven strings with at least five characters; a '1' is a lit pixel.
    // Letters exist in upper case only, because text() folds its input.
    static const std::map<char, std::array<const char*, 7>> g = {
        {'0', {"01110", "10001", "10011", "10101", "11001", "10001", "01110"}},
        {'1', {"00100", "01100", "00100", "00100", "00100", "00100", "01110"}},
        {'2', {"01110", "10001", "00001", "00010", "00100", "01000", "11111"}},
        {'3', {"11110", "00001", "00001", "01110", "00001", "00001", "11110"}},
        {'4', {"00010", "00110", "01010", "10010", "11111", "00010", "00010"}},
        {'5', {"11111", "10000", "11110", "00001", "00001", "10001", "01110"}},
        {'6', {"00110", "01000", "10000", "11110", "10001", "10001", "01110"}},
        {'7', {"11111", "00001", "00010", "00100", "01000", "01000", "01000"}},
        {'8', {"01110", "10001", "10001", "01110", "10001", "10001", "01110"}},
        {'9', {"01110", "10001", "10001", "01111", "00001", "00010", "01100"}},
        {'A', {"01110", "10001", "10001", "11111", "10001", "10001", "10001"}},
        {'B', {"11110", "10001", "10001", "11110", "10001", "10001", "11110"}},
        {'C', {"01110", "10001", "10000", "10000", "10000", "10001", "01110"}},
        {'D', {"11100", "10010", "10001", "10001", "10001", "10010", "11100"}},
        {'E', {"11111", "10000", "10000", "11110", "10000", "10000", "11111"}},
        {'F', {"11111", "10000", "10000", "11110", "10000", "10000", "10000"}},
        {'G', {"01110", "10001", "10000", "10111", "10001", "10001", "01111"}},
        {'H', {"10001", "10001", "10001", "11111", "10001", "10001", "10001"}},
        {'I', {"01110", "00100", "00100", "00100", "00100", "00100", "01110"}},
        {'J', {"00111", "00010", "00010", "00010", "00010", "10010", "01100"}},
        {'K', {"10001", "10010", "10100", "11000", "10100", "10010", "10001"}},
        {'L', {"10000", "10000", "10000", "10000", "10000", "10000", "11111"}},
        {'M', {"10001", "11011", "10101", "10101", "10001", "10001", "10001"}},
        {'N', {"10001", "10001", "11001", "10101", "10011", "10001", "10001"}},
        {'O', {"01110", "10001", "10001", "10001", "10001", "10001", "01110"}},
        {'P', {"11110", "10001", "10001", "11110", "10000", "10000", "10000"}},
        {'Q', {"01110", "10001", "10001", "10001", "10101", "10010", "01101"}},
        {'R', {"11110", "10001", "10001", "11110", "10100", "10010", "10001"}},
        {'S', {"01111", "10000", "10000", "01110", "00001", "00001", "11110"}},
        {'T', {"11111", "00100", "00100", "00100", "00100", "00100", "00100"}},
        {'U', {"10001", "10001", "10001", "10001", "10001", "10001", "01110"}},
        {'V', {"10001", "10001", "10001", "10001", "10001", "01010", "00100"}},
        {'W', {"10001", "10001", "10001", "10101", "10101", "10101", "01010"}},
        {'X', {"10001", "10001", "01010", "00100", "01010", "10001", "10001"}},
        {'Y', {"10001", "10001", "01010", "00100", "00100", "00100", "00100"}},
        {'Z', {"11111", "00001", "00010", "00100", "01000", "10000", "11111"}},
        {'-', {"00000", "00000", "00000", "11111", "00000", "00000", "00000"}},
        {'.', {"00000", "00000", "00000", "00000", "00000", "01100", "01100"}},
        {':', {"00000", "01100", "01100", "00000", "01100", "01100", "00000"}},
        {'/', {"00001", "00010", "00010", "00100", "01000", "01000", "10000"}},
        {'!', {"00100", "00100", "00100", "00100", "00100", "00000", "00100"}},
        {'>', {"01000", "00100", "00010", "00001", "00010", "00100", "01000"}},
    };
    return g;
}

// A plain raster in memory. Shapes take fractional pixel coordinates and may reach past the edges:
// the parts outside are dropped.
class Picture {
public:
    // The cast makes the buffer size a size_t product, but the loop counts pixels in an int, so w
    // * h has to fit one.
    Picture(int w, int h, Rgb fill) : w_(w), h_(h), px_(std::size_t(w) * h * 3) {
        for (int i = 0; i < w * h; ++i) put(i, fill);
    }
    int width() const { return w_; }
    int height() const { return h_; }

    // Mixes c over what is there, with a as the weight of c. Green 230 at 0.55 over grey 167 gives
    // 167 * 0.45 + 230 * 0.55 = 201.65, stored as 202. The bounds check here is what lets line()
    // and text() run off the picture.
    void blend(int x, int y, Rgb c, double a) {
        if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
        const std::size_t i = (std::size_t(y) * w_ + x) * 3;
        px_[i] = channel(px_[i] * (1 - a) + c.r * a);
        px_[i + 1] = channel(px_[i + 1] * (1 - a) + c.g * a);
        px_[i + 2] = channel(px_[i + 2] * (1 - a) + c.b * a);
    }
    // Pixel rectangle [x0, x1) x [y0, y1), at least one pixel each way.
    void fill(double x0, double y0, double x1, double y1, Rgb c, double a = 1) {
        // The near edge is rounded down and the far edge to the nearest pixel, then pushed out if
        // nothing is left: 10.2 to 10.4 becomes 10 to 11, so a thin box still shows at a small
        // scale.
        int ix0 = int(std::floor(x0)), iy0 = int(std::floor(y0));
        int ix1 = std::max(ix0 + 1, int(std::round(x1))), iy1 = std::max(iy0 + 1, int(std::round(y1)));
        // Clipping comes after the one pixel minimum. A box from -5 to -3 ends up as 0 to -3, an
        // empty loop; the other way round it would leave a false mark on the border.
        ix0 = std::max(ix0, 0);
        iy0 = std::max(iy0, 0);
        ix1 = std::min(ix1, w_);
        iy1 = std::min(iy1, h_);
        for (int y = iy0; y < iy1; ++y)
            for (int x = ix0; x < ix1; ++x) blend(x, y, c, a);
    }
    // The frame is laid around the outside of the box, so its inside keeps its own colour. The top
    // and bottom strips are longer by t at both ends and fill the corners.
    void outline(double x0, double y0, double x1, double y1, Rgb c, int t = 2) {
        fill(x0 - t, y0 - t, x1 + t, y0, c);
        fill(x0 - t, y1, x1 + t, y1 + t, c);
        fill(x0 - t, y0, x0, y1, c);
        fill(x1, y0, x1 + t, y1, c);
    }
    // Stripes depend on the picture's coordinates, not on the box, so those of neighbouring boxes
    // line up. Unlike fill(), there is no one pixel minimum: a box from 10.2 to 10.8 gets no
    // stripe.
    void hatch(double x0, double y0, double x1, double y1, Rgb c, int spacing = 8) {
        for (int y = std::max(0, int(y0)); y < std::min(h_, int(y1)); ++y)
            for (int x = std::max(0, int(x0)); x < std::min(w_, int(x1)); ++x)
                if ((x + y) % spacing == 0) blend(x, y, c, 0.9);
    }
    // Stamps small squares about one pixel apart. At least one step is taken, which keeps the
    // division by n valid when both ends coincide. The stamp comes out wider than t: with t = 2 at
    // x = 10 it covers pixels 9, 10 and 11.
    void line(double x0, double y0, double x1, double y1, Rgb c, int t = 3) {
        const double len = std::hypot(x1 - x0, y1 - y0);
        const int n = std::max(1, int(len));
        for (int i = 0; i <= n; ++i) {
            const double x = x0 + (x1 - x0) * i / n, y = y0 + (y1 - y0) * i / n;
            fill(x - t / 2.0, y - t / 2.0, x + t / 2.0 + 1, y + t / 2.0 + 1, c);
        }
    }
    // Text with its top left corner at (x, y), each font pixel `s` pixels, with a dark rim.
    void text(double x, double y, const std::string& s, Rgb c, int scale = 3) {
        // The rim of the whole string goes down before any colour. Done pixel by pixel, each rim
        // would black out the edge of the lit pixel painted just before it.
        for (int pass = 0; pass < 2; ++pass) {
            double cx = x;
            for (char ch : s) {
                // The cast is needed because toupper is undefined for negative values, which a
                // plain char can hold for bytes above 127.
                auto it = glyphs().find(char(std::toupper(static_cast<unsigned char>(ch))));
                if (it != glyphs().end()) {
                    for (int row = 0; row < 7; ++row)
                        for (int col = 0; col < 5; ++col) {
                            if (it->second[row][col] != '1') continue;
                            const double px = cx + col * scale, py = y + row * scale;
                            if (pass == 0)
                                fill(px - 1, py - 1, px + scale + 1, py + scale + 1, Rgb{0, 0, 0});
                            else
                                fill(px, py, px + scale, py + scale, c);
                        }
                }
                // Five columns and a blank one. A character without a glyph, such as a space,
                // still advances and leaves a gap. At the default scale this is 18 pixels, a
                // figure paintLegend() relies on.
                cx += 6 * scale;
            }
        }
    }

    // The callback points straight into px_, so no row is copied here and its buffer argument goes
    // unused.
    bool writePng(const std::string& path, std::string& error) const {
        const auto row = [this](int y, std::uint8_t*) { return px_.data() + std::size_t(y) * w_ * 3; };
        return png::writePng(path, png::PngLayout{w_, h_}, row, error);
    }

private:
    // Clamps before narrowing: a value of 256 cast directly would wrap round to 0.
    static std::uint8_t channel(double v) { return std::uint8_t(std::clamp(std::lround(v), 0L, 255L)); }
    // Takes a pixel index, not a byte offset, and does not check it; the constructor's loop stays
    // in range.
    void put(int i, Rgb c) {
        px_[std::size_t(i) * 3] = channel(c.r);
        px_[std::size_t(i) * 3 + 1] = channel(c.g);
        px_[std::size_t(i) * 3 + 2] = channel(c.b);
    }
    int w_, h_;
    // Three bytes a pixel in the order red, green, blue, rows from the top with no padding between
    // them.
    std::vector<std::uint8_t> px_;
};

// The natural size of a hint picture: the warning triangle is larger than a key.
double naturalSize(const std::string& image) { return image.find("warn") != std::string::npos ? 125 : 100; }

// The first match wins, so the named pictures are tested before the fallback, which takes the
// first character after the last slash: "a/b/E.png" gives "E". Matching is case sensitive.
std::string hintLetter(const std::string& image) {
    auto has = [&](const char* s) { return image.find(s) != std::string::npos; };
    if (has("Mouse_Left")) return "L";
    if (has("Mouse_Right")) return "R";
    if (has("Space")) return "-";
    if (has("warn")) return "!";
    if (has("pickaxe")) return "P";
    if (has("hook")) return "H";
    auto slash = image.rfind('/');
    return slash == std::string::npos || slash + 1 >= image.size() ? "?" : image.substr(slash + 1, 1);
}

}  // namespace

// Lets the game paint its own hints on a recording screen and reads the positions back from the
// draw operations, so the map follows the game's own placing. A null level makes the run's
// constructor throw.
std::vector<HintPicture> keyHintPictures(std::shared_ptr<const Level> level) {
    // Only the game screen keeps what is drawn on it: the pictures of the hint painter.
    RecordingLayerSet layers(RecordingLayerSet::Keep::GameScreen);
    HeadlessOptions options;
    options.level = std::move(level);
    // The run keeps a reference to layers, which is therefore declared first and destroyed last.
    HeadlessRun run(options, layers);
    // Drops whatever was recorded while the run was set up, so that only the hints are left to
    // read.
    layers.gameScreen.clear();
    run.loop().drawKeyHints();
    const CameraView camera = run.loop().view().camera();
    std::vector<HintPicture> out;
    for (const DrawOp& op : layers.gameScreen.ops) {
        if (op.kind != DrawOp::Image) continue;
        HintPicture h;
        h.image = op.text;
        // Recorded positions include the camera's offset; taking it off gives world coordinates.
        // With camera.x at -300, an image drawn at 100 lies at world x 400.
        h.x = op.x - camera.x;
        h.y = op.y - camera.y;
        // A negative size in the operation means none was given, so the picture's natural size
        // stands in.
        h.width = op.w < 0 ? naturalSize(op.text) : op.w;
        h.height = op.h < 0 ? naturalSize(op.text) : op.h;
        out.push_back(h);
    }
    return out;
}

namespace {

// The map's colours, shared by what is drawn and by the legend.
const Rgb kLava{170, 10, 10}, kHiddenLava{255, 60, 60}, kGreen{40, 230, 70}, kGold{219, 176, 0};
const Rgb kWhite{255, 255, 255}, kCyan{80, 230, 255}, kMagenta{255, 70, 230}, kOrange{255, 170, 40};
const Rgb kRock{15, 15, 15}, kNearScenery{63, 63, 63};

// The picture's height below the level for the legend.
constexpr int kLegendHeight = 60;

// The picture and how world units land on it: the level's ground with a margin around it,
// 4000 pixels across.
struct MapCanvas {
    // Only the ground sets the bounds, so the level needs at least one ground box, and anything
    // lying beyond the margin is clipped away.
    explicit MapCanvas(const LevelView& map) {
        double maxX = -1e300, maxY = -1e300;
        for (const Hitbox& h : map.ground) {
            minX = std::min(minX, h.x);
            minY = std::min(minY, h.y);
            maxX = std::max(maxX, h.x + h.width);
            maxY = std::max(maxY, h.y + h.height);
        }
        const double margin = 400;
        minX -= margin;
        minY -= margin;
        maxX += margin;
        maxY += margin;
        // One scale serves both axes. Ground 19200 wide and 5000 high becomes 20000 by 5800 with
        // the margins, so s is 0.2 and the picture is 1160 + 60 = 1220 pixels high.
        s = 4000.0 / (maxX - minX);
        pic = Picture(4000, int(std::ceil((maxY - minY) * s)) + kLegendHeight, Rgb{167, 167, 167});
    }

    // World to pixel. In the example above, ground starting at x = 0 lands at (0 + 400) * 0.2 =
    // 80.
    double px(double x) const { return (x - minX) * s; }
    double py(double y) const { return (y - minY) * s; }
    void rect(const Hitbox& h, Rgb c, double a = 1) {
        pic.fill(px(h.x), py(h.y), px(h.x + h.width), py(h.y + h.height), c, a);
    }
    // The thickness t is in pixels and does not scale with the level.
    void outline(const Hitbox& h, Rgb c, int t) {
        pic.outline(px(h.x), py(h.y), px(h.x + h.width), py(h.y + h.height), c, t);
    }

    // They start beyond any real coordinate so that the first ground box replaces them. After the
    // constructor they hold the world point at the picture's top left corner.
    double minX = 1e300, minY = 1e300;
    double s = 1;  // pixels per world unit
    Picture pic{1, 1, Rgb{0, 0, 0}};
};

// The far scenery as it shows with the camera at rest, each layer under its veils, then the
// near scenery.
void paintScenery(MapCanvas& m, const GameView& game) {
    // Layer 6 is painted first and layer 1 last. Each veil keeps 0.7 of the shade beneath and adds
    // 0.3 of the background grey 167, so layer 6 comes out near 159 and layer 1 near 117.
    for (int i = 0; i < 6; ++i) {
        const double keep = std::pow(0.7, 6 - i);
        const double v = 95 * keep + 167 * (1 - keep);
        for (const Hitbox& h : game.scenery(6 - i)) m.rect(h, Rgb{v, v, v});
    }
    for (const Hitbox& h : game.scenery(0)) m.rect(h, kNearScenery);
}

// Lava, checkpoints, the teleport and the rock; then the invisible kill zones, hatched over
// the rock so that their open parts show.
void paintTerrain(MapCanvas& m, const LevelView& map) {
    // Visible lava goes in before the ground, so the rock covers whatever part of it reaches
    // inside.
    for (const Hitbox& h : map.lava)
        if (!h.hidden) m.rect(h, kLava);
    for (const Hitbox& h : map.checkpoint) m.rect(h, kGreen, 0.55);
    for (const Hitbox& h : map.teleport) m.rect(h, kGold);
    for (const Hitbox& h : map.ground) m.rect(h, kRock);
    for (const Hitbox& h : map.lava)
        if (h.hidden) {
            m.pic.hatch(m.px(h.x), m.py(h.y), m.px(h.x + h.width), m.py(h.y + h.height), kHiddenLava);
            m.outline(h, kHiddenLava, 1);
        }
}

// What a designer looks for, labelled: the power-ups, the numbered checkpoints, the teleport
// with a line to where it leads, the signs and the key hints.
void paintMarks(MapCanvas& m, const LevelView& map, const std::shared_ptr<const Level>& played) {
    Picture& pic = m.pic;
    for (const Hitbox& h : map.enabler) {
        m.outline(h, kMagenta, 3);
        // Label offsets are added after the conversion, in pixels, so they stay the same at any
        // scale.
        pic.text(m.px(h.x), m.py(h.y) - 50, h.extraInfoI.text() == "hook" ? "HOOK" : "PICKAXE", kMagenta);
    }
    for (std::size_t i = 0; i < map.checkpoint.size(); ++i) {
        const Hitbox& h = map.checkpoint[i];
        m.outline(h, kGreen, 1);
        // The label is the index in the list, so the first checkpoint reads 0, while
        // HeadlessOptions::practice counts from 1.
        pic.text(m.px(h.x + h.width) + 4, m.py(h.y) - 10, std::to_string(i), kGreen, 4);
    }
    for (const Hitbox& h : map.teleport) {
        // The destination is stored negated: -1200 means world x 1200.
        const double dx = -h.extraInfoI.number(), dy = -h.extraInfoII.number();
        pic.line(m.px(h.x + h.width / 2), m.py(h.y + h.height / 2), m.px(dx), m.py(dy), kGold, 3);
        pic.fill(m.px(dx) - 6, m.py(dy) - 6, m.px(dx) + 6, m.py(dy) + 6, kGold);
        pic.text(m.px(h.x) - 20, m.py(h.y) - 30, "TP", kGold);
        pic.text(m.px(dx) + 10, m.py(dy) - 30, "TP>", kGold);
    }
    for (std::size_t i = 0; i < map.signs.size(); ++i) {
        const Sign& sg = map.signs[i];
        pic.outline(m.px(sg.x), m.py(sg.y), m.px(sg.x + sg.width), m.py(sg.y + sg.height), kOrange, 2);
        pic.text(m.px(sg.x), m.py(sg.y) - 28, "S" + std::to_string(i), kOrange);
    }
    // This starts a second headless run of the same level, separate from the one being drawn; the
    // shared pointer is copied, so the caller keeps its own.
    for (const HintPicture& h : keyHintPictures(played)) {
        pic.fill(m.px(h.x), m.py(h.y), m.px(h.x + h.width), m.py(h.y + h.height), kCyan);
        pic.text(m.px(h.x) + 1, m.py(h.y + h.height) + 3, hintLetter(h.image), kCyan, 2);
    }
}

// A route's path, broken where it jumps (a teleport or a respawn).
void paintTrace(MapCanvas& m, const std::vector<WorldPoint>& trace) {
    // Starts at the second point, so an empty trace or a single point draws nothing.
    for (std::size_t i = 1; i < trace.size(); ++i) {
        const WorldPoint &a = trace[i - 1], &b = trace[i];
        // The limit is in world units, so it does not depend on the map's scale. A step of exactly
        // 3000 is still joined.
        if (std::hypot(b.x - a.x, b.y - a.y) > 3000) continue;
        m.pic.line(m.px(a.x), m.py(a.y), m.px(b.x), m.py(b.y), Rgb{255, 255, 0}, 2);
    }
}

// The legend along the bottom, and the scale.
void paintLegend(MapCanvas& m) {
    Picture& pic = m.pic;
    // The swatches are 24 pixels high, which leaves 18 above and 18 below in the 60 pixel strip.
    const double ly = pic.height() - kLegendHeight + 18;
    double lx = 20;
    auto legend = [&](Rgb c, const std::string& label) {
        pic.fill(lx, ly, lx + 30, ly + 24, c);
        pic.text(lx + 40, ly + 2, label, kWhite);
        // The 18 is the width of one character at text()'s default scale, so the two must change
        // together. "LAVA" advances by 60 + 72 + 30 = 162 pixels. The nine entries end at x =
        // 2108, which leaves room for the scale.
        lx += 60 + 18.0 * double(label.size()) + 30;
    };
    legend(kRock, "GROUND");
    legend(kLava, "LAVA");
    legend(kHiddenLava, "HIDDEN LAVA");
    legend(kGreen, "CHECKPOINT");
    legend(kGold, "TELEPORT");
    legend(kOrange, "SIGN");
    legend(kCyan, "KEY HINT");
    legend(kMagenta, "POWER-UP");
    legend(kNearScenery, "NEAR SCENERY");
    // World units per pixel, rounded to a whole number: an s of 0.2 reads as 5.
    pic.text(lx + 40, ly + 2, "1 PX = " + std::to_string(int(std::round(1 / m.s))) + " UNITS", kWhite);
}

}  // namespace

// Answers false with the reason in error when the PNG cannot be written, but a null level throws
// from the run's constructor instead.
bool writeLevelMap(const std::string& path, std::string& error, std::shared_ptr<const Level> played,
                   const std::vector<WorldPoint>& trace) {
    RecordingLayerSet layers;
    HeadlessOptions options;
    options.level = played;
    HeadlessRun run(options, layers);
    const GameView game = run.loop().view();
    const LevelView level = game.level();
    MapCanvas m(level);
    Picture& pic = m.pic;
    const auto px = [&m](double x) { return m.px(x); };
    const auto py = [&m](double y) { return m.py(y); };
    const Rgb white = kWhite;

    paintScenery(m, game);
    paintTerrain(m, level);
    paintMarks(m, level, played);
    // Where the player starts: the whole body.
    const PlayerView player = game.player();
    // The player's position is negated to get world coordinates, whereas the edges of the body box
    // below are used as they are.
    const double sx = -player.x, sy = -player.y;
    const GridBox start = player.body;
    pic.fill(px(start.left), py(start.top), px(start.right), py(start.bottom), white);
    pic.text(px(sx) - 40, py(sy) - 60, "START", white);
    paintTrace(m, trace);
    // Comes last so that nothing painted near the bottom covers the legend.
    paintLegend(m);
    return pic.writePng(path, error);
}

}  // namespace tc
