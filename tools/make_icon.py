#!/usr/bin/env python3
"""Draws the program's icon: the curve of F with its minimum marked, in the
screen's 16-colour palette, on a black tile.

    python3 tools/make_icon.py          writes the PNGs of the hicolor theme
                                        (dist/icons/...) and the window's own
                                        64 x 64 icon (window/window_icon_data.cpp)
    python3 tools/make_icon.py --check  fails when a written file no longer
                                        matches what this draws

Only the standard library; the pixels are the same on every machine.  The
check compares pixels, not bytes, so a PNG optimiser may recompress them.
"""

import math
import struct
import sys
import zlib
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SIZES = (16, 24, 32, 48, 64, 128, 256)
WINDOW_SIZE = 64
WINDOW_SOURCE = ROOT / "window" / "window_icon_data.cpp"

# platform/base/framebuffer.cpp's palette, the colours used here.
PALETTE = {
    0: (0, 0, 0),  # black: the screen
    7: (170, 170, 170),  # light grey: the axes
    8: (85, 85, 85),  # dark grey: the tile's edge
    14: (255, 255, 85),  # yellow: the minimum
    15: (255, 255, 255),  # white: the curve
}
CLEAR = None

# The function's window: x from -0.6 to 13.4, y from -5 to 9 (the minimum
# is about (3.532, -3.582)); the curve starts at x = 1, as on the screen.
X0, X1, Y0, Y1 = -0.6, 13.4, -5.0, 9.0


def f(x):
    return (27 - 18 * x + 2 * x * x) * math.exp(-x / 3)


def x_min():
    # The golden-section minimum of F on [1, 10], near enough for a drawing.
    a, b = 1.0, 10.0
    r = (math.sqrt(5) - 1) / 2
    while b - a > 1e-9:
        c, d = b - r * (b - a), a + r * (b - a)
        if f(c) < f(d):
            b = d
        else:
            a = c
    return (a + b) / 2


def draw(size):
    """The icon as rows of palette numbers (CLEAR outside the tile)."""
    pixels = [[CLEAR] * size for _ in range(size)]
    margin = round(size / 32)
    radius = size / 7
    edge = max(1, round(size / 48))
    lo, hi = margin, size - margin  # the tile, [lo, hi) in both directions

    def in_tile(px, py, inset):
        # Centre of pixel (px, py) inside the rounded square shrunk by inset.
        cx, cy = px + 0.5, py + 0.5
        a, b = lo + inset, hi - inset
        r = max(radius - inset, 0.0)
        qx = min(max(cx, a + r), b - r)
        qy = min(max(cy, a + r), b - r)
        return (cx - qx) ** 2 + (cy - qy) ** 2 <= r * r and a <= cx <= b and a <= cy <= b

    for py in range(size):
        for px in range(size):
            if in_tile(px, py, 0):
                pixels[py][px] = 0 if in_tile(px, py, edge) else 8

    # The plot's area inside the tile's edge.
    pad = round(size / 32)
    inner = lo + edge + pad
    span = hi - edge - pad - inner

    def to_pixel(x, y):
        return (inner + (x - X0) / (X1 - X0) * span, inner + (Y1 - y) / (Y1 - Y0) * span)

    thick = max(1.0, size / 32)

    def stamp(x, y, colour, width):
        # A disc of diameter width at pixel position (x, y), kept in the tile.
        r = width / 2
        for py in range(math.floor(y - r), math.ceil(y + r) + 1):
            for px in range(math.floor(x - r), math.ceil(x + r) + 1):
                if not (0 <= px < size and 0 <= py < size) or pixels[py][px] is CLEAR:
                    continue
                if not in_tile(px, py, edge):
                    continue
                # Wide strokes get rounder with a little slack; thin ones stay
                # one pixel wide.
                d2 = (px + 0.5 - x) ** 2 + (py + 0.5 - y) ** 2
                if d2 <= r * r + 0.25 if width > 2 else d2 < r * r:
                    pixels[py][px] = colour

    def line(p, q, colour, width):
        steps = max(1, math.ceil(math.dist(p, q) * 4))
        for i in range(steps + 1):
            t = i / steps
            stamp(p[0] + (q[0] - p[0]) * t, p[1] + (q[1] - p[1]) * t, colour, width)

    def snapped(v):
        # The middle of a pixel, so that a straight line stays crisp.
        return math.floor(v) + 0.5

    # The axes: the x axis at y = 0, the y axis at x = 0.
    ax, ay = snapped(to_pixel(0, 0)[0]), snapped(to_pixel(0, 0)[1])
    line((inner, ay), (inner + span, ay), 7, thick)
    line((ax, inner), (ax, inner + span), 7, thick)

    # The marker's line from the minimum to the x axis, under the curve.
    xm = x_min()
    mx = snapped(to_pixel(xm, 0)[0])
    line((mx, ay), (mx, to_pixel(xm, f(xm))[1]), 14, max(1.0, thick * 0.75))

    # The curve, in short steps, from x = 1 to the window's right edge.
    x, step = 1.0, (X1 - X0) / (span * 8)
    previous = to_pixel(x, f(x))
    while x < X1:
        x = min(x + step, X1)
        point = to_pixel(x, f(x))
        line(previous, point, 15, thick * 1.25)
        previous = point

    # The minimum itself, a dot on the curve.
    stamp(mx, to_pixel(xm, f(xm))[1], 14, max(2.0, thick * 2.5))
    return pixels


def png_bytes(pixels):
    size = len(pixels)
    raw = bytearray()
    for row in pixels:
        raw.append(0)  # filter: none
        for p in row:
            raw.extend((0, 0, 0, 0) if p is CLEAR else PALETTE[p] + (255,))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def png_rgba(data):
    """The RGBA rows of an 8-bit RGBA PNG without interlace (any filters)."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if (depth, colour, interlace) != (8, 6, 0):
                raise ValueError("not an 8-bit RGBA PNG without interlace")
        elif kind == b"IDAT":
            idat += body
    raw, stride, rows, prior = zlib.decompress(idat), width * 4, [], bytearray(width * 4)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 4] if i >= 4 else 0
            b = prior[i]
            c = prior[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prior = line
    return rows


def rgba_rows(pixels):
    return [b"".join(bytes((0, 0, 0, 0) if p is CLEAR else PALETTE[p] + (255,)) for p in row)
            for row in pixels]


def window_source(pixels):
    rows = ["".join("." if p is CLEAR else "%X" % p for p in row) for row in pixels]
    body = "\n".join('    "%s",' % row for row in rows)
    return ("// Generated by tools/make_icon.py; do not edit.  The icon of the hicolor\n"
            "// theme's 64 x 64 size: a hex digit is a palette colour, '.' is clear.\n"
            '#include "window/window_icon.h"\n\n'
            "const char* const kWindowIconRows[kWindowIconSize] = {\n" + body + "\n};\n")


def icon_path(size):
    return ROOT / "dist" / "icons" / "hicolor" / ("%dx%d" % (size, size)) / "apps" / "quorvan.png"


def main(argv):
    check = argv[1:] == ["--check"]
    if argv[1:] and not check:
        print(__doc__, file=sys.stderr)
        return 2
    stale = []
    for size in SIZES:
        pixels, path = draw(size), icon_path(size)
        if check:
            try:
                same = png_rgba(path.read_bytes()) == rgba_rows(pixels)
            except (OSError, ValueError, zlib.error) as error:
                print("%s: %s" % (path, error), file=sys.stderr)
                same = False
            if not same:
                stale.append(path)
        else:
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_bytes(png_bytes(pixels))
        if size == WINDOW_SIZE:
            text = window_source(pixels)
            if check:
                if not WINDOW_SOURCE.exists() or WINDOW_SOURCE.read_text() != text:
                    stale.append(WINDOW_SOURCE)
            else:
                WINDOW_SOURCE.write_text(text)
    for path in stale:
        print("out of date (run python3 tools/make_icon.py): %s" % path.relative_to(ROOT),
              file=sys.stderr)
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
