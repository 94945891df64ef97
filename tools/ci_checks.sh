#!/usr/bin/env bash
# Checks beyond the plain test run.
#
#   bash tools/ci_checks.sh sanitize      the whole test suite built with
#                                         AddressSanitizer and UBSan (build-asan)
#   bash tools/ci_checks.sh fuzz SECONDS  each libFuzzer target for SECONDS on a
#                                         copy of its seed corpus (build-fuzz)
#   bash tools/ci_checks.sh build-web     the page alone, in build-web/site
#   bash tools/ci_checks.sh web-repro     the page built from two copies at two
#                                         paths (build-web-repro): the same bytes
#   bash tools/ci_checks.sh web           the page (build-web/site), web-repro,
#                                         then the page in headless chromium
#                                         against the native program
#                                         (build/quorvan, built first)
#   bash tools/ci_checks.sh package       the Debian packages, built from a copy
#                                         of the sources (build-package): the
#                                         native one and its source package
#                                         checked with lintian and tested by
#                                         autopkgtest installed in a throw-away
#                                         root; the arm64 one cross-built,
#                                         checked with lintian, its program
#                                         tested under qemu
#   bash tools/ci_checks.sh aarch64       the numeric tests and the runs of the
#                                         program, cross-built for aarch64 and
#                                         run under qemu (build-arm); then the
#                                         same dialogs on both binaries, compared
#   bash tools/ci_checks.sh windows       the numeric and in-process run tests
#                                         and the Windows peers' tests, cross-
#                                         built with MinGW-w64 and run under
#                                         wine (build-win); then the same
#                                         dialogs on quorvan.exe and the Linux
#                                         program (build/quorvan), compared,
#                                         and its window under wine on Xvfb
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
# A warning fails every build here.
strict=(-DQUORVAN_WERROR=ON)

# Any report stops the program and fails its test; leaks count too.
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:strict_string_checks=1:check_initialization_order=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

usage() {
  echo "usage: bash tools/ci_checks.sh sanitize | fuzz SECONDS | package | aarch64 | windows | build-web | web-repro | web" >&2
  exit 2
}

sanitize() {
  local build="$root/build-asan"
  cmake -S "$root" -B "$build" -DQUORVAN_SANITIZE=ON -DQUORVAN_WINDOW=ON -DBUILD_TESTING=ON \
    "${quick_build[@]}" "${strict[@]}" >/dev/null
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
    -DQUORVAN_WINDOW=OFF -DBUILD_TESTING=OFF "${quick_build[@]}" "${strict[@]}" >/dev/null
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
# build_web [SOURCES BUILD]: the page of SOURCES (the checkout) built in BUILD
# (build-web); its site alone is in BUILD/site.
build_web() {
  local sources=${1:-$root} build=${2:-$root/build-web}
  export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
  emcmake cmake -S "$sources" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" -j"$jobs"
  [[ -f $build/site/quorvan.wasm ]] || { echo "no page in $build/site" >&2; return 1; }
  echo "The page is in $(realpath --relative-to=. "$build/site")"
}

# The page's files do not depend on where the sources are or when they are
# built: two copies at different paths, built one after the other, give the
# same site, byte for byte.
web_reproducible() {
  local out="$root/build-web-repro"
  rm -rf "$out"
  local copy
  for copy in one "second/copy"; do
    mkdir -p "$out/$copy/src"
    tar -C "$root" --exclude=./.git --exclude='./build*' --exclude=./tests/web/node_modules -cf - . |
      tar -C "$out/$copy/src" -xf -
    build_web "$out/$copy/src" "$out/$copy/build" >"$out/${copy//\//-}.log" 2>&1 || {
      tail -n 20 "$out/${copy//\//-}.log" >&2
      return 1
    }
  done
  if ! diff -r "$out/one/build/site" "$out/second/copy/build/site" >&2; then
    echo "two builds of the page from two copies differ" >&2
    return 1
  fi
  if grep -rlF -e "$out" "$out/one/build/site" >&2; then
    echo "the page holds the path of its build" >&2
    return 1
  fi
  echo "the page: the same bytes from two copies at two paths ($(ls "$out/one/build/site" | wc -l) files)"
}

web() {
  [[ -x "$root/build/quorvan" ]] || {
    cmake -S "$root" -B "$root/build" -DBUILD_TESTING=OFF >/dev/null
    cmake --build "$root/build" -j"$jobs" --target quorvan
  }
  build_web
  web_reproducible
  # playwright-core drives Debian's chromium; it must not fetch a browser.
  (cd "$root/tests/web" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund)
  (cd "$root/tests/web" && node --test)
}

# The copy of the sources that the packages are built from (build-package/src).
package_sources() {
  local out=$1
  rm -rf "$out"
  mkdir -p "$out/src"
  # What npm installed for the page's tests is no part of the sources.
  tar -C "$root" --exclude=./.git --exclude='./build*' --exclude='./obj-*' \
    --exclude=./tests/web/node_modules -cf - . |
    tar -C "$out/src" -xf -
}

# dpkg-buildpackage ARGS... in the copy, its log kept beside it.
package_build() {
  local out=$1 log=$2
  shift 2
  (cd "$out/src" && DEB_BUILD_OPTIONS="parallel=$jobs" dpkg-buildpackage -us -uc "$@") \
    >"$out/$log" 2>&1 || {
    tail -n 40 "$out/$log" >&2
    echo "the package build failed; its log: $out/$log" >&2
    return 1
  }
}

# autopkgtest's null runner, as root, in a throw-away root: an overlay over
# this machine's own, in a mount namespace of its own, so the package is
# installed and tested there and this machine keeps none of it.  Without
# the rights for that, the package is installed here for the test and
# removed after.
package_autopkgtest() {
  local out=$1 deb=$2 dsc=$3
  local layer="$out/layer" results="$out/autopkgtest"
  rm -rf "$layer" "$results"
  mkdir -p "$layer/upper" "$layer/work" "$layer/root"
  local autopkgtest=(autopkgtest --output-dir "$results" "$deb" "$dsc" -- null)
  if unshare --mount --propagation private true 2>/dev/null &&
    unshare --mount --propagation private \
      mount -t overlay overlay -o "lowerdir=/,upperdir=$layer/upper,workdir=$layer/work" \
      "$layer/root" 2>/dev/null; then
    mkdir -p "$results"
    # The overlay shows this machine's dpkg database as it changes: hold
    # dpkg's locks for the test, so an install beside it waits and the
    # throw-away root sees no half-made state.
    local hold_dpkg=(python3 -c '
import fcntl, os, subprocess, sys
for name in ("lock-frontend", "lock"):
    fcntl.lockf(os.open("/var/lib/dpkg/" + name, os.O_RDWR | os.O_CREAT, 0o640), fcntl.LOCK_EX)
sys.exit(subprocess.call(sys.argv[1:]))')
    # shellcheck disable=SC2016
    "${hold_dpkg[@]}" unshare --mount --propagation private bash -c '
      set -e
      layer=$1 out=$2
      shift 2
      mount -t overlay overlay -o "lowerdir=/,upperdir=$layer/upper,workdir=$layer/work" "$layer/root"
      mount -t proc proc "$layer/root/proc"
      mount --rbind /dev "$layer/root/dev"
      mount --rbind /sys "$layer/root/sys"
      mount -t tmpfs tmpfs "$layer/root/tmp"
      # The packages and the results, wherever the checkout is (under /tmp,
      # or on a file system of its own, which the overlay does not show).
      mkdir -p "$layer/root$out"
      mount --bind "$out" "$layer/root$out"
      exec chroot "$layer/root" "$@"' quorvan-autopkgtest "$layer" "$out" "${autopkgtest[@]}" \
      >"$out/autopkgtest.log" 2>&1 || {
      tail -n 60 "$out/autopkgtest.log" >&2
      echo "autopkgtest failed; its log: $out/autopkgtest.log" >&2
      return 1
    }
  else
    echo "no throw-away root can be made here: the package is installed for its test"
    local installed=0
    dpkg-query -W -f='${Status}' quorvan 2>/dev/null | grep -q 'ok installed' && installed=1
    local code=0
    "${autopkgtest[@]}" >"$out/autopkgtest.log" 2>&1 || code=$?
    ((installed)) || dpkg -r quorvan >/dev/null 2>&1 || true
    ((code == 0)) || {
      tail -n 60 "$out/autopkgtest.log" >&2
      echo "autopkgtest failed; its log: $out/autopkgtest.log" >&2
      return 1
    }
  fi
  rm -rf "$layer"
  grep -E '^(dialog|manual|window) ' "$results/summary"
}

package() {
  local out="$root/build-package"
  # A copy, so the package's build and clean leave the working tree alone;
  # the .deb lands beside it.
  package_sources "$out"
  local version
  version=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)
  # The upstream tarball for the source package: the copy without debian/,
  # its names, owners and times fixed.
  local upstream=${version%-*}
  tar -C "$out/src" --exclude=./debian --sort=name --owner=0 --group=0 --numeric-owner \
    --mtime="@$(dpkg-parsechangelog -l "$root/debian/changelog" -S Timestamp)" \
    --transform "flags=r;s,^\.,quorvan-$upstream," -cf - . | gzip -n >"$out/quorvan_$upstream.orig.tar.gz"

  package_build "$out" build.log -b
  local deb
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

  (cd "$out/src" && debian/rules clean && cd .. && dpkg-source -b src) >"$out/source.log" 2>&1 || {
    cat "$out/source.log" >&2
    return 1
  }
  local dsc="$out/quorvan_$version.dsc"
  echo "== $(basename "$dsc")"
  lintian --fail-on error,warning --display-info "$dsc"

  echo "== autopkgtest"
  package_autopkgtest "$out" "$deb" "$dsc"
  echo "the package builds, passes lintian, and autopkgtest passes on it installed"
  package_arm64 "$out" "$version"
}

# The arm64 package, cross-built from the same copy (Debian's cross profile,
# the build dependencies from the arm64 architecture), checked with lintian,
# and its program run under qemu through the same dialog and window tests
# as the installed one's.  No test suite runs in the cross build: the aarch64 mode
# runs that.
package_arm64() {
  local out=$1 version=$2
  if [[ $(dpkg --print-architecture) == arm64 ]]; then return 0; fi
  package_build "$out" build-arm64.log -a arm64 -Pcross,nocheck -B
  local deb="$out/quorvan_${version}_arm64.deb"
  [[ -f $deb ]] || { echo "no package $deb" >&2; return 1; }
  echo "== $(basename "$deb")"
  lintian --fail-on error --display-info "$deb"
  [[ $(dpkg-deb -c "$deb") == *' ./usr/lib/aarch64-linux-gnu/quorvan/quorvan-window.so'* ]] || {
    echo "the arm64 package has no window module" >&2
    return 1
  }
  rm -rf "$out/root-arm64"
  dpkg-deb -x "$deb" "$out/root-arm64"
  # Run as the installed program would be by binfmt_misc, which is not set up here.
  local emulator
  emulator=$(command -v qemu-aarch64-static) || { echo "no qemu-aarch64-static" >&2; return 1; }
  local wrapper="$out/bin-arm64/quorvan"
  mkdir -p "$out/bin-arm64"
  printf '#!/bin/sh\nexec %q %q "$@"\n' "$emulator" "$out/root-arm64/usr/bin/quorvan" >"$wrapper"
  chmod +x "$wrapper"
  (cd "$out/src" && QUORVAN_TEST_PROGRAM="$wrapper" bash debian/tests/dialog &&
    PATH="$out/bin-arm64:$PATH" bash debian/tests/window)
  echo "the arm64 package builds, passes lintian, and its program passes the dialog and window tests under qemu"
}

aarch64() {
  local build="$root/build-arm"
  # The statically linked program could not load a window module linked
  # against the shared C library; the arm64 package carries the window.
  cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/aarch64-linux-gnu.cmake" \
    -DBUILD_TESTING=ON "-DQUORVAN_TEST_FOLDERS=support;numeric;run" -DQUORVAN_WINDOW=OFF "${strict[@]}" >/dev/null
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

# One run of the program in a fresh directory DIR: the answers (printf's
# format) on standard input; out, err, quorvan.log and exit kept there.
# before: a command run in DIR first (a log that stands in the way).
one_dialog() {
  local dir=$1 answers=$2 before=$3
  shift 3
  rm -rf "$dir"
  mkdir -p "$dir"
  (
    cd "$dir"
    eval "$before"
    local code=0
    printf "$answers" | QUORVAN_DISPLAY=terminal "$@" >out 2>err || code=$?
    echo "$code" >exit
  )
}

# Ctrl-C while the program waits for the interval, in DIR: SIGINT, which
# wine turns into the console's Ctrl-C event.  Sent once the prompt is seen;
# the wait for it only ends at its safety net if the program never asks.
break_dialog() {
  local dir=$1
  shift
  rm -rf "$dir"
  mkdir -p "$dir"
  mkfifo "$dir/in"
  # A job of a script starts with SIGINT ignored; the program keeps an
  # ignored SIGINT ignored, so it gets the default back first.
  (cd "$dir" && QUORVAN_DISPLAY=terminal exec env --default-signal=INT "$@" <in >out 2>err) &
  local pid=$! writer tries=0
  exec {writer}>"$dir/in"
  printf '0.002\n' >&"$writer"
  until grep -q 'A,B: ' "$dir/out" 2>/dev/null || ((++tries > 300)); do sleep 0.1; done
  kill -INT "$pid"
  # A break that ends no wait leaves the program reading: killed at the
  # safety net, 30 s on, and told apart by its exit code (137).
  tries=0
  while kill -0 "$pid" 2>/dev/null && ((++tries <= 300)); do sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && kill -KILL "$pid"
  local code=0
  wait "$pid" || code=$?
  exec {writer}>&-
  rm "$dir/in"
  echo "$code" >"$dir/exit"
}

# The program in a console: wine makes a terminal its console (tmux here, a
# server of the check's own), so the keys come through ReadConsoleInputW.
# wine writes to the terminal in the locale's character set: UTF-8 here.
# A handshake at each step: the screen is read until it shows what the
# step waits for, 60 s at most (a safety net).
console_dialog() {
  local build=$1 dir=$2
  local tmux=(tmux -u -L "quorvan-windows-$$")
  rm -rf "$dir"
  mkdir -p "$dir"
  shows() {
    local tries=0
    until "${tmux[@]}" capture-pane -p | grep -q "$1"; do
      if ((++tries > 600)); then
        echo "the console never showed '$1':" >&2
        "${tmux[@]}" capture-pane -p >&2
        "${tmux[@]}" kill-server
        return 1
      fi
      sleep 0.1
    done
  }
  # Each run under a probe that sets the console's modes and code page
  # first, and tells whether the program left them so.
  local probe=$build/tests/windows/console_mode_probe.exe
  local run tries
  for run in typed break sixel; do
    rm -f "$dir/exit" "$dir/verdict" "$dir/verdict.started"
    local display=
    [[ $run == sixel ]] && display=QUORVAN_DISPLAY=sixel
    "${tmux[@]}" new-session -d -x 100 -y 30 \
      "cd $(printf %q "$dir") && env LC_ALL=C.UTF-8 $display wine $(printf %q "$probe") verdict $(printf %q "$build/quorvan.exe"); echo \$? >exit; sleep 600"
    case $run in
      typed)
        # Cyrillic erased by Backspace, a line erased by Del; the exit key.
        shows 'погрешность:' || return 1
        "${tmux[@]}" send-keys 'ж' BSpace '7' DC '0.002' Enter
        shows 'A,B:' || return 1
        "${tmux[@]}" send-keys '1 1x' BSpace '0' Enter
        shows 'Press any key' || return 1
        "${tmux[@]}" send-keys q
        ;;
      break)
        shows 'погрешность:' || return 1
        "${tmux[@]}" send-keys C-c
        ;;
      sixel)
        # The picture goes to tmux, which drops it: the answers are typed
        # ahead once the console stands, while the program may still be
        # asking it.
        tries=0
        until [[ -e $dir/verdict.started ]] || ((++tries > 600)); do sleep 0.1; done
        [[ -e $dir/verdict.started ]] || {
          echo "the probe never started the program in the console" >&2
          "${tmux[@]}" kill-server
          return 1
        }
        "${tmux[@]}" send-keys '0.002' Enter '1 10' Enter q
        ;;
    esac
    tries=0
    until [[ -s $dir/exit ]] || ((++tries > 600)); do sleep 0.1; done
    local code
    code=$(cat "$dir/exit" 2>/dev/null || true)  # none: the run never ended
    "${tmux[@]}" capture-pane -p >"$dir/screen-$run"
    "${tmux[@]}" kill-server
    [[ $(cat "$dir/verdict" 2>/dev/null) == kept ]] || {
      echo "the $run run left the console otherwise: $(cat "$dir/verdict" 2>/dev/null)" >&2
      return 1
    }
    if [[ $run != break ]]; then
      [[ $code == 0 && $(iconv -f CP866 -t UTF-8 "$dir/quorvan.log") == *'погрешность: 0.002'*'[1.000,10.000]'*'F(3.532) = -3.582'* ]] || {
        echo "the $run console dialog ended with '$code' and this log:" >&2
        iconv -f CP866 -t UTF-8 "$dir/quorvan.log" >&2 || true
        return 1
      }
    else
      [[ $code == 255 ]] && grep -q '\^C' "$dir/screen-$run" || {
        echo "Ctrl-C in the console ended with '$code'" >&2
        return 1
      }
    fi
  done
  echo "the console: typed answers edited with Backspace and Del, the exit key, Ctrl-C as the break, answers typed ahead of the sixel picture's questions; its modes and code page left as they were each time"
}

# The zip and the installer, in build-win/dist; the installer run silently
# under wine must put the program and its Start menu entry in place, and its
# uninstaller take them away again.
windows_packages() {
  local build=$1 version
  version=$(sed -n 's/^project(quorvan VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
  local dist="$build/dist" stage="$build/dist/quorvan-$version"
  rm -rf "$dist"
  mkdir -p "$stage"
  cp "$build/quorvan.exe" "$stage/"
  cp "$root/README.md" "$stage/README.md"
  cp "$root/LICENSE" "$stage/LICENSE.txt"
  (cd "$dist" && zip -q -r "quorvan-$version-windows-x86_64.zip" "quorvan-$version")
  [[ $(unzip -Z1 "$dist/quorvan-$version-windows-x86_64.zip" | sort | tr '\n' ' ') == \
    "quorvan-$version/ quorvan-$version/LICENSE.txt quorvan-$version/README.md quorvan-$version/quorvan.exe " ]] || {
    echo "the zip holds other files than the program, README and LICENSE" >&2
    return 1
  }
  local installer="$dist/quorvan-$version-installer.exe"
  makensis -V2 -DVERSION="$version" -DSOURCE="$root" -DPROGRAM="$build/quorvan.exe" \
    -DOUTFILE="$installer" "$root/dist/windows/quorvan.nsi" >/dev/null
  local target='C:\quorvan-test'
  local unix_target
  unix_target=$(winepath -u "$target")
  rm -rf "$unix_target"
  wine "$installer" /S "/D=$target" </dev/null >/dev/null 2>&1
  local menu
  menu=$(winepath -u 'C:\ProgramData\Microsoft\Windows\Start Menu\Programs\quorvan')
  [[ -f "$unix_target/quorvan.exe" && -f "$unix_target/uninstall.exe" && -f "$menu/quorvan.lnk" ]] || {
    echo "the installer left no program, uninstaller or Start menu entry" >&2
    return 1
  }
  [[ $(wine "$unix_target/quorvan.exe" --version </dev/null 2>&1) == "quorvan $version" ]] || {
    echo "the installed program does not run" >&2
    return 1
  }
  # The uninstaller copies itself away and runs from there: _?= keeps it in place.
  wine "$unix_target/uninstall.exe" /S "_?=$target" </dev/null >/dev/null 2>&1
  [[ ! -e "$unix_target/quorvan.exe" && ! -e "$menu" ]] || {
    echo "the uninstaller left the program or its Start menu entry" >&2
    return 1
  }
  rm -rf "$unix_target"
  echo "the zip and the installer: $(cd "$dist" && ls ./*.zip ./*.exe | tr '\n' ' ')"
}

windows() {
  local build="$root/build-win"
  # wine's own prefix in the build directory, made without its add-ons
  # (no Mono, no Gecko: console programs need neither) and with no display.
  export WINEPREFIX="$build/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  mkdir -p "$build"
  unset DISPLAY
  [[ -d $WINEPREFIX ]] || wineboot --init >/dev/null 2>&1
  # wine's server and services of this prefix (and no other) end with the check.
  trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
  # One server for all the runs that follow: each start is then cheaper.
  wineserver -p 120 >/dev/null 2>&1 || true  # (or the one that wineboot left running)
  # wine's own services start with the first program and outlive it, keeping
  # its standard output open (ctest would wait on it to the timeout): they
  # are started here, on /dev/null.
  wine cmd /c exit </dev/null >/dev/null 2>&1
  cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/x86_64-w64-mingw32.cmake" \
    -DBUILD_TESTING=ON "-DQUORVAN_TEST_FOLDERS=support;numeric;run;windows;fuzz" "${strict[@]}" >/dev/null
  cmake --build "$build" -j"$jobs"
  [[ -z $(x86_64-w64-mingw32-objdump -p "$build/quorvan.exe" | grep 'DLL Name' |
    grep -viE 'kernel32|msvcrt|user32|gdi32|advapi32') ]] || {
    echo "quorvan.exe needs a DLL beyond the system's own" >&2
    return 1
  }
  ctest --test-dir "$build" --output-on-failure -j"$jobs"

  # The Linux program beside it gives the same bytes: output, standard
  # error, log and exit code.
  local host="$root/build/quorvan"
  if [[ ! -x $host ]]; then
    cmake -S "$root" -B "$root/build" >/dev/null
    cmake --build "$root/build" -j"$jobs" --target quorvan
  fi
  local work="$build/compare"
  local cases=(
    '0.002\n1 10\n|' '1e-15\n1 10\n|' '0\n1 10\n|' '0.002\n10 1\n|' '0.002\n1 1e12\n|'
    '0.002\n1 10\nq|' '0.002\n1,5 10\n|' '0.5\n0 1\n|' '0.002\n-40000 -34500\n|'
    '0.002\n-1e30 1e30\n|' '0.002\n1e9 2e9\n|'
    # Answers with CR LF ends, Cyrillic where a number belongs, no answers.
    '0.002\r\n1 10\r\n|' 'ноль\n|' '|'
    # The log's name taken by a directory: access denied (5).
    '0.002\n1 10\n|mkdir quorvan.log'
    # Another character set asked for: the output in it, and an answer in
    # it read back (ноль in KOI8-R, where a number belongs).
    '0.002\n1 10\n|export QUORVAN_CHARSET=cp866' '\316\317\314\330\n|export QUORVAN_CHARSET=koi8-r'
  )
  # Both run in the same directory, one after the other; Windows names it
  # its own way (Z:\...) in the words on standard error.
  local here="$work/run" entry
  mkdir -p "$work"
  for entry in "${cases[@]}"; do
    local answers=${entry%%|*} before=${entry#*|}
    rm -rf "$work/linux" "$work/windows"
    one_dialog "$here" "$answers" "$before" "$host"
    mv "$here" "$work/linux"
    one_dialog "$here" "$answers" "$before" wine "$build/quorvan.exe"
    local windows_name
    windows_name=$(winepath -w "$here" 2>/dev/null)
    WINDOWS_NAME=$windows_name UNIX_NAME=$here perl -pi -e 's/\Q$ENV{WINDOWS_NAME}\E/$ENV{UNIX_NAME}/g' "$here/err"
    mv "$here" "$work/windows"
    if ! diff -r "$work/linux" "$work/windows" >/dev/null; then
      echo "Windows and Linux differ for the answers $answers (before: ${before:-nothing})" >&2
      diff -r "$work/linux" "$work/windows" >&2 || true
      return 1
    fi
  done
  # The settings are refused with the same words and exit code on both; the
  # list of displays is each system's own.
  local setting
  mkdir -p "$work/settings"
  for setting in QUORVAN_CHARSET=klingon QUORVAN_PROMPT=fast QUORVAN_SCREENSHOT=shot.txt \
    QUORVAN_SCREENSHOT=missing/shot.png QUORVAN_DISPLAY=kitty; do
    local expected said
    if [[ $setting == QUORVAN_DISPLAY=kitty ]]; then
      expected=$'quorvan: QUORVAN_DISPLAY is "kitty"; it must be "window", "terminal", "sixel" or empty\nexit 2'
    else
      expected=$(cd "$work/settings" && env "$setting" "$host" </dev/null 2>&1 >/dev/null; echo "exit $?")
    fi
    said=$(cd "$work/settings" && env "$setting" wine "$build/quorvan.exe" </dev/null 2>&1 >/dev/null; echo "exit $?")
    [[ $said == "$expected" ]] || {
      echo "Windows refuses $setting otherwise: $said (not: $expected)" >&2
      return 1
    }
  done
  # Standard output a pipe whose reader is gone before the first write: the
  # same words and exit code (101) on both.
  local closed='import os, subprocess, sys
r, w = os.pipe()
os.close(r)
p = subprocess.run(sys.argv[1:], input=b"0.002\n1 10\n", stdout=w, stderr=subprocess.PIPE)
sys.stdout.write(p.stderr.decode() + "exit %d\n" % p.returncode)'
  local linux_closed windows_closed
  linux_closed=$(cd "$work" && QUORVAN_DISPLAY=terminal python3 -c "$closed" "$host")
  windows_closed=$(cd "$work" && QUORVAN_DISPLAY=terminal python3 -c "$closed" wine "$build/quorvan.exe")
  [[ $linux_closed == "$windows_closed" && $linux_closed == *"exit 101" ]] || {
    echo "Windows and Linux differ for a closed standard output: $windows_closed (not: $linux_closed)" >&2
    return 1
  }
  break_dialog "$work/linux" "$host"
  break_dialog "$work/windows" wine "$build/quorvan.exe"
  if ! diff -r "$work/linux" "$work/windows" >/dev/null; then
    echo "Windows and Linux differ for a Ctrl-C at the interval's prompt" >&2
    diff -r "$work/linux" "$work/windows" >&2 || true
    return 1
  fi
  # The screenshot: Windows writes its PNG itself (stored, not compressed);
  # the pixels are Linux's.
  local shot
  for shot in linux windows; do
    rm -rf "$work/shot-$shot"
    mkdir -p "$work/shot-$shot"
  done
  (cd "$work/shot-linux" && printf '0.002\n1 10\n' | QUORVAN_DISPLAY=terminal QUORVAN_SCREENSHOT=shot.png "$host" >/dev/null)
  (cd "$work/shot-windows" &&
    printf '0.002\n1 10\n' | QUORVAN_DISPLAY=terminal QUORVAN_SCREENSHOT=shot.png wine "$build/quorvan.exe" >/dev/null)
  [[ $(compare -metric AE "$work/shot-linux/shot.png" "$work/shot-windows/shot.png" null: 2>&1) == 0 ]] || {
    echo "the Windows screenshot's pixels differ from Linux's" >&2
    return 1
  }
  echo "Windows and Linux: the same output, standard error, log and exit code for every dialog and for Ctrl-C, the same screenshot, the same words for refused settings"
  console_dialog "$build" "$work/console"
  # The console's picture: wine's console passes the questions and the
  # sixel picture on to an xterm that shows them.
  bash "$root/tests/platform/terminal_picture_run_test.sh" "$host" "$root/tools/terminal_grab.py" \
    "$root/tools/window_picture.py" xterm_wine "$build/quorvan.exe"
  # The window on an X server of the check's own (the check has no display):
  # wine's server is restarted there with its DISPLAY, and again without.
  local wm_close="$build/wm_close"
  g++ -O1 -o "$wm_close" "$root/tools/wm_close.cpp" -lX11
  bash "$root/tests/windows/window_wine_test.sh" "$build/quorvan.exe" "$host" "$wm_close" \
    "$root/tools/window_picture.py"
  wineserver -p 120 >/dev/null 2>&1 || true
  wine cmd /c exit </dev/null >/dev/null 2>&1
  windows_packages "$build"
}

case "${1:-}" in
  sanitize) sanitize ;;
  web) web ;;
  build-web) build_web ;;
  web-repro) web_reproducible ;;
  package) package ;;
  aarch64) aarch64 ;;
  windows) windows ;;
  fuzz) (($# == 2)) || usage; fuzz "$2" ;;
  *) usage ;;
esac
