#!/usr/bin/env python3
"""Lays out the far scenery's pipe networks (layer1, layer2) where the camera looks.

A designer's tool, run by hand: it writes the table files under levels/scenery/, which are
then the source to edit. Deterministic: the same tables and views give the same scenery.

The far layers move at a half (layer1) and a third (layer2) of the camera's speed, so a pipe
shows behind a passage only if it lies where that layer's parallax brings the passage into
view. The tool follows the camera along the route: for every view it finds the open sky
(where no rock, lava, teleport or near panel hides the far layers) and the layer points that
sky uncovers, then grows networks of thin bars, joined end to end, at the points of the views
that show the least scenery, until the rows of both layers are used up.

    scripts/replay-fingerprint.sh build/tumblecrag /tmp/fp      # the route's traces
    python3 tools/scenery/pipes.py /tmp/fp/route-*.trace

Each trace is a headless run's --trace (one row per tick, with the camera's offset); segments
after the first are read from the tick their record is loaded. The tables keep every row the
game lists by index, the layers' bounds, and the bars' proportions: layer2's thinner sides run
from 26 to 140 units (231 rows at most 100), its longer sides reach 3269, 108 rows hold
fractions; layer1's thinner sides run from 25.006290212639215 to 101 units, 115 rows hold
fractions.
"""
import math
import random
import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
SURFACE = (2514, 1377)  # the design surface the camera's offset is measured on
STEP = 60               # spacing of the sample points over a view, design units
EVERY = 5               # ticks between the views taken from a trace
TARGET = 0.3            # share of a view's open sky the scenery should fill
SKY_MIN = 0.025         # views with less open sky than this share need no scenery

ROW = re.compile(r'new Hitbox\(([^)]*)\)')
STAIRS = re.compile(r'this\.stairs\(([^)]*)\)')


def rows_of(path):
    """The visible rows of a table file, stepped pyramids expanded into their slabs."""
    out = []
    for line in Path(path).read_text().splitlines():
        line = line.strip()
        if line.startswith('//'):
            continue
        m = ROW.search(line)
        if m:
            v = [p.strip() for p in m.group(1).split(',')]
            if len(v) > 4 and v[4] == 'true':
                continue
            out.append(tuple(float(p) for p in v[:4]))
            continue
        m = STAIRS.search(line)
        if m:
            x, y, w, h, step, sh = (float(p) for p in m.group(1).split(','))
            out.extend((x + sh * i, y - sh * i, w - 2 * sh * i, h) for i in range(int(step)))
    return out


class Grid:
    """Cells of a plane marked where rows cover their centres."""

    def __init__(self, box, cell):
        self.x0, self.y0, self.c = box[0], box[1], cell
        self.w = int((box[2] - box[0]) / cell) + 2
        self.h = int((box[3] - box[1]) / cell) + 2
        self.bits = bytearray(self.w * self.h)

    def fill(self, r):
        x, y, w, h = r
        c = self.c
        # the cells whose centres lie inside the row
        i0 = max(0, int(-(-((x - self.x0) / c - 0.5) // 1)))
        i1 = min(self.w - 1, int((x + w - self.x0) / c - 0.5))
        j0 = max(0, int(-(-((y - self.y0) / c - 0.5) // 1)))
        j1 = min(self.h - 1, int((y + h - self.y0) / c - 0.5))
        if i1 < i0:
            return
        for j in range(j0, j1 + 1):
            self.bits[j * self.w + i0:j * self.w + i1 + 1] = b'\x01' * (i1 - i0 + 1)

    def at(self, x, y):
        i = int((x - self.x0) // self.c)
        j = int((y - self.y0) // self.c)
        if 0 <= i < self.w and 0 <= j < self.h:
            return self.bits[j * self.w + i]
        return 0


def views_of(traces):
    """(camera x, camera y) along every trace, from the tick its record loads."""
    out = []
    for path in traces:
        rows = [line.split(',') for line in Path(path).read_text().splitlines() if line[:1].isdigit()]
        start = 0
        segment = int(re.search(r'-(\d+)\.trace$', str(path)).group(1)) if re.search(r'-(\d+)\.trace$', str(path)) else 1
        if segment > 1:
            for k in range(1, len(rows)):
                if abs(float(rows[k][1]) - float(rows[k - 1][1])) + abs(float(rows[k][2]) - float(rows[k - 1][2])) > 300:
                    start = k + 20
                    break
        # every EVERY ticks, and every tick of a fast flight (a teleport's), which sweeps past
        # places the figure never goes
        for k in range(start, len(rows)):
            cam = (float(rows[k][7]), float(rows[k][8]))
            moved = k > start and abs(cam[0] - float(rows[k - 1][7])) + abs(cam[1] - float(rows[k - 1][8])) > 150
            if (k - start) % EVERY == 0 or moved:
                out.append(cam)
    return out


class Layer:
    """A far layer's table in the making: its parallax divisor, row count, bounds, the
    thinner sides its bars may have (`usual` at most for all but `thick` rows), the rows the
    game lists by index and the rows that pin its bounds."""

    def __init__(self, index, divisor, count, bounds, thin, usual, thick, long_max, fixed, extremes):
        self.index, self.d, self.count = index, divisor, count
        self.bounds, self.thin, self.usual, self.thick, self.long_max = bounds, thin, usual, thick, long_max
        self.fixed, self.extremes = fixed, extremes
        self.rows = []

    def room(self):
        return self.count - len(self.fixed) - len(self.extremes) - len(self.rows)

    def clamp(self, x, y, w, h):
        x0, y0, x1, y1 = self.bounds
        w, h = min(w, x1 - x0), min(h, y1 - y0)
        return (max(x0, min(x, x1 - w)), max(y0, min(y, y1 - h)), w, h)

    def whole(self, r):
        """The row in whole numbers, inside the bounds and no thinner than allowed."""
        x0, y0, x1, y1 = self.bounds
        least = math.ceil(self.thin[0])
        w, h = max(round(r[2]), least), max(round(r[3]), least)
        x = min(max(round(r[0]), math.ceil(x0)), math.floor(x1 - w))
        y = min(max(round(r[1]), math.ceil(y0)), math.floor(y1 - h))
        return (float(x), float(y), float(w), float(h))


def grow(rng, layer, start, weight, cap):
    """A network from `start`: a trunk turning at right angles, each bar laid the way that
    uncovers the most wanted sky, with joints where pipes meet and short branches."""
    lo, hi = layer.thin
    t = lo + (min(hi, 96) - lo) * rng.random() ** 2  # mostly slim pipes, now and then a thick one
    x, y = start
    horizontal = rng.random() < 0.5
    bars = []
    for _ in range(rng.randint(6, 12)):
        if len(bars) >= cap:
            break
        best = None
        for sign in (-1, 1):
            for length in (rng.uniform(300, 700), rng.uniform(700, layer.long_max * 0.35)):
                if horizontal:
                    bar = layer.clamp(x if sign > 0 else x - length, y - t / 2, length, t)
                else:
                    bar = layer.clamp(x - t / 2, y if sign > 0 else y - length, t, length)
                score = weight(bar) / length ** 0.5 + rng.random() * 1e-6
                if best is None or score > best[0]:
                    best = (score, sign, bar)
        _, sign, bar = best
        if horizontal:
            x = bar[0] + (bar[2] if sign > 0 else 0)
        else:
            y = bar[1] + (bar[3] if sign > 0 else 0)
        bars.append(bar)
        if rng.random() < 0.2 and len(bars) < cap:
            j = min(t * rng.uniform(1.4, 1.8), layer.usual)
            bars.append(layer.clamp(x - j / 2, y - j / 2, j, j))
        if rng.random() < 0.25 and len(bars) < cap:
            bl = rng.uniform(150, 600)
            bt = max(t * 0.7, lo)
            up = rng.random() < 0.5
            if horizontal:
                bars.append(layer.clamp(x - bt / 2, y - (bl if up else 0), bt, bl))
            else:
                bars.append(layer.clamp(x - (bl if up else 0), y - bt / 2, bl, bt))
        horizontal = not horizontal
    return bars


def lay_out(layers, views, solid, fixed_grids, rng):
    """Grows networks at the least covered views until both layers are full."""
    # The open sample points of every view: no rock, lava, teleport or near panel in front.
    grid = [(sx, sy) for sy in range(STEP // 2, SURFACE[1], STEP) for sx in range(STEP // 2, SURFACE[0], STEP)]
    total = len(grid)
    sky = [[(sx, sy) for sx, sy in grid if not solid.at(sx - cx, sy - cy)] for cx, cy in views]
    open_count = [len(p) for p in sky]
    # Of those, the points no scenery shows at yet: the fixed far layers (3 to 6) fill some.
    left = [[(sx, sy) for sx, sy in pts if not any(g.at(sx - cx / d, sy - cy / d) for d, g in fixed_grids)]
            for pts, (cx, cy) in zip(sky, views)]
    covered = [open_count[k] - len(left[k]) for k in range(len(views))]

    def ratio(k):
        return covered[k] / open_count[k] if open_count[k] else 1.0

    def need(k):
        if open_count[k] < SKY_MIN * total:
            return 0.0
        return max(0.0, TARGET - ratio(k))

    def cover(layer, bars):
        for k, (cx, cy) in enumerate(views):
            if not left[k]:
                continue
            d = layer.d
            keep = []
            for sx, sy in left[k]:
                lx, ly = sx - cx / d, sy - cy / d
                if any(b[0] <= lx <= b[0] + b[2] and b[1] <= ly <= b[1] + b[3] for b in bars):
                    covered[k] += 1
                else:
                    keep.append((sx, sy))
            left[k] = keep

    while any(l.room() > 0 for l in layers):
        order = sorted(range(len(views)), key=lambda k: (-need(k), -len(left[k])))
        k = order[0]
        if need(k) <= 0:
            # Every view shows enough: the rest go where most sky is still bare.
            k = max(range(len(views)), key=lambda q: len(left[q]))
        layer = max(layers, key=lambda l: l.room() / l.count)
        if layer.room() <= 0 or not left[k]:
            layer = [l for l in layers if l.room() > 0][0]
        cx, cy = views[k]
        sx, sy = rng.choice(left[k]) if left[k] else (SURFACE[0] / 2, SURFACE[1] / 2)
        start = (sx - cx / layer.d, sy - cy / layer.d)

        # Wanted layer points: the bare sky of the views that still need scenery, near this one.
        wanted = {}
        for q in range(max(0, k - 60), min(len(views), k + 60)):
            w = need(q) + 0.02
            qx, qy = views[q]
            for px, py in left[q]:
                key = (int((px - qx / layer.d) // 120), int((py - qy / layer.d) // 120))
                wanted[key] = wanted.get(key, 0) + w

        def weight(bar):
            x, y, w, h = bar
            s = 0.0
            for i in range(int(x // 120), int((x + w) // 120) + 1):
                for j in range(int(y // 120), int((y + h) // 120) + 1):
                    s += wanted.get((i, j), 0)
            return s

        bars = grow(rng, layer, start, weight, layer.room())
        layer.rows.extend(bars)
        cover(layer, bars)
    return [ratio(k) if open_count[k] >= SKY_MIN * total else None for k in range(len(views))]


def finish(layer, rng, fractional):
    """Gives the grown rows the layer's proportions and puts them in table order: every
    thinner side within range, `layer.thick` rows over `layer.usual`, `fractional` rows in
    all holding fractions, every bar inside the bounds."""
    lo, hi = layer.thin
    pinned = list(layer.fixed.values()) + list(layer.extremes)

    def thinned(r):
        x, y, w, h = r
        if w <= h:
            return layer.clamp(x, y, min(max(w, lo), layer.usual), h)
        return layer.clamp(x, y, w, min(max(h, lo), layer.usual))

    rows = [thinned(r) for r in layer.rows]
    # The thick ones: the thickest long bars widened past the usual, up to the most allowed.
    thick = layer.thick - sum(1 for r in pinned if min(r[2], r[3]) > layer.usual)
    long_bars = [i for i, r in enumerate(rows) if max(r[2], r[3]) >= 3 * min(r[2], r[3])]
    widened = sorted(long_bars, key=lambda i: -min(rows[i][2], rows[i][3]))[:max(0, thick)]
    for n, i in enumerate(widened):
        x, y, w, h = rows[i]
        t = layer.usual + 1 + (hi - layer.usual - 1) * n / max(1, len(widened) - 1)
        rows[i] = layer.clamp(x - (t - w) / 2, y, t, h) if w <= h else layer.clamp(x, y - (t - h) / 2, w, t)
    # The thinnest side allowed, once, on a slim bar.
    slim = next(i for i in range(len(rows)) if i not in widened)
    x, y, w, h = layer.whole(rows[slim])
    rows[slim] = (x, y, w, lo) if h < w else (x, y, lo, h)
    # Whole numbers everywhere but on the chosen rows, as the editor's own rows are.
    has_fraction = lambda r: any(v != int(v) for v in r)
    want = fractional - sum(1 for r in pinned if has_fraction(r)) - has_fraction(rows[slim])
    chosen = set(rng.sample([i for i in range(len(rows)) if i != slim], want))
    out = []
    for i, r in enumerate(rows):
        if i == slim:
            out.append(r)
        elif i in chosen:
            x, y, w, h = r
            if not has_fraction(r):
                x = x + 0.25 if x + w + 0.25 <= layer.bounds[2] else x - 0.25
            out.append((x, y, w, h))
        else:
            out.append(layer.whole(r))
    it = iter(out + list(layer.extremes))
    return [layer.fixed[i] if i in layer.fixed else next(it) for i in range(layer.count)]


def fmt(v):
    return str(int(v)) if float(v).is_integer() else repr(float(v))


def write(layer, rows, comment):
    lines = [comment] + [f"this.layer{layer}[{i}] = new Hitbox({','.join(fmt(v) for v in r)} )" for i, r in enumerate(rows)]
    (ROOT / 'levels' / 'scenery' / f'layer{layer}.txt').write_text('\n'.join(lines) + '\n')


def main():
    traces = sys.argv[1:]
    if not traces:
        sys.exit(__doc__)
    views = views_of(sorted(traces, key=lambda p: [int(n) for n in re.findall(r'\d+', Path(p).name)]))
    solid = Grid((-27000, -14000, 21000, 13000), 40)
    main_map = ROOT / 'levels' / 'main'
    for name in ('ground', 'lava', 'teleport'):
        for r in rows_of(main_map / f'{name}.txt'):
            solid.fill(r)
    for r in rows_of(ROOT / 'levels' / 'scenery' / 'layer0.txt'):
        solid.fill(r)
    fixed_grids = []
    for n in range(3, 7):
        rows = rows_of(ROOT / 'levels' / 'scenery' / f'layer{n}.txt')
        g = Grid((0, 0, 6000, 4000), 30)
        for r in rows:
            g.fill(r)
        fixed_grids.append((n + 1, g))

    layer2 = Layer(2, 3, 241, (-7630, -3977.2575783368857, 7902, 4103), (26, 140), 100, 10, 3269,
                   {0: (75, 150, 60, 650), 240: (4324, 1780, 110, 98), 192: (-7630, -1948, 1660, 43)},
                   [(7902 - 1840, 2210, 1840, 58), (-2210.5, -3977.2575783368857, 64, 3269),
                    (3120, 4103 - 2480, 72, 2480), (1500.25, -900, 130, 1300), (6100, -3300, 110, 900)])
    layer1 = Layer(1, 2, 345, (-10881, -5340.70794305342, 10222.267848460078, 6050), (25.006290212639215, 101), 101, 0,
                   8624,
                   {0: (150, 150, 50, 650), 195: (-10881, -2500, 8624, 38), 249: (1296, 4548, 53, 1502),
                    344: (4348, 3878, 604, 36)},
                   [(10222.267848460078 - 3100.5, -1200, 3100.5, 44), (3300, -5340.70794305342, 40, 2600),
                    (8800, 2200, 101, 3400), (-9400, 4800, 2600, 48)])
    rng = random.Random(1377)
    ratios = lay_out([layer1, layer2], views, solid, fixed_grids, rng)
    shown = [r for r in ratios if r is not None]
    print(f'{len(views)} views, {len(shown)} with open sky; least scenery behind the sky: {min(shown):.2f}, '
          f'views under 10 %: {sum(1 for r in shown if r < 0.1)}')
    write(2, finish(layer2, rng, 108), '// Far scenery, parallax divisor 3: thin bars joined into pipe-like networks.')
    write(1, finish(layer1, rng, 115), '// Far scenery, parallax divisor 2: thin bars joined into pipe-like networks.')


if __name__ == '__main__':
    main()
