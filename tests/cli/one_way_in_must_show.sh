#!/bin/sh
# Every command reads melodies alike, as a user runs them:
# - a melody typed into a text file gives its count and keys;
# - a melody file plays at its own tempo, exactly as its notes at that tempo;
# - a 1,000-note melody saved with save comes back whole through keys and
#   export-rtttl;
# - RTTTL in the spellings collections use imports; every command has --help;
# - a failing render leaves an existing file byte for byte and no temporary
#   file beside it.
# Usage: one_way_in_must_show.sh PROGRAM MELODIES_DIR WORK_DIR
set -eu
program=$1
melodies=$2
work=$3
rm -rf "$work"
mkdir -p "$work"
fail() {
  echo "$*" >&2
  exit 1
}

printf '8c2 8d2 8e2' > "$work/n.txt"
"$program" keys "$work/n.txt" > "$work/keys.txt"
[ "$(sed -n 1p "$work/keys.txt")" = 3 ] || fail "keys n.txt: $(cat "$work/keys.txt")"
[ "$(sed -n 2p "$work/keys.txt")" = '18*, 2, 3, ' ] ||
  fail "keys n.txt: $(cat "$work/keys.txt")"

grace=$melodies/amazing_grace.qlr
tempo=$(sed -n 's/^Temp=\([0-9]*\).*/\1/p' "$grace")
[ "$tempo" = 90 ] || fail "amazing_grace.qlr has tempo '$tempo'"
sed -n 's/^Notes=//p' "$grace" | tr -d '\r' > "$work/grace_notes.txt"
"$program" play --dry-run "$grace" > "$work/file.out"
"$program" play --dry-run --tempo 90 < "$work/grace_notes.txt" > "$work/notes.out"
cmp "$work/file.out" "$work/notes.out" || fail "the file does not play as its notes at 90"
[ -s "$work/file.out" ] || fail "the dry run printed nothing"

notes=
i=0
while [ $i -lt 250 ]; do
  notes="$notes 8c2 16#d2 4g1 32-"
  i=$((i + 1))
done
printf '%s' "$notes" | "$program" save "$work/long.qlr" --title Long --tempo 140
"$program" keys "$work/long.qlr" > "$work/long_keys.txt"
[ "$(sed -n 1p "$work/long_keys.txt")" = 1000 ] ||
  fail "keys long.qlr counted $(sed -n 1p "$work/long_keys.txt")"
"$program" export-rtttl "$work/long.qlr" > "$work/long.rtttl"
commas=$(sed 's/^.*://' "$work/long.rtttl" | tr -cd ',' | wc -c)
# The 1,000 notes after the second colon, with 999 commas between.
[ "$commas" -eq 999 ] || fail "export-rtttl gave $((commas + 1)) notes"
"$program" import-rtttl "$work/long.rtttl" | "$program" keys > "$work/back.txt"
cmp "$work/long_keys.txt" "$work/back.txt" || fail "the exported melody imports otherwise"

printf 'T:d=4,o=5,b=100:8f_5,8#d4,8.c6' | "$program" import-rtttl > "$work/t.qlr" 2> /dev/null
[ "$(sed -n 's/^Notes=//p' "$work/t.qlr")" = '8f#2 8d#1 8c3 16c3' ] ||
  fail "import-rtttl gave $(cat "$work/t.qlr")"
for command in keys check play render save import-rtttl export-rtttl tone; do
  "$program" "$command" --help > /dev/null || fail "$command --help failed"
done

printf 'an earlier render' > "$work/existing.wav"
status=0
(
  trap '' XFSZ
  ulimit -f 64
  printf '1c1 1d1 1e1' | "$program" render --tempo 30 -o "$work/existing.wav"
) 2> "$work/render.err" || status=$?
[ "$status" -eq 1 ] || fail "a failing render exited $status"
[ "$(cat "$work/existing.wav")" = 'an earlier render' ] || fail "existing.wav changed"
[ "$(ls -A "$work" | grep -c '\.tmp$')" -eq 0 ] || fail "a temporary file was left"
grep -q 'Unable to write to' "$work/render.err" || fail "render said: $(cat "$work/render.err")"
echo "one way in: all shown"
