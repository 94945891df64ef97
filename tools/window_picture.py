#!/usr/bin/env python3
"""Compares a grab of the window with the program's own picture of the screen.

  window_picture.py prompt GRAB.ppm          exit 0 when the exit prompt shows
  window_picture.py same GRAB.ppm SHOT.ppm   exit 0 when the grab is SHOT scaled

The grab is the whole window: the 640 x 480 screen at a whole scale, centred,
black around it.  The exit prompt's box changes colour while it blinks, so in
it only the shape of the text (which pixels are lit) has to agree.
"""
import sys

WIDTH, HEIGHT = 640, 480
PROMPT = (0, 460, 168, 468)  # x1, y1, x2, y2 on the screen, corners included
BLACK = b"\0\0\0"


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    if fields[0] != b"P6" or fields[3] != b"255":
        sys.exit(f"{path}: not an 8-bit binary PPM")
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[pos + 1:pos + 1 + width * height * 3]


def geometry(width, height):
    scale = max(1, min(width // WIDTH, height // HEIGHT))
    if width < WIDTH * scale or height < HEIGHT * scale:
        sys.exit(f"a {width} x {height} window cannot show the whole screen")
    return scale, (width - WIDTH * scale) // 2, (height - HEIGHT * scale) // 2


def grab_pixel(grab, width, x, y):
    i = (y * width + x) * 3
    return grab[i:i + 3]


def prompt_shows(path):
    width, height, grab = read_ppm(path)
    scale, left, top = geometry(width, height)
    x1, y1, x2, y2 = PROMPT
    for y in range(y1, y2 + 1):
        for x in range(x1, x2 + 1):
            if grab_pixel(grab, width, left + x * scale, top + y * scale) != BLACK:
                return True
    return False


def same(grab_path, shot_path):
    width, height, grab = read_ppm(grab_path)
    shot_width, shot_height, shot = read_ppm(shot_path)
    if (shot_width, shot_height) != (WIDTH, HEIGHT):
        return f"the screenshot is {shot_width} x {shot_height}"
    scale, left, top = geometry(width, height)
    row_bytes = width * 3
    for wy in range(height):
        row = grab[wy * row_bytes:(wy + 1) * row_bytes]
        sy = (wy - top) // scale
        if wy < top or sy >= HEIGHT:
            if row.count(0) != row_bytes:
                return f"window row {wy} of the letterbox is not black"
            continue
        source = shot[sy * WIDTH * 3:(sy + 1) * WIDTH * 3]
        if PROMPT[1] <= sy <= PROMPT[3]:
            # Lit where lit: the blinking colour may have changed since.
            for sx in range(WIDTH):
                a = source[sx * 3:sx * 3 + 3]
                for k in range(scale):
                    b = grab_pixel(grab, width, left + sx * scale + k, wy)
                    if sx <= PROMPT[2] and (a == BLACK) == (b == BLACK):
                        continue
                    if a != b:
                        return f"screen pixel ({sx}, {sy}) differs"
        else:
            expected = b"".join(source[i:i + 3] * scale for i in range(0, len(source), 3))
            if row[left * 3:(left + WIDTH * scale) * 3] != expected:
                for sx in range(WIDTH):
                    a = source[sx * 3:sx * 3 + 3]
                    if any(grab_pixel(grab, width, left + sx * scale + k, wy) != a
                           for k in range(scale)):
                        return f"screen pixel ({sx}, {sy}) differs"
        if row[:left * 3].count(0) != left * 3 or \
                row[(left + WIDTH * scale) * 3:].count(0) != row_bytes - (left + WIDTH * scale) * 3:
            return f"window row {wy}: the letterbox is not black"
    return None


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "prompt":
        sys.exit(0 if prompt_shows(sys.argv[2]) else 1)
    if len(sys.argv) == 4 and sys.argv[1] == "same":
        fault = same(sys.argv[2], sys.argv[3])
        if fault:
            print(f"the window does not show the screenshot: {fault}", file=sys.stderr)
            sys.exit(1)
        sys.exit(0)
    sys.exit(__doc__)


if __name__ == "__main__":
    main()
