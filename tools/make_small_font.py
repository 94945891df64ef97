#!/usr/bin/env python3
"""Makes platform/screen/small_font_data.cpp: the small stroked font (font 2) from the
Roman simplex Hershey font of Debian's hershey-fonts-data package.

    python3 tools/make_small_font.py > platform/screen/small_font_data.cpp

The font file holds one glyph per line for the characters 32 to 127: five
columns of glyph number, three of vertex count, then pairs of letters, each a
coordinate offset by 'R'.  The first pair is the glyph's left and right edge;
" R" lifts the pen.  Capitals reach from y = -12 to the base line y = 9.  The
table keeps x from the left edge and y from the top of the capitals, and the
advance as right minus left edge, all in font units (see small_font.h).
"""
import sys

SOURCE = "/usr/share/hershey-fonts/rowmans.jhf"
FIRST, LAST = 32, 126
CAP_TOP = -12
PEN_UP = -128


def read_glyphs(path):
    glyphs = []
    for number, line in enumerate(open(path, encoding="ascii"), 1):
        line = line.rstrip("\n")
        if not line:
            continue
        count, pairs = int(line[5:8]), line[8:]
        if len(pairs) != 2 * count:
            sys.exit(f"{path}:{number}: {count} vertices announced, {len(pairs) // 2} found")
        left, right = ord(pairs[0]) - 82, ord(pairs[1]) - 82
        points = []
        for i in range(2, len(pairs), 2):
            if pairs[i:i + 2] == " R":
                points.append((PEN_UP, 0))
            else:
                points.append((ord(pairs[i]) - 82 - left, ord(pairs[i + 1]) - 82 - CAP_TOP))
        glyphs.append((right - left, points))
    if len(glyphs) < LAST - FIRST + 1:
        sys.exit(f"{path}: {len(glyphs)} glyphs, expected the characters {FIRST} to {LAST}")
    return glyphs[: LAST - FIRST + 1]


def main():
    glyphs = read_glyphs(SOURCE)
    out = sys.stdout
    out.write(
        "// The small stroked font (font 2): polylines of the Roman simplex Hershey\n"
        "// font in font units (see small_font.h).  Generated from hershey-fonts-data\n"
        "// (Dr. A. V. Hershey, U. S. National Bureau of Standards; data format by\n"
        "// James Hurt, Cognition, Inc.; see docs/licences/hershey-fonts.txt); do not\n"
        "// edit.  Regenerate, with Debian's hershey-fonts-data installed, by\n"
        "//   python3 tools/make_small_font.py > platform/screen/small_font_data.cpp\n"
        '#include "platform/screen/small_font.h"\n'
        "\n"
        "// clang-format off\n"
        f"const SmallFontPoint kSmallFontPoints[] = {{\n")
    index = []
    first = 0
    for n, (advance, points) in enumerate(glyphs):
        code = FIRST + n
        shown = {" ": "space", "\\": "backslash"}.get(chr(code), chr(code))
        out.write(f"    // 0x{code:02X} {shown}\n")
        for i in range(0, len(points), 8):
            chunk = points[i:i + 8]
            out.write("    " + " ".join(f"{{{x}, {y}}}," for x, y in chunk) + "\n")
        index.append((first, len(points), advance, code))
        first += len(points)
    out.write("};\n\n")
    out.write(f"const SmallFontGlyph kSmallFontGlyphs[{LAST - FIRST + 1}] = {{\n")
    for first, count, advance, code in index:
        out.write(f"    {{{first}, {count}, {advance}}},  // 0x{code:02X}\n")
    out.write("};\n// clang-format on\n")


if __name__ == "__main__":
    main()
