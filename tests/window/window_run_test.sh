#!/usr/bin/env bash
# The program in a real window on its own X server (Xvfb), typed at like a
# person would, each run against the off-screen picture of the same answers
# typed into a pipe (the terminal display):
#   typical    0.002, then 1 10, then a key at the blinking prompt: exit code
#              0; the screenshot and the window both show the reference
#              screen, the blinking prompt aside;
#   malformed  abc at the first prompt: the report stands in the window, as
#              in the reference, also once the window is resized; after a
#              key the exit code is 106;
#   closed     the window closed at the first prompt as a window manager
#              does: exit code 255 and no report;
#   destroyed  the window destroyed by another client (xdotool windowclose,
#              no window manager) at the first prompt and at the blinking
#              exit prompt: as closed, with the program's own line on
#              standard error and none of Xlib's;
#   full_screen  Alt+Enter on a 1920 x 1080 screen with no window manager:
#              the whole screen shows the picture centred at scale 2; a
#              second Alt+Enter gives back the window as it was;
#   desktop_entry  dist/quorvan.desktop launched as a desktop's menu does
#              (gio launch, standard input /dev/null, no terminal): the
#              window opens and takes the whole dialog; exit code 0 and the
#              run log in the directory the launcher ran in;
#   steady_prompt  QUORVAN_PROMPT=steady: the exit prompt stands in one
#              colour of its sequence and every grab of the window for a
#              second and a half (seven blinks) is the same;
#   gone_window  GONE_WINDOW_CHECK on the X server: the X errors that the
#              window display must survive;
#   piped      answers piped in on a desktop, no display named: the terminal
#              display, so the run ends, its standard output the reference's;
#   min_size   the window asks the window manager never to make it smaller
#              than the screen at scale 1;
#   screenshot_keys  PrtSc, then F12, at the first prompt: each saves the
#              screen as the next quorvan-NNN.png and says where, on standard
#              error and for a while in the window's title;
#   lost_server, killed_client  the X server killed, or the program's
#              connection to it, at the first prompt: as a closed window, exit
#              code 255, the log with its finished lines, the screenshot;
#   eight_bit  an X server of depth 8, where the window cannot show the
#              screen: graphics mode cannot start, said on standard error.
#
#   window_run_test.sh QUORVAN WM_CLOSE WINDOW_PICTURE CASE [GONE_WINDOW_CHECK]
set -u

usage="usage: window_run_test.sh QUORVAN WM_CLOSE WINDOW_PICTURE"
usage+=" typical|malformed|closed|destroyed|full_screen|desktop_entry|steady_prompt|gone_window"
usage+="|piped|min_size|screenshot_keys|lost_server|killed_client|eight_bit [GONE_WINDOW_CHECK]"
program=${1:?$usage}
wm_close=${2:?$usage}
picture=${3:?$usage}
case=${4:?$usage}
gone_window_check=${5:-}

fail() {
  echo "FAIL ($case): $*" >&2
  exit 1
}

for tool in Xvfb xdpyinfo xprop xdotool import python3 timeout cmp; do
  command -v "$tool" >/dev/null ||
    fail "$tool is missing (packages xvfb x11-utils xdotool imagemagick python3 diffutils)"
done
[[ -x $program ]] || fail "no program at $program"
[[ -x $wm_close ]] || fail "no wm_close at $wm_close"
[[ -f $picture ]] || fail "no window_picture.py at $picture"
program=$(realpath "$program")

source "$(dirname "$0")/../../tools/xvfb_session.sh"

# The screen's console rows are 16 pixels high; these are screen rectangles.
first_prompt=0,64,191,79   # "Допустимая погрешность: ", row 5
second_prompt=0,80,271,95  # "Интервал изменения аргумента A,B: ", row 6
report_row=0,80,639,95     # the report after a malformed first answer, row 6

# The off-screen run of the same answers, typed ahead into a pipe (so its exit
# prompt never blinks), in directory $1: its screenshot ref.png, exit code in
# ref_code.
reference() {
  mkdir -p "$1"
  (cd "$1" && printf '%s' "$2" | QUORVAN_DISPLAY=terminal QUORVAN_SCREENSHOT="$1/ref.png" \
    timeout 10 "$program" >"$1/ref.stdout" 2>"$1/ref.stderr")
  ref_code=$?
  [[ -f $1/quorvan.log ]] && mv "$1/quorvan.log" "$1/ref.log"
  [[ -f $1/ref.png ]] || fail "the reference run wrote no screenshot: $(cat "$1/ref.stderr")"
}

# The window opens at scale 2, 1280 x 960, in the middle, with room to grow:
# a grab holds only what lies on the X screen.
if [[ $case == eight_bit ]]; then
  start_xvfb 1024x768x8
elif [[ $case == full_screen ]]; then
  start_xvfb 1920x1080x24
else
  start_xvfb 1920x1200x24
fi

# Starts the program in directory $1 with the screenshot asked for there,
# and the settings in the array extra_env.
extra_env=()
start() {
  mkdir -p "$1"
  (cd "$1" && exec env QUORVAN_DISPLAY=window QUORVAN_SCREENSHOT="$1/shot.png" "${extra_env[@]}" "$program" \
    </dev/null >"$1/stdout" 2>"$1/stderr") &
  program_pid=$!
  window=$(timeout 20 xdotool search --sync --onlyvisible --name '^quorvan$' | head -n 1)
  [[ -n $window ]] || fail "no window titled quorvan appeared: $(cat "$1/stderr")"
  timeout 10 xdotool windowfocus --sync "$window" || fail "cannot focus the window"
}

running() { kill -0 "$program_pid" 2>/dev/null; }

# Grabs the window from the X server into $1.
grab() {
  timeout 10 import -window "$window" -depth 8 "ppm:$1" 2>"$tmp/import.log"
}

# wait_shown SECONDS WHAT GRAB CHECK...: grabs the window into GRAB until
# window_picture.py CHECK... holds.
wait_shown() {
  local seconds=$1 what=$2 file=$3
  shift 3
  local deadline=$((${EPOCHREALTIME/./} + seconds * 1000000))
  while ((${EPOCHREALTIME/./} < deadline)); do
    running || fail "the program ended ($(cat "$tmp/$case/stderr")) before the window showed $what"
    if grab "$file"; then
      python3 "$picture" "$@" 2>"$tmp/check.log" && return 0
    fi
    sleep 0.05
  done
  fail "the window did not show $what in $seconds s: $(cat "$tmp/check.log" "$tmp/import.log")"
}

# type_line TEXT: types TEXT and Enter at the window, key by key.  Enter is a
# key of its own: xdotool types a newline as Linefeed, a key no PC has.
type_line() {
  timeout 10 xdotool type --delay 30 "$1" && timeout 10 xdotool key Return ||
    fail "xdotool could not type $1"
}

# The exit code of the program in code, waiting at most $1 s for it to end.
finish() {
  local deadline=$((${EPOCHREALTIME/./} + $1 * 1000000))
  while running && ((${EPOCHREALTIME/./} < deadline)); do sleep 0.05; done
  running && fail "the program did not end within $1 s"
  wait "$program_pid"
  code=$?
  program_pid=
}

dir="$tmp/$case"
case "$case" in
  typical)
    reference "$dir" $'0.002\n1 10\n '
    [[ $ref_code -eq 0 ]] || fail "the reference run ended with exit code $ref_code"
    start "$dir"
    ref="$dir/ref.png"
    wait_shown 10 "the first prompt" "$dir/grab.ppm" same "$ref" "$dir/grab.ppm" --region $first_prompt
    type_line "0.002"
    wait_shown 10 "the second prompt" "$dir/grab.ppm" same "$ref" "$dir/grab.ppm" --region $second_prompt
    type_line "1 10"
    wait_shown 10 "the blinking exit prompt" "$dir/grab.ppm" prompt "$ref" "$dir/grab.ppm"
    python3 "$picture" same "$ref" "$dir/grab.ppm" --blinking ||
      fail "the window at the exit prompt does not show the reference screen"
    timeout 10 xdotool key space || fail "xdotool could not press a key"
    finish 10
    [[ $code -eq 0 ]] || fail "the run ended with exit code $code: $(cat "$dir/stderr")"
    [[ -f $dir/shot.png ]] || fail "no screenshot shot.png was written"
    python3 "$picture" same "$ref" "$dir/shot.png" --blinking ||
      fail "the screenshot is not the reference screen"
    grep -q 'F(3.532) = -3.582' "$dir/quorvan.log" || fail "the run log lacks the result line"
    echo "ok: a whole run in the window shows the reference screen"
    ;;

  malformed)
    reference "$dir" $'abc\n'
    [[ $ref_code -eq 106 ]] || fail "the reference run ended with exit code $ref_code, not 106"
    report=$(grep -a '^Runtime error 106 at ' "$dir/ref.stdout" | tr -d '\r')
    [[ -n $report ]] || fail "the reference run wrote no report: $(cat "$dir/ref.stdout")"
    start "$dir"
    ref="$dir/ref.png"
    wait_shown 10 "the first prompt" "$dir/grab.ppm" same "$ref" "$dir/grab.ppm" --region $first_prompt
    type_line "abc"
    wait_shown 10 "the report" "$dir/grab.ppm" same "$ref" "$dir/grab.ppm" --region $report_row
    running || fail "the program ended before a key was pressed at the report"
    python3 "$picture" same "$ref" "$dir/grab.ppm" ||
      fail "the window with the report does not show the reference screen"
    # Resized by hand: the same screen, scale 2, in a letterbox 110 or 111
    # pixels wide at the sides and 20 or 21 high above and below.
    timeout 10 xdotool windowsize --sync "$window" 1501 1001 || fail "cannot resize the window"
    wait_shown 10 "the report in a resized window" "$dir/resized.ppm" \
      same "$ref" "$dir/resized.ppm"
    # The report ignores keys typed right after the stop, so press until it goes.
    deadline=$((${EPOCHREALTIME/./} + 10000000))
    while running && ((${EPOCHREALTIME/./} < deadline)); do
      timeout 10 xdotool key space
      sleep 0.2
    done
    finish 1
    [[ $code -eq 106 ]] || fail "the malformed answer ended the run with exit code $code, not 106"
    [[ $(tr -d '\r' <"$dir/stdout") == "$report" ]] ||
      fail "standard output is '$(cat "$dir/stdout")', not the reference's report '$report'"
    [[ -f $dir/shot.png ]] || fail "no screenshot shot.png was written at the stop"
    python3 "$picture" same "$ref" "$dir/shot.png" ||
      fail "the screenshot at the stop is not the reference screen"
    echo "ok: a malformed answer shows its report in the window and ends with 106"
    ;;

  closed)
    reference "$dir" $'abc\n'
    start "$dir"
    wait_shown 10 "the first prompt" "$dir/grab.ppm" \
      same "$dir/ref.png" "$dir/grab.ppm" --region $first_prompt
    "$wm_close" "$window" || fail "wm_close could not ask the window to close"
    finish 10
    [[ $code -eq 255 ]] || fail "closing the window ended the program with exit code $code"
    [[ ! -s $dir/stdout ]] || fail "closing the window wrote '$(cat "$dir/stdout")'"
    echo "ok: closing the window is Ctrl-Break"
    ;;

  destroyed)
    reference "$dir" $'0.002\n1 10\n'
    for moment in first_prompt exit_prompt; do
      run_dir="$dir/$moment"
      start "$run_dir"
      wait_shown 10 "the first prompt" "$run_dir/grab.ppm" \
        same "$dir/ref.png" "$run_dir/grab.ppm" --region $first_prompt
      if [[ $moment == exit_prompt ]]; then
        type_line "0.002"
        type_line "1 10"
        wait_shown 10 "the blinking exit prompt" "$run_dir/grab.ppm" prompt "$dir/ref.png" "$run_dir/grab.ppm"
      fi
      timeout 10 xdotool windowclose "$window" || fail "$moment: xdotool could not destroy the window"
      finish 10
      err=$(cat "$run_dir/stderr")
      [[ $code -eq 255 ]] || fail "$moment: the destroyed window ended the run with exit code $code: $err"
      [[ ! -s $run_dir/stdout ]] || fail "$moment: the destroyed window wrote '$(cat "$run_dir/stdout")'"
      [[ $err == "quorvan: the window was destroyed by another program; the run ends as if it were closed" ]] ||
        fail "$moment: standard error is not the program's one line: $err"
    done
    echo "ok: a window destroyed from outside ends the run as a closed window does"
    ;;

  full_screen)
    reference "$dir" $'abc\n'
    start "$dir"
    wait_shown 10 "the first prompt" "$dir/grab.ppm" \
      same "$dir/ref.png" "$dir/grab.ppm" --region $first_prompt
    before=$(xdotool getwindowgeometry "$window")
    timeout 10 xdotool key alt+Return || fail "xdotool could not press Alt+Enter"
    # The window covers the whole X screen and shows the screen at scale 2
    # in its middle, black around it.
    deadline=$((${EPOCHREALTIME/./} + 10000000))
    until xdotool getwindowgeometry "$window" | grep -q 'Geometry: 1920x1080'; do
      ((${EPOCHREALTIME/./} < deadline)) ||
        fail "full screen left the window at $(xdotool getwindowgeometry "$window")"
      sleep 0.05
    done
    xdotool getwindowgeometry "$window" | grep -q 'Position: 0,0 ' ||
      fail "the full screen window is not at the screen's corner: $(xdotool getwindowgeometry "$window")"
    wait_shown 10 "the first prompt on the whole screen" "$dir/full.ppm" \
      same "$dir/ref.png" "$dir/full.ppm" --region $first_prompt
    timeout 10 xdotool key alt+Return || fail "xdotool could not press Alt+Enter again"
    deadline=$((${EPOCHREALTIME/./} + 10000000))
    until [[ $(xdotool getwindowgeometry "$window") == "$before" ]]; do
      ((${EPOCHREALTIME/./} < deadline)) ||
        fail "the window did not come back: $(xdotool getwindowgeometry "$window"), not $before"
      sleep 0.05
    done
    wait_shown 10 "the first prompt in the window again" "$dir/grab.ppm" \
      same "$dir/ref.png" "$dir/grab.ppm" --region $first_prompt
    "$wm_close" "$window" || fail "wm_close could not ask the window to close"
    finish 10
    [[ $code -eq 255 ]] || fail "closing the window ended the program with exit code $code"
    echo "ok: full screen without a window manager shows the whole screen centred"
    ;;

  desktop_entry)
    command -v gio >/dev/null || fail "gio is missing (package libglib2.0-bin)"
    entry=$(realpath "$(dirname "$0")/../../dist/quorvan.desktop")
    reference "$dir" $'0.002\n1 10\n'
    # The entry runs "quorvan" from the PATH: here a stand-in that runs the
    # program under test and keeps its exit code (gio does not wait).
    mkdir -p "$dir/bin" "$dir/home"
    printf '#!/bin/sh\n"%s" "$@"\necho $? >"%s"\n' "$program" "$dir/code" >"$dir/bin/quorvan"
    chmod +x "$dir/bin/quorvan"
    (cd "$dir/home" && exec env -u QUORVAN_DISPLAY HOME="$dir/home" PATH="$dir/bin:$PATH" \
      gio launch "$entry" </dev/null >"$dir/stdout" 2>"$dir/stderr")
    window=$(timeout 20 xdotool search --sync --onlyvisible --name '^quorvan$' | head -n 1)
    [[ -n $window ]] || fail "the desktop entry opened no window: $(cat "$dir/stderr" "$dir/code" 2>&1)"
    timeout 10 xdotool windowfocus --sync "$window" || fail "cannot focus the window"
    wait_for_code() {
      local deadline=$((${EPOCHREALTIME/./} + 10000000))
      until [[ -s $dir/code ]]; do
        ((${EPOCHREALTIME/./} < deadline)) || return 1
        sleep 0.05
      done
    }
    running() { [[ ! -s $dir/code ]]; }
    wait_shown 10 "the first prompt" "$dir/grab.ppm" \
      same "$dir/ref.png" "$dir/grab.ppm" --region $first_prompt
    type_line "0.002"
    type_line "1 10"
    wait_shown 10 "the blinking exit prompt" "$dir/grab.ppm" prompt "$dir/ref.png" "$dir/grab.ppm"
    timeout 10 xdotool key space || fail "xdotool could not press a key"
    wait_for_code || fail "the program did not end within 10 s"
    [[ $(cat "$dir/code") -eq 0 ]] ||
      fail "the run from the desktop entry ended with exit code $(cat "$dir/code"): $(cat "$dir/stderr")"
    cmp -s "$dir/home/quorvan.log" "$dir/ref.log" ||
      fail "the launcher's directory holds no whole run log: $(ls "$dir/home")"
    echo "ok: the desktop entry opens the window"
    ;;

  steady_prompt)
    reference "$dir" $'0.002\n1 10\n '
    extra_env=(QUORVAN_PROMPT=steady)
    start "$dir"
    wait_shown 10 "the first prompt" "$dir/grab.ppm" \
      same "$dir/ref.png" "$dir/grab.ppm" --region $first_prompt
    type_line "0.002"
    type_line "1 10"
    wait_shown 10 "the exit prompt" "$dir/first.ppm" prompt "$dir/ref.png" "$dir/first.ppm"
    python3 "$picture" same "$dir/ref.png" "$dir/first.ppm" --blinking ||
      fail "the window at the exit prompt does not show the reference screen"
    grabs=0
    deadline=$((${EPOCHREALTIME/./} + 1500000))
    while ((${EPOCHREALTIME/./} < deadline || grabs < 5)); do
      grab "$dir/later.ppm" || fail "cannot grab the window"
      cmp -s "$dir/first.ppm" "$dir/later.ppm" ||
        fail "the steady exit prompt changed after $grabs grabs"
      grabs=$((grabs + 1))
    done
    timeout 10 xdotool key space || fail "xdotool could not press a key"
    finish 10
    [[ $code -eq 0 ]] || fail "the run ended with exit code $code: $(cat "$dir/stderr")"
    echo "ok: the steady exit prompt keeps one colour"
    ;;

  gone_window)
    [[ -x $gone_window_check ]] || fail "no gone_window_check at '$gone_window_check'"
    SDL_VIDEODRIVER=x11 timeout 20 "$gone_window_check" || fail "gone_window_check failed"
    echo "ok: an event to a gone window does not end the program"
    ;;

  piped)
    reference "$dir" $'0.002\n1 10\n'
    (cd "$dir" && printf '0.002\n1 10\n' | env -u QUORVAN_DISPLAY timeout 10 "$program" \
      >"$dir/stdout" 2>"$dir/stderr")
    code=$?
    [[ $code -eq 0 ]] || fail "piped answers on a desktop ended with exit code $code (124: it waited)"
    cmp -s "$dir/stdout" "$dir/ref.stdout" ||
      fail "standard output differs from the terminal display's: $(cat -A "$dir/stdout")"
    [[ ! -s $dir/stderr ]] || fail "standard error got: $(cat "$dir/stderr")"
    echo "ok: piped answers on a desktop run in the terminal display"
    ;;

  min_size)
    reference "$dir" $'abc\n'
    start "$dir"
    hints=$(xprop -id "$window" WM_NORMAL_HINTS)
    grep -q 'program specified minimum size: 640 by 480' <<<"$hints" ||
      fail "the window sets no minimum of 640 by 480: $hints"
    "$wm_close" "$window" || fail "wm_close could not ask the window to close"
    finish 10
    [[ $code -eq 255 ]] || fail "closing the window ended the program with exit code $code"
    echo "ok: the window is never made smaller than the screen"
    ;;

  screenshot_keys)
    reference "$dir" $'abc\n'
    start "$dir"
    wait_shown 10 "the first prompt" "$dir/grab.ppm" \
      same "$dir/ref.png" "$dir/grab.ppm" --region $first_prompt
    number=0
    for key in Print F12; do
      number=$((number + 1))
      name=$(printf 'quorvan-%03d.png' "$number")
      timeout 10 xdotool key "$key" || fail "xdotool could not press $key"
      deadline=$((${EPOCHREALTIME/./} + 10000000))
      until grep -qx "quorvan: screenshot saved as $dir/$name" "$dir/stderr"; do
        ((${EPOCHREALTIME/./} < deadline)) ||
          fail "$key: standard error does not say where the picture went: $(cat "$dir/stderr")"
        sleep 0.05
      done
      title=$(xdotool getwindowname "$window")
      [[ $title == "quorvan: saved $name" ]] || fail "$key: the title is '$title'"
      python3 "$picture" same "$dir/ref.png" "$dir/$name" --region $first_prompt ||
        fail "$key: $name does not show the first prompt"
    done
    # The title's note goes after a few seconds.
    deadline=$((${EPOCHREALTIME/./} + 10000000))
    until [[ $(xdotool getwindowname "$window") == quorvan ]]; do
      ((${EPOCHREALTIME/./} < deadline)) || fail "the title keeps its note"
      sleep 0.1
    done
    "$wm_close" "$window" || fail "wm_close could not ask the window to close"
    finish 10
    [[ $code -eq 255 ]] || fail "closing the window ended the program with exit code $code"
    echo "ok: PrtSc and F12 save the screen and say where"
    ;;

  lost_server | killed_client)
    reference "$dir" $'0.002\n1 10\n'
    start "$dir"
    wait_shown 10 "the first prompt" "$dir/grab.ppm" \
      same "$dir/ref.png" "$dir/grab.ppm" --region $first_prompt
    if [[ $case == lost_server ]]; then
      kill "$xvfb_pid"
    else
      timeout 10 xdotool windowkill "$window" || fail "xdotool could not kill the client"
    fi
    finish 10
    [[ $code -eq 255 ]] || fail "losing the X server ended with exit code $code: $(cat "$dir/stderr")"
    [[ ! -s $dir/stdout ]] || fail "losing the X server wrote '$(cat "$dir/stdout")'"
    grep -q '^quorvan: lost the connection to the X server' "$dir/stderr" ||
      fail "standard error does not say the X server was lost: $(cat "$dir/stderr")"
    # The three titles: the log's finished lines at the first prompt.
    [[ $(stat -c %s "$dir/quorvan.log") -eq 88 ]] && cmp -s -n 88 "$dir/quorvan.log" "$dir/ref.log" ||
      fail "the log holds $(stat -c %s "$dir/quorvan.log") bytes, not the reference's first 88"
    [[ -f $dir/shot.png ]] || fail "no screenshot shot.png was written"
    python3 "$picture" same "$dir/ref.png" "$dir/shot.png" --region $first_prompt ||
      fail "the screenshot does not show the first prompt"
    echo "ok: a lost X server ends the run as a closed window does"
    ;;

  eight_bit)
    mkdir -p "$dir"
    (cd "$dir" && exec env QUORVAN_DISPLAY=window timeout 20 "$program" \
      </dev/null >"$dir/stdout" 2>"$dir/stderr")
    code=$?
    [[ $code -eq 100 ]] || fail "a window at depth 8 ended with exit code $code (124: it waited)"
    grep -q '^quorvan: no window: ' "$dir/stderr" ||
      fail "standard error does not say there is no window: $(cat "$dir/stderr")"
    grep -qa '^Graphics error:Graphics hardware not detected' "$dir/stdout" ||
      fail "graphics mode did not fail to start: $(cat -A "$dir/stdout")"
    echo "ok: a window that cannot show the screen is a display that cannot start"
    ;;

  *) fail "$usage" ;;
esac
