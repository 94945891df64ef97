#!/usr/bin/env bash
# Every performance figure of quorvan in one go, each beside its budget:
#   1. the parts (Google Benchmark: F, the search against GSL's, number text,
#      drawing the typical run's picture, presenting it to a window surface);
#   2. the whole process: the piped terminal run of the typical answers
#      against a C++ iostream "hello" and a trivial program, paired and
#      interleaved (bench/paired_runs.cpp), and what the dynamic loader does
#      for each (LD_DEBUG=statistics);
#   3. the window under Xvfb: the present on SDL's x11 driver, and the first
#      full frame from process start as an X client sees it
#      (bench/first_frame.cpp);
#   4. the CPU used while waiting for the user, in a real window under Xvfb
#      (tools/measure_wait.sh).
#
#   run_benchmarks.sh BUILD_DIR [NO_WINDOW_BUILD_DIR]
#
# BUILD_DIR is a build with -DQUORVAN_BENCHMARKS=ON, best Release.  A second
# build configured with -DQUORVAN_WINDOW=OFF adds its terminal run to the
# whole-process timing: quorvan without SDL2 and the libraries it loads.
#
# Exits non-zero when a measurement cannot be made; a missed budget is
# printed as MISS and does not fail the script.
set -euo pipefail

build=${1:?usage: run_benchmarks.sh BUILD_DIR [NO_WINDOW_BUILD_DIR]}
no_window=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "$build")

fail() {
  echo "run_benchmarks: $*" >&2
  exit 1
}
for target in quorvan quorvan_bench quorvan_trivial quorvan_hello quorvan_paired_runs \
  quorvan_first_frame; do
  [[ -x $build/$target ]] || fail "no $target in $build (configure with -DQUORVAN_BENCHMARKS=ON)"
done
if [[ -n $no_window ]]; then
  no_window=$(realpath "$no_window")
  [[ -x $no_window/quorvan ]] || fail "no quorvan in $no_window"
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# -- The machine ---------------------------------------------------------
compiler=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt")
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")
echo "== Machine"
echo "cpu:      $(lscpu | sed -n 's/^Model name: *//p' | head -n 1)"
echo "cores:    $(nproc)"
echo "kernel:   $(uname -sr)"
echo "compiler: $("$compiler" --version | head -n 1)"
echo "build:    ${build_type:-none}"
echo "load:     $(cut -d' ' -f1-3 /proc/loadavg) (1, 5, 15 min)"
echo "date:     $(date -u '+%Y-%m-%d %H:%M UTC')"

# -- 1. The parts ----------------------------------------------------------
echo
echo "== Parts (Google Benchmark; the window surface on SDL's ${SDL_VIDEODRIVER:-dummy} driver)"
# Ten repetitions of each, in random order among the others; the figures
# are the medians, with the spread (coefficient of variation) beside them.
repetitions=(--benchmark_repetitions=10 --benchmark_enable_random_interleaving=true
  --benchmark_report_aggregates_only=true)
(cd "$tmp" && SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-dummy} "$build/quorvan_bench" "${repetitions[@]}" \
  --benchmark_out="$tmp/parts.json" --benchmark_out_format=json)

# CPU time of one benchmark in microseconds, from the JSON report (one key
# a line: "name", then "cpu_time" and "time_unit" of the same run).
part_us() {
  awk -v name="$1" '
    { gsub(/[",]/, "") }
    $1 == "name:" { current = $2 }
    current == name && $1 == "cpu_time:" { cpu = $2 }
    current == name && $1 == "time_unit:" {
      scale = ($2 == "ns") ? 1e-3 : ($2 == "us") ? 1 : ($2 == "ms") ? 1e3 : 1e6
      printf "%.1f", cpu * scale
      found = 1
      exit
    }
    END { if (!found) exit 1 }' "$tmp/parts.json" || fail "no figure for $1"
}

# -- 2. The whole process --------------------------------------------------
rounds=${QUORVAN_BENCH_ROUNDS:-500}
echo
echo "== Whole process ($rounds rounds, paired and interleaved; stdin the typical answers)"
printf '0.002\n1 10\n' >"$tmp/answers"
commands=(hello="$build/quorvan_hello" trivial="$build/quorvan_trivial" quorvan="$build/quorvan")
if [[ -n $no_window ]]; then
  commands+=(quorvan-no-window="$no_window/quorvan")
fi
mkdir "$tmp/run"
(cd "$tmp/run" && QUORVAN_DISPLAY=terminal "$build/quorvan_paired_runs" "$rounds" 30 \
  "$tmp/answers" "${commands[@]}") | tee "$tmp/process.txt"

# A field of one line of paired_runs: kind (run, diff), name, key.
process_field() {
  awk -v kind="$1" -v name="$2" -v key="$3" '
    $1 == kind && $2 == name {
      for (i = 3; i <= NF; ++i) { split($i, kv, "="); if (kv[1] == key) { print kv[2]; found = 1 } }
    }
    END { if (!found) exit 1 }' "$tmp/process.txt" || fail "no figure $3 for $2"
}

echo
echo "== The dynamic loader (LD_DEBUG=statistics, one run each)"
loader_stats() {
  (cd "$tmp/run" && QUORVAN_DISPLAY=terminal LD_DEBUG=statistics "$1" <"$tmp/answers" 2>&1 >/dev/null) |
    awk -v name="$2" '
      /total startup time in dynamic loader/ { sub(/.*loader: */, ""); time = $1 }
      /number of relocations:/ && !/cache/ { relocs = $NF }
      /number of relocations from cache/ { cached = $NF }
      END { printf "loader %s relocations=%s from_cache=%s startup_cycles=%s\n", name, relocs, cached, time }'
}
loader_stats "$build/quorvan_hello" hello | tee "$tmp/loader.txt"
loader_stats "$build/quorvan" quorvan | tee -a "$tmp/loader.txt"

# -- 3. The window under Xvfb ------------------------------------------------
echo
echo "== The window under Xvfb (SDL's x11 driver, scale 1 and 2)"
bash "$here/under_xvfb.sh" "$build/quorvan_bench" --benchmark_filter='^BM_Present' "${repetitions[@]}" \
  --benchmark_out="$tmp/present_x11.json" --benchmark_out_format=json ||
  fail "the present could not be timed under Xvfb"
first_frames=${QUORVAN_FIRST_FRAMES:-30}
echo
echo "== First full frame from process start ($first_frames runs, Xvfb, scale 1)"
bash "$here/under_xvfb.sh" "$build/quorvan_first_frame" "$build/quorvan" "$first_frames" |
  tee "$tmp/first_frame.txt" | tail -n 1
[[ ${PIPESTATUS[0]} -eq 0 ]] || fail "the first frame could not be timed"
first_frame=$(awk '$2 == "median" { for (i = 3; i <= NF; ++i) { split($i, kv, "="); if (kv[1] == "frame_ms") print kv[2] } }' "$tmp/first_frame.txt")
[[ -n $first_frame ]] || fail "no first-frame figure"

# -- 4. Waiting ------------------------------------------------------------
echo
echo "== Waiting (window display under Xvfb, 5 s at each prompt)"
bash "$here/measure_wait.sh" "$build/quorvan" 5 >"$tmp/wait.txt" || fail "the wait could not be measured"
cat "$tmp/wait.txt"

wait_field() {
  awk -v name="$1" -v key="$2" '
    $2 == name {
      for (i = 3; i <= NF; ++i) {
        split($i, kv, "=")
        if (kv[1] == key) { sub(/%$/, "", kv[2]); print kv[2]; found = 1 }
      }
    }
    END { if (!found) exit 1 }' "$tmp/wait.txt" || fail "no figure $2 for $1"
}

# -- Budgets ---------------------------------------------------------------
verdict() { awk -v v="$1" -v b="$2" 'BEGIN { print (v <= b) ? "ok" : "MISS" }'; }

picture=$(part_us BM_DrawPicture_median)
png=$(part_us BM_WritePng_median)
extra=$(process_field diff quorvan-hello wall_ms)
extra_q1=$(process_field diff quorvan-hello q1)
extra_q3=$(process_field diff quorvan-hello q3)
extra_cpu=$(process_field diff quorvan-hello cpu_ms)
# The larger of the two readings: schedstat's nanoseconds and stat's ticks.
wait_share() {
  awk -v a="$(wait_field "$1" share)" -v b="$(wait_field "$1" stat_share)" \
    'BEGIN { printf "%.3f", (a > b) ? a : b }'
}
first_share=$(wait_share first_prompt)
exit_share=$(wait_share exit_prompt)

echo
echo "== Budgets"
printf '%-56s %14s %10s  %s\n' "figure" "measured" "budget" "verdict"
printf '%-56s %11s us %10s  %s\n' "picture of the typical run, CPU" "$picture" "1000 us" \
  "$(verdict "$picture" 1000)"
printf '%-56s %11s us %10s  %s\n' "PNG screenshot of the typical run, CPU" "$png" "1000 us" \
  "$(verdict "$png" 1000)"
printf '%-56s %11s ms %10s  %s\n' "terminal run minus hello, wall (median of pairs)" "$extra" "0 ms" \
  "$(verdict "$extra" 0)"
printf '%-56s %11s ms %10s  %s\n' "terminal run minus hello, user+sys (median of pairs)" \
  "$extra_cpu" "(0 ms)" "$(verdict "$extra_cpu" 0)"
printf '%-56s %11s ms %10s  %s\n' "first full window frame from process start (median)" \
  "$first_frame" "35 ms" "$(verdict "$first_frame" 35)"
printf '%-56s %12s %% %10s  %s\n' "CPU while waiting 5 s at the first prompt" "$first_share" "1 %" \
  "$(verdict "$first_share" 1)"
printf '%-56s %12s %% %10s  %s\n' "CPU while waiting 5 s at the exit prompt" "$exit_share" "1 %" \
  "$(verdict "$exit_share" 1)"
echo
echo "terminal run minus hello, wall: median $extra ms, quartiles $extra_q1 .. $extra_q3 ms"
