// The sound device for the commands that play (play, tone --play).
#pragma once

#include <iosfwd>
#include <memory>

#include "sound/output/sound_output.h"

namespace quillora {

// Opens the sound device. Returns null, after saying why on `err`, when no
// real device opens: a command that plays must not report success for a
// sound nobody hears. SDL's dummy or disk driver counts as a device only
// when SDL_AUDIODRIVER asks for it.
std::unique_ptr<SoundOutput> OpenDeviceOutput(std::ostream& err);

}  // namespace quillora
