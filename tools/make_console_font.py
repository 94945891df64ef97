#!/usr/bin/env python3
"""Makes platform/screen/font_console.cpp: the console's 8 x 16 cells for the 256
bytes of code page 866, taken from the Terminus Font console fonts of Debian's
console-setup-linux package (SIL Open Font License 1.1).

    python3 tools/make_console_font.py > platform/screen/font_console.cpp

Each byte is mapped to its Unicode code point (the control bytes 1-31 and 127
to the classic symbols shown for them) and the glyph for that code point is
taken from the first source font that has one; bytes that none has stay blank.
"""
import gzip
import struct
import sys

FONT_DIR = "/usr/share/consolefonts/"
SOURCES = ["Uni2-Terminus16.psf.gz", "FullCyrSlav-Terminus16.psf.gz"]

# What the control bytes and byte 127 show.
SYMBOLS = ("\u0000☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼")
# Near shapes for symbols that the sources lack.
ALTERNATIVES = {"►": "▶", "◄": "◀"}


def load_psf1(path):
    """Returns {code point: 16 row bytes} of a PSF1 font with a Unicode table."""
    data = gzip.open(path).read()
    if data[:2] != b"\x36\x04":
        sys.exit(f"{path}: not a PSF1 font")
    mode, height = data[2], data[3]
    if height != 16 or not mode & 0x02:
        sys.exit(f"{path}: expected 8 x 16 cells and a Unicode table")
    count = 512 if mode & 0x01 else 256
    table = data[4 + count * height:]
    glyphs, glyph, in_sequence = {}, 0, False
    for (value,) in struct.iter_unpack("<H", table[: len(table) // 2 * 2]):
        if value == 0xFFFF:
            glyph, in_sequence = glyph + 1, False
        elif value == 0xFFFE:
            in_sequence = True
        elif not in_sequence and glyph < count:
            start = 4 + glyph * height
            glyphs.setdefault(value, data[start:start + height])
    return glyphs


def character(byte):
    if byte < 32:
        return SYMBOLS[byte]
    if byte == 127:
        return "⌂"
    return bytes([byte]).decode("cp866")


def main():
    fonts = [load_psf1(FONT_DIR + name) for name in SOURCES]
    out = sys.stdout
    out.write(
        "// The console's 8 x 16 cells for the 256 bytes of code page 866: 16 rows\n"
        "// per byte, bit 7 the leftmost pixel.  Generated from Terminus Font\n"
        "// (Dimitar Toshkov Zhekov, SIL Open Font License 1.1, see\n"
        "// docs/licences/terminus-font.txt); do not edit.  Regenerate, with Debian's\n"
        "// console-setup-linux installed, by\n"
        "//   python3 tools/make_console_font.py > platform/screen/font_console.cpp\n"
        '#include "platform/screen/fonts.h"\n'
        "\n"
        "namespace {\n"
        "\n"
        "const std::uint8_t kConsoleFont[256][16] = {\n")
    missing = []
    for byte in range(256):
        ch = character(byte)
        rows = None
        if byte != 0:
            for candidate in (ch, ALTERNATIVES.get(ch)):
                for font in fonts:
                    if candidate and ord(candidate) in font:
                        rows = font[ord(candidate)]
                        break
                if rows:
                    break
            if rows is None:
                missing.append(f"0x{byte:02X}")
        rows = rows or bytes(16)
        first = ", ".join(f"0x{r:02X}" for r in rows[:8])
        second = ", ".join(f"0x{r:02X}" for r in rows[8:])
        out.write(f"    {{{first},  // 0x{byte:02X} U+{ord(ch):04X}\n")
        out.write(f"     {second}}},\n")
    out.write(
        "};\n"
        "\n"
        "}  // namespace\n"
        "\n"
        "const std::uint8_t* ConsoleGlyph(std::uint8_t c) { return kConsoleFont[c]; }\n")
    if missing:
        print("blank, no source glyph: " + " ".join(missing), file=sys.stderr)


if __name__ == "__main__":
    main()
