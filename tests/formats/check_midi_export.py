#!/usr/bin/python3
"""Reads a melody exported by write_midi_sample with mido, a MIDI library of
its own, and checks that it holds the notes, tempo and instrument written.

Usage: check_midi_export.py WRITE_MIDI_SAMPLE SCRATCH_DIR
"""
import os
import subprocess
import sys

import mido

# "8c2 8e2 4g2 4- 8a#1 2c3 16d#3" at 140 quarter notes per minute, the
# composer's c1 being MIDI key 72, at 480 ticks per quarter note: (key,
# start tick, length in ticks).
EXPECTED_NOTES = [
    (84, 0, 240),
    (88, 240, 240),
    (91, 480, 480),
    (82, 1440, 240),
    (96, 1680, 960),
    (99, 2640, 120),
]
EXPECTED_TEMPO = 428571  # microseconds per quarter note: 60e6 / 140
EXPECTED_PROGRAM = 80  # Lead 1 (square)


def main():
    writer, scratch = sys.argv[1], sys.argv[2]
    os.makedirs(scratch, exist_ok=True)
    path = os.path.join(scratch, "midi_export_sample.mid")
    subprocess.run([writer, path], check=True)

    midi = mido.MidiFile(path)
    problems = []
    if midi.type != 0 or len(midi.tracks) != 1:
        problems.append(f"type {midi.type} with {len(midi.tracks)} tracks")
    if midi.ticks_per_beat != 480:
        problems.append(f"{midi.ticks_per_beat} ticks per beat")

    tick = 0
    started = {}
    notes, tempos, programs, names = [], [], [], []
    for message in midi.tracks[0]:
        tick += message.time
        if message.type == "track_name":
            names.append(message.name)
        elif message.type == "set_tempo":
            tempos.append(message.tempo)
        elif message.type == "program_change":
            programs.append((message.channel, message.program))
        elif message.type == "note_on" and message.velocity > 0:
            started[message.note] = tick
        elif message.type in ("note_off", "note_on"):
            start = started.pop(message.note)
            notes.append((message.note, start, tick - start))
    if names != ["Sample tune"]:
        problems.append(f"track names {names}")
    if tempos != [EXPECTED_TEMPO]:
        problems.append(f"tempos {tempos}")
    if programs != [(0, EXPECTED_PROGRAM)]:
        problems.append(f"programs {programs}")
    if notes != EXPECTED_NOTES:
        problems.append(f"notes {notes}")
    if tick != 2760:
        problems.append(f"the track ends at tick {tick}")

    for problem in problems:
        print("unexpected:", problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
