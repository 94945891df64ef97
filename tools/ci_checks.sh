#!/usr/bin/env bash
# Checks beyond the plain test run.
#
#   bash tools/ci_checks.sh sanitize      the whole test suite built with
#                                         AddressSanitizer and UBSan (build-asan)
#   bash tools/ci_checks.sh fuzz SECONDS  each libFuzzer target for SECONDS on a
#                                         copy of its seed corpus (build-fuzz)
#   bash tools/ci_checks.sh web           the page (build-web) in headless
#                                         chromium against the native program
#                                         (build/quorvan, built first)
#   bash tools/ci_checks.sh package       the Debian package, built from a copy of
#                                         the sources (build-package), checked
#                                         with lintian, and its program run
#   bash tools/ci_checks.sh aarch64       the numeric tests and the runs of the
#                                         program, cross-built for aarch64 and
#                                         run under qemu (build-arm); then the
#                                         same dialogs on both binaries, compared
#
# Each fails on the first sanitizer report, failed test, fuzzer crash or
# lintian error.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
fuzz_targets=(fuzz_read_real fuzz_fixed_text fuzz_line_editor fuzz_soft_extended)
# Light optimisation and line tables only: an instrumented build at -O2 with
# full debug information takes three times as long, for the same reports.
quick_build=(-DCMAKE_BUILD_TYPE=None "-DCMAKE_CXX_FLAGS=-O1 -g1")

# Any report stops the program and fails its test; leaks count too.
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:strict_string_checks=1:check_initialization_order=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

usage() {
  echo "usage: bash tools/ci_checks.sh sanitize | fuzz SECONDS | package | aarch64 | web" >&2
  exit 2
}

sanitize() {
  local build="$root/build-asan"
  cmake -S "$root" -B "$build" -DQUORVAN_SANITIZE=ON -DQUORVAN_WINDOW=ON -DBUILD_TESTING=ON \
    "${quick_build[@]}" >/dev/null
  # The window's system libraries keep a few allocations to the end on
  # purpose; only theirs are forgiven.
  cat >"$build/lsan.supp" <<'SUPP'
leak:libdbus-1.so
SUPP
  export LSAN_OPTIONS="suppressions=$build/lsan.supp:print_suppressions=0"
  # The build runs the test programs too, to list their tests.
  cmake --build "$build" -j"$jobs"
  # With every file handle taken, the sanitizer runtime cannot probe memory
  # (it needs a pipe) and reports a bad vptr that is not there.
  ctest --test-dir "$build" --output-on-failure -j"$jobs" \
    -E '^LogCreation\.NoFreeHandleIsTooManyOpenFiles$'
}

fuzz() {
  local seconds=$1
  [[ "$seconds" =~ ^[0-9]+$ ]] || usage
  local build="$root/build-fuzz"
  cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DQUORVAN_FUZZ=ON -DQUORVAN_SANITIZE=ON \
    -DQUORVAN_WINDOW=OFF -DBUILD_TESTING=OFF "${quick_build[@]}" >/dev/null
  cmake --build "$build" -j"$jobs" --target "${fuzz_targets[@]}"

  local failed=()
  for target in "${fuzz_targets[@]}"; do
    local work="$build/fuzz-work/$target"
    local artifacts="$build/fuzz-artifacts"
    rm -rf "$work"
    mkdir -p "$work" "$artifacts"
    cp "$root/tests/fuzz/corpus/$target/"* "$work/"
    local options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
      -artifact_prefix="$artifacts/$target-")
    case "$target" in
      fuzz_fixed_text) options+=(-max_len=12) ;;
      # Every line end on the last row scrolls the whole console.
      fuzz_line_editor) options+=(-max_len=1024) ;;
    esac
    echo "== $target for ${seconds}s"
    if ! "$build/tests/fuzz/$target" "${options[@]}" "$work" 2>"$build/fuzz-work/$target.log"; then
      tail -n 40 "$build/fuzz-work/$target.log" >&2
      failed+=("$target")
    else
      grep -E '^(Done|stat::number_of_executed_units)' "$build/fuzz-work/$target.log" || true
    fi
  done
  if ((${#failed[@]})); then
    echo "fuzzing failed: ${failed[*]}; inputs kept in $build/fuzz-artifacts" >&2
    echo "replay one with: $build/tests/fuzz/<target> <input>" >&2
    return 1
  fi
}

# emscripten's optimizer takes its JavaScript modules from Debian's nodejs tree.
build_web() {
  export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
  emcmake cmake -S "$root" -B "$root/build-web" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$root/build-web" -j"$jobs"
}

web() {
  [[ -x "$root/build/quorvan" ]] || {
    cmake -S "$root" -B "$root/build" -DBUILD_TESTING=OFF >/dev/null
    cmake --build "$root/build" -j"$jobs" --target quorvan
  }
  build_web
  # playwright-core drives Debian's chromium; it must not fetch a browser.
  (cd "$root/tests/web" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund)
  (cd "$root/tests/web" && node --test)
}

package() {
  local out="$root/build-package"
  rm -rf "$out"
  mkdir -p "$out/src"
  # A copy, so the package's build and clean leave the working tree alone;
  # the .deb lands beside it.
  tar -C "$root" --exclude=./.git --exclude='./build*' --exclude='./obj-*' -cf - . |
    tar -C "$out/src" -xf -
  (cd "$out/src" && DEB_BUILD_OPTIONS="parallel=$jobs" dpkg-buildpackage -us -uc -b) \
    >"$out/build.log" 2>&1 || {
    tail -n 40 "$out/build.log" >&2
    echo "the package build failed; its log: $out/build.log" >&2
    return 1
  }
  local version deb
  version=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)
  deb="$out/quorvan_${version}_$(dpkg --print-architecture).deb"
  [[ -f $deb ]] || { echo "no package $deb" >&2; return 1; }
  echo "== $(basename "$deb")"
  lintian --fail-on error --display-info "$deb"

  # What shlibs found, and the packaged program itself on piped answers.
  dpkg-deb -f "$deb" Depends | grep -q 'libsdl2' || {
    echo "the package does not depend on SDL2: $(dpkg-deb -f "$deb" Depends)" >&2
    return 1
  }
  dpkg-deb -x "$deb" "$out/root"
  mkdir -p "$out/run"
  local last
  last=$(cd "$out/run" && printf '0.002\n1 10\n' |
    QUORVAN_DISPLAY=terminal "$out/root/usr/bin/quorvan" | tail -n 1 | tr -d '\r')
  [[ $last == "F(3.532) = -3.582" ]] || {
    echo "the packaged program's run ended with '$last'" >&2
    return 1
  }
  echo "the package builds, passes lintian and its program runs"
}

aarch64() {
  local build="$root/build-arm"
  cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/aarch64-linux-gnu.cmake" \
    -DBUILD_TESTING=ON "-DQUORVAN_TEST_FOLDERS=support;numeric;run" "${strict[@]}" >/dev/null
  cmake --build "$build" -j"$jobs"
  ctest --test-dir "$build" --output-on-failure -j"$jobs"

  # The x86-64 binary beside it (the plain build) gives the same bytes.
  local host="$root/build/quorvan"
  [[ -x "$host" ]] || return 0
  local emulator
  emulator=$(command -v qemu-aarch64-static)
  local work="$build/compare"
  local answers
  for answers in '0.002\n1 10\n' '1e-15\n1 10\n' '0\n1 10\n' '0.002\n10 1\n' '0.002\n1 1e12\n' \
    '0.002\n-40000 -34500\n' '0.002\n1e9 2e9\n'; do
    local side
    for side in x86-64 aarch64; do
      rm -rf "${work:?}/$side"
      mkdir -p "$work/$side"
      local code=0
      if [[ $side == x86-64 ]]; then
        (cd "$work/$side" && printf "$answers" | QUORVAN_DISPLAY=terminal "$host" >out) || code=$?
      else
        (cd "$work/$side" && printf "$answers" | QUORVAN_DISPLAY=terminal "$emulator" "$build/quorvan" >out) ||
          code=$?
      fi
      echo "$code" >"$work/$side/exit"
    done
    if ! diff -r "$work/x86-64" "$work/aarch64" >/dev/null; then
      echo "aarch64 and x86-64 differ for the answers $answers" >&2
      diff -r "$work/x86-64" "$work/aarch64" >&2 || true
      return 1
    fi
  done
  echo "aarch64 and x86-64: the same output, log and exit code for every dialog"
}

case "${1:-}" in
  sanitize) sanitize ;;
  web) web ;;
  build-web) build_web ;;
  package) package ;;
  aarch64) aarch64 ;;
  fuzz) (($# == 2)) || usage; fuzz "$2" ;;
  *) usage ;;
esac
