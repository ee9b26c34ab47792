#!/usr/bin/env bash
# Starts the real program natively on Wayland, on Weston's headless back-end
# with an output of scale SCALE and a fresh runtime folder, and checks:
# - the protocol log (WAYLAND_DEBUG): the window's title, its app id (the
#   desktop entry's name) and the about window made a child of it;
# - through the accessibility bus (DRIVER; Weston headless takes no scripted
#   keyboard or mouse): typed text reaches the notation field and the key
#   list, the about window opens and closes;
# - Weston's screenshot: the window at the output's density (CHECKER);
# - SIGTERM closes the program with status 0.
# Dropping files needs a pointer the compositor would follow; drops stay
# tested offscreen (melody_tools_tests).
#   main_window_under_weston.sh PROGRAM CHECKER DRIVER ART_DIR SCALE OUT.png
set -euo pipefail
program=$1 checker=$2 driver=$3 art=$4 scale=$5 out=$6
mkdir -p "$(dirname "$out")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 0700 "$XDG_RUNTIME_DIR"

session() {
  local socket=quillora-test status=0
  fail() { echo "$1" >&2; status=1; }
  # The accessibility bus first, so that the program finds it as it starts.
  /usr/bin/python3 -c 'import pyatspi; pyatspi.Registry.getDesktop(0)'
  weston --backend=headless-backend.so --socket="$socket" --idle-time=0 \
    --use-pixman --debug --width=1024 --height=768 --scale="$scale" \
    --log="$work/weston.log" &
  local weston=$!
  for _ in $(seq 100); do
    [ -S "$XDG_RUNTIME_DIR/$socket" ] && break
    sleep 0.1
  done
  export WAYLAND_DISPLAY=$socket

  # Qt 6.4's Wayland text input follows the seat, which Weston's headless
  # back-end has none of; the compose input method does without.
  QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
    QT_IM_MODULE=compose SDL_AUDIODRIVER=dummy \
    "$program" 2>"$work/protocol.log" &
  local pid=$!

  /usr/bin/python3 "$driver" 30 || fail "the driver failed"
  # The compositor may show the closed about window for a frame or two.
  local shot shown=1
  for _ in $(seq 10); do
    rm -f "$work"/wayland-screenshot-*.png
    (cd "$work" && weston-screenshooter) || break
    shot=$(ls "$work"/wayland-screenshot-*.png | head -1)
    shown=0
    QT_QPA_PLATFORM=offscreen "$checker" "$scale" "$art" "$out" \
      --from "$shot" >"$work/check.log" 2>&1 || shown=$?
    [ $shown -eq 0 ] && break
    sleep 0.5
  done
  cat "$work/check.log" 2>/dev/null
  [ $shown -eq 0 ] || fail "the screenshot differs from the window's pictures"

  local log=$work/protocol.log window
  window=$(sed -n 's/.*-> \(xdg_toplevel@[0-9]*\)\.set_title("Quillora (ZIDIZ Edition)").*/\1/p' \
    "$log" | head -1)
  [ -n "$window" ] || fail "no window titled Quillora (ZIDIZ Edition)"
  grep -q -- "-> $window\.set_app_id(\"org\.example\.Quillora\")" "$log" ||
    fail "the window's app id is not org.example.Quillora: $(grep -o 'set_app_id(.*)' "$log" | head -1)"
  grep -q -- "-> xdg_toplevel@[0-9]*\.set_parent($window)" "$log" ||
    fail "the about window is no child of the main window"

  kill -TERM "$pid"
  local ended=0
  wait "$pid" || ended=$?
  [ $ended -eq 0 ] || fail "the program ended with status $ended on SIGTERM, not 0"
  kill "$weston" 2>/dev/null || true
  wait "$weston" 2>/dev/null || true
  [ $status -eq 0 ] && echo "on Wayland at scale $scale: title, app id, typed text, about window, screenshot and SIGTERM as expected"
  return $status
}
export -f session
export program checker driver art scale out work
dbus-run-session -- bash -c session
