#!/usr/bin/env bash
# The program in xfce4-terminal (VTE) on its own X server (Xvfb), asked what
# it shows (QUORVAN_DISPLAY unset, no desktop for the program): VTE answers
# without pictures, so the screen comes in character cells, 80 x 30 of them.
# The terminal's 16 colours are set to the screen's palette, so the grab of
# its window tells the colours apart: the dialog in light grey at the top,
# the axes drawn by VTE's own block and sextant symbols as one white row and
# one white column without a gap, the exit prompt in one of the blink's
# colours at the foot; after the key the run ends with exit code 0.
#
#   terminal_cells_window_test.sh QUORVAN
set -u

program=${1:?usage: terminal_cells_window_test.sh QUORVAN}

fail() {
  echo "FAIL (xfce4-terminal): $*" >&2
  exit 1
}

for tool in Xvfb xdpyinfo xdotool xfce4-terminal dbus-run-session import python3 timeout; do
  command -v "$tool" >/dev/null ||
    fail "$tool is missing (packages xvfb x11-utils xdotool xfce4-terminal dbus imagemagick python3)"
done
program=$(realpath "$program")

source "$(dirname "$0")/../../tools/xvfb_session.sh"
start_xvfb 1280x1024x24

# The terminal's own settings, in a home of its own.
mkdir -p "$tmp/home/.config/xfce4/terminal"
cat >"$tmp/home/.config/xfce4/terminal/terminalrc" <<'RC'
[Configuration]
ColorForeground=#aaaaaa
ColorBackground=#000000
ColorPalette=#000000;#aa0000;#00aa00;#aa5500;#0000aa;#aa00aa;#00aaaa;#aaaaaa;#555555;#ff5555;#55ff55;#ffff55;#5555ff;#ff55ff;#55ffff;#ffffff
FontName=Monospace 10
MiscMenubarDefault=FALSE
MiscToolbarDefault=FALSE
MiscBordersDefault=FALSE
MiscCursorBlinks=FALSE
ScrollingBar=TERMINAL_SCROLLBAR_NONE
RC
cat >"$tmp/inside.sh" <<INSIDE
cd "$tmp"
env -u DISPLAY -u WAYLAND_DISPLAY -u QUORVAN_DISPLAY "$program" 2>"$tmp/stderr"
echo \$? >"$tmp/code"
sleep 600
INSIDE
# VTE reads and writes in the locale's set: UTF-8 whatever the machine's
# locale is (without one, C, every symbol would be a replacement).
HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/home/.config" LC_ALL=C.UTF-8 dbus-run-session -- \
  xfce4-terminal --disable-server --geometry 80x30+0+0 --title quorvan-term \
  -x bash "$tmp/inside.sh" >"$tmp/terminal.log" 2>&1 &
program_pid=$!
window=$(timeout 40 xdotool search --sync --onlyvisible --name '^quorvan-term$' | head -n 1)
[[ -n $window ]] || fail "no window appeared: $(cat "$tmp/terminal.log")"
timeout 10 xdotool windowfocus --sync "$window" || fail "cannot focus the window"

grab() { timeout 10 import -window "$window" -depth 8 "ppm:$tmp/grab.ppm" 2>"$tmp/import.log"; }

# check.py WHAT: whether the grab shows WHAT (first: the first question;
# plot: the whole screen at the exit prompt).
cat >"$tmp/check.py" <<'CHECK'
import sys

what, path = sys.argv[1:3]
data = open(path, "rb").read()
parts = data.split(maxsplit=4)
width, height = int(parts[1]), int(parts[2])
pixels = parts[4]
def px(x, y):
    i = 3 * (y * width + x)
    return tuple(pixels[i:i + 3])
cell_w, cell_h = width // 80, height // 30
GREY, WHITE = (170, 170, 170), (255, 255, 255)
BLINK = {(170, 170, 170), (85, 85, 85), (85, 85, 255), (85, 255, 85), (85, 255, 255),
         (255, 85, 85), (255, 85, 255), (255, 255, 85)}
def has(colours, x0, y0, x1, y1):
    return any(px(x, y) in colours for y in range(y0, y1) for x in range(x0, x1))
problems = []
# The first question, on the fifth row, in the console's grey.
if not has({GREY}, 0, 4 * cell_h, 20 * cell_w, 5 * cell_h):
    problems.append("no grey text on the fifth row")
if what == "plot":
    rows = [y for y in range(height)
            if sum(px(x, y) == WHITE for x in range(width)) >= width - 2 * cell_w]
    columns = [x for x in range(width)
               if sum(px(x, y) == WHITE for y in range(height)) >= height - cell_h]
    if not rows: problems.append("no unbroken white row (the x axis)")
    if not columns: problems.append("no unbroken white column (the y axis)")
    for row in range(7):
        if row != 3 and not has({GREY}, 0, row * cell_h, 20 * cell_w, (row + 1) * cell_h):
            problems.append(f"no grey dialog text on row {row}")
    if not has(BLINK, 0, 28 * cell_h, 21 * cell_w, 29 * cell_h):
        problems.append("no exit prompt on the 29th row")
if problems:
    print("; ".join(problems), file=sys.stderr)
    sys.exit(1)
CHECK

wait_shown() {
  local deadline=$((${EPOCHREALTIME/./} + 40000000))
  while ((${EPOCHREALTIME/./} < deadline)); do
    grab && python3 "$tmp/check.py" "$1" "$tmp/grab.ppm" 2>"$tmp/check.log" && return 0
    sleep 0.1
  done
  fail "the terminal did not show the $1 screen: $(cat "$tmp/check.log" "$tmp/import.log")"
}
type_line() {
  timeout 10 xdotool type --delay 30 "$1" && timeout 10 xdotool key Return ||
    fail "xdotool could not type $1"
}

wait_shown first
type_line "0.002"
type_line "1 10"
wait_shown plot
timeout 10 xdotool key space || fail "xdotool could not press a key"
deadline=$((${EPOCHREALTIME/./} + 10000000))
while [[ ! -s $tmp/code ]] && ((${EPOCHREALTIME/./} < deadline)); do sleep 0.05; done
[[ $(cat "$tmp/code" 2>/dev/null) == 0 ]] || fail "the run did not end with 0 after the key"
[[ ! -s $tmp/stderr ]] || fail "the program wrote to standard error: $(cat "$tmp/stderr")"
echo "ok (xfce4-terminal): the screen in cells, the axes unbroken"
