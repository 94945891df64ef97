#!/usr/bin/env bash
# The program inside tmux, on a pseudo-terminal of tmux's own, asked what it
# shows (QUORVAN_DISPLAY unset, no desktop): tmux answers without pictures,
# so the screen comes in character cells; the pane is read back with
# capture-pane -e (characters and colours), as a person would see it:
#   cells80   80 x 30: blocks of 8 x 16 pixels; the dialog as grey text at
#             its rows, the axes as unbroken white rows and columns of
#             symbols, the plot's numbers and the exit prompt as text; a
#             typed character sends a few bytes, not the screen; after the
#             key the screen stays and the shell goes on below it
#   cells160  160 x 60: blocks of 4 x 8, the text compacted at its places
#   text79    79 x 30: too small, today's text display (no symbols)
#   screen80  80 x 30 inside GNU screen inside tmux: screen answers for the
#             terminal, without pictures: the same cells as cells80
#   resize160 80 x 30 made 160 x 60 at the exit prompt: the screen drawn
#             again in the finer cells, as in cells160
#   stop80    80 x 30, a wrong answer: the report as text on its row of the
#             cells, the plain words on standard error on the line below them
#
#   terminal_cells_tmux_test.sh QUORVAN CASE
set -u

usage="usage: terminal_cells_tmux_test.sh QUORVAN cells80|cells160|text79|screen80|stop80|resize160"
program=${1:?$usage}
case=${2:?$usage}

fail() {
  echo "FAIL ($case): $*" >&2
  [[ -n ${tmp:-} && -f $tmp/pane ]] && cat "$tmp/pane" >&2
  exit 1
}

for tool in tmux screen python3; do
  command -v "$tool" >/dev/null || fail "$tool is missing (packages tmux screen python3)"
done
program=$(realpath "$program")
case "$case" in
  cells80) columns=80 rows=30 ;;
  cells160) columns=160 rows=60 ;;
  text79) columns=79 rows=30 ;;
  screen80 | stop80 | resize160) columns=80 rows=30 ;;
  *) fail "$usage" ;;
esac

tmp=$(mktemp -d)
socket="quorvan-cells-$$"
cleanup() {
  # screen keeps a session whose terminal went away: it is ended first.
  [[ $case == screen80 ]] && screen -S "$socket" -X quit >/dev/null 2>&1
  tmux -L "$socket" kill-server 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP
t() { timeout 10 tmux -L "$socket" "$@"; }

# The program starts once the pane's output is piped to a file.
run="env -u DISPLAY -u WAYLAND_DISPLAY -u QUORVAN_DISPLAY $program"
errors="2>$tmp/stderr"
[[ $case == stop80 ]] && errors=  # the plain words come to the pane
if [[ $case == screen80 ]]; then
  echo "startup_message off" >"$tmp/screenrc"
  run="screen -S $socket -c $tmp/screenrc -U $run"
fi
cat >"$tmp/inside.sh" <<INSIDE
cd "$tmp"
while [ ! -e "$tmp/go" ]; do sleep 0.05; done
$run $errors
echo "code \$?"
exec sleep 600
INSIDE
t -f /dev/null new-session -d -x "$columns" -y "$rows" "bash $tmp/inside.sh" ||
  fail "tmux did not start"
t pipe-pane -O "cat >>$tmp/out" || fail "tmux cannot pipe the pane"
touch "$tmp/go"

capture() { t capture-pane -p -e >"$tmp/pane.e" && t capture-pane -p >"$tmp/pane"; }
# wait_for WHAT: until the pane shows WHAT (tens of seconds at most).
wait_for() {
  local deadline=$((${EPOCHREALTIME/./} + 30000000))
  while ((${EPOCHREALTIME/./} < deadline)); do
    capture && grep -qF -- "$1" "$tmp/pane" && return 0
    sleep 0.05
  done
  fail "the pane did not show \"$1\""
}
# wait_sent TEXT: until the program's output holds TEXT.
wait_sent() {
  local deadline=$((${EPOCHREALTIME/./} + 30000000))
  while ((${EPOCHREALTIME/./} < deadline)); do
    grep -qF -- "$1" "$tmp/out" 2>/dev/null && return 0
    sleep 0.05
  done
  fail "the program did not write \"$1\""
}

wait_for "Допустимая погрешность:"
wait_sent "Допустимая погрешность: "
if [[ $case == stop80 ]]; then
  t send-keys "abc" Enter
  wait_for "code 106"
  grep -qx "Runtime error 106 at 0001:0085\. *▐.*" "$tmp/pane" ||
    fail "the report is not a row of the cells"
  words="quorvan: the answer \"abc\" is not a number: 106"
  above=$(grep -B 1 -x "code 106" "$tmp/pane" | head -n 1)
  [[ $above == "$words" ]] || fail "the plain words are not on the line below the cells"
  [[ $(grep -B 1 -xF "$words" "$tmp/pane" | head -n 1) == *▐* ]] ||
    fail "the plain words do not follow the cells' last row"
  echo "ok ($case)"
  exit 0
fi
t send-keys "0.002" Enter
wait_for "Интервал изменения аргумента A,B:"
t send-keys "1 10" Enter
wait_for "Press any key to exit"
wait_sent "Press any key to exit"
layout=$case
if [[ $case == resize160 ]]; then
  t resize-window -x 160 -y 60 || fail "tmux cannot resize the window"
  columns=160 rows=60 layout=cells160
  deadline=$((${EPOCHREALTIME/./} + 30000000))
  until capture && [[ $(sed -n 3p "$tmp/pane") == "f(x) = "* ]]; do
    ((${EPOCHREALTIME/./} < deadline)) || fail "the screen was not drawn again in finer cells"
    sleep 0.05
  done
fi

cat >"$tmp/check.py" <<'CHECK'
import re, sys

case, pane_file, out_file = sys.argv[1:4]
SEXTANTS = {chr(c) for c in range(0x1FB00, 0x1FB3C)} | set("▌▐█")

# The pane as cells: (character, foreground, background) in SGR numbers;
# tmux writes a colour where it changes, from one line to the next too.
def cells(text):
    grid, fg, bg = [], 39, 49
    for line in text.split("\n")[:-1]:
        row = []
        for m in re.finditer(r"\x1b\[([0-9;]*)m|(.)", line):
            if m.group(2) is not None:
                row.append((m.group(2), fg, bg))
                continue
            for p in [int(x) if x else 0 for x in m.group(1).split(";")]:
                if p == 0: fg, bg = 39, 49
                elif 30 <= p <= 37 or 90 <= p <= 97 or p == 39: fg = p
                elif 40 <= p <= 47 or 100 <= p <= 107 or p == 49: bg = p
        grid.append(row)
    return grid

grid = cells(open(pane_file, encoding="utf-8").read())
lines = ["".join(c for c, _, _ in row) for row in grid]
problems = []
def need(ok, what):
    if not ok: problems.append(what)

def text_at(row, column, text, fg=None):
    got = lines[row][column:column + len(text)] if row < len(lines) else ""
    need(got == text, f"row {row}, column {column}: {got!r}, not {text!r}")
    if fg is not None and got == text:
        colours = {grid[row][column + i][1] for i in range(len(text)) if text[i] != " "}
        need(colours == {fg}, f"{text!r} in colours {colours}, not {fg}")

dialog = ["Поиск минимума функции", "f(x) = (27 - 18*x + 2*x*x)*Exp(-x/3)",
          "методом золотого сечения", "", "Допустимая погрешность: 0.002",
          "Интервал изменения аргумента A,B: 1 10", "F(3.532) = -3.582"]
numbers = ["9.45", "6.30", "3.15", "-3.15", "-6.30", "-9.45", "-15.75", "-12.60", "-9.45",
           "-6.30", "12.60", "3.532", "-3.582"]
words = set(re.split(r"[\s" + "".join(SEXTANTS) + "]+", "\n".join(lines)))

if case == "text79":
    need(not any(c in SEXTANTS for line in lines for c in line), "symbols in the text display")
    for line in dialog:
        need(any(l.startswith(line) for l in lines) or not line, f"no line {line!r}")
    need("Press any key to exit" in lines, "no exit prompt line")
else:
    step = 2 if case == "cells160" else 1  # console rows in cell rows
    for i, line in enumerate(dialog):
        if line: text_at(i * step, 0, line, 37)  # light grey, the console's
    # The prompt near the foot, in one of the blink's colours (grey to yellow).
    prompt = [(r, l.index("Press any key to exit")) for r, l in enumerate(lines)
              if "Press any key to exit" in l]
    need(len(prompt) == 1 and prompt[0][0] >= 27 * step, f"the exit prompt is at {prompt}")
    if prompt:
        r, c = prompt[0]
        need(grid[r][c][1] in (37, 90, 91, 92, 93, 94, 95, 96),
             f"the prompt's colour {grid[r][c][1]}")
    for n in numbers:
        need(n in words, f"the number {n} is not written as text")
    # The x axis: one row of symbols in white across the whole width, and the
    # y axis: one column of them from top to bottom, beside the labels.
    rows = [r for r, row in enumerate(grid)
            if sum(1 for c, fg, _ in row if c in SEXTANTS and fg == 97) >= len(row) - 12]
    need(len(rows) == 1, f"no single white axis row across the pane: {rows}")
    columns = [x for x in range(len(grid[0]))
               if all(x < len(row) and row[x][0] in SEXTANTS and row[x][1] == 97
                      for row in grid)]
    need(len(columns) == 1, f"no single white axis column down the pane: {columns}")
    need(all(c[2] == 40 for row in grid for c in row), "a background other than black")

if case == "cells80":
    # Typing at the first question: a few cells each, not the screen again.
    # The first screen ends with the cursor put after the question.
    out = open(out_file, "rb").read()
    start = out.index(b"\x1b[5;25H") + len(b"\x1b[5;25H")
    typed = out[start:out.index("Интервал".encode(), start)]
    need(len(typed) < 300, f"typing 0.002 and Enter sent {len(typed)} bytes")
    need(out.count(b"\x1b[2J") == 1, "the whole screen was written more than once")

if problems:
    print("\n".join(problems), file=sys.stderr)
    sys.exit(1)
CHECK
check() { python3 "$tmp/check.py" "$layout" "$tmp/pane.e" "$tmp/out"; }
if [[ $case == resize160 ]]; then
  # The screen is drawn again in pieces: the pane is read until it shows
  # all of it in the finer cells (the check's words come from the last read).
  deadline=$((${EPOCHREALTIME/./} + 30000000))
  until capture && check >/dev/null 2>&1; do
    ((${EPOCHREALTIME/./} < deadline)) || break
    sleep 0.05
  done
fi
check || fail "the pane is not as it should be"

# The key ends the run: the screen stays, the shell writes right below it.
t send-keys " "
wait_for "code 0"
above=$(grep -B 1 -x "code 0" "$tmp/pane" | head -n 1)
if [[ $case == text79 ]]; then
  [[ $above == "Press any key to exit" ]] || fail "the prompt's line is not above the shell's"
elif [[ $case == screen80 ]]; then
  :  # screen gives the terminal back as it found it when it ends
else
  [[ $above == *▐* ]] || fail "the screen's last row is not above the shell's line"
  grep -q "^ *Press any key to exit" "$tmp/pane" || fail "the screen did not stay after the run"
fi
[[ ! -s $tmp/stderr ]] || fail "the program wrote to standard error: $(cat "$tmp/stderr")"
echo "ok ($case)"
