#!/bin/sh
# MIDI files through the companion, as a user runs them:
# - a two-track folk tune (melody and chords, the chord track holding more
#   notes) imports as its melody;
# - --list prints a file's parts, numbered, the default marked;
# - a damaged file names its fault's byte offset, a foreign one exits 2;
# - export then import gives the same melody, and keys, play and render read
#   a MIDI file by its content.
# Usage: midi_must_show.sh PROGRAM MIDI_TEST_FILES MELODIES_DIR WORK_DIR
set -eu
program=$1
midi=$2
melodies=$3
work=$4
rm -rf "$work"
mkdir -p "$work"
fail() {
  echo "$*" >&2
  exit 1
}

# The folk tune: a melody of eight notes over a track of triads, 24 notes.
/usr/bin/python3 - "$work/folk.mid" <<'END'
import sys, mido
song = mido.MidiFile(ticks_per_beat=480)
tune = mido.MidiTrack([mido.MetaMessage('track_name', name='Tune'),
                       mido.MetaMessage('set_tempo', tempo=500000)])
for key in (72, 74, 76, 77, 79, 77, 76, 72):
    tune += [mido.Message('note_on', note=key, velocity=90, time=0),
             mido.Message('note_off', note=key, velocity=0, time=480)]
chords = mido.MidiTrack([mido.MetaMessage('track_name', name='Guitar'),
                         mido.Message('program_change', channel=1, program=24)])
for root in (48, 53, 55, 48, 53, 55, 48, 48):
    for key in (root, root + 4, root + 7):
        chords.append(mido.Message('note_on', channel=1, note=key, velocity=60, time=0))
    chords.append(mido.Message('note_off', channel=1, note=root, velocity=0, time=480))
    chords.append(mido.Message('note_off', channel=1, note=root + 4, velocity=0, time=0))
    chords.append(mido.Message('note_off', channel=1, note=root + 7, velocity=0, time=0))
song.tracks += [tune, chords]
song.save(sys.argv[1])
END
"$program" import-midi "$work/folk.mid" > "$work/folk.qlr" 2> "$work/folk.err"
[ "$(sed -n 's/^Notes=//p' "$work/folk.qlr")" = '4c1 4d1 4e1 4f1 4g1 4f1 4e1 4c1' ] ||
  fail "the folk tune imported as: $(cat "$work/folk.qlr") $(cat "$work/folk.err")"
[ "$(sed -n 's/^Temp=//p' "$work/folk.qlr")" = 120 ] || fail "tempo: $(cat "$work/folk.qlr")"

"$program" import-midi --list "$midi/test-multichannel-chords-0.mid" > "$work/list.txt"
[ "$(wc -l < "$work/list.txt")" -ge 2 ] || fail "list: $(cat "$work/list.txt")"
grep -q '^1: ' "$work/list.txt" || fail "list is not numbered: $(cat "$work/list.txt")"
[ "$(grep -c 'the default' "$work/list.txt")" -eq 1 ] || fail "no one default: $(cat "$work/list.txt")"

status=0
"$program" import-midi "$midi/test-corrupt-file-missing-byte.mid" > /dev/null 2> "$work/corrupt.err" || status=$?
grep -q 'byte [0-9]' "$work/corrupt.err" || fail "no byte offset in: $(cat "$work/corrupt.err")"
[ "$status" -eq 0 ] || [ "$status" -eq 2 ] || fail "the damaged file exited $status"
status=0
"$program" import-midi "$midi/test-not-a-midi-file.mid" > /dev/null 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "the foreign file exited $status"

"$program" export-midi "$melodies/fur_elise.qlr" -o "$work/fe.mid"
"$program" keys "$melodies/fur_elise.qlr" > "$work/original.keys"
"$program" keys "$work/fe.mid" > "$work/midi.keys"
cmp "$work/original.keys" "$work/midi.keys" || fail "the export imports otherwise"
"$program" play --dry-run "$melodies/fur_elise.qlr" > "$work/original.play"
"$program" play --dry-run "$work/fe.mid" > "$work/midi.play"
cmp "$work/original.play" "$work/midi.play" || fail "the export plays otherwise"
"$program" render "$work/fe.mid" -o "$work/fe.wav"
[ -s "$work/fe.wav" ] || fail "no render of the MIDI file"
echo "midi: all shown"
