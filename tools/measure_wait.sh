#!/usr/bin/env bash
# The CPU that quorvan uses while it waits for the user, in a real window on
# its own X server (Xvfb), typed at with xdotool:
#   1. 5 s at the first prompt (the console waits for a line);
#   2. 5 s at the blinking exit prompt (redrawn every 200 ms).
# For each window it prints the CPU time from /proc/PID/stat (utime + stime
# of all threads, in clock ticks), the same from the threads' schedstat (in
# nanoseconds, finer), that as a share of one core, the wake-ups (context
# switches) per second, and the X server's CPU time over the same window.
#
#   measure_wait.sh QUORVAN [SECONDS]
#
# Output, one line per window, for tools/run_benchmarks.sh to read:
#   wait first_prompt ticks=0 stat_ms=0 stat_share=0.00% cpu_ms=1.234 share=0.025% ...
set -u

program=${1:?usage: measure_wait.sh QUORVAN [SECONDS]}
seconds=${2:-5}

fail() {
  echo "measure_wait: $*" >&2
  exit 1
}

for tool in Xvfb xdpyinfo xdotool; do
  command -v "$tool" >/dev/null || fail "$tool is missing (packages xvfb x11-utils xdotool)"
done
[[ -x $program ]] || fail "no program at $program"
program=$(realpath "$program")

source "$(dirname "$0")/xvfb_session.sh"

start_xvfb 1280x1024x24

(cd "$tmp" && exec env QUORVAN_DISPLAY=window "$program" </dev/null >"$tmp/stdout" 2>"$tmp/stderr") &
program_pid=$!
window=$(timeout 20 xdotool search --sync --name '^quorvan$' | head -n 1)
[[ -n $window ]] || fail "no window titled quorvan appeared: $(cat "$tmp/stderr")"
xdotool windowfocus --sync "$window" || fail "cannot focus the window"

ticks_per_s=$(getconf CLK_TCK)

# utime + stime of the whole process (all threads, living and ended).
stat_ticks() {
  local stat
  stat=$(cat "/proc/$program_pid/stat") || fail "the program ended early"
  stat=${stat##*) }  # the fields after the command name
  read -r -a f <<<"$stat"
  echo $((f[11] + f[12]))
}

# Nanoseconds on a CPU and context switches, summed over the living threads.
sched_sum() {
  local ns=0 switches=0 task run v n
  for task in /proc/"$program_pid"/task/*; do
    read -r run _ <"$task/schedstat" || continue
    ns=$((ns + run))
    v=$(awk '/^voluntary_ctxt_switches/ {print $2}' "$task/status")
    n=$(awk '/^nonvoluntary_ctxt_switches/ {print $2}' "$task/status")
    switches=$((switches + v + n))
  done
  echo "$ns $switches"
}

# Nanoseconds on a CPU of the X server, which paints what the program draws.
xvfb_ns() {
  local run
  read -r run _ <"/proc/$xvfb_pid/schedstat"
  echo "$run"
}

# Measures the next $seconds seconds of waiting under the name $1.
measure() {
  local t0 t1 ns0 sw0 ns1 sw1 x0 x1 start end
  t0=$(stat_ticks)
  read -r ns0 sw0 < <(sched_sum)
  x0=$(xvfb_ns)
  start=$(date +%s%N)
  sleep "$seconds"
  t1=$(stat_ticks)
  read -r ns1 sw1 < <(sched_sum)
  x1=$(xvfb_ns)
  end=$(date +%s%N)
  awk -v name="$1" -v ticks=$((t1 - t0)) -v hz="$ticks_per_s" -v ns=$((ns1 - ns0)) \
    -v sw=$((sw1 - sw0)) -v wall=$((end - start)) -v xns=$((x1 - x0)) \
    -v threads="$(ls /proc/"$program_pid"/task | wc -l)" \
    'BEGIN {
       printf "wait %s ticks=%d stat_ms=%.0f stat_share=%.2f%% cpu_ms=%.3f share=%.3f%% wakeups_per_s=%.1f threads=%d xvfb_cpu_ms=%.3f\n",
              name, ticks, ticks * 1000 / hz, 100 * ticks * 1e9 / hz / wall, ns / 1e6, 100 * ns / wall,
              sw * 1e9 / wall, threads, xns / 1e6
     }'
}

# 1. The first prompt: the window is up and the console waits for a line.
sleep 1
measure first_prompt

# 2. The exit prompt: answers typed, the search done, the prompt blinking.
xdotool type --delay 30 "0.002"
xdotool key Return
xdotool type --delay 30 "1 10"
xdotool key Return
sleep 1
grep -q 'F(3.532) = -3.582' "$tmp/quorvan.log" 2>/dev/null || fail "the run did not reach its result"
measure exit_prompt

xdotool key space
for _ in $(seq 100); do
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$program_pid" 2>/dev/null && fail "the program did not end after a key"
wait "$program_pid"
code=$?
program_pid=
[[ $code -eq 0 ]] || fail "the run ended with exit code $code: $(cat "$tmp/stderr")"
