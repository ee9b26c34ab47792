#!/usr/bin/env bash
# Starts the real program scaled (QT_SCALE_FACTOR) on a fresh X server with
# a melody open, checks a screenshot of it against the pictures painted for
# that density, and ends it with SIGTERM, which must close it cleanly.
#   main_window_scaled_under_xvfb.sh PROGRAM CHECKER ART_DIR MELODY SCALE OUT.png
set -euo pipefail
program=$1 checker=$2 art=$3 melody=$4 scale=$5 out=$6
mkdir -p "$(dirname "$out")"
export QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
# 1920 x 1080 holds the window even at 3x (1905 x 1059).
exec xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" bash -c '
  program=$1 checker=$2 art=$3 melody=$4 scale=$5 out=$6
  QT_SCALE_FACTOR=$scale "$program" "$melody" & pid=$!
  status=0
  "$checker" "$scale" "$art" "$out" 30 || status=$?
  kill -TERM "$pid" 2>/dev/null || true
  ended=0
  wait "$pid" || ended=$?
  if [ $ended -ne 0 ]; then
    echo "the program ended with status $ended on SIGTERM, not 0" >&2
    status=1
  fi
  exit $status' check "$program" "$checker" "$art" "$melody" "$scale" "$out"
