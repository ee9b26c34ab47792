#!/usr/bin/env bash
# Runs the real program on a fresh X server and lets the screen checker type
# a melody, press Play and Stop, and watch the note played highlighted.
#   follow_under_xvfb.sh PROGRAM CHECKER SKIN.png OUT_DIR MELODY
set -euo pipefail
program=$1 checker=$2 skin=$3 out=$4 melody=$5
mkdir -p "$out"
export QT_QPA_PLATFORM=xcb
export SDL_AUDIODRIVER=dummy
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
exec xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" bash -c '
  "$1" & pid=$!
  status=0
  "$2" play "$3" "$4" "$5" || status=$?
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  exit $status' check "$program" "$checker" "$skin" "$out" "$melody"
