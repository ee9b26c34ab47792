/*
 * Opens the sound device for the playing commands, only when built with sound output. SDL's silent
 * fallback counts as no device, so the function returns null after saying why on err.
 */
#include "cli/device_output.h"

#include <ostream>

#ifdef QUILLORA_HAVE_SOUND_OUTPUT
#include "sound/output/sdl_sound_output.h"
#endif

namespace quillora {

std::unique_ptr<SoundOutput> OpenDeviceOutput(std::ostream& err) {
#ifdef QUILLORA_HAVE_SOUND_OUTPUT
  std::unique_ptr<SdlSoundOutput> output = SdlSoundOutput::Open();
  if (output && !output->IsSilentFallback()) return output;
  err << "quillora-cli: no sound device could be opened; nothing would be "
         "heard (SDL_AUDIODRIVER chooses the driver)\n";
  return nullptr;
#else
  err << "quillora-cli: this quillora-cli was built without sound output\n";
  return nullptr;
#endif
}

}  // namespace quillora
