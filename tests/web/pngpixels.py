"""Reads an 8-bit, non-interlaced PNG (grey, RGB or RGBA, as the game and chromium write
them) into rows of RGBA tuples, for comparing pictures without an imaging library."""
import struct
import zlib


def read_png(path):
    with open(path, 'rb') as f:
        data = f.read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise ValueError(path + ' is not a PNG')
    pos, idat, width = 8, b'', None
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b'IHDR':
            width, height, depth, colour, _, _, interlace = struct.unpack('>IIBBBBB', body)
            if depth != 8 or interlace != 0 or colour not in (0, 2, 6):
                raise ValueError(path + ': only 8-bit grey, RGB or RGBA without interlacing')
        elif kind == b'IDAT':
            idat += body
        elif kind == b'IEND':
            break
        pos += 12 + length
    channels = {0: 1, 2: 3, 6: 4}[colour]
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        prev = line
        if channels == 1:
            rows.append([(v, v, v, 255) for v in line])
        elif channels == 3:
            rows.append([tuple(line[i:i + 3]) + (255,) for i in range(0, stride, 3)])
        else:
            rows.append([tuple(line[i:i + 4]) for i in range(0, stride, 4)])
    return width, height, rows


def _inside(box, x, y):
    return box is not None and box[0] <= x < box[2] and box[1] <= y < box[3]


def differing(a, b, outside_box=None):
    """The pixels that differ between two pictures of one size (leaving out those inside
    `outside_box`, (left, top, right, bottom)), and their bounding box."""
    (wa, ha, ra), (wb, hb, rb) = a, b
    if (wa, ha) != (wb, hb):
        raise ValueError('sizes differ: %dx%d and %dx%d' % (wa, ha, wb, hb))
    count, box = 0, None
    for y in range(ha):
        for x in range(wa):
            if ra[y][x][:3] != rb[y][x][:3] and not _inside(outside_box, x, y):
                count += 1
                box = (min(box[0], x), min(box[1], y), max(box[2], x), max(box[3], y)) if box else (x, y, x, y)
    return count, box


def off_edges(a, b, outside_box=None):
    """How many of the differing pixels lie where the second picture is flat: the pixel and its
    eight neighbours all of one colour. Anti-aliasing differs only on edges; a missing or
    shifted thing differs on flat ground too."""
    (w, h, ra), (_, _, rb) = a, b
    count = 0
    for y in range(h):
        for x in range(w):
            if ra[y][x][:3] == rb[y][x][:3] or _inside(outside_box, x, y):
                continue
            here = rb[y][x][:3]
            flat = all(rb[j][i][:3] == here for j in range(max(0, y - 1), min(h, y + 2))
                       for i in range(max(0, x - 1), min(w, x + 2)))
            count += flat
    return count
