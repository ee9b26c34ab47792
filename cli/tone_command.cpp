/*
 * Runs the tone command: ParseToneCommandLine gives help, a usage error or checked ToneOptions,
 * which ApplyOptions copies into a TToneGen. With --play the sound device is first installed as
 * the process's output and the generator plays synchronously. Otherwise the generator prepares the
 * samples and exports them to the --output file.
 */
#include "cli/tone_command.h"

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/device_output.h"
#include "cli/tone_options.h"
#include "sound/synth/tone_gen.h"

namespace quillora {
namespace {

void ApplyOptions(const ToneOptions& options, TToneGen& generator) {
  // A --note replaces the frequency; parsing rejects a command line that gives both --note and
  // --frequency.
  if (options.note.empty()) {
    generator.SetFrequency(options.frequency);
  } else {
    generator.SetNote(options.note);
  }
  generator.SetDuration(options.duration);
  generator.SetWaveform(options.waveform);
  generator.SetResolution(options.resolution);
  generator.SetQuality(options.quality);
  generator.SetStereo(options.stereo);
  // The extra frequencies are multipliers of the main frequency unless --extra-hz was given.
  generator.SetAMMultiplier(!options.extrasInHz);
  // Parsing allows each level at most once.
  for (const ExtraTone& tone : options.extras) {
    generator.SetAMParameter(tone.level, tone.frequency, tone.amplitude,
                             tone.waveform);
  }
  const EnvelopeSettings& shape = options.envelopeShape;
  generator.SetAttack(shape.Attack);
  generator.SetHold(shape.Hold);
  generator.SetDecay(shape.Decay);
  generator.SetSustain(shape.Sustain);
  generator.SetRelease(shape.Release);
}

// Makes the sound device the process's sound output, once per process; the
// output then lives until the process ends. False, after saying why, when
// no real device opens.
bool InstallDeviceOutput(std::ostream& err) {
  // Static, so a second tone in the same process reuses the output opened the first time.
  static bool installed = false;
  if (!installed) {
    std::unique_ptr<SoundOutput> output = OpenDeviceOutput(err);
    if (!output) return false;
    InstallSoundOutput(std::move(output));
    installed = true;
  }
  return true;
}

int PlayTone(const ToneOptions& options, std::ostream& err) {
  // A generator plays through the output installed when it was made.
  if (!InstallDeviceOutput(err)) return kExitFailure;
  TToneGen generator(nullptr);
  ApplyOptions(options, generator);
  // Synchronous and not looping, so the call returns at the tone's end, as --play promises.
  generator.SetAsync(false);
  generator.SetLoop(false);
  if (options.envelope) {
    generator.PlayADSR();
  } else {
    generator.Play();
  }
  // The generator makes no sound when it could not make the tone.
  if (generator.GetDataBuffer().empty()) {
    err << "quillora-cli: not enough memory for the tone\n";
    return kExitFailure;
  }
  return kExitOk;
}

int WriteTone(const ToneOptions& options, std::ostream& err) {
  TToneGen generator(nullptr);
  ApplyOptions(options, generator);
  if (options.envelope) {
    // Prepare makes the samples without playing them and opens no sound device.
    generator.PrepareADSR();
  } else {
    generator.Prepare();
  }
  if (generator.GetDataBuffer().empty()) {
    err << "quillora-cli: not enough memory for the tone\n";
    return kExitFailure;
  }
  if (!generator.ExportFile(options.outputFile)) {
    err << "quillora-cli: cannot write '" << options.outputFile << "'\n";
    return kExitFailure;
  }
  return kExitOk;
}

}  // namespace

int RunToneCommand(const std::vector<std::string>& args, std::ostream& out,
                   std::ostream& err) {
  const ToneCommandLine commandLine = ParseToneCommandLine(args);
  switch (commandLine.kind) {
    case ToneCommandLine::Kind::kHelp:
      out << CommandHelp(kToneCommand);
      // Help written to a failed stream gives kExitFailure.
      return out.good() ? kExitOk : kExitFailure;
    case ToneCommandLine::Kind::kUsageError:
      return UsageError(kToneCommand, commandLine.error, err);
    case ToneCommandLine::Kind::kRun:
      break;
  }
  const ToneOptions& options = commandLine.options;
  // ParseToneCommandLine has made sure exactly one of --play and --output was given.
  return options.play ? PlayTone(options, err) : WriteTone(options, err);
}

}  // namespace quillora
