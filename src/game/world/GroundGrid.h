// A bucket grid over a layer's rows, so a body tests the few rows near it instead of the
// whole level. It answers which rows MAY touch a box, always in row order: the passes that
// walk these candidates act in the same order as a walk over every row, so every collision
// outcome stays exactly what the full walk gives.
//
// Exactness: a row is filed under every cell from the cell of its lower edge value to the cell
// of its upper one, per axis, computed from the very sums the collision tests compare
// (x, x + width; y, y + height). A box that touches a row, edges included, shares a point with
// it, and the cell of that point lies in both ranges, because the cell of a value never
// decreases as the value grows. Rows and boxes beyond the grid's extent fall into its border
// cells; values that are not numbers touch nothing and are never candidates.
#pragma once

#include <cstdint>
#include <vector>

#include "world/Hitbox.h"

namespace tc {

// A box in layer coordinates, edges included: left <= right, top <= bottom.
struct GridBox {
    double left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const GridBox&) const = default;
};

class GroundGrid {
public:
    // Cells start 256 units wide and grow (doubling) only when the rows would fill too many.
    static constexpr double kCellSize = 256;

    GroundGrid() = default;
    explicit GroundGrid(const std::vector<Hitbox>& rows, double cellSize = kCellSize) { build(rows, cellSize); }
    void build(const std::vector<Hitbox>& rows, double cellSize = kCellSize);

    // The indices of the rows that may touch `box`, ascending and without repeats. Every row
    // that does touch it is among them. The answer lives until the next call.
    const std::vector<std::uint32_t>& near(const GridBox& box) const;

    double cellSize() const { return cell_; }
    std::size_t columns() const { return columns_; }
    std::size_t cellRows() const { return cellRows_; }

    // Walks, in row order, every row that may touch the box `current()` gives at the moment
    // the row's turn comes, calling `visit(index)`; a visit that answers true ends the walk.
    // A visit may move the body: the rows after it are then taken from the box's new place.
    template <class CurrentBox, class Visit>
    void walk(CurrentBox&& current, Visit&& visit) const {
        std::uint32_t from = 0;
        for (;;) {
            const GridBox box = current();
            const std::vector<std::uint32_t>& rows = near(box);
            bool moved = false;
            for (std::uint32_t index : rows) {
                if (index < from) continue;
                if (visit(index)) return;
                if (!(current() == box)) {
                    from = index + 1;
                    moved = true;
                    break;
                }
            }
            if (!moved) return;
        }
    }

private:
    // Cell ranges of a span along one axis, clamped to the grid; false for a span with a
    // value that is not a number.
    bool columnsOf(double lo, double hi, std::size_t& first, std::size_t& last) const;
    bool cellRowsOf(double lo, double hi, std::size_t& first, std::size_t& last) const;

    double cell_ = kCellSize;
    double originX_ = 0, originY_ = 0;
    std::size_t columns_ = 0, cellRows_ = 0;
    // Cell c holds entries_[start_[c] .. start_[c + 1]), row indices ascending.
    std::vector<std::uint32_t> start_;
    std::vector<std::uint32_t> entries_;

    // The last answer, kept for the passes that ask again from the same place.
    mutable GridBox lastBox_;
    mutable bool lastValid_ = false;
    mutable std::vector<std::uint32_t> answer_;
};

}  // namespace tc
