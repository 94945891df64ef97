#!/usr/bin/env bash
# Every performance figure of quorvan in one go, each beside its budget:
#   1. the parts (Google Benchmark: F, the search against GSL's, number text,
#      drawing the typical run's picture, presenting it to a window surface);
#   2. the whole process: the piped terminal run of the typical answers
#      against a trivial program (hyperfine);
#   3. the CPU used while waiting for the user, in a real window under Xvfb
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
for target in quorvan quorvan_bench quorvan_trivial; do
  [[ -x $build/$target ]] || fail "no $target in $build (configure with -DQUORVAN_BENCHMARKS=ON)"
done
if [[ -n $no_window ]]; then
  no_window=$(realpath "$no_window")
  [[ -x $no_window/quorvan ]] || fail "no quorvan in $no_window"
fi
command -v hyperfine >/dev/null || fail "hyperfine is missing (package hyperfine)"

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
(cd "$tmp" && SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-dummy} "$build/quorvan_bench" \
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
echo
echo "== Whole process (hyperfine; stdin the typical answers)"
answers="printf '0.002\\n1 10\\n'"
commands=(-n trivial "$answers | $(printf %q "$build/quorvan_trivial")")
if [[ -x $build/quorvan_trivial_linked ]]; then
  commands+=(-n trivial+libraries "$answers | $(printf %q "$build/quorvan_trivial_linked")")
fi
commands+=(-n quorvan "$answers | QUORVAN_DISPLAY=terminal $(printf %q "$build/quorvan")")
if [[ -n $no_window ]]; then
  commands+=(-n quorvan-no-window
    "$answers | QUORVAN_DISPLAY=terminal $(printf %q "$no_window/quorvan")")
fi
mkdir "$tmp/run"
(cd "$tmp/run" && hyperfine --warmup 30 --runs 300 --export-csv "$tmp/process.csv" "${commands[@]}")

# mean, stddev, user + system of one command, in milliseconds.
process_ms() {
  awk -F, -v name="$1" '
    $1 == name { printf "%.2f %.2f %.2f", $2 * 1e3, $3 * 1e3, ($5 + $6) * 1e3; found = 1 }
    END { if (!found) exit 1 }' "$tmp/process.csv" || fail "no figure for $1"
}

# -- 3. Waiting ------------------------------------------------------------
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

picture=$(part_us BM_DrawPicture)
read -r trivial_mean trivial_sd trivial_cpu <<<"$(process_ms trivial)"
read -r quorvan_mean quorvan_sd quorvan_cpu <<<"$(process_ms quorvan)"
extra=$(awk -v a="$quorvan_mean" -v b="$trivial_mean" 'BEGIN { printf "%.2f", a - b }')
extra_cpu=$(awk -v a="$quorvan_cpu" -v b="$trivial_cpu" 'BEGIN { printf "%.2f", a - b }')
# The larger of the two readings: schedstat's nanoseconds and stat's ticks.
wait_share() {
  awk -v a="$(wait_field "$1" share)" -v b="$(wait_field "$1" stat_share)" \
    'BEGIN { printf "%.3f", (a > b) ? a : b }'
}
first_share=$(wait_share first_prompt)
exit_share=$(wait_share exit_prompt)

echo
echo "== Budgets"
printf '%-52s %14s %10s  %s\n' "figure" "measured" "budget" "verdict"
printf '%-52s %11s us %10s  %s\n' "picture of the typical run, CPU" "$picture" "1000 us" \
  "$(verdict "$picture" 1000)"
printf '%-52s %11s ms %10s  %s\n' "terminal run minus trivial program, wall (mean)" "$extra" "3 ms" \
  "$(verdict "$extra" 3)"
printf '%-52s %11s ms %10s  %s\n' "terminal run minus trivial program, user+sys" "$extra_cpu" \
  "(3 ms)" "$(verdict "$extra_cpu" 3)"
printf '%-52s %12s %% %10s  %s\n' "CPU while waiting 5 s at the first prompt" "$first_share" "1 %" \
  "$(verdict "$first_share" 1)"
printf '%-52s %12s %% %10s  %s\n' "CPU while waiting 5 s at the exit prompt" "$exit_share" "1 %" \
  "$(verdict "$exit_share" 1)"
echo
echo "whole process: trivial ${trivial_mean} ± ${trivial_sd} ms, quorvan ${quorvan_mean} ± ${quorvan_sd} ms"
if [[ -x $build/quorvan_trivial_linked ]]; then
  read -r linked_mean linked_sd _ <<<"$(process_ms trivial+libraries)"
  echo "               trivial with quorvan's shared libraries linked: ${linked_mean} ± ${linked_sd} ms"
fi
if [[ -n $no_window ]]; then
  read -r bare_mean bare_sd _ <<<"$(process_ms quorvan-no-window)"
  echo "               quorvan built without the window display: ${bare_mean} ± ${bare_sd} ms"
fi
