// Cracks in the rock: open strips narrower than the figure between solid rows, through which
// the sky shows as a thin line where the player expects one mass of rock.
//
// The solid rows are laid on a grid cut at every row edge. For every open cell the open run
// across it is measured along each axis, from the solid that bounds it on one side to the
// solid on the other (a run that reaches the level's outside is not bounded). Cells whose run
// is narrower than the figure are narrow; a crack is a connected patch of narrow cells that
// reaches at least a figure's width along its length. So the short gaps between the teeth of a
// lava ceiling, no deeper than a figure, are the teeth's shape and no crack.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

#include "world/Hitbox.h"

namespace tc::test {

struct Crack {
    double x0, y0, x1, y1;  // the narrow patch's extent
    double narrowest;       // its smallest width across
    bool vertical;          // a slit running up and down (narrow across x)
};

inline std::vector<Crack> findCracks(const std::vector<Hitbox>& solid, double figure = 50) {
    std::vector<double> xs, ys;
    for (const Hitbox& r : solid) {
        xs.push_back(r.x), xs.push_back(r.x + r.width);
        ys.push_back(r.y), ys.push_back(r.y + r.height);
    }
    auto unique = [](std::vector<double>& v) {
        std::sort(v.begin(), v.end());
        v.erase(std::unique(v.begin(), v.end()), v.end());
    };
    unique(xs), unique(ys);
    if (xs.size() < 2 || ys.size() < 2) return {};
    const std::size_t nx = xs.size() - 1, ny = ys.size() - 1;
    auto at = [](const std::vector<double>& v, double x) {
        return std::size_t(std::lower_bound(v.begin(), v.end(), x) - v.begin());
    };

    // Covered cells, by a summed table of row corners.
    std::vector<std::int32_t> sum((nx + 1) * (ny + 1), 0);
    auto s = [&](std::size_t i, std::size_t j) -> std::int32_t& { return sum[j * (nx + 1) + i]; };
    for (const Hitbox& r : solid) {
        const std::size_t a = at(xs, r.x), b = at(xs, r.x + r.width), c = at(ys, r.y), d = at(ys, r.y + r.height);
        ++s(a, c), --s(b, c), --s(a, d), ++s(b, d);
    }
    for (std::size_t j = 0; j <= ny; ++j)
        for (std::size_t i = 1; i <= nx; ++i) s(i, j) += s(i - 1, j);
    for (std::size_t j = 1; j <= ny; ++j)
        for (std::size_t i = 0; i <= nx; ++i) s(i, j) += s(i, j - 1);
    auto open = [&](std::size_t i, std::size_t j) { return s(i, j) <= 0; };

    // Narrow cells: bit 1 narrow across x, bit 2 narrow across y.
    std::vector<std::uint8_t> narrow(nx * ny, 0);
    for (std::size_t j = 0; j < ny; ++j)
        for (std::size_t i = 0; i < nx;) {
            if (!open(i, j)) {
                ++i;
                continue;
            }
            std::size_t k = i;
            while (k < nx && open(k, j)) ++k;
            if (i > 0 && k < nx && xs[k] - xs[i] < figure)
                for (std::size_t q = i; q < k; ++q) narrow[j * nx + q] |= 1;
            i = k;
        }
    for (std::size_t i = 0; i < nx; ++i)
        for (std::size_t j = 0; j < ny;) {
            if (!open(i, j)) {
                ++j;
                continue;
            }
            std::size_t k = j;
            while (k < ny && open(i, k)) ++k;
            if (j > 0 && k < ny && ys[k] - ys[j] < figure)
                for (std::size_t q = j; q < k; ++q) narrow[q * nx + i] |= 2;
            j = k;
        }

    // Patches of narrow cells, each kind on its own; a patch long enough is a crack.
    std::vector<Crack> cracks;
    std::vector<std::uint8_t> seen(nx * ny, 0);
    std::vector<std::size_t> stack;
    for (std::uint8_t bit : {std::uint8_t(1), std::uint8_t(2)}) {
        std::fill(seen.begin(), seen.end(), 0);
        for (std::size_t start = 0; start < narrow.size(); ++start) {
            if (!(narrow[start] & bit) || seen[start]) continue;
            std::size_t i0 = nx, i1 = 0, j0 = ny, j1 = 0;
            double thinnest = 1e300;
            stack.assign(1, start);
            seen[start] = 1;
            while (!stack.empty()) {
                const std::size_t c = stack.back();
                stack.pop_back();
                const std::size_t i = c % nx, j = c / nx;
                i0 = std::min(i0, i), i1 = std::max(i1, i), j0 = std::min(j0, j), j1 = std::max(j1, j);
                // The run's width across, at this cell.
                std::size_t a = i, b = i;
                if (bit == 1) {
                    while (a > 0 && open(a - 1, j)) --a;
                    while (b + 1 < nx && open(b + 1, j)) ++b;
                    thinnest = std::min(thinnest, xs[b + 1] - xs[a]);
                } else {
                    a = j, b = j;
                    while (a > 0 && open(i, a - 1)) --a;
                    while (b + 1 < ny && open(i, b + 1)) ++b;
                    thinnest = std::min(thinnest, ys[b + 1] - ys[a]);
                }
                const auto visit = [&](std::size_t n) {
                    if ((narrow[n] & bit) && !seen[n]) seen[n] = 1, stack.push_back(n);
                };
                if (i > 0) visit(c - 1);
                if (i + 1 < nx) visit(c + 1);
                if (j > 0) visit(c - nx);
                if (j + 1 < ny) visit(c + nx);
            }
            const Crack k{xs[i0], ys[j0], xs[i1 + 1], ys[j1 + 1], thinnest, bit == 1};
            const double length = k.vertical ? k.y1 - k.y0 : k.x1 - k.x0;
            if (length >= figure) cracks.push_back(k);
        }
    }
    return cracks;
}

}  // namespace tc::test
