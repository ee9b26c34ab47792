// The microphone on SDL's audio capture: the desktop's default recording
// device, opened as mono 32-bit float samples at the buffer's rate (SDL
// converts whatever the device gives). SDL_AUDIODRIVER chooses the driver as
// for the output; SDL's "disk" driver reads its input, raw samples in that
// format, from the file SDL_DISKAUDIOFILEIN names, paced by
// SDL_DISKAUDIODELAY milliseconds per block. A silent fallback is no
// microphone: when the audio already runs on SDL's dummy driver without
// SDL_AUDIODRIVER asking for it, the opening fails.
#pragma once

#include <memory>
#include <string>

#include "sound/output/microphone.h"

namespace quillora {

// A MicrophoneOpener (microphone.h) for InstallMicrophone.
std::unique_ptr<Microphone> OpenSdlMicrophone(CaptureBuffer& buffer,
                                              std::string& error);

}  // namespace quillora
