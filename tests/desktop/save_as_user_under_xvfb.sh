#!/usr/bin/env bash
# The installed program used by an ordinary user, who may not write in the
# program's own folder: installs the build into a scratch prefix, and as
# that user with a fresh home, on an X server with openbox, types a melody,
# saves it through Save by a bare name, and checks that it lands in
# ~/.local/share/quillora/melodies, made for the user alone. Then the title
# and notes are typed over, the file is opened again through Open and saved
# under a second name: both files hold the same melody. Run as root, the
# user is "nobody"; run as anyone else, that one, with the shipped melodies
# folder made read-only. Each step waits for what it expects, with a
# deadline.
#   save_as_user_under_xvfb.sh BUILD_DIR
set -uo pipefail
if [ "$(id -u)" -eq 0 ]; then
  user=nobody group=nogroup
  as_user=(setpriv --reuid="$user" --regid="$group" --clear-groups --)
else
  user=$(id -un) group=$(id -gn)
  as_user=()
fi

if [ "${1:-}" != --under-x ]; then
  build=$1
  scratch=$(mktemp -d /tmp/quillora_user_XXXXXX)
  trap 'chmod -R u+w "$scratch"; rm -rf "$scratch"' EXIT
  chmod 755 "$scratch"
  cmake --install "$build" --prefix "$scratch/prefix" >/dev/null || exit 1
  chmod a-w "$scratch/prefix/lib/quillora/melodies"
  # The user's home and runtime folder, the user's own and no one else's.
  mkdir -m 700 "$scratch/home" "$scratch/runtime"
  chown "$user:$group" "$scratch/home" "$scratch/runtime"
  status=0
  xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" \
    "$0" --under-x "$scratch" || status=$?
  exit $status
fi

# On the X server.
scratch=$2
prefix=$scratch/prefix home=$scratch/home
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

# Runs the command until it succeeds, for at most $1 tenths of a second.
wait_until() {
  local tenths=$1
  shift
  for _ in $(seq "$tenths"); do
    "$@" && return 0
    sleep 0.1
  done
  "$@"
}

ready=$scratch/openbox-ready
openbox --startup "touch $ready" &
wm=$!
wait_until 200 test -e "$ready" || { echo "openbox did not start" >&2; exit 1; }

# The X server lets in who holds its cookie: the user gets a copy.
cp "$XAUTHORITY" "$home/.Xauthority"
chown "$user:$group" "$home/.Xauthority"
"${as_user[@]}" env -i \
  HOME="$home" PATH=/usr/bin:/bin DISPLAY="$DISPLAY" \
  XAUTHORITY="$home/.Xauthority" XDG_RUNTIME_DIR="$scratch/runtime" \
  QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy "$prefix/bin/quillora" &
program=$!

finish() {
  kill "$program" "$wm" 2>/dev/null
  wait "$program" "$wm" 2>/dev/null
  [ $status -eq 0 ] && echo "saved and opened again as $user: all checks passed"
  exit $status
}

# The main window: the program's visible window of the skin's size.
window=""
find_window() {
  local id
  for id in $(xdotool search --onlyvisible --pid "$program" 2>/dev/null); do
    if xdotool getwindowgeometry "$id" | grep -q "Geometry: 635x353"; then
      window=$id
      return 0
    fi
  done
  return 1
}
wait_until 300 find_window || { fail "the window did not appear"; finish; }

# Places on the window, as laid out.
title_field=(390 52) notation=(348 126) open_button=(543 97)
save_button=(593 97)
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; }
type_text() { xdotool type --delay 20 "$1"; }

dialog_shown() { xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }
dialog_gone() { ! dialog_shown "$1"; }
# Types NAME into the dialog titled TITLE and accepts it; a completion list
# that pops up while typing takes the first Return.
use_dialog() {
  local title=$1 name=$2 id
  wait_until 150 dialog_shown "$title" ||
    { fail "the dialog \"$title\" did not appear"; return 1; }
  id=$(xdotool search --onlyvisible --name "^$title\$" | head -n 1)
  xdotool windowactivate --sync "$id"
  xdotool key ctrl+a
  type_text "$name"
  for _ in 1 2 3; do
    dialog_shown "$title" || break
    xdotool key Return
    wait_until 20 dialog_gone "$title"
  done
  dialog_gone "$title" ||
    { fail "the dialog \"$title\" did not close"; return 1; }
}

own=$home/.local/share/quillora/melodies
expected=$scratch/expected.qlr
printf '[Melody]\r\nTitle=Evening user\r\nNotes=4c1 4e1 4g1\r\nTemp=120\r\n' \
  >"$expected"

click "${title_field[@]}"
type_text "Evening user"
click "${notation[@]}"
type_text "4c1 4e1 4g1"
click "${save_button[@]}"
use_dialog "Save music file" "evening" || finish
wait_until 100 test -s "$own/evening.qlr" ||
  { fail "Save wrote no $own/evening.qlr"; ls -laR "$home" >&2; finish; }
cmp -s "$own/evening.qlr" "$expected" ||
  fail "the saved file holds: $(cat -A "$own/evening.qlr")"
[ "$(stat -c %U "$own/evening.qlr")" = "$user" ] ||
  fail "the saved file is not the user's"
for folder in .local .local/share .local/share/quillora \
  .local/share/quillora/melodies; do
  mode=$(stat -c "%a %U" "$home/$folder")
  [ "$mode" = "700 $user" ] || fail "$folder in the home: mode and owner $mode"
done
[ ! -e "$prefix/lib/quillora/melodies/evening.qlr" ] ||
  fail "the file went into the shipped melodies"

# Typed over, then opened again: Open brings the saved melody back, and
# Save keeps it as it was.
click "${title_field[@]}"
xdotool key ctrl+a
type_text "Changed"
click "${notation[@]}"
xdotool key ctrl+a
type_text "8d2"
click "${open_button[@]}"
use_dialog "Open music file" "$own/evening.qlr" || finish
click "${save_button[@]}"
use_dialog "Save music file" "again" || finish
wait_until 100 test -s "$own/again.qlr" ||
  { fail "the second Save wrote nothing"; finish; }
cmp -s "$own/again.qlr" "$expected" ||
  fail "opened again and saved, the file holds: $(cat -A "$own/again.qlr")"
finish
