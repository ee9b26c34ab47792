#include "sound/player/melody_sound.h"

#include <algorithm>

#include "sound/output/pcm_convert.h"
#include "sound/output/wav_image.h"
#include "sound/player/midi_play_thread.h"

namespace quillora {
namespace {

// The format of the player's voice (mono at the high quality rate), used
// when the melody never sounds a tone.
constexpr std::uint32_t kVoiceRate = 96000;
constexpr std::uint16_t kVoiceChannels = 1;

// The most frames converted from a tone at once.
constexpr std::size_t kToneBlockFrames = 4096;

}  // namespace

MelodySound::MelodySound(std::string_view melodyText, std::int32_t tempo,
                         std::uint32_t sampleRate,
                         const std::atomic<bool>* cancel)
    : stereo_(2 * kToneBlockFrames) {
  {
    MyMidiPlayThread player(
        true,
        {.output = &recording_, .sleeper = &recording_, .observer = nullptr});
    recording_.StopOnCancel(cancel, player.SharedControl());
    player.SetMelody(melodyText);
    player.SetTempo(tempo);
    player.Start();
    player.WaitFor();
  }
  voiceRate_ = kVoiceRate;
  channels_ = kVoiceChannels;
  for (const SoundChange& change : recording_.Changes()) {
    if (change.image < 0) continue;
    const WavFormat voice = *ReadWavFormat(recording_.Image(change.image));
    voiceRate_ = voice.sampleRate;
    channels_ = voice.channels;
    break;
  }
  rate_ = IsConvertibleRate(sampleRate) ? sampleRate : voiceRate_;
  frames_ = FrameAt(recording_.Now());
}

std::size_t MelodySound::Read(std::span<std::int16_t> out) {
  const std::size_t wanted = out.size() / channels_;
  std::size_t done = 0;
  while (done < wanted && position_ < frames_) {
    if (position_ >= changeEnd_) AdvanceToCurrentChange();
    const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(
        {wanted - done, changeEnd_ - position_, kToneBlockFrames}));
    RenderTone(count, out.subspan(done * channels_, count * channels_));
    position_ += count;
    done += count;
  }
  return done;
}

void MelodySound::Rewind() {
  position_ = 0;
  nextChange_ = 0;
  changeEnd_ = 0;
  change_ = nullptr;
  tone_.reset();
  tonePosition_ = 0;
}

void MelodySound::AdvanceToCurrentChange() {
  // A change cut at once by the next one (or lying past the end) has an
  // empty stretch and is passed over; the last stretch ends at frames_,
  // beyond the read position, so the walk always stops.
  const std::vector<SoundChange>& changes = recording_.Changes();
  while (changeEnd_ <= position_) {
    const std::size_t index = nextChange_++;
    changeEnd_ = index < changes.size()
                     ? std::min(FrameAt(changes[index].atMilliseconds), frames_)
                     : frames_;
    change_ = index > 0 ? &changes[index - 1] : nullptr;
  }
  tone_.reset();  // gives its copy of the samples back to the pool first
  tonePosition_ = 0;
  if (change_ && change_->image >= 0) {
    const WavFormat tone = *ReadWavFormat(recording_.Image(change_->image));
    tone_ = ConvertingFrameSource(
        tone, rate_, change_->loop ? SoundEnds::kWrapped : SoundEnds::kSilent,
        &pool_);
  }
}

void MelodySound::RenderTone(std::size_t frames, std::span<std::int16_t> out) {
  std::size_t done = 0;
  if (tone_) {
    const std::uint64_t toneFrames = tone_->FrameCount();
    const auto volume = [word = change_->volumeWord](std::size_t channel) {
      return static_cast<std::uint16_t>(channel == 0 ? word & 0xFFFF
                                                     : word >> 16);
    };
    while (done < frames) {
      if (tonePosition_ == toneFrames) {
        if (!change_->loop) break;  // played once: silence follows
        tonePosition_ = 0;
      }
      const auto count = static_cast<std::size_t>(
          std::min<std::uint64_t>(frames - done, toneFrames - tonePosition_));
      const std::span<std::int16_t> block(stereo_.data(), 2 * count);
      tone_->ReadFrames(static_cast<std::size_t>(tonePosition_), block);
      for (std::size_t k = 0; k < count; ++k) {
        for (std::size_t c = 0; c < channels_; ++c) {
          out[(done + k) * channels_ + c] =
              ScaleSample(block[2 * k + c], volume(c));
        }
      }
      tonePosition_ += count;
      done += count;
    }
  }
  std::fill(out.begin() + static_cast<std::ptrdiff_t>(done * channels_),
            out.end(), std::int16_t{0});
}

}  // namespace quillora
