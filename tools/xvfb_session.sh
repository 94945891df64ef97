# Sourced by the scripts that run the program in a real window on an X
# server of their own: a scratch directory ($tmp), Xvfb, and cleanup on
# every way out (the program, the server, the directory).
#
#   fail() { echo "my-script: $*" >&2; exit 1; }   # defined first
#   source tools/xvfb_session.sh
#   start_xvfb 1280x1024x24                       # exports DISPLAY
#   ... "$program" & program_pid=$!

tmp=$(mktemp -d)
xvfb_pid=
program_pid=
cleanup() {
  # The program's children first: dbus-run-session, killed itself, leaves
  # its bus daemon running.
  [[ -n $program_pid ]] && pkill -P "$program_pid" 2>/dev/null
  [[ -n $program_pid ]] && kill "$program_pid" 2>/dev/null
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# Xvfb picks a free display number itself and tells it on a pipe; the
# server is ready once it answers.  -noreset: by default the server resets
# whenever its last client leaves, and a client that connects during the
# reset is refused; the tests connect and leave many times.
start_xvfb() {
  exec 3<> <(:)
  Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp -noreset >"$tmp/xvfb.log" 2>&1 &
  xvfb_pid=$!
  local number
  read -r -t 20 -u 3 number || fail "Xvfb did not start: $(cat "$tmp/xvfb.log")"
  exec 3<&-
  export DISPLAY=":$number"
  unset WAYLAND_DISPLAY
  export SDL_VIDEODRIVER=x11
  for _ in $(seq 100); do
    xdpyinfo >/dev/null 2>&1 && break
    sleep 0.1
  done
  xdpyinfo >/dev/null 2>&1 || fail "Xvfb on $DISPLAY does not answer"
}
