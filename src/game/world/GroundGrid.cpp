#include "world/GroundGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tc {
namespace {

// Past these the cells grow: a level of a few thousand rows stays near the 256-unit cells,
// while a stray huge row or a far-flung one cannot make the grid itself huge.
constexpr double kMaxCellsPerAxis = 2048;
constexpr std::size_t kMaxCells = 1 << 18;
constexpr std::size_t kEntriesPerRow = 16;
constexpr std::size_t kBaseEntries = 1 << 16;

struct Span {
    double lo, hi;
};

// A row's span along one axis from the sums the collision tests compare; nothing when one of
// them is not a number, for such a row touches nothing.
bool spanOf(double start, double length, Span& out) {
    const double a = start, b = start + length;
    if (std::isnan(a) || std::isnan(b)) return false;
    out = {std::min(a, b), std::max(a, b)};
    return true;
}

// The cell of a value, clamped to 0..count-1 before it becomes an integer.
std::size_t cellOf(double v, double origin, double cell, std::size_t count) {
    const double c = std::floor((v - origin) / cell);
    if (!(c > 0)) return 0;  // also -inf
    if (c >= double(count - 1)) return count - 1;
    return std::size_t(c);
}

}  // namespace

void GroundGrid::build(const std::vector<Hitbox>& rows, double cellSize) {
    lastValid_ = false;
    start_.clear();
    entries_.clear();
    columns_ = cellRows_ = 0;
    cell_ = cellSize > 0 && std::isfinite(cellSize) ? cellSize : kCellSize;

    // The extent of every finite edge value.
    constexpr double inf = std::numeric_limits<double>::infinity();
    double minX = inf, maxX = -inf, minY = inf, maxY = -inf;
    auto widen = [](double v, double& lo, double& hi) {
        if (!std::isfinite(v)) return;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    };
    for (const Hitbox& r : rows) {
        Span sx, sy;
        if (!spanOf(r.x, r.width, sx) || !spanOf(r.y, r.height, sy)) continue;
        widen(sx.lo, minX, maxX);
        widen(sx.hi, minX, maxX);
        widen(sy.lo, minY, maxY);
        widen(sy.hi, minY, maxY);
    }
    if (rows.empty() || rows.size() > std::numeric_limits<std::uint32_t>::max()) return;
    if (minX > maxX) minX = maxX = 0;  // no finite value at all: one cell holds everything
    if (minY > maxY) minY = maxY = 0;
    originX_ = minX;
    originY_ = minY;

    // Halved before subtracting, so that no extent overflows.
    const double halfSpanX = maxX / 2 - minX / 2, halfSpanY = maxY / 2 - minY / 2;
    const std::size_t budget = kEntriesPerRow * rows.size() + kBaseEntries;
    for (;;) {
        while (halfSpanX / cell_ > kMaxCellsPerAxis / 2 || halfSpanY / cell_ > kMaxCellsPerAxis / 2) cell_ *= 2;
        columns_ = std::size_t(std::floor(halfSpanX / cell_ * 2)) + 1;
        cellRows_ = std::size_t(std::floor(halfSpanY / cell_ * 2)) + 1;
        if (columns_ * cellRows_ > kMaxCells) {
            cell_ *= 2;
            continue;
        }
        std::size_t total = 0;
        for (const Hitbox& r : rows) {
            std::size_t c0, c1, r0, r1;
            Span sx, sy;
            if (!spanOf(r.x, r.width, sx) || !spanOf(r.y, r.height, sy)) continue;
            columnsOf(sx.lo, sx.hi, c0, c1);
            cellRowsOf(sy.lo, sy.hi, r0, r1);
            total += (c1 - c0 + 1) * (r1 - r0 + 1);
        }
        if (total <= budget) break;
        cell_ *= 2;
    }

    // Counted, then filled in row order, so every cell's list comes out ascending.
    const std::size_t cells = columns_ * cellRows_;
    start_.assign(cells + 1, 0);
    auto forEachCell = [&](const Hitbox& r, auto&& fn) {
        Span sx, sy;
        if (!spanOf(r.x, r.width, sx) || !spanOf(r.y, r.height, sy)) return;
        std::size_t c0, c1, r0, r1;
        columnsOf(sx.lo, sx.hi, c0, c1);
        cellRowsOf(sy.lo, sy.hi, r0, r1);
        for (std::size_t cr = r0; cr <= r1; ++cr)
            for (std::size_t c = c0; c <= c1; ++c) fn(cr * columns_ + c);
    };
    for (const Hitbox& r : rows) forEachCell(r, [&](std::size_t cell) { ++start_[cell + 1]; });
    for (std::size_t c = 0; c < cells; ++c) start_[c + 1] += start_[c];
    entries_.resize(start_[cells]);
    std::vector<std::uint32_t> fill(start_.begin(), start_.end() - 1);
    for (std::size_t i = 0; i < rows.size(); ++i)
        forEachCell(rows[i], [&](std::size_t cell) { entries_[fill[cell]++] = std::uint32_t(i); });
}

bool GroundGrid::columnsOf(double lo, double hi, std::size_t& first, std::size_t& last) const {
    if (std::isnan(lo) || std::isnan(hi)) return false;
    first = cellOf(std::min(lo, hi), originX_, cell_, columns_);
    last = cellOf(std::max(lo, hi), originX_, cell_, columns_);
    return true;
}

bool GroundGrid::cellRowsOf(double lo, double hi, std::size_t& first, std::size_t& last) const {
    if (std::isnan(lo) || std::isnan(hi)) return false;
    first = cellOf(std::min(lo, hi), originY_, cell_, cellRows_);
    last = cellOf(std::max(lo, hi), originY_, cell_, cellRows_);
    return true;
}

const std::vector<std::uint32_t>& GroundGrid::near(const GridBox& box) const {
    if (lastValid_ && box == lastBox_) return answer_;
    answer_.clear();
    lastBox_ = box;
    lastValid_ = true;
    std::size_t c0, c1, r0, r1;
    if (columns_ == 0 || !columnsOf(box.left, box.right, c0, c1) || !cellRowsOf(box.top, box.bottom, r0, r1))
        return answer_;
    for (std::size_t cr = r0; cr <= r1; ++cr)
        for (std::size_t c = c0; c <= c1; ++c) {
            const std::size_t cell = cr * columns_ + c;
            answer_.insert(answer_.end(), entries_.begin() + std::ptrdiff_t(start_[cell]),
                           entries_.begin() + std::ptrdiff_t(start_[cell + 1]));
        }
    if (c0 != c1 || r0 != r1) {
        std::sort(answer_.begin(), answer_.end());
        answer_.erase(std::unique(answer_.begin(), answer_.end()), answer_.end());
    }
    return answer_;
}

}  // namespace tc
