// Any bytes as a recording: the first byte picks the sample rate, the rest
// are 16-bit samples. The transcriber must not crash; what it writes must
// be a melody the phone takes at a tempo the player takes, each note's
// confidence between 0 and 1, and what it refuses must say why.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "notation/melody_faults.h"
#include "transcribe/transcriber.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  if (size < 1) return 0;
  constexpr double kRates[] = {8000, 11025, 16000, 24000};
  const double rate = kRates[data[0] % 4];
  std::vector<float> samples;
  for (std::size_t i = 1; i + 1 < size; i += 2) {
    const auto value = static_cast<std::int16_t>(data[i] | data[i + 1] << 8);
    samples.push_back(static_cast<float>(value) / 32768.0f);
  }
  const quillora::Transcription melody =
      quillora::TranscribeMelody(samples, rate);
  if (!melody.ok()) {
    if (melody.error.empty() || !melody.notes.empty() ||
        !melody.heard.empty()) {
      std::abort();
    }
    return 0;
  }
  if (melody.tempo < 4 || melody.tempo > 899 || melody.heard.empty() ||
      !quillora::FindMelodyFaults(melody.notes).empty()) {
    std::abort();
  }
  for (const quillora::TranscribedNote& note : melody.heard) {
    if (note.units < 1 || note.restUnits < 0 || note.octave < 1 ||
        note.octave > 3 || note.semitone < 0 || note.semitone > 11 ||
        !(note.confidence >= 0 && note.confidence <= 1) ||
        note.startSeconds > note.endSeconds) {
      std::abort();
    }
  }
  return 0;
}
