/*
 * Turns the tone settings into the sample format, the data size and the list of sounding layers
 * with their constants, then gives what one cycle of a non-noise layer adds per frame. FormatOf's
 * result feeds DataSizeOf and SoundingLayers, and CycleContributions and NoiseRange each take one
 * layer from SoundingLayers. The main tone gets whatever share of 100 % the extra tones leave;
 * extra tones that sum past 100 are scaled down to share 100, and the main tone then drops out.
 */
#include "sound/synth/tone_layers.h"

#include <cmath>
#include <numbers>

namespace quillora {
namespace {

constexpr std::int32_t kLowestMultipliedHz = 20;
constexpr std::int32_t kHighestMultipliedHz = 20000;

// A layer value as it is added to a sample (see CycleContributions).
std::uint32_t Contribution(double v, bool eightBit) {
  // In 8-bit the value is shifted onto the unsigned scale before truncation and back after it, so
  // v = -2.5 adds -3 there but -2 in 16-bit. Negative results wrap modulo 2^32 through the
  // unsigned cast.
  return eightBit ? static_cast<std::uint32_t>(
                        static_cast<std::int64_t>(128.0 + v) - 128)
                  : static_cast<std::uint32_t>(static_cast<std::int64_t>(v));
}

// Extra tone `index`'s frequency in Hz, or 0 when it has none.
std::int32_t ExtraToneFrequency(const ToneSettings& settings, int index) {
  const double factor = settings.AMFrequencies[index];
  if (settings.AMUseMultiplier) {
    // Example: Frequency 440 with factor 0.5 gives 220 Hz; factor 0.01 gives 4.4, which is raised
    // to 20.
    const double hz = settings.Frequency * factor;
    if (std::isnan(hz)) return 0;
    // Clamping before the truncation gives the same result as after it and
    // keeps the conversion in range.
    if (hz < kLowestMultipliedHz) return kLowestMultipliedHz;
    if (hz > kHighestMultipliedHz) return kHighestMultipliedHz;
    return static_cast<std::int32_t>(hz);
  }
  // The whole part must fit in 16 bits signed; NaN fails the test as well.
  if (!(factor > -32769.0 && factor < 32768.0)) return 0;
  return static_cast<std::int32_t>(factor);
}

}  // namespace

SampleFormat FormatOf(const ToneSettings& settings) {
  const bool eightBit = settings.Resolution == tg8Bit;
  return SampleFormat{
      .bytesPerSample = eightBit ? 1 : 2,
      .channels = settings.Stereo ? 2 : 1,
      .rate = settings.Quality == tgLoQ ? 44100 : 96000,
      .silence = static_cast<std::uint8_t>(eightBit ? 128 : 0),
  };
}

std::uint32_t DataSizeOf(const ToneSettings& settings,
                         const SampleFormat& format) {
  // Example: at 44100 this is 441, so one second of 16-bit mono is 2 * 1000 * 441 / 10 = 88200
  // bytes.
  const std::int64_t samplesPer10Ms = format.rate / 100;
  std::int64_t size = format.bytesPerSample * std::int64_t{settings.Duration} *
                      samplesPer10Ms / 10;
  if (settings.Stereo) size *= 2;
  return size < 0 ? 0 : static_cast<std::uint32_t>(size);
}

std::vector<ToneLayer> SoundingLayers(const ToneSettings& settings,
                                      const SampleFormat& format) {
  std::int32_t amplitudeSum = 0;
  // Negative amplitudes lower the sum and so raise the main tone's share.
  for (std::int16_t amplitude : settings.AMAmplitudes)
    amplitudeSum += amplitude;

  std::vector<ToneLayer> layers;
  auto add = [&](std::int32_t amplitude, std::int32_t frequency, TTGWave wave) {
    if (amplitude <= 0 || frequency <= 0) return;
    ToneLayer layer;
    layer.wave = wave > tgSawtooth ? tgNoise : wave;
    layer.frequency = frequency;
    const std::int64_t a = amplitude;
    // Example: amplitude 50 in 16-bit gives hi 32767 and lo -16383.5.
    layer.hi = format.EightBit() ? static_cast<double>(a * 254) / 100
                                 : static_cast<double>(a * 65534) / 100;
    layer.lo = format.EightBit() ? static_cast<double>(-127 * a) / 100
                                 : static_cast<double>(-32767 * a) / 100;
    // frequency <= 32767 < rate / 1.3, so the period exceeds 1.3 frames.
    layer.period = static_cast<double>(format.rate) / frequency;
    // Example: 96000 frames per second at 440 Hz gives period 218.18, firstCycle 218 and
    // halfPeriod 218 / 2 = 109.
    layer.firstCycle = static_cast<std::int64_t>(layer.period);
    layer.halfPeriod = static_cast<std::int64_t>(layer.period + 0.5) / 2;
    // The triangle's step is hi / halfPeriod, so a zero half period would divide by zero.
    if (layer.wave == tgTriangle && layer.halfPeriod == 0) return;
    layers.push_back(layer);
  };

  add(100 - amplitudeSum, settings.Frequency, settings.Waveform);
  for (int i = 0; i < 8; ++i) {
    std::int32_t amplitude = settings.AMAmplitudes[i];
    // Example: extra amplitudes 80 and 40 sum to 120 and become 66 and 33 (integer division); the
    // main tone's 100 - 120 is below 0, so it was already left out.
    if (amplitudeSum > 100) amplitude = amplitude * 100 / amplitudeSum;
    add(amplitude, ExtraToneFrequency(settings, i), settings.AMWaveforms[i]);
  }
  return layers;
}

std::vector<std::uint32_t> CycleContributions(const ToneLayer& layer,
                                              bool eightBit,
                                              std::int64_t count) {
  std::vector<std::uint32_t> values(static_cast<std::size_t>(count));
  switch (layer.wave) {
    case tgSine: {
      // The sine peaks at hi / 2, which equals -lo, and completes one turn every firstCycle
      // frames.
      const double step = 2 * std::numbers::pi / layer.firstCycle;
      for (std::int64_t j = 0; j < count; ++j) {
        const double v = std::trunc(std::sin(j * step) / 2 * layer.hi);
        values[j] = Contribution(v, eightBit);
      }
      break;
    }
    case tgSquare:
      for (std::int64_t j = 0; j < count; ++j) {
        // The first halfPeriod frames sit at the negative peak, the rest at the positive peak hi /
        // 2.
        const double v = j < layer.halfPeriod ? layer.lo : layer.hi / 2;
        values[j] = Contribution(v, eightBit);
      }
      break;
    case tgTriangle: {
      // The ramp is summed step by step, exactly as a frame-by-frame walk
      // does, so that the rounding of every value is the same.
      const double step = layer.hi / layer.halfPeriod;
      double ramp = layer.lo;
      for (std::int64_t j = 0; j < count; ++j) {
        values[j] = Contribution(std::trunc(ramp), eightBit);
        if (j < layer.halfPeriod) {
          ramp += step;
        } else {
          ramp -= step;
          if (ramp < layer.lo) ramp = layer.lo;
        }
      }
      break;
    }
    case tgSawtooth: {
      // The ramp climbs from lo by hi / firstCycle per frame, reaching lo + hi after firstCycle
      // frames.
      const double step = layer.hi / layer.firstCycle;
      double ramp = layer.lo;
      for (std::int64_t j = 0; j < count; ++j) {
        values[j] = Contribution(std::trunc(ramp), eightBit);
        ramp += step;
      }
      break;
    }
    case tgNoise:
      // Noise values stay 0 here; each frame draws its own through NoiseContribution.
      break;
  }
  return values;
}

std::uint32_t NoiseRange(const ToneLayer& layer) {
  // Example: hi 32767 gives 32768 draws, so values run from lo to lo + 32767.
  return static_cast<std::uint32_t>(layer.hi + 1);
}

}  // namespace quillora
