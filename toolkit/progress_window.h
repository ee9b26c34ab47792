// ProgressWindow: a small window over a form that shows how far a long task
// running elsewhere has come, with a Cancel button.
//
// It is modeless: the form under it keeps answering while it shows. The
// task's owner shows it, moves its bar as progress is reported (on the
// window thread) and hides it when the task has ended. Cancel, Escape and
// the window's close button all ask the owner to cancel, through OnCancel;
// the window stays up, saying it is cancelling, until the owner hides it,
// since a task cannot always stop at once.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace quillora {

class TForm;

class ProgressWindow {
 public:
  // A hidden window over `owner`, which must outlive it, titled `title`.
  ProgressWindow(TForm& owner, const std::string& title);
  ~ProgressWindow();
  ProgressWindow(const ProgressWindow&) = delete;
  ProgressWindow& operator=(const ProgressWindow&) = delete;

  // Shows the window with `text` above an empty bar and Cancel enabled.
  void Show(const std::string& text);
  void Hide();
  bool Visible() const;

  // The share done, 0 to 1 (kept within); the bar shows it in whole percent.
  void SetFraction(double fraction);
  // The bar's value, 0 to 100.
  int Percent() const;
  // The text shown above the bar.
  std::string Text() const;

  // Asked to cancel: Cancel clicked, Escape pressed or the window closed.
  // Runs once per showing, as an event handler.
  std::function<void()> OnCancel;

 private:
  class Dialog;
  void CancelRequested();

  std::unique_ptr<Dialog> dialog_;
  bool cancelling_ = false;
};

}  // namespace quillora
