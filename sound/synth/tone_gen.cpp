/*
 * A tone generator component that keeps ToneSettings and builds a WAV image from them on demand,
 * with or without the envelope, then plays it through a SoundOutput. Setters clamp their values
 * and set waveDirty_ or envelopeDirty_. Play and PlayADSR check those flags, and envelopeApplied_,
 * to decide whether CreateWaveform must rebuild first. All generators share one count and one
 * saved output volume: the first one created saves the volume and the last one destroyed restores
 * it. The eight extra tones are stored as one binary property, while the published AM properties
 * show only the tone chosen by AMLevel.
 */
#include "sound/synth/tone_gen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <stdexcept>

#include "sound/synth/note_frequency.h"

namespace quillora {
namespace {

// What all generators share: how many exist, and the output volume the
// first one found. Generators are created and destroyed on different
// threads, so every update holds the lock.
struct SharedState {
  std::mutex mutex;
  // The number of live generators. It goes up in each constructor and down in each destructor.
  std::int32_t instanceCount = 0;
  // The output volume read when instanceCount went from 0 to 1, and written back when it returns
  // to 0.
  std::uint32_t savedVolume = 0;
};

SharedState& Shared() {
  // A function-local static is initialised once, even when the first calls come from several
  // threads.
  static SharedState state;
  return state;
}

constexpr std::array<float, 8> kInitialAMFrequencies = {0.5f, 1.0f, 1.5f, 2.0f,
                                                        2.5f, 3.0f, 3.5f, 4.0f};

const std::vector<std::string> kWaveNames = {"tgSine", "tgSquare", "tgTriangle",
                                             "tgSawtooth", "tgNoise"};

// Stores value little-endian in out[offset..offset+3].
void Put32(Blob& out, std::size_t offset, std::uint32_t value) {
  for (int i = 0; i < 4; ++i)
    out[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Reads a little-endian 32-bit value from in[offset..offset+3].
std::uint32_t Get32(std::span<const std::uint8_t> in, std::size_t offset) {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value |= std::uint32_t{in[offset + i]} << (8 * i);
  return value;
}

}  // namespace

// Uses the process's sound output.
TToneGen::TToneGen(TComponent* owner) : TToneGen(owner, ProcessSoundOutput()) {}

TToneGen::TToneGen(TComponent* owner, SoundOutput& output)
    : TComponent(owner), output_(output) {
  // ResetAM fills all eight extra tones. The current-tone fields then start as copies of entry 0.
  ResetAM();
  amFrequency_ = settings_.AMFrequencies[0];
  amWaveform_ = settings_.AMWaveforms[0];
  amAmplitude_ = settings_.AMAmplitudes[0];
  SharedState& shared = Shared();
  std::lock_guard lock(shared.mutex);
  // The check and the increment happen under one lock, so only one generator can see the count at
  // zero. That generator saves the output volume before applying its own left and right volumes.
  if (shared.instanceCount == 0) {
    shared.savedVolume = GetVolume();
    SetVolume();
  }
  ++shared.instanceCount;
}

TToneGen::~TToneGen() {
  // Playback is stopped before the image is released.
  Stop();
  image_.reset();
  SharedState& shared = Shared();
  std::lock_guard lock(shared.mutex);
  // Only the last generator to go restores the volume saved by the first.
  if (--shared.instanceCount == 0) output_.SetVolume(shared.savedVolume);
}

std::int16_t TToneGen::LimitValue(std::int16_t minimum, std::int16_t maximum,
                                  std::int32_t value) {
  // The clamp happens in 32 bits before narrowing, so 70000 becomes maximum instead of wrapping
  // around.
  return static_cast<std::int16_t>(
      std::clamp<std::int32_t>(value, minimum, maximum));
}

void TToneGen::SetFrequency(std::int32_t hertz) {
  settings_.Frequency = LimitValue(20, 20000, hertz);
  // Marks the samples as stale, so the next Play or PlayADSR rebuilds them.
  waveDirty_ = true;
}

void TToneGen::SetDuration(std::int32_t milliseconds) {
  settings_.Duration = LimitValue(10, 32767, milliseconds);
  waveDirty_ = true;
}

void TToneGen::SetWaveform(TTGWave waveform) {
  settings_.Waveform = waveform;
  waveDirty_ = true;
}

void TToneGen::SetAttack(std::int32_t percent) {
  settings_.Envelope.Attack = LimitValue(0, 100, percent);
  // Only envelopeDirty_ is set: the plain samples are still valid, and only PlayADSR rebuilds for
  // this change.
  envelopeDirty_ = true;
}

void TToneGen::SetHold(std::int32_t percent) {
  settings_.Envelope.Hold = LimitValue(0, 100, percent);
  envelopeDirty_ = true;
}

void TToneGen::SetDecay(std::int32_t percent) {
  settings_.Envelope.Decay = LimitValue(0, 100, percent);
  envelopeDirty_ = true;
}

void TToneGen::SetSustain(std::int32_t percent) {
  settings_.Envelope.Sustain = LimitValue(0, 100, percent);
  envelopeDirty_ = true;
}

void TToneGen::SetRelease(std::int32_t percent) {
  settings_.Envelope.Release = LimitValue(0, 100, percent);
  envelopeDirty_ = true;
}

void TToneGen::SetResolution(TTGResolution resolution) {
  settings_.Resolution = resolution;
  waveDirty_ = true;
}

void TToneGen::SetQuality(TTGQuality quality) {
  settings_.Quality = quality;
  waveDirty_ = true;
}

void TToneGen::SetStereo(bool stereo) {
  settings_.Stereo = stereo;
  waveDirty_ = true;
}

void TToneGen::SetLeftVolume(std::int32_t percent) {
  leftVolume_ = LimitValue(0, 100, percent);
  // While a tone plays, the new volume is not applied here. PlayWave applies it on the next play.
  if (stopped_ || IsLoading()) SetVolume();
}

void TToneGen::SetRightVolume(std::int32_t percent) {
  rightVolume_ = LimitValue(0, 100, percent);
  if (stopped_ || IsLoading()) SetVolume();
}

void TToneGen::SetAMLevel(TTGAMLevel level) {
  // Levels above 7 are clamped to 7. The stored entry is then copied into the current-tone fields
  // through the setters, which also clamp its amplitude to 0..100 and write it back.
  amLevel_ = static_cast<TTGAMLevel>(std::min<int>(level, 7));
  SetAMAmplitude(settings_.AMAmplitudes[amLevel_]);
  SetAMWaveform(settings_.AMWaveforms[amLevel_]);
  SetAMFrequency(settings_.AMFrequencies[amLevel_]);
}

void TToneGen::SetAMAmplitude(std::int32_t percent) {
  amAmplitude_ = LimitValue(0, 100, percent);
  settings_.AMAmplitudes[amLevel_] = amAmplitude_;
  waveDirty_ = true;
}

void TToneGen::SetAMWaveform(TTGWave waveform) {
  amWaveform_ = waveform;
  settings_.AMWaveforms[amLevel_] = waveform;
  waveDirty_ = true;
}

void TToneGen::SetAMFrequency(float frequency) {
  amFrequency_ = frequency;
  settings_.AMFrequencies[amLevel_] = frequency;
  waveDirty_ = true;
}

void TToneGen::SetAMMultiplier(bool useMultiplier) {
  settings_.AMUseMultiplier = useMultiplier;
  waveDirty_ = true;
}

void TToneGen::Play() {
  // A rebuild is also needed when the image carries the envelope, because Play always sounds the
  // tone without one. A change to the envelope alone needs no rebuild here.
  if (waveDirty_ || envelopeApplied_) CreateWaveform(false);
  stopped_ = false;
  PlayWave();
  // Neither async nor loop means PlayWave uses PlayMode::kWait, so stopped_ is set again once it
  // returns.
  if (!async_ && !loop_) stopped_ = true;
}

void TToneGen::PlayADSR() {
  // After a plain build envelopeDirty_ is true, so a PlayADSR that follows Play always rebuilds.
  if (waveDirty_ || envelopeDirty_) CreateWaveform(true);
  stopped_ = false;
  PlayWave();
  if (!async_ && !loop_) stopped_ = true;
}

void TToneGen::Stop() {
  output_.Stop();
  stopped_ = true;
}

// Unlike Play, this builds again even when nothing has changed.
void TToneGen::Prepare() {
  SetVolume();
  CreateWaveform(false);
}

void TToneGen::PrepareADSR() {
  SetVolume();
  CreateWaveform(true);
}

void TToneGen::PresetVolume() { SetVolume(); }

// The current-tone fields (amAmplitude_ and the others) are left as they are.
void TToneGen::ResetAM() {
  settings_.AMAmplitudes.fill(0);
  settings_.AMWaveforms.fill(tgSine);
  settings_.AMFrequencies = kInitialAMFrequencies;
  waveDirty_ = true;
}

void TToneGen::SetAMParameter(TTGAMLevel level, float frequency,
                              std::int16_t amplitude, TTGWave waveform) {
  // Levels above 7 write entry 7. Unlike SetAMAmplitude, the amplitude is stored unclamped and the
  // current-tone fields are not updated.
  const int index = std::min<int>(level, 7);
  settings_.AMFrequencies[index] = frequency;
  settings_.AMAmplitudes[index] = amplitude;
  settings_.AMWaveforms[index] = waveform;
  waveDirty_ = true;
}

std::span<const std::uint8_t> TToneGen::GetDataBuffer() const {
  // An empty span when no image exists, for example after a failed build.
  if (!image_) return {};
  return image_->Bytes();
}

bool TToneGen::ExportFile(const std::string& fileName) const {
  // The whole image is written, header and spare bytes included.
  if (!image_) return false;
  std::FILE* file = std::fopen(fileName.c_str(), "wb");
  if (!file) return false;
  const std::span<const std::uint8_t> bytes = image_->Bytes();
  // A short write is a failure: the file would not hold the tone.
  const bool written =
      std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // The file is closed even after a short write, and a failed close also counts as failure.
  const bool closed = std::fclose(file) == 0;
  return written && closed;
}

std::int32_t TToneGen::SetNote(std::string_view note) {
  std::int32_t octave = noteOctave_;
  const std::int32_t frequency = ParseNoteFrequency(note, octave);
  // For an invalid note, the frequency and the octave memory both stay unchanged.
  if (frequency <= 0) return 0;
  SetFrequency(frequency);
  noteOctave_ = octave;
  waveDirty_ = true;
  return frequency;
}

float TToneGen::SetAMNote(TTGAMLevel level, std::string_view note) {
  const int index = std::min<int>(level, 7);
  // Each extra tone keeps its own octave memory, separate from noteOctave_.
  std::int32_t octave = amOctaves_[index];
  const std::int32_t frequency = ParseNoteFrequency(note, octave);
  if (frequency <= 0) return 0;
  float value = static_cast<float>(frequency);
  // With multipliers, the frequency is stored as a ratio: an 880 Hz note with Frequency 440 gives
  // 2.0. Changing Frequency later also moves the extra tone.
  if (settings_.AMUseMultiplier)
    value /= static_cast<float>(settings_.Frequency);
  settings_.AMFrequencies[index] = value;
  amOctaves_[index] = octave;
  waveDirty_ = true;
  return value;
}

std::int32_t TToneGen::InstanceCount() {
  SharedState& shared = Shared();
  std::lock_guard lock(shared.mutex);
  return shared.instanceCount;
}

std::uint32_t TToneGen::GetOriginalVolume() {
  SharedState& shared = Shared();
  std::lock_guard lock(shared.mutex);
  return shared.savedVolume;
}

bool TToneGen::CreateWaveform(bool applyEnvelope) {
  // Building a tone ends whatever the process plays, before the old image
  // goes: a new tone never sounds mixed with the one it replaces.
  output_.Stop();
  // The new image is built in the old one's buffer: a melody's notes then
  // reuse one block of memory instead of touching fresh pages for each.
  WaveImage image = image_ ? std::move(*image_) : WaveImage{};
  // The old image is gone while the new one is built, so on failure the generator has no image and
  // false is returned.
  image_.reset();
  if (!SynthesizeWaveImage(settings_, image)) return false;
  image_ = std::move(image);
  waveDirty_ = false;
  // envelopeDirty_ true marks an image whose samples lack the envelope.
  envelopeDirty_ = true;
  envelopeApplied_ = false;
  if (applyEnvelope) {
    ApplyEnvelope(*image_, settings_.Envelope);
    envelopeDirty_ = false;
    envelopeApplied_ = true;
  }
  return true;
}

void TToneGen::PlayWave() {
  // Ends whatever sounds; Stopped keeps what Play decided.
  output_.Stop();
  SetVolume();
  // Without an image nothing plays, but the volume has still been set.
  if (!image_) return;
  PlayMode mode = PlayMode::kWait;
  if (async_) mode = PlayMode::kAsync;
  // Loop takes precedence over async.
  if (loop_) mode = PlayMode::kLoop;
  output_.Play(image_->Bytes(), mode);
}

std::uint32_t TToneGen::GetVolume() const {
  // Left volume sits in the low 16 bits and right in the high 16, as SetVolume writes them. For a
  // single shared volume, 0x8000 becomes 0x80008000.
  std::uint32_t word = output_.Volume();
  // One volume for both channels: copy it into the right half too.
  if (!output_.HasSeparateChannelVolumes()) word += 65536u * word;
  return word;
}

void TToneGen::SetVolume() {
  // Percent to 0..65535, truncated: 50 gives 32767.
  const std::uint32_t left =
      static_cast<std::uint32_t>(leftVolume_) * 65535 / 100;
  const std::uint32_t right =
      static_cast<std::uint32_t>(rightVolume_) * 65535 / 100;
  output_.SetVolume(left + 65536 * right);
}

Blob TToneGen::WriteAMArrayData() const {
  // Layout: the highest index (always 7), then eight 12-byte entries of amplitude, waveform and
  // float bits. The writes reach byte 100.
  Blob data(kAMArrayDataSize);
  Put32(data, 0, 7);
  for (std::size_t i = 0; i < 8; ++i) {
    const std::size_t offset = 4 + 12 * i;
    // Widening through int32 sign-extends the amplitude; ReadAMArrayData keeps only the low 16
    // bits.
    Put32(data, offset,
          static_cast<std::uint32_t>(
              static_cast<std::int32_t>(settings_.AMAmplitudes[i])));
    Put32(data, offset + 4, settings_.AMWaveforms[i]);
    std::uint32_t bits;
    std::memcpy(&bits, &settings_.AMFrequencies[i], sizeof bits);
    Put32(data, offset + 8, bits);
  }
  return data;
}

void TToneGen::ReadAMArrayData(std::span<const std::uint8_t> data) {
  if (data.size() < 4) throw std::invalid_argument("extra tones: no count");
  // Read as signed: a negative index means no entries, and the arrays are left unchanged.
  const auto highest = static_cast<std::int32_t>(Get32(data, 0));
  if (highest < 0) return;
  const std::uint64_t entries = static_cast<std::uint64_t>(highest) + 1;
  // The size is computed in 64 bits, so an index near 2^31 cannot overflow the comparison.
  if (data.size() < 4 + 12 * entries) {
    throw std::invalid_argument(
        "extra tones: " + std::to_string(entries) + " entries announced, " +
        std::to_string((data.size() - 4) / 12) + " stored");
  }
  // Only eight extra tones exist; any further entries are passed over.
  const std::size_t taken = std::min<std::uint64_t>(entries, 8);
  for (std::size_t i = 0; i < taken; ++i) {
    const std::size_t offset = 4 + 12 * i;
    settings_.AMAmplitudes[i] =
        static_cast<std::int16_t>(Get32(data, offset) & 0xFFFF);
    // Only the low byte is kept; it is not checked against the waveform names.
    settings_.AMWaveforms[i] =
        static_cast<TTGWave>(Get32(data, offset + 4) & 0xFF);
    const std::uint32_t bits = Get32(data, offset + 8);
    // The float's bit pattern is restored exactly as WriteAMArrayData stored it.
    std::memcpy(&settings_.AMFrequencies[i], &bits, sizeof bits);
  }
}

void TToneGen::PublishProperties(PropertyList& properties) {
  TComponent::PublishProperties(properties);
  // Wraps a pair of member-function pointers as an integer property. The property allows
  // -32768..32767, and the setter clamps further.
  auto integer = [&](const char* name, std::int64_t initial, auto set,
                     auto get) {
    properties.AddInteger(
        name, initial, -32768, 32767,
        [this, set](std::int64_t v) {
          (this->*set)(static_cast<std::int32_t>(v));
        },
        [this, get] { return static_cast<std::int64_t>((this->*get)()); });
  };
  auto boolean = [&](const char* name, bool initial, auto set, auto get) {
    properties.AddBoolean(
        name, initial, [this, set](bool v) { (this->*set)(v); },
        [this, get] { return (this->*get)(); });
  };
  auto wave = [&](const char* name, auto set, auto get, bool alwaysStored) {
    properties.AddEnum(
        name, kWaveNames, tgSine,
        [this, set](int v) { (this->*set)(static_cast<TTGWave>(v)); },
        [this, get] { return static_cast<int>((this->*get)()); }, alwaysStored);
  };
  integer("Frequency", 440, &TToneGen::SetFrequency, &TToneGen::Frequency);
  integer("Duration", 100, &TToneGen::SetDuration, &TToneGen::Duration);
  wave("Waveform", &TToneGen::SetWaveform, &TToneGen::Waveform, false);
  integer("Attack", 10, &TToneGen::SetAttack, &TToneGen::Attack);
  integer("Hold", 5, &TToneGen::SetHold, &TToneGen::Hold);
  integer("Decay", 20, &TToneGen::SetDecay, &TToneGen::Decay);
  integer("Sustain", 50, &TToneGen::SetSustain, &TToneGen::Sustain);
  integer("Release", 30, &TToneGen::SetRelease, &TToneGen::Release);
  boolean("Async", true, &TToneGen::SetAsync, &TToneGen::Async);
  boolean("Loop", false, &TToneGen::SetLoop, &TToneGen::Loop);
  properties.AddEnum(
      "Resolution", {"tg16Bit", "tg8Bit"}, tg16Bit,
      [this](int v) { SetResolution(static_cast<TTGResolution>(v)); },
      [this] { return static_cast<int>(Resolution()); });
  properties.AddEnum(
      "Quality", {"tgHiQ", "tgLoQ"}, tgHiQ,
      [this](int v) { SetQuality(static_cast<TTGQuality>(v)); },
      [this] { return static_cast<int>(Quality()); });
  integer("LeftVolume", 100, &TToneGen::SetLeftVolume, &TToneGen::LeftVolume);
  integer("RightVolume", 100, &TToneGen::SetRightVolume,
          &TToneGen::RightVolume);
  boolean("Stereo", false, &TToneGen::SetStereo, &TToneGen::Stereo);
  properties.AddEnum(
      "AMLevel",
      {"tgAMLevel1", "tgAMLevel2", "tgAMLevel3", "tgAMLevel4", "tgAMLevel5",
       "tgAMLevel6", "tgAMLevel7", "tgAMLevel8"},
      tgAMLevel1, [this](int v) { SetAMLevel(static_cast<TTGAMLevel>(v)); },
      [this] { return static_cast<int>(AMLevel()); });
  // The current extra tone is always stored, whatever its value.
  integer("AMAmplitude", 0, &TToneGen::SetAMAmplitude, &TToneGen::AMAmplitude);
  properties.AlwaysStore("AMAmplitude");
  wave("AMWaveform", &TToneGen::SetAMWaveform, &TToneGen::AMWaveform, true);
  properties.AddFloat(
      "AMFrequency", 0.5,
      [this](double v) { SetAMFrequency(static_cast<float>(v)); },
      [this] { return static_cast<double>(AMFrequency()); },
      /*alwaysStored=*/true);
  boolean("AMUseMultiplier", true, &TToneGen::SetAMMultiplier,
          &TToneGen::AMUseMultiplier);
}

void TToneGen::DefineProperties(BinaryPropertyList& properties) {
  TComponent::DefineProperties(properties);
  // This property carries all eight extra tones; the published AM properties cover only the
  // current one.
  properties.Define(
      "AMArrayData",
      [this](std::span<const std::uint8_t> data) { ReadAMArrayData(data); },
      [this] { return WriteAMArrayData(); });
}

}  // namespace quillora
