#!/usr/bin/env bash
# Set-up on a fresh Debian 12 machine: installs the Debian packages that are
# missing, builds, and then
#   bash tools/setup.sh run     runs the program
#   bash tools/setup.sh test    runs the whole test suite (ctest), then again
#                               under the sanitizers, then the fuzz targets
#   bash tools/setup.sh bench   runs the benchmarks
set -euo pipefail

mode=${1:-run}
cd "$(dirname "$0")/.."

# What each mode needs, by Debian package name.
build_packages=(g++ cmake make pkg-config libsdl2-dev libpng-dev zlib1g-dev)
test_packages=(googletest libgtest-dev clang libclang-rt-14-dev xvfb xdotool x11-utils
  imagemagick libx11-dev python3 util-linux libsixel-dev xterm kitty)
bench_packages=(libbenchmark-dev libgsl-dev hyperfine xvfb xdotool x11-utils libsixel-dev)

case "$mode" in
  run) wanted=("${build_packages[@]}") ;;
  test) wanted=("${build_packages[@]}" "${test_packages[@]}") ;;
  bench) wanted=("${build_packages[@]}" "${bench_packages[@]}") ;;
  *)
    echo "usage: bash tools/setup.sh run|test|bench" >&2
    exit 2
    ;;
esac

missing=()
for package in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
if ((${#missing[@]})); then
  sudo=()
  [[ $(id -u) -eq 0 ]] || sudo=(sudo)
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

jobs=$(nproc)
case "$mode" in
  run)
    cmake -S . -B build -DBUILD_TESTING=OFF >/dev/null
    cmake --build build -j"$jobs"
    exec build/quorvan
    ;;
  test)
    cmake -S . -B build -DBUILD_TESTING=ON >/dev/null
    cmake --build build -j"$jobs"
    ctest --test-dir build --output-on-failure -j"$jobs" | tee build/ctest.out
    # The same suite under AddressSanitizer and UBSan, then each fuzz target
    # for a bounded time.
    bash tools/ci_checks.sh sanitize | tee build/ctest-sanitize.out
    bash tools/ci_checks.sh fuzz "${QUORVAN_FUZZ_SECONDS:-20}"
    # One closing line for both suites (each step above stops the script on a
    # failure, so only passes reach here).
    total=0
    for out in build/ctest.out build/ctest-sanitize.out; do
      count=$(sed -n 's/.*tests failed out of \([0-9]*\).*/\1/p' "$out" | tail -n 1)
      total=$((total + ${count:-0}))
    done
    echo "tests: $total passed, 0 failed"
    ;;
  bench)
    cmake -S . -B build -DBUILD_TESTING=OFF -DQUORVAN_BENCHMARKS=ON -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build build -j"$jobs"
    exec bash tools/run_benchmarks.sh build
    ;;
esac
