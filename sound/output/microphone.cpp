/*
 * Keeps one process-wide opener in a function-local static; until one is installed, opening fails
 * with an error message.
 */
#include "sound/output/microphone.h"

#include <utility>

namespace quillora {
namespace {

MicrophoneOpener& InstalledOpener() {
  static MicrophoneOpener opener;
  return opener;
}

}  // namespace

void InstallMicrophone(MicrophoneOpener opener) {
  InstalledOpener() = std::move(opener);
}

std::unique_ptr<Microphone> OpenMicrophone(CaptureBuffer& buffer,
                                           std::string& error) {
  // An empty std::function means no opener was installed.
  if (!InstalledOpener()) {
    error = "no microphone could be opened: this build has no sound input";
    return nullptr;
  }
  return InstalledOpener()(buffer, error);
}

}  // namespace quillora
