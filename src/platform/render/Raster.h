// The pixel arithmetic behind the window's drawing, kept apart from SDL so it can be checked
// on its own: anti-aliased disc masks, rectangles with fractional edges split into whole-pixel
// pieces, and the blurred vignette layer.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/render/DisplayList.h"

namespace tc {

// Coverage (0..255) of a disc of radius r centred at (cx, cy) over the pixels of a
// size x size mask; half: 0 the whole disc, 1 the half above the centre line, 2 the half below.
void rasterDisc(double cx, double cy, double r, int half, int size, std::vector<std::uint8_t>& mask);

// A rectangle with fractional edges, as whole-pixel boxes and the share of each pixel that
// the rectangle covers: the inside at 1, the four edge strips and four corner pixels at their
// coverage. Boxes of no coverage are left out.
struct PixelBox {
    int x, y, w, h;
    double cover;
};
int splitRect(double x0, double y0, double x1, double y1, PixelBox out[9]);

// Fills the box (x, y, w, h) of an XRGB8888 pixel buffer with (r, g, b) at opacity a (0..255)
// exactly as SDL's software renderer fills a rectangle: opaque, the colour itself; otherwise
// SDL's blend, per channel d' = d (255 - a) / 255 + c a / 255 (each division rounding down),
// the top byte left 0.
void fillPixels(std::uint32_t* pixels, int pitchPixels, int x, int y, int w, int h, int r, int g, int b, int a);

// The vector instructions the fast paths may use: the widest the processor has (AVX2 when
// present), or SSE2 alone, which every x86-64 processor has. Both give the same bits.
enum class Vectors { Widest, Sse2 };

// The blur's working rows and planes, kept from one blur to the next by a caller that blurs
// every frame (so that they are neither cleared nor mapped anew each time).
struct BlurScratch {
    std::vector<float> plane, sum, a, b;
};

// Runs item(0) .. item(n - 1) of a loop whose items do not depend on each other, on as many
// threads as the caller has to give; shareNot runs them in order on this one.
using ShareOut = std::function<void(int n, const std::function<void(int)>& item)>;
void shareNot(int n, const std::function<void(int)>& item);

// The PostProcessing layer as the window shows it: its content, clipped to the layer, blurred
// with a Gaussian of the given standard deviation (in window pixels) that spreads past the
// layer's edges. The work is done on a grid of 4 x 4 window-pixel cells; the result is read
// back per window pixel with bilinear interpolation.
class BlurredLayer {
public:
    static constexpr int kCell = 4;

    // Builds the blurred picture of `ops` (a layer of lw x lh pixels placed at (ox, oy) in a
    // window of winW x winH). Solid and gradient rectangles are what this layer holds; other
    // shapes are not drawn on it. Answers false when nothing shows. When the rectangles and
    // the placement are those of the last build, the picture is kept as it is.
    bool build(const std::vector<RenderOp>& ops, int ox, int oy, int lw, int lh, int winW, int winH, double sigma,
               const ShareOut& share = shareNot);

    // Lays the cells down one at a time, the definition the four-at-a-time rows must match
    // (for the tests).
    void plainCells(bool on) { plainCells_ = on; }
    // Premultiplied r, g, b and opacity per cell, row by row (g and b empty for a grey layer).
    const std::vector<float>& cells(int channel) const { return plane_[channel]; }

    // The window-pixel rectangle the result covers.
    int left() const { return gx0_ * kCell; }
    int top() const { return gy0_ * kCell; }
    int cols() const { return gw_; }
    int rows() const { return gh_; }

    // Premultiplied colour and opacity at window pixel (px, py), all 0..1.
    void sample(int px, int py, float out[4]) const;

    // One window row [x0, x1) as premultiplied 0..1 planes (r, g, b, a), ready to blend.
    void sampleRow(int py, int x0, int x1, float* r, float* g, float* b, float* a) const;
    // The two grid rows a window row reads, as plane offsets, and the weight of the lower one.
    struct RowPair {
        std::size_t o0, o1;
        float fv;
    };
    RowPair rowPair(int py) const;

    // The cell grid itself as straight-alpha ARGB8888 pixels (for a GPU to scale up).
    void cellsArgb(std::vector<std::uint32_t>& out) const;

    // Blends the result over an XRGB8888/ARGB8888 pixel buffer of the window, eight pixels
    // at a time (SSE2, or AVX2 where there is); the top byte of each pixel is kept.
    void blendOnto(std::uint32_t* pixels, int pitchPixels, int winW, int winH,
                   Vectors vectors = Vectors::Widest) const;
    // The same for window rows [rowBegin, rowEnd) alone: two threads may blend two bands of
    // one window at once.
    void blendRows(std::uint32_t* pixels, int pitchPixels, int winW, int rowBegin, int rowEnd,
                   Vectors vectors = Vectors::Widest) const;
    // The same blend one pixel at a time: the definition blendOnto must match bit for bit.
    void blendOntoPlain(std::uint32_t* pixels, int pitchPixels, int winW, int winH) const;

    // Straight-alpha ARGB8888 window pixels of the result, row by row from (left(), top()).
    void windowArgb(int winW, int winH, int& x0, int& y0, int& w, int& h, std::vector<std::uint32_t>& out) const;

private:
    bool buildAnew(const std::vector<RenderOp>& ops, int ox, int oy, int lw, int lh, int winW, int winH, double sigma,
                   const ShareOut& share);

    // What the picture was last built from.
    bool built_ = false, shown_ = false, plainCells_ = false;
    int key_[7] = {};
    double sigma_ = 0;
    std::vector<RenderOp> inputs_;

    int gx0_ = 0, gy0_ = 0, gw_ = 0, gh_ = 0;
    bool grey_ = true;  // every visible colour is grey: one colour plane instead of three
    std::vector<float> plane_[4];  // premultiplied r, g, b, a per cell
    BlurScratch scratch_[4];  // per plane
};

// Blurs a w x h plane with five box passes per axis (rows, then columns, five times)
// approximating a Gaussian of `sigma` cells; values outside the plane count as 0. Four rows
// or columns at a time with SSE2 (eight with AVX2), each lane adding in the order
// gaussianBlurPlain does.
void gaussianBlur(std::vector<float>& plane, int w, int h, double sigma, Vectors vectors = Vectors::Widest);
void gaussianBlur(std::vector<float>& plane, int w, int h, double sigma, Vectors vectors, BlurScratch& scratch);
// The same blur one value at a time: the definition gaussianBlur must match bit for bit.
void gaussianBlurPlain(std::vector<float>& plane, int w, int h, double sigma);

// The radii of the five box passes that approximate a Gaussian of `sigma`.
struct BoxPasses {
    static constexpr int kPasses = 5;
    int radius[kPasses];
};
BoxPasses boxPasses(double sigma);

}  // namespace tc
