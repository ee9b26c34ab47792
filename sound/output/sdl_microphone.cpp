/*
 * Opens the desktop's default recording device through SDL's audio capture and hands each captured
 * block of mono float samples to a CaptureBuffer, on SDL's capture thread. OpenSdlMicrophone
 * starts the audio subsystem, refuses the dummy driver unless SDL_AUDIODRIVER named it, opens the
 * device at the buffer's rate and unpauses it. The returned SdlMicrophone owns the device id and,
 * when destroyed, closes the device and drops its subsystem reference. The buffer must outlive the
 * microphone, since SDL's callback holds its address.
 */
#include "sound/output/sdl_microphone.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <span>

namespace quillora {
namespace {

// About 40 ms per block at the transcriber's rate: a meter that moves
// smoothly, and few wake-ups.
constexpr Uint16 kBlockFrames = 1024;

// A null driver, whether SDL reports none or the variable is unset, never matches.
bool DriverIs(const char* driver, const char* name) {
  return driver && std::strcmp(driver, name) == 0;
}

class SdlMicrophone final : public Microphone {
 public:
  explicit SdlMicrophone(SDL_AudioDeviceID device) : device_(device) {}
  ~SdlMicrophone() override {
    SDL_CloseAudioDevice(device_);  // joins the capture thread
    // Balances the SDL_InitSubSystem made when opening; SDL counts these, so another user of the
    // audio subsystem keeps it running.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  SdlMicrophone(const SdlMicrophone&) = delete;
  SdlMicrophone& operator=(const SdlMicrophone&) = delete;

  // Runs on SDL's capture thread; `length` is in bytes, so 4096 bytes become 1024 floats.
  static void TakeBlock(void* buffer, Uint8* stream, int length) {
    // SDL hands over whole float samples, suitably aligned.
    static_cast<CaptureBuffer*>(buffer)->Append(
        std::span(reinterpret_cast<const float*>(stream),
                  static_cast<std::size_t>(length) / sizeof(float)));
  }

 private:
  SDL_AudioDeviceID device_;
};

}  // namespace

std::unique_ptr<Microphone> OpenSdlMicrophone(CaptureBuffer& buffer,
                                              std::string& error) {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("no microphone could be opened: ") + SDL_GetError();
    return nullptr;
  }
  const char* driver = SDL_GetCurrentAudioDriver();
  if (DriverIs(driver, "dummy") &&
      !DriverIs(std::getenv("SDL_AUDIODRIVER"), "dummy")) {
    // Undoes the init, so a refused opening leaves SDL's subsystem count as it was.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    error = "no microphone could be opened: there is no sound server";
    return nullptr;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = static_cast<int>(buffer.SampleRate());
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 1;
  wanted.samples = kBlockFrames;
  wanted.callback = &SdlMicrophone::TakeBlock;
  wanted.userdata = &buffer;
  SDL_AudioSpec obtained{};
  // The 1 asks for a capture device; no allowed changes, so SDL converts to exactly the wanted
  // spec.
  const SDL_AudioDeviceID device =
      SDL_OpenAudioDevice(nullptr, 1, &wanted, &obtained, 0);
  if (device == 0) {
    error = std::string("no microphone could be opened: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  auto microphone = std::make_unique<SdlMicrophone>(device);
  // SDL opens devices paused; captured blocks start arriving here.
  SDL_PauseAudioDevice(device, 0);
  return microphone;
}

}  // namespace quillora
