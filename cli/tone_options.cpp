/*
 * Parses the tone command's options into ToneOptions. kToneOptions pairs each OptionSyntax with a
 * function that applies its value, and kToneOptionSyntax copies the syntax entries in the same
 * order into the array the CommandSyntax uses. A matched option's position there is therefore also
 * its position in kToneOptions. ParseToneCommandLine applies options in command-line order, a
 * later one overwriting an earlier one except --extra, which appends, and then runs
 * CheckCombination for the rules that need the whole line. Every problem is thrown as a
 * UsageProblem and caught once, becoming the usage error's message.
 */
#include "cli/tone_options.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include "sound/synth/note_frequency.h"

namespace quillora {

namespace {

// A faulty command line; caught in ParseToneCommandLine.
struct UsageProblem : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string Quoted(std::string_view text) {
  return "'" + std::string(text) + "'";
}

// `text` as a whole decimal number in minimum..maximum; `what` names the
// value in messages, `unit` follows the range ("Hz", or empty).
std::int16_t WholeNumber(std::string_view what, std::string_view text,
                         std::int16_t minimum, std::int16_t maximum,
                         std::string_view unit) {
  // Read into 64 bits so values outside the 16-bit range can still be told apart before the range
  // check.
  std::int64_t value = 0;
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), value);
  // A number too large for `value` is still read to its end.
  const bool whole = !text.empty() && end == text.data() + text.size();
  // An empty value, or one with anything after the digits such as "12ms" or "1.5", is not whole.
  if (!whole) {
    throw UsageProblem(std::string(what) + ": " + Quoted(text) +
                       " is not a whole number");
  }
  // Too large even for 64 bits, or outside the range: "--duration 5" gives "--duration must be
  // 10..32767 ms, not '5'".
  if (error == std::errc::result_out_of_range || value < minimum ||
      value > maximum) {
    std::string range =
        std::to_string(minimum) + ".." + std::to_string(maximum);
    if (!unit.empty()) range += " " + std::string(unit);
    throw UsageProblem(std::string(what) + " must be " + range + ", not " +
                       Quoted(text));
  }
  // The range check keeps the value within 16 bits, so the conversion keeps it.
  return static_cast<std::int16_t>(value);
}

// `text` as a finite decimal number such as 2, 0.5 or 1.25.
double DecimalNumber(std::string_view what, std::string_view text) {
  // The fixed format accepts "2", "0.5" and "1.25" but stops at an exponent, so "1e3" fails
  // because text is left over; isfinite keeps out non-finite values.
  double value = 0;
  const auto [end, error] = std::from_chars(
      text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  if (text.empty() || error != std::errc() ||
      end != text.data() + text.size() || !std::isfinite(value)) {
    throw UsageProblem(std::string(what) + ": " + Quoted(text) +
                       " is not a number");
  }
  return value;
}

// Names must match exactly, in lower case.
TTGWave WaveformNamed(std::string_view what, std::string_view name) {
  static constexpr std::array<std::pair<std::string_view, TTGWave>, 5> kNames{
      {{"sine", tgSine},
       {"square", tgSquare},
       {"triangle", tgTriangle},
       {"sawtooth", tgSawtooth},
       {"noise", tgNoise}}};
  for (const auto& [known, waveform] : kNames) {
    if (name == known) return waveform;
  }
  throw UsageProblem(std::string(what) + " must be sine, square, triangle, " +
                     "sawtooth or noise, not " + Quoted(name));
}

// One --extra value, LEVEL:AMPLITUDE:WAVEFORM:FREQUENCY. The frequency is
// checked once the whole command line is known (see CheckExtraFrequency).
ExtraTone ExtraToneFrom(std::string_view text) {
  // The loop splits exactly four fields: each of the first three must end at a colon and the last
  // must hold none. "1:30:sine:2" gives "1", "30", "sine" and "2"; "1:30:sine" and "1:30:sine:2:3"
  // are refused.
  std::array<std::string_view, 4> fields;
  std::string_view rest = text;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const std::size_t colon = rest.find(':');
    const bool last = i + 1 == fields.size();
    if (last != (colon == std::string_view::npos)) {
      throw UsageProblem("--extra " + Quoted(text) +
                         " must be LEVEL:AMPLITUDE:WAVEFORM:FREQUENCY");
    }
    fields[i] = rest.substr(0, colon);
    if (!last) rest.remove_prefix(colon + 1);
  }
  ExtraTone tone;
  // LEVEL is given from 1 and kept from 0: level 1 becomes 0.
  tone.level = static_cast<TTGAMLevel>(
      WholeNumber("--extra LEVEL", fields[0], 1, 8, "") - 1);
  tone.amplitude = WholeNumber("--extra AMPLITUDE", fields[1], 0, 100, "%");
  tone.waveform = WaveformNamed("--extra WAVEFORM", fields[2]);
  const double frequency = DecimalNumber("--extra FREQUENCY", fields[3]);
  // Above 20000 no value is in range, neither as Hz nor as a multiplier of
  // a main frequency of at least 20 Hz.
  if (frequency <= 0 || frequency > 20000) {
    throw UsageProblem("--extra FREQUENCY must be above 0 and at most " +
                       std::string("20000, not ") + Quoted(fields[3]));
  }
  tone.frequency = static_cast<float>(frequency);
  return tone;
}

// The frequency the synthesis will give the extra tone must lie in the range
// it would otherwise clamp to (multipliers) or could not hold (Hz).
void CheckExtraFrequency(const ExtraTone& tone, const ToneOptions& options) {
  // Run after all options are read, so the main frequency and --extra-hz are final whatever their
  // order. As a multiplier the product is truncated: 440 Hz times 0.04 is 17.6, read as 17 Hz and
  // refused; times 2 it is 880 Hz and passes.
  std::ostringstream problem;
  // The level is shown from 1 again, as the user gave it.
  problem << "--extra level " << tone.level + 1 << ": FREQUENCY "
          << tone.frequency;
  if (options.extrasInHz) {
    if (tone.frequency >= 20 && tone.frequency <= 20000) return;
    problem << " must be 20..20000 Hz with --extra-hz";
  } else {
    const double hertz =
        std::trunc(options.frequency * static_cast<double>(tone.frequency));
    if (hertz >= 20 && hertz <= 20000) return;
    problem << " times the main frequency of " << options.frequency
            << " Hz gives " << std::fixed << std::setprecision(0) << hertz
            << " Hz; it must give 20..20000 Hz";
  }
  throw UsageProblem(problem.str());
}

// What an option's value does to the options.
using ApplyValue = void (*)(ToneOptions&, std::string_view value);

struct ToneOption {
  OptionSyntax syntax;
  ApplyValue apply;
};

// ParseToneCommandLine relies on this array and kToneOptionSyntax matching entry by entry.
constexpr std::array<ToneOption, 17> kToneOptions{{
    {{"frequency", 'f', "HZ",
      "main tone's frequency, 20..20000 Hz\n(default 440)", "Tone:"},
     [](ToneOptions& o, std::string_view v) {
       o.frequency = WholeNumber("--frequency", v, 20, 20000, "Hz");
     }},
    {{"note", 'n', "NAME",
      "the main tone's frequency as a note name, in\n"
      "place of --frequency: a letter A..G, then # or\n"
      "+ (sharp) or - (flat) if wanted, after an\n"
      "optional octave O0..O9 (default O4) or a run\n"
      "of < and > (an octave down, up); or N and a\n"
      "note number 0..121. Octaves run from A to G#;\n"
      "O4A, N48, is 440 Hz.\n"
      "Examples: A, C#, B-, O3A, <G, N48"},
     [](ToneOptions& o, std::string_view v) {
       // Each --note starts from octave 4, so < and > count from O4 and not from an earlier
       // --note.
       std::int32_t octave = 4;  // a new generator's octave memory
       const std::int32_t hertz = ParseNoteFrequency(v, octave);
       // A result of 0 is taken as no usable note.
       if (hertz == 0) {
         throw UsageProblem("--note " + Quoted(v) +
                            " is no note name of 20..20000 Hz (such as A, "
                            "C#, O3A, <G, N48)");
       }
       // Both the name and its frequency are kept: ApplyOptions passes the name to the generator,
       // while CheckExtraFrequency uses the frequency.
       o.note = std::string(v);
       o.frequency = static_cast<std::int16_t>(hertz);
     }},
    {{"duration", 'd', "MS", "length, 10..32767 ms (default 100)"},
     [](ToneOptions& o, std::string_view v) {
       o.duration = WholeNumber("--duration", v, 10, 32767, "ms");
     }},
    {{"waveform", 'w', "WAVE",
      "sine, square, triangle, sawtooth or noise\n(default sine)"},
     [](ToneOptions& o, std::string_view v) {
       o.waveform = WaveformNamed("--waveform", v);
     }},
    {{"resolution", '\0', "BITS", "16 or 8 bits per sample (default 16)"},
     [](ToneOptions& o, std::string_view v) {
       if (v == "16") {
         o.resolution = tg16Bit;
       } else if (v == "8") {
         o.resolution = tg8Bit;
       } else {
         throw UsageProblem("--resolution must be 16 or 8, not " + Quoted(v));
       }
     }},
    {{"quality", '\0', "Q",
      "sample rate hi (96000 Hz) or lo (44100 Hz)\n(default hi)"},
     [](ToneOptions& o, std::string_view v) {
       if (v == "hi") {
         o.quality = tgHiQ;
       } else if (v == "lo") {
         o.quality = tgLoQ;
       } else {
         throw UsageProblem("--quality must be hi or lo, not " + Quoted(v));
       }
     }},
    {{"stereo", '\0', "", "two equal channels (default mono)"},
     [](ToneOptions& o, std::string_view) { o.stereo = true; }},
    {{"extra", '\0', "LEVEL:AMPLITUDE:WAVEFORM:FREQUENCY",
      "one of eight extra tones, mixed into the main\n"
      "tone; repeat for more. LEVEL 1..8, each at\n"
      "most once; AMPLITUDE 0..100 % of full, taken\n"
      "from the main tone's share; WAVEFORM as for\n"
      "--waveform; FREQUENCY a decimal multiplier of\n"
      "the main frequency, the product 20..20000 Hz.\n"
      "Example: --extra 1:30:sine:2",
      "Extra tones:"},
     [](ToneOptions& o, std::string_view v) {
       const ExtraTone tone = ExtraToneFrom(v);
       // A level given twice is refused here instead of replaced, unlike every other option.
       for (const ExtraTone& earlier : o.extras) {
         if (earlier.level == tone.level) {
           throw UsageProblem("--extra level " +
                              std::to_string(tone.level + 1) +
                              " is given twice");
         }
       }
       o.extras.push_back(tone);
     }},
    {{"extra-hz", '\0', "",
      "every FREQUENCY of --extra is in Hz instead,\n20..20000"},
     [](ToneOptions& o, std::string_view) { o.extrasInHz = true; }},
    {{"envelope", '\0', "",
      "shape the tone by the five values below, which\nneed --envelope",
      "Envelope:"},
     [](ToneOptions& o, std::string_view) { o.envelope = true; }},
    {{"attack", '\0', "PERCENT",
      "rise from silence to full, % of the length\n(default 10)"},
     [](ToneOptions& o, std::string_view v) {
       o.envelopeShape.Attack = WholeNumber("--attack", v, 0, 100, "%");
     }},
    {{"hold", '\0', "PERCENT", "stay at full, % of the length (default 5)"},
     [](ToneOptions& o, std::string_view v) {
       o.envelopeShape.Hold = WholeNumber("--hold", v, 0, 100, "%");
     }},
    {{"decay", '\0', "PERCENT",
      "fall to the sustain level, % of the length\n(default 20)"},
     [](ToneOptions& o, std::string_view v) {
       o.envelopeShape.Decay = WholeNumber("--decay", v, 0, 100, "%");
     }},
    {{"sustain", '\0', "PERCENT", "the sustain level, % of full (default 50)"},
     [](ToneOptions& o, std::string_view v) {
       o.envelopeShape.Sustain = WholeNumber("--sustain", v, 0, 100, "%");
     }},
    {{"release", '\0', "PERCENT",
      "fall to silence, % of the length (default 30)"},
     [](ToneOptions& o, std::string_view v) {
       o.envelopeShape.Release = WholeNumber("--release", v, 0, 100, "%");
     }},
    {{"output", 'o', "FILE",
      "write the tone to FILE as a WAV file,\n"
      "replacing any file of that name; 32 bytes of\n"
      "silence follow the samples",
      "Output, exactly one of:"},
     [](ToneOptions& o, std::string_view v) {
       // An empty name is refused at once; a missing --output is found in CheckCombination.
       if (v.empty()) throw UsageProblem("--output needs a file name");
       o.outputFile = std::string(v);
     }},
    {{"play", 'p', "", "play the tone and return at its end"},
     [](ToneOptions& o, std::string_view) { o.play = true; }},
}};

// Built at compile time from kToneOptions, in the same order, so the two arrays keep the same
// length and order.
constexpr auto kToneOptionSyntax = [] {
  std::array<OptionSyntax, kToneOptions.size()> syntax{};
  for (std::size_t i = 0; i < syntax.size(); ++i)
    syntax[i] = kToneOptions[i].syntax;
  return syntax;
}();

// Names the five options that need --envelope.
bool IsEnvelopeValue(std::string_view name) {
  for (std::string_view envelopeValue :
       {"attack", "hold", "decay", "sustain", "release"}) {
    if (name == envelopeValue) return true;
  }
  return false;
}

// The checks that need the whole command line.
void CheckCombination(const ToneOptions& options, bool frequencyGiven,
                      std::string_view envelopeValueGiven) {
  // These rules need the whole line because the options may come in any order.
  if (frequencyGiven && !options.note.empty()) {
    throw UsageProblem("give either --frequency or --note, not both");
  }
  if (!envelopeValueGiven.empty() && !options.envelope) {
    throw UsageProblem("--" + std::string(envelopeValueGiven) +
                       " needs --envelope");
  }
  for (const ExtraTone& tone : options.extras) {
    CheckExtraFrequency(tone, options);
  }
  // Exactly one of --output and --play must be given.
  if (options.play && !options.outputFile.empty()) {
    throw UsageProblem("give either --output or --play, not both");
  }
  if (!options.play && options.outputFile.empty()) {
    throw UsageProblem("tone needs --output FILE or --play");
  }
}

}  // namespace

const CommandSyntax kToneCommand{
    .name = "tone",
    .operands = "(-o FILE | --play)",
    .summary = "synthesise one tone",
    .description =
        "Synthesise one tone with the tone generator and write it "
        "as a WAV\nfile or play it.\n",
    .options = kToneOptionSyntax,
    .maxOperands = 0,
    .notes =
        "When the amplitudes of --extra add up to 100 or more, the main tone\n"
        "is silent and the extra tones share the full level in proportion.\n"
        "The sustain lasts what attack, hold, decay and release leave of the\n"
        "length; when they add up to more than 100 they are scaled down to\n"
        "100 and there is no sustain. A later option replaces an earlier one\n"
        "of the same name, except --extra.\n",
    .example =
        "  quillora-cli tone --frequency 1000 --duration 200 \\\n"
        "      --waveform triangle -o t.wav\n"};

ToneCommandLine ParseToneCommandLine(const std::vector<std::string>& args) {
  ToneCommandLine result;
  const CommandLine line = ReadCommandLine(kToneCommand, args);
  // Help is checked before anything else, so --help with faulty options still gives help.
  if (line.help) {
    result.kind = ToneCommandLine::Kind::kHelp;
    return result;
  }
  ToneOptions& options = result.options;
  bool frequencyGiven = false;
  std::string_view envelopeValueGiven;
  try {
    // A parse error is thrown into the same handler so every usage problem ends in one place.
    if (!line.ok()) throw UsageProblem(line.error);
    for (const GivenOption& given : line.options) {
      // The matched entry's position in kToneOptionSyntax is its index in kToneOptions too.
      const std::size_t index =
          static_cast<std::size_t>(given.option - kToneOptionSyntax.data());
      // An applying function may throw; the loop then stops at that option.
      kToneOptions[index].apply(options, given.value);
      const std::string_view name = given.option->longName;
      if (name == "frequency") frequencyGiven = true;
      // Only the first envelope value seen is kept, for CheckCombination's message.
      if (IsEnvelopeValue(name) && envelopeValueGiven.empty()) {
        envelopeValueGiven = name;
      }
    }
    CheckCombination(options, frequencyGiven, envelopeValueGiven);
  } catch (const UsageProblem& problem) {
    result.kind = ToneCommandLine::Kind::kUsageError;
    // Options applied before the problem stay in result.options; only kind and error mark the
    // failure.
    result.error = problem.what();
  }
  return result;
}

}  // namespace quillora
