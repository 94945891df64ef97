#!/usr/bin/env bash
# The program in a real window on its own X server (Xvfb), typed at like a
# person would:
#   1. a whole run: 0.002, then 1 10, then a key at the blinking prompt; exit
#      code 0, and the window showed exactly the screenshot, scaled;
#   2. the window closed at the first prompt: exit code 255.
#
#   window_run_test.sh QUORVAN WM_CLOSE
set -u

program=${1:?usage: window_run_test.sh QUORVAN WM_CLOSE}
wm_close=${2:?usage: window_run_test.sh QUORVAN WM_CLOSE}
picture="$(cd "$(dirname "$0")" && pwd)/window_picture.py"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

for tool in Xvfb xdpyinfo xdotool import convert python3; do
  command -v "$tool" >/dev/null || fail "$tool is missing (packages xvfb x11-utils xdotool imagemagick python3)"
done
[[ -x $program ]] || fail "no program at $program"
[[ -x $wm_close ]] || fail "no wm_close at $wm_close"
program=$(realpath "$program")

tmp=$(mktemp -d)
xvfb_pid=
program_pid=
cleanup() {
  [[ -n $program_pid ]] && kill "$program_pid" 2>/dev/null
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# Xvfb picks a free display number itself and tells it on a pipe.
exec 3<> <(:)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$tmp/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r -t 20 -u 3 number || fail "Xvfb did not start: $(cat "$tmp/xvfb.log")"
exec 3<&-
export DISPLAY=":$number"
unset WAYLAND_DISPLAY
export SDL_VIDEODRIVER=x11
for _ in $(seq 100); do
  xdpyinfo >/dev/null 2>&1 && break
  sleep 0.1
done
xdpyinfo >/dev/null 2>&1 || fail "Xvfb on $DISPLAY does not answer"

# Starts the program in directory $1 with the screenshot asked for there.
start() {
  mkdir -p "$1"
  (cd "$1" && exec env QUORVAN_DISPLAY=window QUORVAN_SCREENSHOT="$1/shot.png" "$program" \
    </dev/null >"$1/stdout" 2>"$1/stderr") &
  program_pid=$!
  window=$(timeout 20 xdotool search --sync --name '^quorvan$' | head -n 1)
  [[ -n $window ]] || fail "no window titled quorvan appeared: $(cat "$1/stderr")"
  xdotool windowfocus --sync "$window" || fail "cannot focus the window"
}

# The exit code of the program, waiting at most 15 s for it to end.
finish() {
  for _ in $(seq 150); do
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$program_pid" 2>/dev/null && fail "the program did not end"
  wait "$program_pid"
  code=$?
  program_pid=
}

# 1. A whole run.
run="$tmp/run"
start "$run"
xdotool type --delay 30 "0.002"
xdotool key Return
xdotool type --delay 30 "1 10"
xdotool key Return
shown=
for _ in $(seq 100); do
  import -window "$window" -depth 8 "ppm:$run/grab.ppm" 2>/dev/null &&
    python3 "$picture" prompt "$run/grab.ppm" && shown=1 && break
  sleep 0.1
done
[[ -n $shown ]] || fail "the exit prompt never showed"
xdotool key space
finish
[[ $code -eq 0 ]] || fail "a whole run ended with exit code $code: $(cat "$run/stderr")"
[[ -f $run/shot.png ]] || fail "no screenshot shot.png was written"
convert "$run/shot.png" -depth 8 "ppm:$run/shot.ppm" || fail "cannot read shot.png"
python3 "$picture" same "$run/grab.ppm" "$run/shot.ppm" || fail "the window showed another picture"
grep -q 'F(3.532) = -3.582' "$run/quorvan.log" || fail "the run log lacks the result line"
echo "ok: a whole run in the window"

# 2. The window closed at the first prompt.
closed="$tmp/closed"
start "$closed"
sleep 0.5
"$wm_close" "$window" || fail "wm_close could not ask the window to close"
finish
[[ $code -eq 255 ]] || fail "closing the window ended the program with exit code $code"
echo "ok: closing the window is Ctrl-Break"
