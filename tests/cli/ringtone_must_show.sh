#!/bin/sh
# Ringtones for today's phones through the companion, read back by ffprobe:
# - fur_elise.qlr renders to .m4r (AAC in MP4), .ogg, .opus, .flac and .mp3,
#   each lasting the melody's length (the WAV render's, within 30 ms; MP3
#   and Opus carry their codec's padding, within 60 ms);
# - a two-minute melody renders to a 40-second .m4r with a warning, ending
#   in a fade.
# Usage: ringtone_must_show.sh PROGRAM MELODIES_DIR WORK_DIR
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
probe() { # FILE ENTRY
  ffprobe -v error -show_entries "$2" -of default=nw=1:nk=1 "$1" | head -n 1
}
within() { # A B MS: |A - B| seconds within MS milliseconds
  awk -v a="$1" -v b="$2" -v ms="$3" 'BEGIN { d = (a - b) * 1000; if (d < 0) d = -d; exit !(d <= ms) }'
}

"$program" render "$melodies/fur_elise.qlr" -o "$work/fe.wav"
wav=$(probe "$work/fe.wav" format=duration)
for row in m4r:aac:mov,mp4,m4a,3gp,3g2,mj2:30 ogg:vorbis:ogg:30 opus:opus:ogg:60 \
  flac:flac:flac:30 mp3:mp3:mp3:60; do
  extension=${row%%:*}
  rest=${row#*:}
  codec=${rest%%:*}
  rest=${rest#*:}
  container=${rest%:*}
  tolerance=${rest##*:}
  file=$work/fe.$extension
  "$program" render "$melodies/fur_elise.qlr" -o "$file"
  [ "$(probe "$file" stream=codec_name)" = "$codec" ] ||
    fail "$extension: codec $(probe "$file" stream=codec_name)"
  [ "$(probe "$file" format=format_name)" = "$container" ] ||
    fail "$extension: container $(probe "$file" format=format_name)"
  duration=$(probe "$file" format=duration)
  within "$duration" "$wav" "$tolerance" || fail "$extension lasts $duration s, the WAV $wav s"
done

notes=
i=0
while [ $i -lt 60 ]; do
  notes="$notes 4c2 4e2 4g2 4c3"
  i=$((i + 1))
done
printf '%s' "$notes" > "$work/long.txt"
"$program" render "$work/long.txt" -o "$work/long.m4r" 2> "$work/long.err"
grep -q 'cut to 40 s' "$work/long.err" || fail "no warning: $(cat "$work/long.err")"
duration=$(probe "$work/long.m4r" format=duration)
within "$duration" 40 30 || fail "the .m4r lasts $duration s"
# The fade: the last 200 ms are far quieter than a second before the end.
loud=$(ffmpeg -v error -ss 38.0 -t 0.2 -i "$work/long.m4r" -af volumedetect -f null - 2>&1 |
  sed -n 's/.*mean_volume: \(-*[0-9.]*\) dB/\1/p')
end=$(ffmpeg -v error -ss 39.75 -t 0.2 -i "$work/long.m4r" -af volumedetect -f null - 2>&1 |
  sed -n 's/.*mean_volume: \(-*[0-9.]*\) dB/\1/p')
awk -v loud="$loud" -v end="$end" 'BEGIN { exit !(end < loud - 12) }' ||
  fail "no fade: $loud dB a second before the end, $end dB at the end"
echo "ringtones: all shown"
