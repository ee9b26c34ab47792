/*
 * Plays a melody through MyMidiPlayThread, either on the sound device or, with --dry-run, on a
 * MuteOutput whose steps DryRunLog writes out as text. PlayMelody configures the player, starts
 * its thread and blocks until it ends, so outputs and logs on RunPlay's stack outlive the player's
 * use of them.
 */
#include "cli/play_command.h"

#include <array>
#include <memory>
#include <optional>
#include <ostream>

#include "cli/device_output.h"
#include "cli/melody_input.h"
#include "sound/player/midi_play_thread.h"

namespace quillora {
namespace {

// Writes what the player does, one line per step, and never waits. Runs on
// the player's thread while the command's thread waits for it.
class DryRunLog final : public PlayerObserver, public Sleeper {
 public:
  explicit DryRunLog(std::ostream& out) : out_(out) {}

  // Each line is "play FREQUENCY DURATION", the format the --dry-run help promises.
  void GeneratorPlayed(std::int16_t frequency, std::int16_t duration) override {
    out_ << "play " << frequency << " " << duration << "\n";
  }
  void GeneratorStopped() override { out_ << "stop\n"; }
  // Logging in place of sleeping is what lets a dry run finish at once.
  void SleepMilliseconds(std::int64_t milliseconds) override {
    out_ << "sleep " << milliseconds << "\n";
  }

 private:
  std::ostream& out_;
};

// Sounds nothing and returns at once.
class MuteOutput final : public SoundOutput {
 public:
  void Play(std::span<const std::uint8_t>, PlayMode) override {}
  void Stop() override {}
  bool HasSeparateChannelVolumes() const override { return true; }
  std::uint32_t Volume() const override { return volume_; }
  // Keeps the volume word so Volume returns what was last set.
  void SetVolume(std::uint32_t volumeWord) override { volume_ = volumeWord; }

 private:
  std::uint32_t volume_ = 0xFFFFFFFF;
};

void PlayMelody(const std::string& melody, std::int32_t tempo,
                PlayerEnvironment environment) {
  MyMidiPlayThread player(true, environment);
  player.SetMelody(melody);
  player.SetTempo(tempo);
  // All settings go in before Start; WaitFor then blocks until the player's thread has finished
  // the melody.
  player.SetPriority(ThreadPriority::kTimeCritical);
  player.Start();
  player.WaitFor();
}

const std::array kPlayOptions{
    OptionSyntax{"tempo", '\0', "N",
                 "quarter notes a minute; default: the melody's\n"
                 "own, else 120 (outside 4..899 the player plays 120)"},
    OptionSyntax{"dry-run", '\0', "",
                 "sound nothing and wait for nothing; print each\n"
                 "step instead: 'play FREQUENCY DURATION' when a\n"
                 "tone starts, 'stop' when the sound is stopped,\n"
                 "'sleep MS' for each wait"}};

}  // namespace

const CommandSyntax kPlayCommand{
    .name = "play",
    .operands = "[FILE]",
    .summary = "play a melody",
    .description =
        "Play a melody through the melody player and return when "
        "it has finished.\n",
    .inputHelp = kMelodyInputHelp,
    .options = kPlayOptions,
    .maxOperands = 1,
    .example =
        "  printf '4c1 4c1 4- 4c1' | quillora-cli play --dry-run\n"
        "  quillora-cli play melodies/amazing_grace.qlr\n"};

int RunPlay(const std::vector<std::string>& args, std::istream& in,
            std::ostream& out, std::ostream& err) {
  const CommandLine line = ReadCommandLine(kPlayCommand, args);
  if (line.help) {
    out << CommandHelp(kPlayCommand);
    return kExitOk;
  }
  std::string error = line.error;
  std::optional<std::int32_t> tempo;
  if (error.empty()) tempo = TempoOption(line, error);
  // --help wins over faulty options, and --tempo is checked only when the line parsed.
  if (!error.empty()) return UsageError(kPlayCommand, error, err);
  const std::optional<MelodyInput> melody = ReadMelodyInput(
      line.operands.empty() ? std::nullopt : std::optional(line.operands[0]),
      in, err);
  if (!melody) return kExitUsage;

  if (line.Has("dry-run")) {
    MuteOutput mute;
    DryRunLog log(out);
    PlayMelody(melody->notes, MelodyTempo(*melody, tempo),
               {.output = &mute, .sleeper = &log, .observer = &log});
    // Only the stream's state decides the status, since nothing sounds.
    return out.good() ? kExitOk : kExitFailure;
  }
  const std::unique_ptr<SoundOutput> device = OpenDeviceOutput(err);
  // A device that fails to open gives kExitFailure before anything plays.
  if (!device) return kExitFailure;
  PlayMelody(melody->notes, MelodyTempo(*melody, tempo),
             {.output = device.get()});
  return kExitOk;
}

}  // namespace quillora
