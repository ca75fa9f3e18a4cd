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

// Where a box meets, within a pixel, the opposite edge of a box of another colour drawn after
// it (lava hanging from rock, a pool against a wall), the earlier box is to reach on under the
// later one to the pixel line past the joint: the joint's pixel then shows the later box's
// anti-aliased edge over the earlier box, never over what lies beneath both. Only the hidden
// side of a joint moves, so the later box keeps its own edge.
struct UnderJoint {
    std::size_t under, over;
    int side;  // the under box's edge: 0 x0, 1 x1, 2 y0, 3 y1
};

std::vector<UnderJoint> underJoints(const std::vector<SolidBox>& boxes) {
    std::vector<UnderJoint> joints;
    std::vector<Edge> far, near;
    far.reserve(boxes.size()), near.reserve(boxes.size());
    for (const bool horizontal : {true, false}) {
        far.clear(), near.clear();
        for (std::size_t k = 0; k < boxes.size(); ++k) {
            const SolidBox& b = boxes[k];
            if (horizontal) {
                far.push_back({b.x1, b.y0, b.y1, b.color, k});
                near.push_back({b.x0, b.y0, b.y1, b.color, k});
            } else {
                far.push_back({b.y1, b.x0, b.x1, b.color, k});
                near.push_back({b.y0, b.x0, b.x1, b.color, k});
            }
        }
        std::sort(far.begin(), far.end(), [](const Edge& a, const Edge& b) { return a.at < b.at; });
        for (const Edge& e : near) {
            auto it = std::lower_bound(far.begin(), far.end(), e.at - kSame,
                                       [](const Edge& f, double v) { return f.at < v; });
            for (; it != far.end() && it->at < e.at + 1; ++it) {
                if (it->box == e.box || it->color == e.color) continue;
                if (std::min(it->hi, e.hi) - std::max(it->lo, e.lo) <= 0) continue;
                if (it->box < e.box)  // the far edge's box lies under the near edge's
                    joints.push_back({it->box, e.box, horizontal ? 1 : 3});
                else
                    joints.push_back({e.box, it->box, horizontal ? 0 : 2});
            }
        }
    }
    return joints;
}

// Each under box reaches past the over box's edge as it now lies (laid on a whole pixel by a
// joint of its own colour, or where it was).
void reachUnder(std::vector<SolidBox>& boxes, const std::vector<UnderJoint>& joints) {
    for (const UnderJoint& j : joints) {
        SolidBox& u = boxes[j.under];
        const SolidBox& o = boxes[j.over];
        switch (j.side) {
            case 0: u.x0 = std::min(u.x0, std::floor(o.x1 + kSame)); break;
            case 1: u.x1 = std::max(u.x1, std::ceil(o.x0 - kSame)); break;
            case 2: u.y0 = std::min(u.y0, std::floor(o.y1 + kSame)); break;
            default: u.y1 = std::max(u.y1, std::ceil(o.y0 - kSame)); break;
        }
    }
}

}  // namespace

void closeSeams(std::vector<SolidBox>& boxes) {
    const std::size_t n = boxes.size();
    if (n < 2) return;
    const std::vector<UnderJoint> under = underJoints(boxes);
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
    reachUnder(boxes, under);
}

}  // namespace tc
