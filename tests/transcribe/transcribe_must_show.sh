#!/bin/sh
# quillora-cli transcribe as a user runs it: a shipped melody rendered to a
# sound file and transcribed back gives the file's notes, each with the
# file's duration (the same tokens, or their equivalent at a tempo twice or
# half as fast); and so does the same render as a real MP3 at 64 kbit/s.
#   transcribe_must_show.sh QUILLORA_CLI MELODIES_DIR WORK_DIR
set -eu
cli=$1
melodies=$2
work=$3
rm -rf "$work"
mkdir -p "$work"
cd "$work"

# "PITCH MILLISECONDS" per token of a melody file's Notes at its Temp, as
# the player waits: a whole note lasts 60 / (tempo div 4) x 925 ms. Melody
# files end their lines in CR LF.
durations() {
  awk -F= '
    { sub(/\r$/, "") }
    $1 == "Notes" { notes = $2 }
    $1 == "Temp" { tempo = $2 }
    END {
      whole = 60 / int(tempo / 4) * 925
      count = split(notes, tokens, " ")
      for (i = 1; i <= count; i++) {
        match(tokens[i], /^[0-9]+/)
        length_number = substr(tokens[i], 1, RLENGTH)
        pitch = substr(tokens[i], RLENGTH + 1)
        printf "%s %d\n", pitch, int(whole / length_number)
      }
    }' "$1"
}

# Whether two lists of durations hold the same pitches, each within 1 ms
# (the player cuts each wait to whole milliseconds).
same_melody() {
  paste -d' ' "$1" "$2" | awk '
    NF != 4 || $1 != $3 || $2 - $4 > 1 || $4 - $2 > 1 { bad = 1 }
    END { exit bad }'
}

check() {
  recording=$1
  "$cli" transcribe "$recording" > heard.qlr 2> warnings.txt
  if [ -s warnings.txt ]; then
    echo "FAIL: $recording: warnings:"
    cat warnings.txt
    exit 1
  fi
  durations "$melodies/fur_elise.qlr" > expected.txt
  durations heard.qlr > heard.txt
  if [ "$(wc -l < expected.txt)" != "$(wc -l < heard.txt)" ] ||
    ! same_melody expected.txt heard.txt; then
    echo "FAIL: $recording was heard as:"
    cat heard.qlr
    exit 1
  fi
  echo "$recording: $(grep '^Notes=' heard.qlr | cut -c1-60)... Temp=$(grep '^Temp=' heard.qlr | cut -d= -f2)"
}

"$cli" render "$melodies/fur_elise.qlr" -o fe.mp3
check fe.mp3

if command -v ffmpeg > /dev/null 2>&1; then
  "$cli" render "$melodies/fur_elise.qlr" -o fe.wav
  ffmpeg -nostdin -hide_banner -loglevel error -y -i fe.wav \
    -codec:a libmp3lame -b:a 64k fe_64k.mp3
  check fe_64k.mp3
fi
echo "PASS"
