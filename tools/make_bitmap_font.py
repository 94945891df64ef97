#!/usr/bin/env python3
"""Turns tools/bitmap_font_8x8.txt into platform/screen/font_bitmap.cpp.

    python3 tools/make_bitmap_font.py > platform/screen/font_bitmap.cpp
    python3 tools/make_bitmap_font.py --preview font0.pgm   # a look at the glyphs
"""
import os
import sys

ART = os.path.join(os.path.dirname(os.path.abspath(__file__)), "bitmap_font_8x8.txt")


def read_art(path):
    glyphs = {}
    code = None
    rows = []
    for number, line in enumerate(open(path, encoding="ascii"), 1):
        line = line.rstrip("\n")
        if not line or line.startswith(";"):
            continue
        if line.startswith("0x"):
            code = int(line, 16)
            if code in glyphs:
                sys.exit(f"{path}:{number}: byte {line} drawn twice")
            rows = []
            glyphs[code] = rows
            continue
        if code is None or len(line) != 8 or set(line) - set("#.") or len(rows) == 8:
            sys.exit(f"{path}:{number}: expected a row of 8 '#' or '.'")
        rows.append(sum(0x80 >> i for i, cell in enumerate(line) if cell == "#"))
    for code, rows in glyphs.items():
        if len(rows) != 8:
            sys.exit(f"{path}: byte 0x{code:02X} has {len(rows)} rows, not 8")
    return glyphs


def write_table(glyphs, out):
    out.write(
        "// The 8 x 8 bitmap font (font 0): 8 rows per byte of code page 866, bit 7\n"
        "// the leftmost pixel.  Generated from tools/bitmap_font_8x8.txt, the\n"
        "// program's own drawing; do not edit.  Regenerate with\n"
        "//   python3 tools/make_bitmap_font.py > platform/screen/font_bitmap.cpp\n"
        '#include "platform/screen/fonts.h"\n'
        "\n"
        "namespace {\n"
        "\n"
        "const std::uint8_t kBitmapFont[256][8] = {\n")
    for code in range(256):
        rows = glyphs.get(code, [0] * 8)
        cells = ", ".join(f"0x{r:02X}" for r in rows)
        out.write(f"    {{{cells}}},  // 0x{code:02X}\n")
    out.write(
        "};\n"
        "\n"
        "}  // namespace\n"
        "\n"
        "const std::uint8_t* BitmapGlyph(std::uint8_t c) { return kBitmapFont[c]; }\n")


def write_preview(glyphs, path):
    # 16 glyphs a line, 3 x 3 screen pixels per font pixel, one cell of space.
    scale, cols = 3, 16
    codes = sorted(glyphs)
    lines = (len(codes) + cols - 1) // cols
    width, height = cols * 9 * scale, lines * 9 * scale
    image = [[1] * width for _ in range(height)]
    for n, code in enumerate(codes):
        x0, y0 = (n % cols) * 9 * scale, (n // cols) * 9 * scale
        for y, bits in enumerate(glyphs[code]):
            for x in range(8):
                if bits & (0x80 >> x):
                    for dy in range(scale):
                        for dx in range(scale):
                            image[y0 + y * scale + dy][x0 + x * scale + dx] = 0
    with open(path, "w") as f:
        f.write(f"P1 {width} {height}\n")
        for row in image:
            f.write("".join("1" if v == 0 else "0" for v in row) + "\n")


def main():
    glyphs = read_art(ART)
    if len(sys.argv) == 3 and sys.argv[1] == "--preview":
        write_preview(glyphs, sys.argv[2])
    else:
        write_table(glyphs, sys.stdout)


if __name__ == "__main__":
    main()
