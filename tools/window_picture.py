#!/usr/bin/env python3
"""Compares pictures of quorvan's screen with a reference picture of it.

  window_picture.py same REF PICTURE [--blinking] [--region X1,Y1,X2,Y2]...
      exit 0 when PICTURE shows the screen of REF
  window_picture.py prompt REF PICTURE
      exit 0 when the exit prompt stands in its box (colours as in REF's palette)

REF is a screenshot of the screen (a 640 x 480 indexed PNG), as the off-screen
run writes it.  PICTURE is any picture ImageMagick reads: a screenshot, or a grab
of the window, which shows the screen at a whole scale, centred, black around it.
The scale and the letterbox are undone first; every window pixel must agree.

--region limits the comparison to screen rectangles (corners included); the
whole window is still checked for its scale and letterbox.  --blinking: the
exit prompt stands in its box in PICTURE and not in REF (whose key was typed
ahead, so nothing was drawn there); in the box, the prompt's text (drawn from
the 8 x 8 font's source) must be lit in one colour from 7 to 14 and every
other pixel must be as in REF.  The colour changes while the prompt blinks,
so two pictures of it agree only in the shape of the text.

Exit code 0 when the picture agrees, 1 when it does not, 2 when it cannot be read.
"""
import os
import re
import struct
import subprocess
import sys

sys.dont_write_bytecode = True  # no cache left in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_bitmap_font import ART, read_art  # noqa: E402  the 8 x 8 font's glyphs

WIDTH, HEIGHT = 640, 480
PROMPT_TEXT = "Press any key to exit"
PROMPT_BOX = (0, 460, 168, 468)  # the prompt's viewport: x1, y1, x2, y2
BLINK_COLOURS = range(7, 15)


class Fault(Exception):
    """The picture does not show what it should."""


class Picture:
    """Rows of RGB bytes, with the PNG's palette when it has one."""

    def __init__(self, width, height, rows, palette=None):
        self.width, self.height, self.rows, self.palette = width, height, rows, palette

    def pixel(self, x, y):
        i = x * 3
        return tuple(self.rows[y][i:i + 3])


def read_palette(data):
    """The colours of an indexed PNG's PLTE chunk, in index order, or None."""
    pos = 8
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        if kind == b"PLTE":
            plte = data[pos + 8:pos + 8 + length]
            return [tuple(plte[i:i + 3]) for i in range(0, len(plte), 3)]
        if kind == b"IDAT":
            return None
        pos += 12 + length
    return None


def read_picture(path):
    """The picture as ImageMagick decodes it into 8-bit RGB rows."""
    with open(path, "rb") as f:
        data = f.read()
    palette = read_palette(data) if data.startswith(b"\x89PNG\r\n\x1a\n") else None
    try:
        ppm = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], capture_output=True,
                             check=True).stdout
    except subprocess.CalledProcessError as error:
        raise ValueError(f"{path}: {error.stderr.decode(errors='replace').strip()}") from error
    header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", ppm)
    if header is None:
        raise ValueError(f"{path}: ImageMagick gave no 8-bit binary PPM")
    pixels = ppm[header.end():]
    width, height = int(header[1]), int(header[2])
    row = width * 3
    if len(pixels) < row * height:
        raise ValueError(f"{path}: cut short")
    return Picture(width, height, [pixels[y * row:(y + 1) * row] for y in range(height)], palette)


def geometry(width, height):
    scale = max(1, min(width // WIDTH, height // HEIGHT))
    return scale, (width - WIDTH * scale) // 2, (height - HEIGHT * scale) // 2


def unscale(picture):
    """The screen that a window picture shows, or a fault of the window."""
    width, height = picture.width, picture.height
    if width < WIDTH or height < HEIGHT:
        raise Fault(f"a {width} x {height} picture cannot show the whole screen")
    scale, left, top = geometry(width, height)
    if (width, height) == (WIDTH, HEIGHT):
        return picture
    right = left + WIDTH * scale
    for wy in list(range(top)) + list(range(top + HEIGHT * scale, height)):
        if picture.rows[wy].count(0) != width * 3:
            raise Fault(f"window row {wy} of the letterbox is not black")
    rows = []
    for sy in range(HEIGHT):
        first = picture.rows[top + sy * scale]
        row = first[left * 3:right * 3]
        screen_row = b"".join(row[i:i + 3] for i in range(0, len(row), 3 * scale))
        wide = b"".join(screen_row[i:i + 3] * scale for i in range(0, WIDTH * 3, 3))
        for k in range(scale):
            wy = top + sy * scale + k
            line = picture.rows[wy]
            if line[:left * 3].count(0) != left * 3 or line[right * 3:].count(0) != (width -
                                                                                   right) * 3:
                raise Fault(f"window row {wy}: the letterbox is not black")
            if line[left * 3:right * 3] != wide:
                for sx in range(WIDTH):
                    block = line[(left + sx * scale) * 3:(left + sx * scale + scale) * 3]
                    if block != wide[sx * scale * 3:(sx + 1) * scale * 3]:
                        raise Fault(f"screen pixel ({sx}, {sy}) is not one colour at scale {scale}"
                                    f" (window pixel ({left + sx * scale}, {wy}))")
        rows.append(screen_row)
    return Picture(WIDTH, HEIGHT, rows)


def prompt_pixels():
    """The screen pixels that the prompt's text lights, drawn at the box's corner."""
    glyphs = read_art(ART)
    lit = set()
    for n, ch in enumerate(PROMPT_TEXT):
        for row, bits in enumerate(glyphs.get(ord(ch), [0] * 8)):
            for col in range(8):
                if bits & (0x80 >> col):
                    lit.add((PROMPT_BOX[0] + n * 8 + col, PROMPT_BOX[1] + row))
    return lit


def colour_name(reference, rgb):
    if reference.palette and rgb in reference.palette:
        return f"colour {reference.palette.index(rgb)}"
    return f"RGB {rgb}"


def check_prompt(screen, reference):
    """The prompt's text in one blink colour, in the box of a 640 x 480 screen."""
    colours = {screen.pixel(x, y) for x, y in prompt_pixels()}
    if len(colours) != 1:
        raise Fault(f"the prompt's text is not in one colour: {len(colours)} colours")
    rgb = colours.pop()
    palette = reference.palette
    if palette is None or rgb not in palette[:16]:
        raise Fault(f"the prompt's colour {rgb} is none of the palette's")
    if palette.index(rgb) not in BLINK_COLOURS:
        raise Fault(f"the prompt blinks in colour {palette.index(rgb)}, not one of 7 to 14")


def same(reference, picture, blinking, regions):
    if (reference.width, reference.height) != (WIDTH, HEIGHT):
        raise Fault(f"the reference is {reference.width} x {reference.height}, not 640 x 480")
    screen = unscale(picture)
    lit = prompt_pixels() if blinking else set()
    if blinking:
        check_prompt(screen, reference)
    for x1, y1, x2, y2 in regions or [(0, 0, WIDTH - 1, HEIGHT - 1)]:
        wrong = []
        for y in range(y1, y2 + 1):
            prompt_row = blinking and PROMPT_BOX[1] <= y <= PROMPT_BOX[3]
            if not prompt_row and reference.rows[y][x1 * 3:(x2 + 1) * 3] == \
                    screen.rows[y][x1 * 3:(x2 + 1) * 3]:
                continue
            for x in range(x1, x2 + 1):
                if blinking and (x, y) in lit:
                    continue  # checked above: the prompt's colour
                if reference.pixel(x, y) != screen.pixel(x, y):
                    wrong.append((x, y))
        if wrong:
            x, y = wrong[0]
            raise Fault(f"{len(wrong)} screen pixels differ in ({x1}, {y1})-({x2}, {y2}), the "
                        f"first at ({x}, {y}): {colour_name(reference, screen.pixel(x, y))} "
                        f"where the reference has {colour_name(reference, reference.pixel(x, y))}")


def parse_region(text):
    try:
        x1, y1, x2, y2 = (int(v) for v in text.split(","))
    except ValueError:
        sys.exit(f"not a region X1,Y1,X2,Y2: {text}")
    if not (0 <= x1 <= x2 < WIDTH and 0 <= y1 <= y2 < HEIGHT):
        sys.exit(f"the region {text} is not on the screen")
    return x1, y1, x2, y2


def main(args):
    try:
        if len(args) == 3 and args[0] == "prompt":
            check_prompt(unscale(read_picture(args[2])), read_picture(args[1]))
            return 0
        if len(args) >= 3 and args[0] == "same":
            blinking, regions, rest = False, [], args[3:]
            while rest:
                if rest[0] == "--blinking":
                    blinking, rest = True, rest[1:]
                elif rest[0] == "--region" and len(rest) > 1:
                    regions.append(parse_region(rest[1]))
                    rest = rest[2:]
                else:
                    sys.exit(__doc__)
            same(read_picture(args[1]), read_picture(args[2]), blinking, regions)
            return 0
    except Fault as fault:
        print(f"{args[2]}: {fault}", file=sys.stderr)
        return 1
    except (OSError, ValueError) as error:
        print(f"cannot read a picture: {error}", file=sys.stderr)
        return 2
    sys.exit(__doc__)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
