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
#   run_benchmarks.sh BUILD_DIR [NO_WINDOW_BUILD_DIR] [--soft SOFT_BUILD_DIR]
#                     [--package PACKAGE_BUILD_DIR]
#
# BUILD_DIR is a build with -DQUORVAN_BENCHMARKS=ON, best Release.  A second
# build configured with -DQUORVAN_WINDOW=OFF adds its terminal run to the
# whole-process timing: quorvan without SDL2 and the libraries it loads.
# --soft names a build with -DQUORVAN_SOFT_EXTENDED=ON -DQUORVAN_BENCHMARKS=ON:
# its exponential, F and searches are timed beside the x87's, in alternating
# rounds.  --package names a build made as the Debian package makes it
# (Debian's compiler and linker flags, -DQUORVAN_STATIC_IMAGE_LIBS=OFF): its
# terminal run joins the whole-process timing.
#
# Exits non-zero when a measurement cannot be made; a missed budget is
# printed as MISS and does not fail the script.
set -euo pipefail

usage="usage: run_benchmarks.sh BUILD_DIR [NO_WINDOW_BUILD_DIR] [--soft DIR] [--package DIR]"
build=
no_window=
soft=
package=
while (($# > 0)); do
  case $1 in
    --soft) soft=${2:?$usage}; shift 2 ;;
    --package) package=${2:?$usage}; shift 2 ;;
    -*) echo "$usage" >&2; exit 2 ;;
    *)
      if [[ -z $build ]]; then build=$1; elif [[ -z $no_window ]]; then no_window=$1; else
        echo "$usage" >&2
        exit 2
      fi
      shift
      ;;
  esac
done
[[ -n $build ]] || { echo "$usage" >&2; exit 2; }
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
if [[ -n $soft ]]; then
  soft=$(realpath "$soft")
  [[ -x $soft/quorvan_bench ]] || fail "no quorvan_bench in $soft"
  grep -q '^QUORVAN_SOFT_EXTENDED:BOOL=ON' "$soft/CMakeCache.txt" ||
    fail "$soft is not built with -DQUORVAN_SOFT_EXTENDED=ON"
fi
if [[ -n $package ]]; then
  package=$(realpath "$package")
  [[ -x $package/quorvan ]] || fail "no quorvan in $package"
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

# -- 1b. The exponential, F and the search, x87 and software type ---------
# Three rounds; in each, five interleaved repetitions of the x87 build's
# benchmarks, then the same of the software type's.  Medians over the 15.
numeric_filter='^BM_(Exp|Expl|F_[A-Za-z]+|Search_[A-Za-z]+/[01]|GoldenSection(PlainF)?/[01])$'
echo
echo "== The exponential, F and the search${soft:+ (x87 and the software type, alternating)}"
for round in 1 2 3; do
  for side in x87 soft; do
    dir=$build
    if [[ $side == soft ]]; then
      [[ -n $soft ]] || continue
      dir=$soft
    fi
    "$dir/quorvan_bench" --benchmark_filter="$numeric_filter" --benchmark_repetitions=5 \
      --benchmark_enable_random_interleaving=true \
      --benchmark_out="$tmp/numeric_${side}_$round.json" --benchmark_out_format=json >/dev/null 2>&1 ||
      fail "the $side build's numeric benchmarks failed"
  done
done
python3 - "$tmp" <<'SUMMARY' | tee "$tmp/numeric.txt"
import glob, json, statistics, sys
tmp = sys.argv[1]
times = {}
for side in ("x87", "soft"):
    for name in sorted(glob.glob(f"{tmp}/numeric_{side}_*.json")):
        for b in json.load(open(name))["benchmarks"]:
            if b.get("run_type") != "iteration":
                continue
            scale = {"ns": 1, "us": 1e3, "ms": 1e6}[b["time_unit"]]
            times.setdefault(b["run_name"], {}).setdefault(side, []).append(b["cpu_time"] * scale)
print(f"{'benchmark':34} {'x87 ns':>10} {'cv':>5} {'soft ns':>10} {'cv':>5}")
def cell(runs):
    if not runs:
        return f"{'-':>10} {'':>5}"
    m = statistics.median(runs)
    cv = statistics.pstdev(runs) / statistics.mean(runs) * 100
    return f"{m:10.1f} {cv:4.0f}%"
for name in sorted(times):
    print(f"{name:34} {cell(times[name].get('x87'))} {cell(times[name].get('soft'))}")
def median(name, side="x87"):
    return statistics.median(times[name][side])
for what, a, b in (("Exp / expl", "BM_Exp", "BM_Expl"),
                   ("F / plain F with expl", "BM_F_Program", "BM_F_BareExpl"),
                   ("search on F / on plain F, Eps 0.002", "BM_Search_Program/0", "BM_Search_BareExpl/0"),
                   ("search on F / on plain F, Eps 1e-6", "BM_Search_Program/1", "BM_Search_BareExpl/1")):
    print(f"ratio {what}: {median(a) / median(b):.2f}")
SUMMARY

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
if [[ -n $package ]]; then
  commands+=(quorvan-package="$package/quorvan")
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
if [[ -n $package ]]; then
  loader_stats "$package/quorvan" quorvan-package | tee -a "$tmp/loader.txt"
  echo
  echo "== The package's terminal run against the source build's ($rounds rounds, paired)"
  (cd "$tmp/run" && QUORVAN_DISPLAY=terminal "$build/quorvan_paired_runs" "$rounds" 30 \
    "$tmp/answers" source="$build/quorvan" package="$package/quorvan") | tee "$tmp/package.txt"
fi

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
