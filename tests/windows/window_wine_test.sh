#!/usr/bin/env bash
# quorvan.exe's window under wine on an X server of its own (Xvfb), typed
# at with xdotool and grabbed with ImageMagick, each run against the Linux
# program's off-screen picture of the same answers:
#   typical    0.002, then 1 10 typed in the window; the blinking exit
#              prompt over the reference screen at scale 2; made 300 x 200
#              from outside, the window keeps the screen's size at scale 1
#              (seen once it is next placed); Alt+Enter: the whole X screen
#              shows the picture centred at scale 2; Alt+Enter again: the
#              window as it was, scale 1; F12 saves quorvan-001.png with the
#              screen, says where on standard error and in the title; a key
#              ends the run with exit code 0, the screenshot and the log as
#              asked;
#   malformed  abc: the report stands in the window as in the reference;
#              keys after it end the run with 106, the reference's report
#              alone on standard output;
#   cyrillic   the same for ноль, and for 0.002 then 1 Ёжик: Cyrillic typed
#              from the keyboard's Russian group stands in the window as in
#              the reference, small and capital letters;
#   closed     the window closed as a window manager does (WM_DELETE_WINDOW)
#              at the first prompt, and by Alt+F4 at the second: exit code
#              255 and no report;
#   own-console  started by wine's start in a new console of its own, as
#              from Explorer: the console's window goes once the quorvan
#              window stands; F12 and a report after that (exit 106); with
#              the terminal display the console stays and takes the dialog;
#   shared-console  under a cmd in such a console: the console stays;
#   piped      answers piped in on a desktop, no display named: the console
#              display, so no window and the Linux program's output.
#
#   window_wine_test.sh QUORVAN_EXE LINUX_QUORVAN WM_CLOSE WINDOW_PICTURE
# WINEPREFIX names the prefix; its server is restarted here with the X
# server's DISPLAY and ended with it.
set -u

usage="usage: window_wine_test.sh QUORVAN_EXE LINUX_QUORVAN WM_CLOSE WINDOW_PICTURE"
exe=${1:?$usage}
host=${2:?$usage}
wm_close=${3:?$usage}
picture=${4:?$usage}
case=setup

fail() {
  echo "FAIL (window under wine, $case): $*" >&2
  exit 1
}

for tool in Xvfb xdpyinfo setxkbmap xdotool import python3 wine wineserver winepath; do
  command -v "$tool" >/dev/null || fail "$tool is missing"
done
: "${WINEPREFIX:?WINEPREFIX must name the prefix of the tests}"

# xdotool reads the text it types, and wine the keys it is sent, in the
# locale's set: UTF-8 whatever the machine's locale is (in C neither gets the
# Cyrillic answers through).
export LC_ALL=C.UTF-8

source "$(dirname "$0")/../../tools/xvfb_session.sh"
# wine's server and services started before knew no display: they end, and
# the ones started here end before the X server does.
wineserver -k >/dev/null 2>&1
wineserver -w
trap 'wineserver -k >/dev/null 2>&1; wineserver -w; cleanup' EXIT
start_xvfb 1920x1200x24
# A keyboard with a Russian group beside the US one, before wine reads the
# keyboard: xdotool then types Cyrillic by switching the group, with no key
# remapped for each letter (wine lost the first press after a remap).
setxkbmap -layout us,ru || fail "setxkbmap cannot give the X server a Russian group"
export WINEDEBUG=-all
wineserver -p 120 >/dev/null 2>&1 || true
wine cmd /c exit </dev/null >/dev/null 2>&1

# Screen rectangles: the console's rows are 16 pixels high.
first_prompt=0,64,191,79   # "Допустимая погрешность: ", row 5
second_prompt=0,80,271,95  # "Интервал изменения аргумента A,B: ", row 6
first_report=0,80,639,95   # the report after a malformed first answer, row 6
second_report=0,96,639,111 # and after a malformed second one, row 7

# The Linux program's off-screen run of the same answers typed ahead into a
# pipe, in directory $1: ref.png, ref.stdout, exit code in ref_code.
reference() {
  mkdir -p "$1"
  (cd "$1" && printf '%s' "$2" | QUORVAN_DISPLAY=terminal QUORVAN_SCREENSHOT="$1/ref.png" \
    timeout 30 "$host" >"$1/ref.stdout" 2>"$1/ref.stderr")
  ref_code=$?
  rm -f "$1/quorvan.log"
  [[ -f $1/ref.png ]] || fail "the reference run wrote no screenshot: $(cat "$1/ref.stderr")"
}

# Starts the program's window in directory $1, the screenshot asked for there.
start() {
  mkdir -p "$1"
  (cd "$1" && QUORVAN_DISPLAY=window QUORVAN_SCREENSHOT=shot.png exec wine "$exe" \
    </dev/null >"$1/stdout" 2>"$1/stderr") &
  program_pid=$!
  find_window "$1"
}

find_window() {
  window=$(timeout 60 xdotool search --sync --onlyvisible --name '^quorvan$' | head -n 1)
  [[ -n $window ]] || fail "no window titled quorvan appeared: $(cat "$1/stderr")"
  timeout 10 xdotool windowfocus --sync "$window" || fail "cannot focus the window"
}

# start_in_console own|shared DIR: starts the program in directory DIR as
# Explorer does, in a new console of its own (wine's start), or under a cmd
# in such a console (shared); start waits for it and ends with its exit code.
start_in_console() {
  mkdir -p "$2"
  local where
  where=$(winepath -w "$2")
  if [[ $1 == own ]]; then
    (cd "$2" && exec wine start /wait /d "$where" /unix "$exe" </dev/null >"$2/stdout" 2>"$2/stderr") &
  else
    (cd "$2" && exec wine start /wait /d "$where" cmd /c "$(winepath -w "$exe")" \
      </dev/null >"$2/stdout" 2>"$2/stderr") &
  fi
  program_pid=$!
}

# The consoles' windows that stand on the X screen (wine's console host
# draws them).
consoles() { xdotool search --onlyvisible --classname '^conhost\.exe$' 2>/dev/null; }

running() { kill -0 "$program_pid" 2>/dev/null; }

# The report ignores keys typed right after the stop, so a key is pressed
# until the run ends (30 s at the most).
press_until_ended() {
  local deadline=$((${EPOCHREALTIME/./} + 30000000))
  while running && ((${EPOCHREALTIME/./} < deadline)); do
    timeout 10 xdotool key space
    sleep 0.2
  done
}

grab() { timeout 20 import -window "$window" -depth 8 "ppm:$1" 2>"$tmp/import.log"; }

# wait_shown SECONDS WHAT GRAB CHECK...: grabs the window into GRAB until
# window_picture.py CHECK... holds.
wait_shown() {
  local seconds=$1 what=$2 file=$3
  shift 3
  local deadline=$((${EPOCHREALTIME/./} + seconds * 1000000))
  while ((${EPOCHREALTIME/./} < deadline)); do
    running || fail "the program ended ($(cat "$dir/stderr")) before the window showed $what"
    if grab "$file"; then
      python3 "$picture" "$@" 2>"$tmp/check.log" && return 0
    fi
    sleep 0.05
  done
  fail "the window did not show $what in $seconds s: $(cat "$tmp/check.log" "$tmp/import.log")"
}

# wait_size WIDTH HEIGHT: until the window's X window has that size.
wait_size() {
  local deadline=$((${EPOCHREALTIME/./} + 30000000)) size=
  while ((${EPOCHREALTIME/./} < deadline)); do
    size=$(xdotool getwindowgeometry "$window" 2>/dev/null | sed -n 's/^ *Geometry: //p')
    [[ $size == "${1}x$2" ]] && return 0
    sleep 0.05
  done
  fail "the window is $size, not ${1}x$2"
}

type_line() {
  timeout 10 xdotool type --delay 30 "$1" && timeout 10 xdotool key Return ||
    fail "xdotool could not type $1"
}

# The exit code in code, waiting at most $1 s for the program to end.
finish() {
  local deadline=$((${EPOCHREALTIME/./} + $1 * 1000000))
  while running && ((${EPOCHREALTIME/./} < deadline)); do sleep 0.05; done
  running && fail "the program did not end within $1 s"
  wait "$program_pid"
  code=$?
  program_pid=
}

case=typical
dir="$tmp/$case"
reference "$dir" $'0.002\n1 10\n '
ref="$dir/ref.png"
start "$dir"
wait_shown 30 "the first prompt" "$dir/grab.ppm" same "$ref" "$dir/grab.ppm" --region $first_prompt
type_line "0.002"
wait_shown 30 "the second prompt" "$dir/grab.ppm" same "$ref" "$dir/grab.ppm" --region $second_prompt
type_line "1 10"
wait_shown 30 "the blinking exit prompt" "$dir/grab.ppm" prompt "$ref" "$dir/grab.ppm"
python3 "$picture" same "$ref" "$dir/grab.ppm" --blinking ||
  fail "the window at the exit prompt does not show the reference screen"
wait_size 1280 960
timeout 10 xdotool windowsize "$window" 300 200 || fail "cannot resize the window"
timeout 10 xdotool key alt+Return || fail "xdotool could not press Alt+Enter"
wait_size 1920 1200
wait_shown 30 "the full screen" "$dir/full.ppm" prompt "$ref" "$dir/full.ppm"
python3 "$picture" same "$ref" "$dir/full.ppm" --blinking ||
  fail "full screen does not show the reference screen"
timeout 10 xdotool key alt+Return || fail "xdotool could not press Alt+Enter"
wait_size 640 480
wait_shown 30 "the screen at scale 1" "$dir/small.ppm" prompt "$ref" "$dir/small.ppm"
python3 "$picture" same "$ref" "$dir/small.ppm" --blinking ||
  fail "the window at its least does not show the reference screen"
timeout 10 xdotool key F12 || fail "xdotool could not press F12"
timeout 30 xdotool search --sync --name '^quorvan: saved quorvan-001\.png$' >/dev/null ||
  fail "the title does not tell of the screenshot"
where="quorvan: screenshot saved as $(winepath -w "$dir")\\quorvan-001.png"
grep -qF "$where" "$dir/stderr" || fail "standard error does not say: $where"
python3 "$picture" same "$ref" "$dir/quorvan-001.png" --blinking ||
  fail "quorvan-001.png is not the reference screen"
timeout 10 xdotool key space || fail "xdotool could not press a key"
finish 30
[[ $code -eq 0 ]] || fail "the run ended with exit code $code: $(cat "$dir/stderr")"
python3 "$picture" same "$ref" "$dir/shot.png" --blinking || fail "shot.png is not the reference screen"
grep -q 'F(3.532) = -3.582' "$dir/quorvan.log" || fail "the run log lacks the result line"

# stopped NAME REPORT_ROW ANSWER...: the answers typed one per prompt stop
# the run with a report, which stands in the window as in the reference;
# keys after it end the run with 106, the reference's report alone on
# standard output.
stopped() {
  case=$1
  local row=$2 answer prompt
  shift 2
  dir="$tmp/$case"
  reference "$dir" "$(printf '%s\n' "$@")"$'\n'
  [[ $ref_code -eq 106 ]] || fail "the reference run ended with exit code $ref_code, not 106"
  start "$dir"
  prompt=$first_prompt
  for answer in "$@"; do
    wait_shown 30 "the prompt for $answer" "$dir/grab.ppm" same "$dir/ref.png" "$dir/grab.ppm" --region $prompt
    type_line "$answer"
    prompt=$second_prompt
  done
  wait_shown 30 "the report" "$dir/grab.ppm" same "$dir/ref.png" "$dir/grab.ppm" --region $row
  python3 "$picture" same "$dir/ref.png" "$dir/grab.ppm" ||
    fail "the window with the report does not show the reference screen"
  press_until_ended
  finish 1
  [[ $code -eq 106 ]] || fail "the run ended with exit code $code, not 106"
  # Standard output holds the report alone: the dialog was the window's.
  local report
  report=$(grep -a '^Runtime error 106 at ' "$dir/ref.stdout" | tr -d '\r')
  [[ -n $report && $(tr -d '\r' <"$dir/stdout") == "$report" ]] ||
    fail "standard output is not the reference's report ($report): $(cat "$dir/stdout")"
}

stopped malformed $first_report abc
# Cyrillic typed from the Russian group: the letters stand in the window as
# the reference draws them, capitals and Ё too.
stopped cyrillic $first_report ноль
stopped cyrillic-interval $second_report 0.002 "1 Ёжик"

for how in wm_close alt_f4; do
  case="closed by $how"
  dir="$tmp/closed-$how"
  reference "$dir" $'0.002\n'
  start "$dir"
  wait_shown 30 "the first prompt" "$dir/grab.ppm" same "$dir/ref.png" "$dir/grab.ppm" --region $first_prompt
  if [[ $how == wm_close ]]; then
    "$wm_close" "$window" || fail "wm_close could not ask the window to close"
  else
    type_line "0.002"
    wait_shown 30 "the second prompt" "$dir/grab.ppm" same "$dir/ref.png" "$dir/grab.ppm" --region $second_prompt
    timeout 10 xdotool key alt+F4 || fail "xdotool could not press Alt+F4"
  fi
  finish 30
  [[ $code -eq 255 ]] || fail "closing the window ended the run with exit code $code, not 255"
  grep -q 'Runtime error' "$dir/stdout" && fail "closing the window wrote a report"
done

# Started as from Explorer with the window (the display left to the program):
# the console made for the run goes once the window stands.  F12's words on
# standard error and the report on standard output then go nowhere, and the
# run goes on as ever.
case=own-console
dir="$tmp/$case"
reference "$dir" $'abc\n'
start_in_console own "$dir"
find_window "$dir"
wait_shown 30 "the first prompt" "$dir/grab.ppm" same "$dir/ref.png" "$dir/grab.ppm" --region $first_prompt
deadline=$((${EPOCHREALTIME/./} + 30000000))
while [[ -n $(consoles) ]] && ((${EPOCHREALTIME/./} < deadline)); do sleep 0.05; done
[[ -z $(consoles) ]] || fail "the console made for the run still stands beside the window"
timeout 10 xdotool key F12 || fail "xdotool could not press F12"
timeout 30 xdotool search --sync --name '^quorvan: saved quorvan-001\.png$' >/dev/null ||
  fail "the title does not tell of the screenshot"
python3 "$picture" same "$dir/ref.png" "$dir/quorvan-001.png" --region $first_prompt ||
  fail "quorvan-001.png does not show the first prompt"
type_line "abc"
wait_shown 30 "the report" "$dir/grab.ppm" same "$dir/ref.png" "$dir/grab.ppm" --region $first_report
press_until_ended
finish 1
[[ $code -eq 106 ]] || fail "the run ended with exit code $code, not 106"
[[ -f $dir/quorvan.log ]] || fail "the run wrote no log"

# The same console, the terminal display asked for: no window, so the
# console stays and takes the dialog, typed ahead into it.
case=own-console-terminal
dir="$tmp/$case"
(cd "$tmp" && printf '0.002\n1 10\n' | timeout 30 "$host" >/dev/null 2>&1 && mv quorvan.log linux.log) ||
  fail "the Linux program's run failed"
QUORVAN_DISPLAY=terminal start_in_console own "$dir"
console=$(timeout 60 xdotool search --sync --onlyvisible --classname '^conhost\.exe$' | head -n 1)
[[ -n $console ]] || fail "wine's start gave the program no console window"
timeout 10 xdotool windowfocus --sync "$console" || fail "cannot focus the console"
type_line "0.002"
type_line "1 10"
timeout 10 xdotool key space || fail "xdotool could not press a key"
finish 30
[[ $code -eq 0 ]] || fail "the run ended with exit code $code"
cmp -s "$tmp/linux.log" "$dir/quorvan.log" || fail "the log is not the Linux program's"

# Started from a console that a cmd shares: the console stays all the run.
case=shared-console
dir="$tmp/$case"
reference "$dir" $'0.002\n1 10\n '
start_in_console shared "$dir"
find_window "$dir"
wait_shown 30 "the first prompt" "$dir/grab.ppm" same "$dir/ref.png" "$dir/grab.ppm" --region $first_prompt
[[ -n $(consoles) ]] || fail "the console that cmd shares went away"
type_line "0.002"
wait_shown 30 "the second prompt" "$dir/grab.ppm" same "$dir/ref.png" "$dir/grab.ppm" --region $second_prompt
type_line "1 10"
wait_shown 30 "the blinking exit prompt" "$dir/grab.ppm" prompt "$dir/ref.png" "$dir/grab.ppm"
[[ -n $(consoles) ]] || fail "the console that cmd shares went away"
timeout 10 xdotool key space || fail "xdotool could not press a key"
finish 30
[[ $code -eq 0 ]] || fail "the run ended with exit code $code"
grep -q 'F(3.532) = -3.582' "$dir/quorvan.log" || fail "the run log lacks the result line"

case=piped
dir="$tmp/$case"
mkdir -p "$dir"
(cd "$dir" && printf '0.002\n1 10\n' | timeout 30 "$host" >linux.stdout 2>/dev/null)
(cd "$dir" && printf '0.002\n1 10\n' | timeout 60 wine "$exe" >windows.stdout 2>windows.stderr)
code=$?
[[ $code -eq 0 ]] || fail "piped answers ended with exit code $code: $(cat "$dir/windows.stderr")"
cmp -s "$dir/linux.stdout" "$dir/windows.stdout" || fail "piped answers on a desktop gave other output"

echo "the window under wine: typed answers, Cyrillic too, the reference screen at scale 2, 1 and full screen, F12, a report, closing as the break, a console of its own let go and a shared one kept, piped answers without a window"
