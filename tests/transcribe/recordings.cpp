/*
 * Builds and scores recordings for transcription tests. Melodies come from notation, from shipped
 * .qlr files or from a seeded random generator. Render plays them through the player or a
 * band-limited synthesiser and normalises the result to a 0.5 peak. Degrade then applies band-pass
 * filtering, a simulated room, noise, padding with clicks, or an MP3 round trip through ffmpeg.
 * Keys are MIDI-style numbers (69 is A at 440 Hz) with 0 for a rest, and lengths are 32nds turned
 * into milliseconds by PlayedMilliseconds. ExpectedEvents and TranscribedEvents bring melody and
 * transcription to the same form, which SameMelody, MatchedNotes and Describe compare and print.
 */
#include "tests/transcribe/recordings.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <random>

#include "base/melody_text.h"
#include "files/melody_file.h"
#include "formats/audio_decoder.h"
#include "sound/player/melody_sound.h"
#include "sound/player/player_token.h"
#include "transcribe/tempo_grid.h"

namespace quillora::test {
namespace {

// Indexed by key % 12. Since 72 % 12 is 0, key 72 is "c" and key 81 is "a".
constexpr const char* kNames[12] = {"c",  "c#", "d",  "d#", "e",  "f",
                                    "f#", "g",  "g#", "a",  "a#", "b"};
// Key 72 starts octave 1 of the notation: octave = (key - 72) / 12 + 1, so key 81 is "a1" and key
// 84 is "c2".
constexpr std::int32_t kComposerC1Key = 72;
constexpr double kRate = kRecordingRate;

// --- Melodies ---

std::int32_t KeyOfFrequency(std::int32_t hertz) {
  // Rounds to the nearest key. 440 Hz gives 69, and 523 Hz gives 69 + 12 * 0.2493, about 71.99,
  // which rounds to 72.
  return static_cast<std::int32_t>(
      std::lround(69 + 12 * std::log2(hertz / 440.0)));
}

// The milliseconds the player waits for an event of `units` 32nds.
std::int64_t EventMilliseconds(std::int32_t units, std::int32_t tempo) {
  return PlayedMilliseconds(units, tempo);
}

// --- The test's own synthesiser ---

// One period of the voice's wave at phase 0..1, band-limited to below
// `limit` Hz for a tone of `hertz`: the sum of its harmonics.
double Wave(Voice voice, double phase, double hertz, double limit) {
  // The square wave sums odd harmonics as (4/pi) sin(k x)/k. The triangle wave sums them as
  // (8/pi^2) sin(k x)/k^2 with alternating sign: (k/2) % 2 is 0 for k = 1 and 5 and 1 for k = 3,
  // giving +, -, +. Only harmonics below the limit are used, so a 1000 Hz tone with a 20000 Hz
  // limit sums k = 1, 3, ..., 19, ten terms.
  const double angle = 2 * std::numbers::pi * phase;
  if (voice == Voice::kSine) return std::sin(angle);
  double sum = 0;
  for (int k = 1; k * hertz < limit; k += 2) {
    if (voice == Voice::kSquare) {
      sum += 4 / std::numbers::pi * std::sin(k * angle) / k;
    } else {
      const double sign = (k / 2) % 2 == 0 ? 1.0 : -1.0;
      sum += 8 / (std::numbers::pi * std::numbers::pi) * sign *
             std::sin(k * angle) / (k * k);
    }
  }
  return sum;
}

// Every note attacked anew: a 3 ms rise, a 6 ms fall ending 10 ms before
// the next event, so a repeated note has a short gap.
std::vector<float> Synthesise(const TestMelody& melody, Voice voice,
                              double cents) {
  constexpr double kAttack = 0.003;
  constexpr double kRelease = 0.006;
  constexpr double kGap = 0.010;
  std::vector<float> samples;
  for (const MelodyEvent& event : melody.events) {
    const auto frames = static_cast<std::size_t>(
        EventMilliseconds(event.units, melody.tempo) * kRate / 1000);
    const std::size_t begin = samples.size();
    samples.resize(begin + frames, 0.0f);
    if (event.key == 0) continue;
    // Cents detune by hundredths of a semitone: key 69 at +50 cents gives 440 * 2^(0.5/12), about
    // 452.9 Hz.
    const double hertz =
        440.0 * std::pow(2.0, (event.key - 69 + cents / 100) / 12.0);
    // One period, finely sampled and computed once: the harmonics are
    // costly.
    constexpr std::size_t kTable = 4096;
    // Built per note because the number of harmonics below the limit depends on the note's
    // frequency.
    std::vector<float> table(kTable);
    for (std::size_t j = 0; j < kTable; ++j) {
      table[j] = static_cast<float>(
          Wave(voice, static_cast<double>(j) / kTable, hertz, 20000));
    }
    const double seconds = static_cast<double>(frames) / kRate;
    // The release starts at least kAttack in, so a very short note still reaches full gain. For a
    // 100 ms event, off is 0.100 - 0.010 - 0.006 = 0.084 s and the fall ends at 0.090 s, leaving
    // 10 ms of silence before the next event.
    const double off = std::max(kAttack, seconds - kGap - kRelease);
    for (std::size_t j = 0; j < frames; ++j) {
      const double t = static_cast<double>(j) / kRate;
      double gain = std::min(1.0, t / kAttack);
      if (t > off) gain *= std::max(0.0, 1 - (t - off) / kRelease);
      if (gain <= 0) continue;
      // Time restarts at 0 for each note, so every note begins at phase 0. The table index is
      // truncated and wrapped with % kTable.
      const double phase = std::fmod(t * hertz, 1.0);
      samples[begin + j] = static_cast<float>(
          gain * table[static_cast<std::size_t>(phase * kTable) % kTable]);
    }
  }
  return samples;
}

// Reads interleaved 16-bit frames until Read returns 0. It keeps only the first channel and scales
// it by 1/32768 into [-1, 1).
std::vector<float> PlayerRender(const TestMelody& melody) {
  MelodySound sound(melody.Notation(), melody.tempo, kRecordingRate);
  std::vector<float> samples;
  samples.reserve(static_cast<std::size_t>(sound.FrameCount()));
  std::vector<std::int16_t> block(4096 * sound.Channels());
  while (const std::size_t frames = sound.Read(block)) {
    for (std::size_t j = 0; j < frames; ++j) {
      samples.push_back(block[j * sound.Channels()] / 32768.0f);
    }
  }
  return samples;
}

// --- Degradations ---

class Biquad {
 public:
  // RBJ's low or high pass at `hertz` with quality `q`.
  Biquad(bool highPass, double hertz, double q) {
    // Coefficients are divided by a0, which is why Run has no a0 term. For both low and high pass,
    // b2 equals b0.
    const double w = 2 * std::numbers::pi * hertz / kRate;
    const double alpha = std::sin(w) / (2 * q);
    const double c = std::cos(w);
    const double a0 = 1 + alpha;
    b0_ = (highPass ? (1 + c) / 2 : (1 - c) / 2) / a0;
    b1_ = (highPass ? -(1 + c) : 1 - c) / a0;
    b2_ = b0_;
    a1_ = -2 * c / a0;
    a2_ = (1 - alpha) / a0;
  }
  // Direct form I. The history in x1_..y2_ carries over between calls on the same object.
  void Run(std::vector<float>& samples) {
    for (float& x : samples) {
      const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
      x2_ = x1_;
      x1_ = x;
      y2_ = y1_;
      y1_ = y;
      x = static_cast<float>(y);
    }
  }

 private:
  double b0_, b1_, b2_, a1_, a2_;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// The sections are built afresh for each pass, so each starts from zero history. Together they
// pass roughly 300 to 3400 Hz.
void BandPass(std::vector<float>& samples) {
  // Two sections make a 4th-order Butterworth filter.
  for (const double q : {0.5412, 1.3066}) {
    Biquad(true, 300, q).Run(samples);
    Biquad(false, 3400, q).Run(samples);
  }
}

// An in-place radix-2 FFT; `inverse` leaves the result scaled by the size.
void Fft(std::vector<std::complex<double>>& data, bool inverse) {
  // The size must be a power of two. The first loop puts the data in bit-reversed order, and the
  // second runs the butterflies with ever longer spans.
  const std::size_t n = data.size();
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    // j is a bit-reversed counter: the carry clears the top bits that are set, and the next bit is
    // then set.
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(data[i], data[j]);
  }
  for (std::size_t length = 2; length <= n; length <<= 1) {
    const double angle = (inverse ? 2 : -2) * std::numbers::pi / length;
    const std::complex<double> step(std::cos(angle), std::sin(angle));
    for (std::size_t i = 0; i < n; i += length) {
      std::complex<double> w(1);
      for (std::size_t k = 0; k < length / 2; ++k) {
        const std::complex<double> a = data[i + k];
        const std::complex<double> b = data[i + k + length / 2] * w;
        data[i + k] = a + b;
        data[i + k + length / 2] = a - b;
        w *= step;
      }
    }
  }
}

// A room: the direct sound, then from 2 ms on reflections as dense as noise
// falling by 60 dB in the reverberation time, `directOverReverb` dB below
// the direct sound in energy (3 dB: a phone a metre or so from the
// microphone; 10 dB: a phone held near it).
std::vector<float> Reverberation(const std::vector<float>& dry,
                                 std::uint32_t seed, double directOverReverb) {
  // At t equal to the reverberation time, exp(-6.91) is about 0.001 in amplitude, which is -60 dB.
  constexpr double kReverbTime = 0.4;
  std::mt19937 random(seed);
  std::normal_distribution<double> normal;
  std::vector<double> response(static_cast<std::size_t>(kReverbTime * kRate));
  double energy = 0;
  // Samples between index 1 and 2 ms stay zero. Only index 0 holds the direct sound.
  for (std::size_t n = static_cast<std::size_t>(0.002 * kRate);
       n < response.size(); ++n) {
    response[n] = normal(random) * std::exp(-6.91 * (n / kRate) / kReverbTime);
    energy += response[n] * response[n];
  }
  // Scaling the tail by gain gives it energy 10^(-D/10). Dividing the direct sample by gain here
  // and multiplying the whole output by gain later leaves the direct sound at 1. For D = 3 the
  // tail's energy is about 0.50.
  const double gain =
      std::sqrt(std::pow(10.0, -directOverReverb / 10) / energy);
  response[0] = 1 / gain;
  // Convolution by overlapping blocks through the FFT.
  std::size_t size = 1;
  while (size < 2 * response.size()) size <<= 1;
  // The FFT size is a power of two of at least twice the response length L. A block of size - L +
  // 1 samples then has a linear convolution of length size, which fits without wrapping around.
  const std::size_t block = size - response.size() + 1;
  std::vector<std::complex<double>> spectrum(size);
  std::copy(response.begin(), response.end(), spectrum.begin());
  Fft(spectrum, false);
  // Longer than the dry signal by the response length, so the room's tail is kept.
  std::vector<double> wet(dry.size() + response.size(), 0.0);
  std::vector<std::complex<double>> part(size);
  for (std::size_t begin = 0; begin < dry.size(); begin += block) {
    std::fill(part.begin(), part.end(), 0.0);
    for (std::size_t k = 0; k < block && begin + k < dry.size(); ++k) {
      part[k] = dry[begin + k];
    }
    Fft(part, false);
    for (std::size_t k = 0; k < size; ++k) part[k] *= spectrum[k];
    Fft(part, true);
    // Block outputs overlap and are summed. The division by size undoes the unscaled inverse FFT.
    for (std::size_t k = 0; k < size && begin + k < wet.size(); ++k) {
      wet[begin + k] += part[k].real() / static_cast<double>(size);
    }
  }
  // The room rings on after the melody, as a recording would hold it.
  std::vector<float> out(wet.size());
  for (std::size_t n = 0; n < wet.size(); ++n) {
    out[n] = static_cast<float>(gain * wet[n]);
  }
  return out;
}

void AddNoise(std::vector<float>& samples, double meanPower,
              std::uint32_t seed) {
  std::mt19937 random(seed);
  // The standard deviation is sqrt(power / 100), so the noise power is one hundredth of meanPower,
  // 20 dB below it.
  std::normal_distribution<double> normal(0.0, std::sqrt(meanPower / 100.0));
  for (float& x : samples) x = static_cast<float>(x + normal(random));
}

double MeanPower(const std::vector<float>& samples) {
  double sum = 0;
  for (const float x : samples) sum += static_cast<double>(x) * x;
  // An empty input has power 0 rather than a division by zero.
  return samples.empty() ? 0 : sum / static_cast<double>(samples.size());
}

void PadWithClicks(std::vector<float>& samples) {
  // Adds 0.6 s of silence at each end. A four-sample click sits 0.25 s in from each end, inside
  // that silence.
  const auto pad = static_cast<std::size_t>(0.6 * kRate);
  const auto click = static_cast<std::size_t>(0.25 * kRate);
  std::vector<float> padded(pad, 0.0f);
  padded.insert(padded.end(), samples.begin(), samples.end());
  padded.resize(padded.size() + pad, 0.0f);
  const float shape[] = {0.9f, -0.7f, 0.3f, -0.1f};
  for (std::size_t k = 0; k < 4; ++k) {
    padded[click + k] += shape[k];
    padded[padded.size() - click + k] += shape[k];
  }
  samples.swap(padded);
}

std::vector<float> Mp3RoundTrip(const std::vector<float>& samples,
                                std::uint32_t seed,
                                const std::filesystem::path& scratch) {
  // The process id and the seed keep the scratch names apart between processes and between seeds.
  // A failed write, ffmpeg run or decode gives an empty vector.
  const std::string stem =
      "mp3_" + std::to_string(::getpid()) + "_" + std::to_string(seed);
  const std::filesystem::path wav = scratch / (stem + ".wav");
  const std::filesystem::path mp3 = scratch / (stem + ".mp3");
  if (!WriteWav(wav, samples, kRecordingRate)) return {};
  const std::string command =
      "ffmpeg -nostdin -hide_banner -loglevel error -y -i '" + wav.string() +
      "' -codec:a libmp3lame -b:a 64k '" + mp3.string() + "'";
  const int status = std::system(command.c_str());
  // The WAV file is removed whether or not the encode succeeded.
  std::filesystem::remove(wav);
  if (status != 0) return {};
  AudioDecodeOptions options;
  options.sampleRate = kRecordingRate;
  // Decoded at the recording rate so the result lines up with the other renders.
  DecodedAudio decoded = DecodeAudioFile(mp3, options);
  std::filesystem::remove(mp3);
  return decoded.ok() ? std::move(decoded.samples) : std::vector<float>{};
}

// --- Comparison ---

bool Near(const HeardEvent& expected, const HeardEvent& heard) {
  // Same key and a length within 2 percent of the expected one: an expected 500 ms accepts 490 to
  // 510 ms.
  return expected.key == heard.key &&
         std::abs(
             static_cast<double>(heard.milliseconds - expected.milliseconds)) <=
             0.02 * static_cast<double>(expected.milliseconds);
}

}  // namespace

// Each event becomes one or more tokens, one per length that TiedLengths returns for its units. A
// token is the length followed by the name and octave, or by "-" for a rest. Tokens are separated
// by single spaces.
std::string TestMelody::Notation() const {
  std::string text;
  for (const MelodyEvent& event : events) {
    std::string sign = "-";
    if (event.key != 0) {
      sign = std::string(kNames[event.key % 12]) +
             std::to_string((event.key - kComposerC1Key) / 12 + 1);
    }
    for (const std::int32_t length : TiedLengths(event.units)) {
      if (!text.empty()) text += ' ';
      text += std::to_string(length) + sign;
    }
  }
  return text;
}

// whole is the length of a whole rest at this tempo. Each token's length becomes 32nds as round(32
// * length / whole), at least 1, so a quarter gives 8. Tokens shorter than two characters and
// faulty tokens are skipped. Tokens that are not notes become rests with key 0.
TestMelody MelodyFromNotation(std::string name, std::string_view notes,
                              std::int32_t tempo) {
  TestMelody melody{std::move(name), {}, tempo};
  const std::string normalised = NormaliseMelody(notes);
  TokenSplitter tokens(normalised);
  const double whole = ReadPlayerToken("1-", tempo).length;
  std::string_view token;
  while (tokens.Next(token)) {
    if (token.size() < 2) continue;
    const PlayerToken read = ReadPlayerToken(token, tempo);
    if (read.kind == PlayerTokenKind::kFaulty) continue;
    const auto units =
        static_cast<std::int32_t>(std::lround(32 * read.length / whole));
    melody.events.push_back({read.kind == PlayerTokenKind::kNote
                                 ? KeyOfFrequency(read.frequency)
                                 : 0,
                             std::max(1, units)});
  }
  return melody;
}

// Sorting the paths keeps the melody order the same from run to run. std::stoi throws if a file's
// tempo text does not start with a number.
std::vector<TestMelody> ShippedMelodies(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() == ".qlr") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  std::vector<TestMelody> melodies;
  for (const std::filesystem::path& file : files) {
    const MelodyFile read = LoadMelodyFile(file);
    melodies.push_back(MelodyFromNotation(file.stem().string(), read.notes,
                                          std::stoi(read.tempo)));
  }
  return melodies;
}

// Each melody takes a tempo from the list and 16 to 40 events. Lengths are drawn by weight and
// redrawn while they would last under 45 ms. Rests appear only inside the melody. The first key is
// picked from 74 to 98 and then moved. After that the key stays the same with 15 percent chance,
// and otherwise moves by up to 3 (70 percent) or up to 9. It is clamped to 72..107.
std::vector<TestMelody> RandomMelodies(std::size_t count, std::uint32_t seed) {
  std::mt19937 random(seed);
  const auto pick = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  const auto chance = [&](double p) {
    return std::bernoulli_distribution(p)(random);
  };
  constexpr std::int32_t kTempos[] = {60,  72,  90,  100, 112, 120,
                                      140, 160, 180, 200, 240};
  // Lengths in 32nds with their weights: eighths and quarters the most,
  // dotted lengths now and then.
  constexpr std::int32_t kUnits[] = {1, 2, 3, 4, 6, 8, 12, 16, 24, 32};
  constexpr double kWeights[] = {1, 6, 1, 10, 2, 8, 1, 3, 1, 1};
  std::vector<TestMelody> melodies;
  for (std::size_t m = 0; m < count; ++m) {
    TestMelody melody;
    melody.name = "random_" + std::to_string(m + 1);
    melody.tempo = kTempos[pick(0, std::size(kTempos) - 1)];
    // The milliseconds of one 32nd at this tempo, used only to reject lengths that are too short.
    const double unitMs = ReadPlayerToken("32-", melody.tempo).length;
    std::discrete_distribution<int> length(std::begin(kWeights),
                                           std::end(kWeights));
    std::int32_t key = pick(74, 98);
    const int events = pick(16, 40);
    for (int e = 0; e < events; ++e) {
      std::int32_t units = 0;
      do {
        units = kUnits[length(random)];
      } while (units * unitMs < 45);
      // Never the first or last event, so the melody neither starts nor ends with a rest.
      if (e > 0 && e + 1 < events && chance(0.08)) {
        melody.events.push_back({0, units});
        continue;
      }
      if (e == 0 || !chance(0.15)) {
        key += chance(0.7) ? pick(-3, 3) : pick(-9, 9);
        key = std::clamp(key, 72, 107);
      }
      melody.events.push_back({key, units});
    }
    melodies.push_back(std::move(melody));
  }
  return melodies;
}

std::string_view VoiceName(Voice voice) {
  switch (voice) {
    case Voice::kPlayer:
      return "player";
    case Voice::kSine:
      return "sine";
    case Voice::kSquare:
      return "square";
    case Voice::kTriangle:
      return "triangle";
  }
  return "";
}

// Scales every render to a 0.5 peak: a peak of 0.8 is multiplied by 0.625. A silent render stays
// silent. Cents apply only to the synthesised voices.
std::vector<float> Render(const TestMelody& melody, Voice voice, double cents) {
  std::vector<float> samples = voice == Voice::kPlayer
                                   ? PlayerRender(melody)
                                   : Synthesise(melody, voice, cents);
  float peak = 0;
  for (const float x : samples) peak = std::max(peak, std::abs(x));
  if (peak > 0) {
    for (float& x : samples) x *= 0.5f / peak;
  }
  return samples;
}

std::string_view DegradationName(Degradation degradation) {
  switch (degradation) {
    case Degradation::kClean:
      return "clean";
    case Degradation::kBandPass:
      return "band-pass";
    case Degradation::kReverb:
      return "reverb";
    case Degradation::kNearReverb:
      return "reverb near";
    case Degradation::kNoise:
      return "noise 20 dB";
    case Degradation::kMp3:
      return "MP3 64k";
    case Degradation::kEnds:
      return "ends";
    case Degradation::kNoiseMp3:
      return "noise+MP3";
    case Degradation::kPhone:
      return "all";
  }
  return "";
}

std::vector<float> Degrade(std::vector<float> samples, Degradation degradation,
                           std::uint32_t seed,
                           const std::filesystem::path& scratch) {
  // Measured before any degradation, so in the combined chain the noise is set by the clean
  // signal's power, not the filtered or reverberant one.
  const double power = MeanPower(samples);
  switch (degradation) {
    case Degradation::kClean:
      return samples;
    case Degradation::kBandPass:
      BandPass(samples);
      return samples;
    case Degradation::kReverb:
      return Reverberation(samples, seed, 3);
    case Degradation::kNearReverb:
      return Reverberation(samples, seed, 10);
    case Degradation::kNoise:
      AddNoise(samples, power, seed);
      return samples;
    case Degradation::kMp3:
      return Mp3RoundTrip(samples, seed, scratch);
    case Degradation::kEnds:
      PadWithClicks(samples);
      return samples;
    case Degradation::kNoiseMp3:
      AddNoise(samples, power, seed);
      return Mp3RoundTrip(samples, seed, scratch);
    // Order: telephone band, room, silent ends with clicks, then noise over all of it, including
    // the padding, and finally MP3.
    case Degradation::kPhone:
      BandPass(samples);
      samples = Reverberation(samples, seed, 3);
      PadWithClicks(samples);
      AddNoise(samples, power, seed);
      return Mp3RoundTrip(samples, seed, scratch);
  }
  return samples;
}

// True only when ffmpeg can be run, so that callers can tell whether the MP3 degradations are
// possible.
bool HaveFfmpeg() {
  return std::system("ffmpeg -version > /dev/null 2>&1") == 0;
}

// Writes a 44-byte canonical header for 16-bit mono PCM in little-endian order. The RIFF size is
// 36 plus the data bytes, the byte rate is 2 * rate, and the block align is 2. Samples are clamped
// to [-1, 1] and scaled by 32767.
bool WriteWav(const std::filesystem::path& file,
              const std::vector<float>& samples, std::uint32_t rate) {
  std::ofstream out(file, std::ios::binary);
  const auto put = [&](std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
      out.put(static_cast<char>(value >> (8 * i)));
  };
  const auto data = static_cast<std::uint32_t>(2 * samples.size());
  out.write("RIFF", 4);
  put(36 + data, 4);
  out.write("WAVEfmt ", 8);
  put(16, 4);
  put(1, 2);  // PCM
  put(1, 2);  // mono
  put(rate, 4);
  put(2 * rate, 4);
  put(2, 2);
  put(16, 2);
  out.write("data", 4);
  put(data, 4);
  for (const float x : samples) {
    const auto value = static_cast<std::int16_t>(
        std::lround(std::clamp(x, -1.0f, 1.0f) * 32767));
    put(static_cast<std::uint16_t>(value), 2);
  }
  return static_cast<bool>(out);
}

// Expected events in milliseconds. Consecutive rests always merge. Consecutive equal notes merge
// only for the player voice, since the synthesiser attacks each note anew with a gap. Leading
// rests are dropped and a trailing rest is removed. So a, a, rest, rest, b from the player gives
// one a spanning both lengths, one rest and b.
std::vector<HeardEvent> ExpectedEvents(const TestMelody& melody, Voice voice) {
  std::vector<HeardEvent> events;
  // -1 is no key, so the first event never joins a previous one.
  std::int32_t previousKey = -1;
  for (const MelodyEvent& event : melody.events) {
    const std::int64_t ms = EventMilliseconds(event.units, melody.tempo);
    const bool joins = !events.empty() && previousKey == event.key &&
                       (event.key == 0 || voice == Voice::kPlayer);
    if (joins) {
      events.back().milliseconds += ms;
    } else if (event.key != 0 || !events.empty()) {
      events.push_back({event.key, ms});
    }
    previousKey = event.key;
  }
  if (!events.empty() && events.back().key == 0) events.pop_back();
  return events;
}

std::vector<HeardEvent> TranscribedEvents(const Transcription& transcription) {
  std::vector<HeardEvent> events;
  for (const TranscribedNote& note : transcription.heard) {
    // Reverses the octave naming: octave 1, semitone 9 gives 72 + 0 + 9 = 81. A rest after a note
    // becomes its own event with key 0.
    events.push_back({kComposerC1Key + 12 * (note.octave - 1) + note.semitone,
                      PlayedMilliseconds(note.units, transcription.tempo)});
    if (note.restUnits > 0) {
      events.push_back(
          {0, PlayedMilliseconds(note.restUnits, transcription.tempo)});
    }
  }
  return events;
}

bool SameMelody(const std::vector<HeardEvent>& expected,
                const std::vector<HeardEvent>& heard) {
  // Requires the same count and each pair near in the same order. Any extra, missing or misheard
  // event fails.
  if (expected.size() != heard.size()) return false;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    if (!Near(expected[i], heard[i])) return false;
  }
  return true;
}

// best[i][j] is the most notes matched between the first i expected and first j heard events. A
// matched rest adds 0, so only notes are counted: expected c d e against heard c e gives 2.
std::size_t MatchedNotes(const std::vector<HeardEvent>& expected,
                         const std::vector<HeardEvent>& heard) {
  // The longest common subsequence, counting matched notes only.
  std::vector<std::vector<std::size_t>> best(
      expected.size() + 1, std::vector<std::size_t>(heard.size() + 1, 0));
  for (std::size_t i = 1; i <= expected.size(); ++i) {
    for (std::size_t j = 1; j <= heard.size(); ++j) {
      best[i][j] = std::max(best[i - 1][j], best[i][j - 1]);
      if (Near(expected[i - 1], heard[j - 1])) {
        best[i][j] = std::max(best[i][j],
                              best[i - 1][j - 1] + (expected[i - 1].key != 0));
      }
    }
  }
  return best[expected.size()][heard.size()];
}

// Prints events as name, octave and milliseconds, such as "a1:500", and rests as "-:500",
// separated by spaces.
std::string Describe(const std::vector<HeardEvent>& events) {
  std::string text;
  for (const HeardEvent& event : events) {
    if (!text.empty()) text += ' ';
    text += event.key == 0 ? std::string("-")
                           : std::string(kNames[event.key % 12]) +
                                 std::to_string((event.key - 72) / 12 + 1);
    text += ":" + std::to_string(event.milliseconds);
  }
  return text;
}

}  // namespace quillora::test
