/*
 * Reads the one melody file the command line may name, then builds and shows the main window and
 * runs the message loop until the program ends.
 */
#include "app/startup.h"

#include <exception>
#include <memory>
#include <stdexcept>

#include "app/main_window.h"
#include "resources/resources.h"

namespace quillora {

std::filesystem::path MelodyFileArgument(int argc, const char* const* argv) {
  if (argc <= 1) return {};
  // argv[0] is the program, so argc 2 is the single file allowed; argc 3 or more throws.
  if (argc > 2) {
    throw std::invalid_argument("Usage: quillora [FILE.qlr]");
  }
  return argv[1];
}

int RunMainWindow(TApplication& application, const char* layoutPath,
                  const std::filesystem::path& melodyFile) {
  std::vector<IconPicture> icon;
  for (const EmbeddedIcon& picture : ProgramIcons()) {
    icon.push_back({picture.path, picture.size});
  }
  application.SetIcon(icon);
  application.SetDesktopEntry(kDesktopEntry);

  // Declared outside the try so the form outlives the block that builds it and lives until this
  // function returns.
  std::unique_ptr<TForm1> form;
  try {
    ComponentRegistry registry;
    RegisterProgramClasses(registry);
    form = std::make_unique<TForm1>(nullptr, registry, layoutPath);
  } catch (const std::exception& error) {
    application.ShowException(error);
    return kStartupFailed;
  }
  application.SetMainForm(form.get());
  form->ShowForm();
  // Opened only after the form shows, through RunHandler.
  if (!melodyFile.empty()) {
    RunHandler([&] { form->OpenMelodyFile(melodyFile); });
  }
  const int status = application.Run();
  // Cleared before `form` is destroyed on return, so the application holds no pointer to a
  // destroyed form.
  application.SetMainForm(nullptr);
  return status;
}

}  // namespace quillora
