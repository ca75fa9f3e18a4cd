// A row layer: an ordered list of rectangles built from a level table, with the grid that
// finds the rows near a place. Every pass over a layer visits its rows in index order.
#pragma once

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

#include "render/Canvas.h"
#include "world/GroundGrid.h"
#include "world/Hitbox.h"

namespace tc {

// The rows of a layer: a vector of rectangles that counts every way it can be changed, so the
// layer's grid knows when to rebuild. Reading through a const view counts nothing; anything
// that hands out a row or the list for writing counts as a change (a reference taken that
// way is not meant to be kept past the next step).
class Rows {
public:
    using value_type = Hitbox;
    using const_iterator = std::vector<Hitbox>::const_iterator;
    using iterator = std::vector<Hitbox>::iterator;

    Rows() = default;
    Rows(std::vector<Hitbox> rows) : rows_(std::move(rows)) {}
    Rows(std::initializer_list<Hitbox> rows) : rows_(rows) {}
    Rows& operator=(std::vector<Hitbox> rows) {
        rows_ = std::move(rows);
        ++revision_;
        return *this;
    }
    Rows& operator=(std::initializer_list<Hitbox> rows) {
        rows_ = rows;
        ++revision_;
        return *this;
    }

    // Reading.
    const std::vector<Hitbox>& all() const { return rows_; }
    operator const std::vector<Hitbox>&() const { return rows_; }
    std::size_t size() const { return rows_.size(); }
    bool empty() const { return rows_.empty(); }
    const Hitbox& operator[](std::size_t i) const { return rows_[i]; }
    const Hitbox& at(std::size_t i) const { return rows_.at(i); }
    const Hitbox& back() const { return rows_.back(); }
    const Hitbox& front() const { return rows_.front(); }
    const_iterator begin() const { return rows_.begin(); }
    const_iterator end() const { return rows_.end(); }
    bool operator==(const Rows& o) const { return rows_ == o.rows_; }
    bool operator==(const std::vector<Hitbox>& o) const { return rows_ == o; }

    // Writing.
    std::vector<Hitbox>& edit() {
        ++revision_;
        return rows_;
    }
    Hitbox& operator[](std::size_t i) { return edit()[i]; }
    Hitbox& back() { return edit().back(); }
    Hitbox& front() { return edit().front(); }
    iterator begin() { return edit().begin(); }
    iterator end() { return edit().end(); }
    void push_back(const Hitbox& h) { edit().push_back(h); }
    template <class... Args>
    Hitbox& emplace_back(Args&&... args) {
        return edit().emplace_back(std::forward<Args>(args)...);
    }
    void pop_back() { edit().pop_back(); }
    void clear() { edit().clear(); }

    // Grows by one on every change.
    std::uint64_t revision() const { return revision_; }

private:
    std::vector<Hitbox> rows_;
    std::uint64_t revision_ = 0;
};

struct RowLayer {
    Rows hitboxes;

    // Every row through its own draw, in index order, all in the one colour.
    template <class Camera>
    void nDraw(Canvas& layer, const Camera& camera, const Ink& color) const {
        draw(layer, camera.x, camera.y, color);
    }
    void draw(Canvas& layer, double cameraX, double cameraY, const Ink& color) const {
        const std::optional<Color>& fill = color.color();
        drawRows(layer, cameraX, cameraY, [&](const Hitbox&) -> const std::optional<Color>& { return fill; });
    }

    // The rows that can reach the canvas, in index order, each in the colour `colorOf(row)`
    // gives (nothing keeps the current fill). A row wholly outside the canvas would draw no
    // pixel, so it is skipped, with a margin that dwarfs any rounding; the canvas is left with
    // the fill the last row would have left it with, as if every row had been drawn.
    template <class ColorOf>
    void drawRows(Canvas& layer, double cameraX, double cameraY, ColorOf&& colorOf) const {
        constexpr double kMargin = 64, kLargest = 1e9;
        const double s = layer.scale();
        const double viewW = layer.width() / s, viewH = layer.height() / s;
        const bool plain = s > 0 && std::fabs(cameraX) < kLargest && std::fabs(cameraY) < kLargest &&
                           viewW < kLargest && viewH < kLargest;
        if (!plain) {
            for (const auto& h : hitboxes) h.draw(layer, cameraX, cameraY, colorOf(h));
            return;
        }
        const GridBox view{-cameraX - kMargin, -cameraY - kMargin, viewW - cameraX + kMargin,
                           viewH - cameraY + kMargin};
        for (std::uint32_t i : grid().near(view)) hitboxes[i].draw(layer, cameraX, cameraY, colorOf(hitboxes[i]));
        for (auto it = hitboxes.all().rbegin(); it != hitboxes.all().rend(); ++it) {
            if (it->hidden) continue;
            if (const std::optional<Color>& c = colorOf(*it)) {
                layer.setFillColor(*c);
                break;
            }
        }
    }

    // The grid over the rows as they are now, rebuilt after any change to them.
    const GroundGrid& grid() const {
        if (!gridBuilt_ || gridRevision_ != hitboxes.revision()) {
            grid_.build(hitboxes.all(), gridCell_);
            gridRevision_ = hitboxes.revision();
            gridBuilt_ = true;
        }
        return grid_;
    }

    // The grid's first cell size. A cell wider than the level puts every row in one cell, so
    // every walk visits every row: the plain scan that the grid must agree with.
    void setGridCellSize(double size) {
        gridCell_ = size;
        gridBuilt_ = false;
    }

private:
    double gridCell_ = GroundGrid::kCellSize;
    mutable GroundGrid grid_;
    mutable std::uint64_t gridRevision_ = 0;
    mutable bool gridBuilt_ = false;
};

// Appends a stepped pyramid: slab i lies stepH higher and stepH narrower on each side than
// slab i - 1; all slabs share one height, so they overlap into a solid mound.
void appendStairs(std::vector<Hitbox>& rows, double x, double y, double width, double height, int step,
                  double stepH);

}  // namespace tc
