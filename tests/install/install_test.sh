#!/usr/bin/env bash
# The installed program and what is installed with it:
#   tree     cmake --install into a scratch prefix, the tree then moved as a
#            whole: the files where a Debian system looks for them, and the
#            moved program's run of piped answers (exit code 0, the run log's
#            bytes);
#   window   the installed program in a window under Xvfb, the window module
#            taken from the installed module directory (there is none beside
#            the program), the window's icon that of the icon theme; without
#            the module the run says where it looked;
#   manual   the manual page renders without a warning (mandoc, groff, man),
#            and lists every exit code of README's table;
#   desktop  the desktop entry and the AppStream metadata validate, the
#            icons are what tools/make_icon.py draws, every file that
#            carries the version carries CMake's, and the licence of the
#            project's own files is the same in LICENSE, debian/copyright
#            and the metadata.
#
#   install_test.sh BUILD_DIR SOURCE_DIR VERSION CASE
set -u

usage="usage: install_test.sh BUILD_DIR SOURCE_DIR VERSION tree|window|manual|desktop"
build=${1:?$usage}
source_dir=${2:?$usage}
version=${3:?$usage}
case=${4:?$usage}

fail() {
  echo "FAIL ($case): $*" >&2
  exit 1
}

need() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || fail "$tool is missing (see tools/setup.sh's test packages)"
  done
}

tmp=$(mktemp -d)
program_pid=
trap '[[ -n $program_pid ]] && kill "$program_pid" 2>/dev/null; rm -rf "$tmp"' EXIT

# cmake --install into $tmp/$1; the prefix in prefix.
install_into() {
  prefix="$tmp/$1"
  cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1 ||
    fail "cmake --install failed: $(cat "$tmp/install.log")"
}

module_dir() {
  local dirs=("$prefix"/lib*/quorvan "$prefix"/lib/*/quorvan)
  local dir
  for dir in "${dirs[@]}"; do [[ -d $dir ]] && echo "$dir" && return; done
}

case "$case" in
  tree)
    need iconv cmp
    install_into first
    expected=(bin/quorvan share/man/man1/quorvan.1 share/applications/quorvan.desktop
      share/metainfo/org.example.quorvan.metainfo.xml)
    for size in 16 24 32 48 64 128 256; do
      expected+=("share/icons/hicolor/${size}x${size}/apps/quorvan.png")
    done
    for file in "${expected[@]}"; do
      [[ -f $prefix/$file ]] || fail "nothing installed at $file"
    done
    [[ -x $prefix/bin/quorvan ]] || fail "bin/quorvan is not executable"
    if [[ -f $build/quorvan-window.so ]]; then
      [[ -n $(module_dir) && -f $(module_dir)/quorvan-window.so ]] ||
        fail "no quorvan-window.so in a lib*/quorvan directory"
      [[ ! -e $prefix/bin/quorvan-window.so ]] || fail "the window module was put into bin/"
    fi

    # Moved as a whole, the tree still works.
    mv "$prefix" "$tmp/moved"
    prefix="$tmp/moved"
    mkdir "$tmp/run"
    (cd "$tmp/run" && printf '0.002\n1 10\n' |
      QUORVAN_DISPLAY=terminal timeout 20 "$prefix/bin/quorvan" >"$tmp/stdout" 2>"$tmp/stderr")
    code=$?
    [[ $code -eq 0 ]] || fail "the installed program ended with $code: $(cat "$tmp/stderr")"
    [[ $(tail -n 1 "$tmp/stdout" | tr -d '\r') == "F(3.532) = -3.582" ]] ||
      fail "the run's last line is '$(tail -n 1 "$tmp/stdout")'"
    printf '%s\r\n' "Поиск минимума функции" "f(x) = (27 - 18*x + 2*x*x)*Exp(-x/3)" \
      "методом золотого сечения" "Допустимая погрешность: 0.002" \
      "Интервал поиска: [1.000,10.000]" "F(3.532) = -3.582" |
      iconv -f UTF-8 -t CP866 >"$tmp/expected.log"
    cmp "$tmp/expected.log" "$tmp/run/quorvan.log" ||
      fail "the run log is not the six lines in code page 866: $(od -c "$tmp/run/quorvan.log" | head)"
    echo "ok: the installed tree, moved, runs piped answers and writes the log"
    ;;

  window)
    [[ -f $build/quorvan-window.so ]] || {
      echo "skipped: this build has no window module"
      exit 0
    }
    need Xvfb xdpyinfo xdotool xprop python3 timeout
    install_into window
    dir=$(module_dir)
    [[ -n $dir ]] || fail "no lib*/quorvan directory was installed"
    # The test's own scratch: no module lies beside the installed program.
    [[ ! -e $prefix/bin/quorvan-window.so ]] || fail "a window module lies beside the program"
    tmp_outer=$tmp
    source "$source_dir/tools/xvfb_session.sh"  # its own $tmp and cleanup
    trap 'cleanup; rm -rf "$tmp_outer"' EXIT
    start_xvfb 1920x1200x24
    run_dir="$tmp_outer/run"
    mkdir -p "$run_dir"
    (cd "$run_dir" && exec env QUORVAN_DISPLAY=window "$prefix/bin/quorvan" \
      </dev/null >"$run_dir/stdout" 2>"$run_dir/stderr") &
    program_pid=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible --name '^quorvan$' | head -n 1)
    [[ -n $window ]] || fail "no window appeared: $(cat "$run_dir/stderr")"

    # The window's icon, as the window manager reads it, is the theme's 64 x 64
    # icon pixel for pixel (ARGB, clear where the theme's is).
    xprop -id "$window" -notype 32c _NET_WM_ICON >"$run_dir/icon.txt" ||
      fail "xprop could not read the window's icon"
    python3 -B - "$source_dir/tools/make_icon.py" "$run_dir/icon.txt" \
      "$prefix/share/icons/hicolor/64x64/apps/quorvan.png" <<'PY' ||
import importlib.util, sys
found = importlib.util.spec_from_file_location("make_icon", sys.argv[1])
make_icon = importlib.util.module_from_spec(found)
found.loader.exec_module(make_icon)
rows = make_icon.png_rgba(open(sys.argv[3], "rb").read())
text = open(sys.argv[2]).read()
if "=" not in text:
    sys.exit("the window has no icon: " + text.strip())
values = [int(v) for v in text.split("=", 1)[1].replace(",", " ").split()]
if values[:2] != [64, 64] or len(values) < 2 + 64 * 64:
    sys.exit("the window's icon is %s, not 64 x 64" % values[:2])
for y, row in enumerate(rows):
    for x in range(64):
        r, g, b, a = row[x * 4:x * 4 + 4]
        want = (a << 24 | r << 16 | g << 8 | b) if a else 0
        got = values[2 + y * 64 + x]
        if (got if got >> 24 else 0) != want:
            sys.exit("icon pixel (%d, %d) is %08x, not %08x" % (x, y, got, want))
PY
      fail "the window's icon is not the theme's"

    timeout 10 xdotool windowfocus --sync "$window" || fail "cannot focus the window"
    sleep 0.5
    timeout 10 xdotool type --delay 30 "0.002" && timeout 10 xdotool key Return &&
      timeout 10 xdotool type --delay 30 "1 10" && timeout 10 xdotool key Return ||
      fail "xdotool could not type the answers"
    for _ in $(seq 300); do
      grep -q 'F(3.532) = -3.582' "$run_dir/quorvan.log" 2>/dev/null && break
      sleep 0.1
    done
    grep -q 'F(3.532) = -3.582' "$run_dir/quorvan.log" 2>/dev/null ||
      fail "the run in the window wrote no result: $(cat "$run_dir/stderr")"
    for _ in $(seq 100); do
      kill -0 "$program_pid" 2>/dev/null || break
      timeout 5 xdotool key space
      sleep 0.1
    done
    wait "$program_pid"
    code=$?
    program_pid=
    [[ $code -eq 0 ]] || fail "the run in the window ended with $code: $(cat "$run_dir/stderr")"

    # Without its module the installed program says where it looked, and goes
    # on as if graphics could not start (no answer to the driver question: 100).
    rm "$dir/quorvan-window.so"
    (cd "$run_dir" && QUORVAN_DISPLAY=window timeout 20 "$prefix/bin/quorvan" </dev/null \
      >"$run_dir/stdout" 2>"$run_dir/stderr")
    code=$?
    [[ $code -eq 100 ]] || fail "without the module the run ended with $code, not 100"
    grep -qF "no window: $dir/quorvan-window.so" "$run_dir/stderr" ||
      fail "without the module the message is '$(cat "$run_dir/stderr")'"
    echo "ok: the installed program finds its window module and shows its icon"
    ;;

  manual)
    need mandoc groff man
    page="$source_dir/dist/quorvan.1"
    lint=$(mandoc -T lint -W warning "$page" 2>&1) || fail "mandoc: $lint"
    [[ -z $lint ]] || fail "mandoc: $lint"
    warnings=$(groff -k -ww -Tutf8 -man -z "$page" 2>&1)
    [[ -z $warnings ]] || fail "groff: $warnings"
    # As lintian renders it.
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \
      "$page" 2>&1 >/dev/null)
    [[ -z $warnings ]] || fail "man: $warnings"
    grep -q "^\.TH QUORVAN 1 .*\"quorvan $version\"" "$page" || fail "the page is not of version $version"

    # Exit codes: the page's list is README's table, plus 0 and the FIFO's 152.
    readme_codes=$(sed -n '/^## Exit codes/,/^## /p' "$source_dir/README.md" |
      sed -n 's/^| \([0-9]\{1,3\}\) |.*/\1/p')
    [[ -n $readme_codes ]] || fail "README has no exit code table"
    page_codes=$(sed -n '/^\.SH EXIT STATUS/,/^\.SH /p' "$page" |
      sed -n '/^\.TP/{n;s/^\.B \([0-9][0-9]*\)$/\1/p}')
    want=$(printf '%s\n' 0 152 $readme_codes | sort -n -u)
    got=$(printf '%s\n' $page_codes | sort -n)
    [[ $got == "$want" ]] ||
      fail "the page's exit codes differ from README's (< page, > README): $(diff <(echo "$got") <(echo "$want"))"
    echo "ok: the manual page renders cleanly and lists every exit code"
    ;;

  desktop)
    need desktop-file-validate appstreamcli python3
    out=$(desktop-file-validate "$source_dir/dist/quorvan.desktop" 2>&1) || fail "$out"
    [[ -z $out ]] || fail "desktop-file-validate: $out"
    out=$(appstreamcli validate --no-net --pedantic \
      "$source_dir/dist/org.example.quorvan.metainfo.xml" 2>&1) || fail "$out"
    python3 "$source_dir/tools/make_icon.py" --check || fail "the icons are not what make_icon.py draws"
    grep -q "<release version=\"$version\"" "$source_dir/dist/org.example.quorvan.metainfo.xml" ||
      fail "the metainfo has no release $version"
    if [[ -f $source_dir/debian/changelog ]]; then
      head -n 1 "$source_dir/debian/changelog" | grep -q "^quorvan ($version-[0-9]*)" ||
        fail "debian/changelog's last entry is not of version $version"
    fi
    # One licence for the project's own files wherever it is named (MIT is
    # what Debian calls Expat); the project's licence leads with it.
    metainfo="$source_dir/dist/org.example.quorvan.metainfo.xml"
    own=$(sed -n '/^Files: \*$/,/^$/s/^License: //p' "$source_dir/debian/copyright")
    [[ $own == Expat ]] || fail "debian/copyright's licence for the project's own files is '$own'"
    grep -q '<metadata_license>MIT</metadata_license>' "$metainfo" ||
      fail "the metainfo's metadata_license is not the MIT of debian/copyright"
    grep -q '<project_license>MIT[ <]' "$metainfo" || fail "the metainfo's project_license does not lead with MIT"
    grep -qx 'Copyright (c) 2026 The quorvan developers' "$source_dir/LICENSE" ||
      fail "LICENSE lacks the project's copyright line"
    echo "ok: the desktop entry and the metadata validate, the icons are fresh"
    ;;

  *) fail "$usage" ;;
esac
