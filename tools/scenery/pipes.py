#!/usr/bin/env python3
"""Lays out the far scenery's pipe networks (layer1, layer2) as thin bars joined end to end.

A designer's tool, run by hand: it writes the table files under levels/scenery/, which are
then the source to edit. Deterministic: the same seed gives the same tables.

    python3 tools/scenery/pipes.py
"""
import random
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]


def networks(rng, count, box, thin, long_max, fixed, extremes):
    """count bars inside box=(x0, y0, x1, y1); fixed={index: (x, y, w, h)}; extremes are rows
    that pin the layer's bounds, placed at free indices."""
    x0, y0, x1, y1 = box
    rows = []
    free = count - len(fixed) - len(extremes)

    def clampbar(x, y, w, h):
        x = max(x0, min(x, x1 - w))
        y = max(y0, min(y, y1 - h))
        return (x, y, w, h)

    # Each network: a trunk walking in right-angle turns, with short branches off it.
    while len(rows) < free:
        t = rng.uniform(*thin)
        x = rng.uniform(x0 + 400, x1 - 400)
        y = rng.uniform(y0 + 400, y1 - 400)
        horizontal = rng.random() < 0.5
        for _ in range(rng.randint(6, 14)):
            if len(rows) >= free:
                break
            length = rng.uniform(300, long_max * 0.35)
            sign = rng.choice((-1, 1))
            if horizontal:
                bx = x if sign > 0 else x - length
                bar = clampbar(bx, y - t / 2, length, t)
                x = bar[0] + (bar[2] if sign > 0 else 0)
            else:
                by = y if sign > 0 else y - length
                bar = clampbar(x - t / 2, by, t, length)
                y = bar[1] + (bar[3] if sign > 0 else 0)
            rows.append(bar)
            # A joint block where two pipes meet, now and then.
            if rng.random() < 0.2 and len(rows) < free:
                j = t * rng.uniform(1.6, 2.2)
                rows.append(clampbar(x - j / 2, y - j / 2, j, j))
            # A short branch.
            if rng.random() < 0.25 and len(rows) < free:
                bl = rng.uniform(150, 600)
                bt = max(t * 0.7, thin[0])
                if horizontal:
                    rows.append(clampbar(x - bt / 2, y - (bl if rng.random() < 0.5 else 0), bt, bl))
                else:
                    rows.append(clampbar(x - (bl if rng.random() < 0.5 else 0), y - bt / 2, bl, bt))
            horizontal = not horizontal
    # Whole numbers for most rows, as drawn by hand in the editor; the rest keep fractions.
    out = []
    for i, r in enumerate(rows):
        if rng.random() < 0.6:
            r = tuple(float(round(v)) for v in r)
            r = (r[0], r[1], max(r[2], float(round(thin[0] + 0.5))), max(r[3], float(round(thin[0] + 0.5))))
            # Rounding must not push a bar past the layer's bounds.
            r = (max(r[0], float(int(x0) + (x0 > int(x0)))), max(r[1], float(int(y0))), r[2], r[3])
            r = (min(r[0], float(int(x1 - r[2]))), min(r[1], float(int(y1 - r[3]))), r[2], r[3])
        out.append(r)
    it = iter(out + list(extremes))
    table = []
    for i in range(count):
        table.append(fixed[i] if i in fixed else next(it))
    return table


def fmt(v):
    if float(v).is_integer():
        return str(int(v))
    return repr(float(v))


def write(layer, rows, comment):
    lines = [comment]
    for i, r in enumerate(rows):
        lines.append(f"this.layer{layer}[{i}] = new Hitbox({','.join(fmt(v) for v in r)} )")
    (ROOT / "levels" / "scenery" / f"layer{layer}.txt").write_text("\n".join(lines) + "\n")


def main():
    rng = random.Random(1377)
    layer2 = networks(
        rng, 241, (-7630, -3977.2575783368857, 7902, 4103), (26, 96), 3269,
        {0: (75, 150, 60, 650), 240: (4324, 1780, 110, 98), 192: (-7630, -1948, 1660, 43)},
        [(7902 - 1840, 2210, 1840, 58), (-2210.5, -3977.2575783368857, 64, 3269),
         (3120, 4103 - 2480, 72, 2480), (-5400, 880, 140, 140), (5000, -2600, 120, 120),
         (1500.25, -900, 130, 1300), (-1200, 2900, 2200, 110), (-6100, -3100, 2600, 120),
         (6100, -3300, 110, 900), (2600, -3500, 100, 2000)])
    write(2, layer2, "// Far scenery, parallax divisor 3: thin bars joined into pipe-like networks.")
    layer1 = networks(
        rng, 345, (-10881, -5340.70794305342, 10222.267848460078, 6050), (25.006290212639215, 96), 8624,
        {0: (150, 150, 50, 650), 195: (-10881, -2500, 8624, 38), 249: (1296, 4548, 53, 1502),
         344: (4348, 3878, 604, 36)},
        [(10222.267848460078 - 3100.5, -1200, 3100.5, 44), (3300, -5340.70794305342, 40, 2600),
         (-7000, -5200, 4200, 31), (8800, 2200, 101, 3400), (-9400, 4800, 2600, 48)])
    write(1, layer1, "// Far scenery, parallax divisor 2: thin bars joined into pipe-like networks.")


if __name__ == "__main__":
    main()
