// A layer that draws nothing and remembers what it was asked to draw, for the tests and for
// headless runs that need no picture.
#pragma once

#include <string>
#include <vector>

#include "render/Canvas.h"

namespace tc {

struct DrawOp {
    enum Kind { Resize, Rect, Disc, HalfDisc, Segment, StrokeText, FillText, Image } kind;
    double x = 0, y = 0, w = 0, h = 0;  // rect / image box; disc centre in x, y and radius in w
    double x2 = 0, y2 = 0;              // segment end
    bool upper = false;                 // half disc
    double lineWidth = 0;
    double scale = 1;
    Paint paint;                        // fill or stroke colour, or the gradient
    std::string text;                   // text, or the picture's path
};

class RecordingCanvas : public Canvas {
public:
    explicit RecordingCanvas(bool record = true) : record_(record) {}
    std::vector<DrawOp> ops;
    void clear() { ops.clear(); }

protected:
    void onResize(int w, int h) override {
        if (!record_) return;
        ops.clear();
        ops.push_back(DrawOp{DrawOp::Resize, 0, 0, double(w), double(h)});
    }
    void renderRect(double x, double y, double w, double h, const Paint& p) override {
        if (record_) push(DrawOp{DrawOp::Rect, x, y, w, h, 0, 0, false, 0, scale(), p});
    }
    void renderDisc(double cx, double cy, double r, const Color& c) override {
        if (record_) push(DrawOp{DrawOp::Disc, cx, cy, r, 0, 0, 0, false, 0, scale(), c});
    }
    void renderHalfDisc(double cx, double cy, double r, bool upper, const Color& c) override {
        if (record_) push(DrawOp{DrawOp::HalfDisc, cx, cy, r, 0, 0, 0, upper, 0, scale(), c});
    }
    void renderSegment(double x1, double y1, double x2, double y2, double width, const Color& c) override {
        if (record_) push(DrawOp{DrawOp::Segment, x1, y1, 0, 0, x2, y2, false, width, scale(), c});
    }
    void renderText(std::string_view text, double x, double y, const Color& c, double outlineWidth,
                    bool outline) override {
        if (record_)
            push(DrawOp{outline ? DrawOp::StrokeText : DrawOp::FillText, x, y, 0, 0, 0, 0, false, outlineWidth,
                        scale(), c, std::string(text)});
    }
    void renderImage(std::string_view path, double x, double y, double w, double h) override {
        if (record_) push(DrawOp{DrawOp::Image, x, y, w, h, 0, 0, false, 0, scale(), Color{}, std::string(path)});
    }

private:
    void push(DrawOp op) { ops.push_back(std::move(op)); }
    bool record_;
};

}  // namespace tc
