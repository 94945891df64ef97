#!/usr/bin/env bash
# Runs one command on an X server of its own (Xvfb, 1024x768, so a window
# has scale 1), in a scratch directory, and ends the server after it.
#
#   under_xvfb.sh COMMAND [ARGS...]
set -u
fail() {
  echo "under_xvfb: $*" >&2
  exit 1
}
source "$(dirname "$0")/xvfb_session.sh"
start_xvfb 1024x768x24
cd "$tmp" && "$@"
