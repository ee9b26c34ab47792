// The program: a display to open the window on, the application, its title,
// the sound output and the microphone, the main window with the melody file
// named on the command line, and the message loop.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/display_check.h"
#include "app/main_window.h"
#include "app/startup.h"
#include "resources/resources.h"
#include "toolkit/application.h"
#ifdef QUILLORA_HAVE_SOUND_OUTPUT
#include "sound/output/deferred_sound_output.h"
#include "sound/output/sdl_microphone.h"
#include "sound/output/sdl_sound_output.h"
#endif

int main(int argc, char** argv) {
  using namespace quillora;
  // Without a display the toolkit would abort with a core dump: one line
  // instead, before it starts, and the same line for a failure it meets.
  const WindowSystemRequest request = ReadWindowSystemRequest(argc, argv);
  const auto noWindow = [&request](const std::string& reason) {
    std::fprintf(stderr, "%s\n", NoWindowMessage(reason, request).c_str());
    return kStartupFailed;
  };
  if (const std::optional<std::string> missing = MissingDisplay(request)) {
    return noWindow(*missing);
  }
  std::unique_ptr<TApplication> application;
  try {
    application = std::make_unique<TApplication>(argc, argv, noWindow);
    application->SetTitle(std::string(kApplicationTitle));
    // Ended by the session or Ctrl+C, it closes cleanly, not killed.
    application->EndOnTerminationSignals();
    // The toolkit has taken its own options; what is left names a melody
    // file for the desktop's "open with", or nothing.
    const std::filesystem::path melodyFile = MelodyFileArgument(argc, argv);
#ifdef QUILLORA_HAVE_SOUND_OUTPUT
    // The device opens while the window is built; without one the silent
    // output stands in.
    InstallSoundOutput(
        std::make_unique<DeferredSoundOutput>(CreateSdlSoundOutput));
    InstallMicrophone(OpenSdlMicrophone);
#endif
    InitQuilloraResources();
    return RunMainWindow(*application, kMainWindowLayout, melodyFile);
  } catch (const std::exception& error) {
    // Shown like any other failure; the program then ends.
    if (application) {
      application->ShowException(error);
    } else {
      std::fprintf(stderr, "%s\n", ErrorBoxText(error.what()).c_str());
    }
    return kStartupFailed;
  }
}
