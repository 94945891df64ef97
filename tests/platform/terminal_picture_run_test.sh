#!/usr/bin/env bash
# The program in a real terminal that shows pictures, on its own X server
# (Xvfb), typed at with xdotool; the grab of the terminal's window must hold
# the screen, pixel for pixel, as the off-screen run of the same answers
# draws it:
#   xterm_ask    xterm with sixel graphics (-ti vt340), asked (QUORVAN_DISPLAY
#                unset, no desktop for the program): it answers sixel;
#                120 x 45 cells of 6 x 13, scale 1;
#   xterm_sixel  QUORVAN_DISPLAY=sixel in an xterm of 215 x 76 cells: scale 2;
#   kitty_ask    kitty (OpenGL by Mesa's software renderer), asked: it
#                answers the graphics query; 1000 x 800 pixels, scale 1;
#   mlterm_ask   mlterm, asked: it answers sixel; its own white ground, which
#                shows wherever a picture leaves a cell unpainted; scale 1;
#   konsole_iterm  QUORVAN_DISPLAY=iterm in Konsole: iTerm2's inline images
#                (PNG); 1000 x 800 pixels with a toolbar above, scale 1;
#   xterm_wine   the Windows program (WINDOWS_EXE) under wine, whose console
#                passes the questions and the picture on to the xterm, asked:
#                the first prompt as in xterm_ask (QUORVAN is the reference
#                then), and the run's end (see below).
# Each: the screen at the blinking exit prompt; then Ctrl-C: exit code 255,
# and the last picture stays (the program's own screenshot of it, exactly)
# after the shell has written a line below it.
#
#   terminal_picture_run_test.sh QUORVAN TERMINAL_GRAB WINDOW_PICTURE CASE [WINDOWS_EXE]
# (xterm_wine: WINEPREFIX names the prefix, its server already running.)
set -u

usage="usage: terminal_picture_run_test.sh QUORVAN TERMINAL_GRAB WINDOW_PICTURE"
usage+=" xterm_ask|xterm_sixel|kitty_ask|mlterm_ask|konsole_iterm|xterm_wine [WINDOWS_EXE]"
program=${1:?$usage}
grab_tool=${2:?$usage}
picture=${3:?$usage}
case=${4:?$usage}
windows_exe=${5:-}

fail() {
  echo "FAIL ($case): $*" >&2
  exit 1
}

case "$case" in
  konsole_iterm) tools="konsole dbus-run-session" packages="konsole dbus" ;;
  mlterm_ask) tools=mlterm packages=mlterm ;;
  kitty_ask) tools=kitty packages=kitty ;;
  xterm_wine) tools="xterm wine" packages="xterm wine" ;;
  *) tools=xterm packages=xterm ;;
esac
for tool in Xvfb xdpyinfo xdotool $tools import python3 timeout; do
  command -v "$tool" >/dev/null ||
    fail "$tool is missing (packages xvfb x11-utils xdotool $packages imagemagick python3)"
done
program=$(realpath "$program")
# What runs in the terminal: the program itself, or its Windows build.
inside=$(printf %q "$program")
if [[ $case == xterm_wine ]]; then
  [[ -f $windows_exe && -n ${WINEPREFIX:-} ]] || fail "xterm_wine needs WINDOWS_EXE and WINEPREFIX"
  inside="WINEDEBUG=-all wine $(printf %q "$(realpath "$windows_exe")")"
fi

source "$(dirname "$0")/../../tools/xvfb_session.sh"
start_xvfb 1600x1200x24

case "$case" in
  xterm_ask | xterm_wine) terminal=xterm columns=120 rows=45 scale=1 display= ;;
  xterm_sixel) terminal=xterm columns=215 rows=76 scale=2 display=sixel ;;
  kitty_ask) terminal=kitty scale=1 display= ;;
  mlterm_ask) terminal=mlterm columns=120 rows=45 scale=1 display= ;;
  konsole_iterm) terminal=konsole scale=1 display=iterm ;;
  *) fail "$usage" ;;
esac
border=24  # the picture's farthest from the window's corner
[[ $terminal == konsole ]] && border=48  # below its toolbar
dir="$tmp/$case"
mkdir -p "$dir"

# The reference: the same answers typed ahead into a pipe.
(cd "$dir" && printf '0.002\n1 10\n ' | QUORVAN_DISPLAY=terminal QUORVAN_SCREENSHOT="$dir/ref.png" \
  timeout 10 "$program" >/dev/null 2>"$dir/ref.stderr")
[[ -f $dir/ref.png ]] || fail "the reference run wrote no screenshot: $(cat "$dir/ref.stderr")"

# In the xterm: the program without the desktop (so no window), then a line
# of the shell's after it.
# The files started and shell_line tell the test that the terminal runs
# the program and that the shell has written its line after it.
cat >"$dir/inside.sh" <<INSIDE
cd "$dir"
: >"$dir/started"
env -u DISPLAY ${display:+QUORVAN_DISPLAY=$display} QUORVAN_SCREENSHOT="$dir/shot.png" \
  $inside 2>"$dir/stderr"
echo \$? >"$dir/code"
echo "SHELL GOES ON"
: >"$dir/shell_line"
sleep 60
INSIDE
if [[ $terminal == xterm ]]; then
  # Colour registers for 16 colours and room for a picture of 1280 x 960.
  # Windows tells no console's pixels: the wine case asks xterm for them
  # (CSI 14 t), which xterm answers once its window operations are allowed.
  window_ops=()
  [[ $case == xterm_wine ]] && window_ops=(-xrm 'XTerm*allowWindowOps: true')
  xterm -ti vt340 -xrm 'XTerm*numColorRegisters: 256' -xrm 'XTerm*maxGraphicSize: 2000x2000' \
    "${window_ops[@]}" -fa '' -fn fixed -bg black -fg gray -geometry "${columns}x${rows}+0+0" -T quorvan-term \
    -e bash "$dir/inside.sh" &
elif [[ $terminal == konsole ]]; then
  mkdir -p "$tmp/home/.config"
  printf '[KonsoleWindow]\nRememberWindowSize=false\n' >"$tmp/home/.config/konsolerc"
  HOME="$tmp/home" dbus-run-session -- konsole --nofork --separate --hide-menubar --hide-tabbar \
    -qwindowgeometry 1000x800+0+0 -e bash "$dir/inside.sh" \
    >"$tmp/konsole.log" 2>&1 &
elif [[ $terminal == mlterm ]]; then
  mlterm --geometry "${columns}x${rows}+0+0" --title quorvan-term -e bash "$dir/inside.sh" \
    >"$tmp/mlterm.log" 2>&1 &
else
  LIBGL_ALWAYS_SOFTWARE=1 kitty --config NONE -o initial_window_width=1000 \
    -o initial_window_height=800 -o remember_window_size=no --title quorvan-term \
    bash "$dir/inside.sh" >"$tmp/kitty.log" 2>&1 &
fi
program_pid=$!
# Konsole puts its own title on the window.
find_window=(--name '^quorvan-term$')
[[ $terminal == konsole ]] && find_window=(--class '^konsole$')
# Safety nets only, far above the normal time: kitty renders in software
# here, and its start can take many seconds on a loaded machine of two cores.
window=$(timeout 100 xdotool search --sync --onlyvisible "${find_window[@]}" | head -n 1)
[[ -n $window ]] || fail "no $terminal window appeared"
timeout 10 xdotool windowfocus --sync "$window" || fail "cannot focus the $terminal window"

grab() { timeout 10 import -window "$window" -depth 8 "ppm:$1" 2>"$tmp/import.log"; }

# wait_shown SECONDS WHAT CHECK...: grabs until the picture is found and
# window_picture.py CHECK... holds for it.
wait_shown() {
  local seconds=$1 what=$2
  shift 2
  local deadline=$((${EPOCHREALTIME/./} + seconds * 1000000))
  while ((${EPOCHREALTIME/./} < deadline)); do
    if grab "$dir/grab.ppm" &&
      python3 "$grab_tool" find "$dir/ref.png" "$dir/grab.ppm" "$dir/screen.ppm" "$scale" $border \
        2>"$tmp/check.log" &&
      python3 "$picture" "$@" 2>"$tmp/check.log"; then
      return 0
    fi
    sleep 0.1
  done
  fail "the $terminal did not show $what in $seconds s: $(cat "$tmp/check.log" "$tmp/import.log")"
}

type_line() {
  timeout 10 xdotool type --delay 30 "$1" && timeout 10 xdotool key Return ||
    fail "xdotool could not type $1"
}

# wait_file SECONDS FILE WHAT: until FILE exists.
wait_file() {
  local deadline=$((${EPOCHREALTIME/./} + $1 * 1000000))
  while [[ ! -e $2 ]] && ((${EPOCHREALTIME/./} < deadline)); do sleep 0.05; done
  [[ -e $2 ]] || fail "$3 not within $1 s"
}

# The first prompt stands on the screen once the program waits for keys;
# the wait for it starts once the terminal runs the program.
first_prompt=0,64,191,79
wait_file 60 "$dir/started" "the $terminal did not start the program"
wait_shown 90 "the first prompt" same "$dir/ref.png" "$dir/screen.ppm" --region $first_prompt
type_line "0.002"
type_line "1 10"
if [[ $case == xterm_wine ]]; then
  # wine's console counts what passes through it as text: it ends a line at
  # every console width and writes rows out again, which lands some of the
  # later updates of the picture elsewhere.  Its first picture is whole (the
  # prompt above); the run is then checked by its end: a key typed ahead
  # ends it at the exit prompt, with the reference's screen and no word.
  timeout 10 xdotool type q || fail "xdotool could not type q"
  wait_file 60 "$dir/shell_line" "the run under wine did not end"
  [[ $(cat "$dir/code") == 0 ]] || fail "the run under wine ended with $(cat "$dir/code"), not 0"
  python3 "$picture" same "$dir/ref.png" "$dir/shot.png" --blinking ||
    fail "the run under wine ended on another screen than the reference's"
  [[ ! -s $dir/stderr ]] || fail "the program wrote to standard error: $(cat "$dir/stderr")"
  echo "ok ($case): wine's console on the xterm shows the screen at scale $scale; the run ends as the reference"
  exit 0
fi
wait_shown 20 "the blinking exit prompt" prompt "$dir/ref.png" "$dir/screen.ppm"
python3 "$picture" same "$dir/ref.png" "$dir/screen.ppm" --blinking ||
  fail "the $terminal at the exit prompt does not show the reference screen"

timeout 10 xdotool key ctrl+c || fail "xdotool could not press Ctrl-C"
deadline=$((${EPOCHREALTIME/./} + 10000000))
while [[ ! -s $dir/code ]] && ((${EPOCHREALTIME/./} < deadline)); do sleep 0.05; done
[[ -s $dir/code ]] || fail "the program did not end after Ctrl-C"
[[ $(cat "$dir/code") == 255 ]] || fail "Ctrl-C ended the run with $(cat "$dir/code"), not 255"
[[ -f $dir/shot.png ]] || fail "no screenshot was written at the break"
wait_file 10 "$dir/shell_line" "the shell wrote no line after the program"
wait_shown 10 "the last picture after Ctrl-C" same "$dir/shot.png" "$dir/screen.ppm"
[[ ! -s $dir/stderr ]] || fail "the program wrote to standard error: $(cat "$dir/stderr")"
echo "ok ($case): the $terminal shows the screen at scale $scale, live, and keeps it after Ctrl-C"
