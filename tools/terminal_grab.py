#!/usr/bin/env python3
"""Finds quorvan's screen in a grab of a terminal window that shows it as a picture.

  terminal_grab.py find REF GRAB OUT.ppm SCALE [BORDER]
      exit 0 when GRAB holds the picture at SCALE near its top-left corner
      (within BORDER pixels, 24 unless given: a toolbar above may need more);
      OUT.ppm is then that picture alone, each pixel put to the palette colour
      it stands for, for window_picture.py to compare with REF pixel for pixel.

The picture stands at the terminal's top-left, after its border (a few
pixels).  Sixel gives colours in whole percent, so 170 arrives as 171: every
pixel must lie within 3 of a palette colour in each channel, and is then
that colour.  REF is a screenshot of the screen (a 640 x 480 indexed PNG).

Exit code 0 when the picture is found, 1 when it is not, 2 when a file cannot be read.
"""
import os
import sys

sys.dont_write_bytecode = True  # no cache left in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from window_picture import HEIGHT, WIDTH, Fault, read_picture  # noqa: E402

BORDER = 24  # the farthest the picture may stand from the corner
TOLERANCE = 3


def snapped(rgb, palette):
    for colour in palette:
        if all(abs(a - b) <= TOLERANCE for a, b in zip(rgb, colour)):
            return colour
    return None


def find(reference, grab, scale, border=BORDER):
    palette = reference.palette
    width, height = WIDTH * scale, HEIGHT * scale
    # Screen pixels that tell places apart: the lit ones of the first rows.
    probes = [(x, y) for y in range(0, 120) for x in range(WIDTH)
              if reference.pixel(x, y) != (0, 0, 0)][:400]
    for top in range(0, border + 1):
        for left in range(0, border + 1):
            if left + width > grab.width or top + height > grab.height:
                continue
            if all(snapped(grab.pixel(left + x * scale, top + y * scale), palette) ==
                   reference.pixel(x, y) for x, y in probes):
                return left, top
    raise Fault(f"no picture of the screen at scale {scale} within {border} pixels of the corner")


def main(args):
    if len(args) not in (5, 6) or args[0] != "find":
        sys.exit(__doc__)
    try:
        reference, grab, scale = read_picture(args[1]), read_picture(args[2]), int(args[4])
        palette = reference.palette
        left, top = find(reference, grab, scale, int(args[5]) if len(args) == 6 else BORDER)
        out = bytearray()
        for y in range(top, top + HEIGHT * scale):
            row = grab.rows[y]
            for x in range(left, left + WIDTH * scale):
                rgb = tuple(row[x * 3:x * 3 + 3])
                colour = snapped(rgb, palette)
                if colour is None:
                    raise Fault(f"grab pixel ({x}, {y}) {rgb} is no palette colour")
                out += bytes(colour)
        with open(args[3], "wb") as f:
            f.write(b"P6\n%d %d\n255\n" % (WIDTH * scale, HEIGHT * scale) + out)
        return 0
    except Fault as fault:
        print(f"{args[2]}: {fault}", file=sys.stderr)
        return 1
    except (OSError, ValueError) as error:
        print(f"cannot read a picture: {error}", file=sys.stderr)
        return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
