#!/usr/bin/env bash
# Runs the real program on a fresh X server with a session bus and the
# accessibility bus, and lets the AT-SPI script read and press it.
#   accessibility_under_xvfb.sh PROGRAM CHECKER SCRIPT SKIN.png OUT_DIR
# Exits 77 (skipped) where the machine has no accessibility bus.
set -euo pipefail
program=$1 checker=$2 script=$3 skin=$4 out=$5
launcher=/usr/libexec/at-spi-bus-launcher
if [ ! -x "$launcher" ] || ! command -v dbus-run-session >/dev/null; then
  echo "no accessibility bus here (Debian: at-spi2-core, dbus)" >&2
  exit 77
fi
mkdir -p "$out"
export QT_QPA_PLATFORM=xcb
export SDL_AUDIODRIVER=dummy
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
exec xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" \
  dbus-run-session -- bash -c '
  "$1" --launch-immediately & bus=$!
  "$2" & pid=$!
  status=0
  /usr/bin/python3 "$4" "$3" "$5" "$6" || status=$?
  kill "$pid" "$bus" 2>/dev/null || true
  wait "$pid" "$bus" 2>/dev/null || true
  exit $status' check "$launcher" "$program" "$checker" "$script" "$skin" "$out"
