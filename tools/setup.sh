#!/usr/bin/env bash
# Set-up on a fresh Debian 12 machine: installs the Debian packages that are
# missing, builds, and then
#   bash tools/setup.sh run     runs the program
#   bash tools/setup.sh test    runs the whole test suite (ctest), builds and
#                               checks the Debian packages (as root: amd64
#                               with autopkgtest, arm64 cross-built), runs the
#                               suite again under the sanitizers, then the
#                               fuzz targets, then the aarch64 build under qemu
#                               and the Windows build under wine
#   bash tools/setup.sh bench   runs the benchmarks
#   bash tools/setup.sh web     builds the page (build-web/site: index.html,
#                               the .js, the .wasm), for any static file server
set -euo pipefail

mode=${1:-run}
cd "$(dirname "$0")/.."

# What each mode needs, by Debian package name.
build_packages=(g++ cmake make pkg-config libsdl2-dev libpng-dev zlib1g-dev)
# (kitty draws with OpenGL: Mesa's software renderer under Xvfb.)
test_packages=(googletest libgtest-dev clang libclang-rt-14-dev xvfb xdotool x11-utils libglib2.0-bin
  x11-xkb-utils xkb-data imagemagick libx11-dev python3 util-linux procps libmpfr-dev libsixel-dev xterm kitty libgl1 libgl1-mesa-dri
  tmux screen mlterm xfce4-terminal dbus konsole locales
  build-essential debhelper dpkg-dev lintian desktop-file-utils appstream mandoc groff-base man-db
  g++-aarch64-linux-gnu qemu-user-static libpng-dev:arm64 zlib1g-dev:arm64
  autopkgtest crossbuild-essential-arm64 pkg-config:arm64 libsdl2-dev:arm64
  g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine wine64 nsis zip unzip)
bench_packages=(libbenchmark-dev libgsl-dev xvfb xdotool x11-utils libx11-dev libxdamage-dev libsixel-dev)
# The page: emscripten (with nodejs), pako for its pictures; its tests drive
# chromium with playwright-core from npm.
web_packages=(cmake make emscripten nodejs node-pako python3)
web_test_packages=(chromium)
# A nodejs from elsewhere may bring its own npm, which Debian's conflicts with.
command -v npm >/dev/null || web_test_packages+=(npm)

case "$mode" in
  run) wanted=("${build_packages[@]}") ;;
  test) wanted=("${build_packages[@]}" "${test_packages[@]}" "${web_packages[@]}" "${web_test_packages[@]}") ;;
  bench) wanted=("${build_packages[@]}" "${bench_packages[@]}") ;;
  web) wanted=("${web_packages[@]}") ;;
  *)
    echo "usage: bash tools/setup.sh run|test|bench|web" >&2
    exit 2
    ;;
esac

# The aarch64 build links the target's libpng and zlib (multiarch).
if [[ "$mode" == test ]] && ! dpkg --print-foreign-architectures | grep -qx arm64; then
  sudo_arch=()
  [[ $(id -u) -eq 0 ]] || sudo_arch=(sudo)
  "${sudo_arch[@]}" dpkg --add-architecture arm64
fi

# A name without an architecture means the native package (or one for all
# architectures): with arm64's libpng-dev beside it, dpkg tells of both.
native=$(dpkg --print-architecture)
installed() {
  local name=${1%%:*} arch=$native
  [[ $1 == *:* ]] && arch=${1#*:}
  dpkg-query -W -f='${Architecture} ${Status}\n' "$name" 2>/dev/null |
    grep -qxE "($arch|all) install ok installed"
}
missing=()
for package in "${wanted[@]}"; do
  installed "$package" || missing+=("$package")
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
    cmake -S . -B build -DBUILD_TESTING=ON -DQUORVAN_WERROR=ON >/dev/null
    cmake --build build -j"$jobs"
    ctest --test-dir build --output-on-failure -j"$jobs" | tee build/ctest.out
    # The Debian package, where it can be built (root on Debian).
    if [[ $(id -u) -eq 0 && -f /etc/debian_version ]]; then
      bash tools/ci_checks.sh package
    fi
    # The same suite under AddressSanitizer and UBSan, then each fuzz target
    # for a bounded time.
    bash tools/ci_checks.sh sanitize | tee build/ctest-sanitize.out
    bash tools/ci_checks.sh fuzz "${QUORVAN_FUZZ_SECONDS:-20}"
    bash tools/ci_checks.sh aarch64 | tee build/ctest-aarch64.out
    bash tools/ci_checks.sh windows | tee build/ctest-windows.out
    # The page in a real browser.
    bash tools/ci_checks.sh web | tee build/web-tests.out
    # One closing line for the suites (each step above stops the script on a
    # failure, so only passes reach here).
    total=0
    for out in build/ctest.out build/ctest-sanitize.out build/ctest-aarch64.out build/ctest-windows.out; do
      count=$(sed -n 's/.*tests failed out of \([0-9]*\).*/\1/p' "$out" | tail -n 1)
      total=$((total + ${count:-0}))
    done
    count=$(sed -n 's/^# pass \([0-9]*\)$/\1/p' build/web-tests.out | tail -n 1)
    total=$((total + ${count:-0}))
    echo "tests: $total passed, 0 failed"
    ;;
  web)
    bash tools/ci_checks.sh build-web
    echo "Serve it with: python3 -m http.server --bind 127.0.0.1 -d build-web/site"
    ;;
  bench)
    cmake -S . -B build -DBUILD_TESTING=OFF -DQUORVAN_BENCHMARKS=ON -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build build -j"$jobs"
    exec bash tools/run_benchmarks.sh build
    ;;
esac
