#!/usr/bin/env bash
# The program started where no window can open (over ssh, from a text
# console, with a display that does not answer or a platform that does not
# exist): one line on standard error that names the variables looked at and
# the companion, exit status 1, and no core dump. On a platform that needs
# no display it starts as usual.
#   start_without_display.sh PROGRAM
set -uo pipefail
program=$(readlink -f "$1")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1
ulimit -c unlimited

status=0
fail() { echo "FAIL: $*" >&2; status=1; }

# An X display number with no server behind it.
absent=987
while [ -e "/tmp/.X11-unix/X$absent" ]; do absent=$((absent + 1)); done

companion='; quillora-cli works without a display'
# name | settings for env (options first) | the line expected (a pattern: the toolkit's
# own reason is matched loosely, as its wording may change)
cases=(
  "no display at all|-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM|quillora: cannot open the window: no display to show it on (DISPLAY unset, WAYLAND_DISPLAY unset)$companion"
  "empty variables|-u QT_QPA_PLATFORM DISPLAY= WAYLAND_DISPLAY=|quillora: cannot open the window: no display to show it on (DISPLAY empty, WAYLAND_DISPLAY empty)$companion"
  "X asked for, only Wayland there|-u DISPLAY WAYLAND_DISPLAY=wayland-9 QT_QPA_PLATFORM=xcb|quillora: cannot open the window: no display to show it on (DISPLAY unset, WAYLAND_DISPLAY=wayland-9, QT_QPA_PLATFORM=xcb)$companion"
  "an X display that does not answer|-u WAYLAND_DISPLAY DISPLAY=:$absent QT_QPA_PLATFORM=xcb|quillora: cannot open the window: *display*:$absent* (DISPLAY=:$absent, WAYLAND_DISPLAY unset, QT_QPA_PLATFORM=xcb)$companion"
  "a platform that does not exist|-u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=nosuchplatform|quillora: cannot open the window: *nosuchplatform* (DISPLAY unset, WAYLAND_DISPLAY unset, QT_QPA_PLATFORM=nosuchplatform)$companion"
)
for row in "${cases[@]}"; do
  IFS='|' read -r name settings expected <<<"$row"
  # shellcheck disable=SC2086  # the settings are words for env
  env $settings SDL_AUDIODRIVER=dummy "$program" >out 2>err
  code=$?
  [ "$code" -eq 1 ] || fail "$name: exit status $code, not 1"
  [ "$(wc -l <err)" -eq 1 ] || fail "$name: standard error holds $(wc -l <err) lines"
  # shellcheck disable=SC2053  # a pattern on purpose
  [[ "$(cat err)" == $expected ]] ||
    fail "$name: standard error says: $(cat err)"
  [ ! -s out ] || fail "$name: standard output says: $(cat out)"
  compgen -G "core*" >/dev/null && fail "$name: a core file was written"
  rm -f core* out err
done

# Offscreen needs no display: the program starts and runs until ended. It
# would refuse within milliseconds; two seconds still running is a start.
env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen \
  SDL_AUDIODRIVER=dummy timeout 2 "$program" >out 2>err
code=$?
[ "$code" -eq 124 ] || fail "offscreen: ended with status $code: $(cat err)"
grep -q "cannot open the window" err && fail "offscreen: refused: $(cat err)"

[ $status -eq 0 ] && echo "without a display: every case told in one line"
exit $status
