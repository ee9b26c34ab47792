// A whole melody's sound, exactly as the melody player sounds it, rendered
// offline block by block without waiting in real time.
//
// Data flow: a real MyMidiPlayThread plays the melody into a SoundRecording,
// waiting on its virtual clock, so that the player's own token reading,
// voice and tone generator decide every sound; this takes no real time and
// makes no samples, so the length is known before the first read. Reading
// then lays the samples out on that time line, one block at a time: a tone
// sounds from its Play to the next change, a looping tone repeating its
// image, as the process's sound output does; silence fills the rest. Each
// tone is converted to the stream's rate as it is read, through the sound
// output's own conversion, so only the tone in progress is ever converted
// and the blocks, not the whole sound, are what a reader holds.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "sound/output/frame_source.h"
#include "sound/output/sample_buffer_pool.h"
#include "sound/player/frame_stream.h"
#include "sound/player/sound_recording.h"

namespace quillora {

class MelodySound final : public FrameStream {
 public:
  // Plays `melodyText` (the composer's notation) at `tempo` (taken as the
  // player takes it) into a recording. `sampleRate` is the stream's rate in
  // frames per second, 1000 to 384000; 0 or any other value: the rate of
  // the player's voice, at which the samples are the voice's own. Once
  // `*cancel` turns true the recording ends after the note in progress and
  // Cancelled() says so; the sound then lasts as far as it got.
  MelodySound(std::string_view melodyText, std::int32_t tempo,
              std::uint32_t sampleRate = 0,
              const std::atomic<bool>* cancel = nullptr);

  std::uint32_t SampleRate() const override { return rate_; }
  // The voice's channels: 1 for the player's voice.
  std::uint16_t Channels() const override { return channels_; }
  // Exactly the sum of the player's waits at SampleRate().
  std::uint64_t FrameCount() const override { return frames_; }
  std::size_t Read(std::span<std::int16_t> out) override;
  void Rewind() override;

  // The sum of the player's waits.
  std::uint64_t LengthMilliseconds() const { return recording_.Now(); }
  // The sample rate of the player's voice, whatever the stream's rate.
  std::uint32_t VoiceRate() const { return voiceRate_; }
  bool Cancelled() const { return recording_.Cancelled(); }

 private:
  // Makes the next change whose stretch reaches past the read position the
  // one that sounds.
  void AdvanceToCurrentChange();
  // Writes `frames` frames of the current change's tone (or silence) into
  // `out`.
  void RenderTone(std::size_t frames, std::span<std::int16_t> out);
  std::uint64_t FrameAt(std::uint64_t milliseconds) const {
    return milliseconds * rate_ / 1000;
  }

  SoundRecording recording_;
  std::uint32_t voiceRate_ = 0;
  std::uint32_t rate_ = 0;
  std::uint16_t channels_ = 0;
  std::uint64_t frames_ = 0;

  // The read position, and the change that sounds there: it lasts until
  // frame `changeEnd_`; `nextChange_` indexes the change after it.
  std::uint64_t position_ = 0;
  std::size_t nextChange_ = 0;
  std::uint64_t changeEnd_ = 0;
  const SoundChange* change_ = nullptr;  // null: silence
  SampleBufferPool pool_;                // outlives tone_, which uses it
  std::unique_ptr<FrameSource> tone_;    // the change's tone at rate_
  std::uint64_t tonePosition_ = 0;       // frame of tone_ to read next
  std::vector<std::int16_t> stereo_;     // one block of tone_'s frames
};

}  // namespace quillora
