#include "platform/render/Seams.h"

#include <algorithm>
#include <cmath>

namespace tc {

namespace {

// Two edges that meet in world units may differ by a rounding error once scaled to pixels.
constexpr double kSame = 1e-6;

// An edge facing one way along an axis: the box it belongs to, where it lies, and the span
// it covers along the other axis.
struct Edge {
    double at, lo, hi;
    std::uint32_t color;
    std::size_t box;
};

// Marks the far edges (right or bottom) and near edges (left or top) that meet: a near edge
// lies at most a rounding error past the far edge and less than a pixel before it, and the
// two spans overlap.
void pair(std::vector<Edge>& far, const std::vector<Edge>& near, std::vector<char>& farJoined,
          std::vector<char>& nearJoined) {
    std::sort(far.begin(), far.end(), [](const Edge& a, const Edge& b) { return a.at < b.at; });
    for (std::size_t n = 0; n < near.size(); ++n) {
        const Edge& e = near[n];
        auto it = std::lower_bound(far.begin(), far.end(), e.at - kSame,
                                   [](const Edge& f, double v) { return f.at < v; });
        for (; it != far.end() && it->at < e.at + 1; ++it) {
            if (it->box == e.box || it->color != e.color) continue;
            if (std::min(it->hi, e.hi) - std::max(it->lo, e.lo) <= 0) continue;
            farJoined[it->box] = 1;
            nearJoined[e.box] = 1;
        }
    }
}

// Snaps one axis of every box whose edges were marked. Near edges round a hair down and far
// edges a hair up, so two edges that meet can only end on the same pixel line or overlap.
void snap(std::vector<SolidBox>& boxes, const std::vector<char>& nearJoined, const std::vector<char>& farJoined,
          bool horizontal) {
    for (std::size_t k = 0; k < boxes.size(); ++k) {
        if (!nearJoined[k] && !farJoined[k]) continue;
        SolidBox& b = boxes[k];
        double& lo = horizontal ? b.x0 : b.y0;
        double& hi = horizontal ? b.x1 : b.y1;
        const double a = nearJoined[k] ? std::round(lo - kSame) : lo;
        const double z = farJoined[k] ? std::round(hi + kSame) : hi;
        if (z > a) lo = a, hi = z;
    }
}

}  // namespace

void closeSeams(std::vector<SolidBox>& boxes) {
    const std::size_t n = boxes.size();
    if (n < 2) return;
    std::vector<Edge> far, near;
    far.reserve(n), near.reserve(n);
    std::vector<char> farJoined(n), nearJoined(n);

    // Side by side: right edges against left edges.
    for (std::size_t k = 0; k < n; ++k) {
        const SolidBox& b = boxes[k];
        far.push_back({b.x1, b.y0, b.y1, b.color, k});
        near.push_back({b.x0, b.y0, b.y1, b.color, k});
    }
    pair(far, near, farJoined, nearJoined);
    // Each axis is worked out on the boxes as they were: snapping one axis first would not
    // change which edges meet on the other, only their spans by a fraction of a pixel.
    std::vector<char> bottomJoined(n), topJoined(n);
    far.clear(), near.clear();
    for (std::size_t k = 0; k < n; ++k) {
        const SolidBox& b = boxes[k];
        far.push_back({b.y1, b.x0, b.x1, b.color, k});
        near.push_back({b.y0, b.x0, b.x1, b.color, k});
    }
    pair(far, near, bottomJoined, topJoined);
    snap(boxes, nearJoined, farJoined, true);
    snap(boxes, topJoined, bottomJoined, false);
}

}  // namespace tc
