// PanelDialog: a modeless dialog over a form, laid out top-down from parts
// that its owner adds: rows of buttons, labelled bars, lines of text and
// read-only text boxes. The form under it keeps answering while it shows.
//
// Each part has a name: the owner's handle for it, its object name for the
// tests and, with its caption, what screen readers tell. Buttons run their
// handlers as event handlers (toolkit/application.h). Escape and the
// window's close button run OnClose; the owner decides whether the dialog
// hides. Asking for a name the dialog has not got throws std::logic_error.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quillora {

class TForm;

class PanelDialog {
 public:
  struct Button {
    std::string name;
    std::string caption;
    std::function<void()> onClick;
  };

  // A hidden dialog over `owner`, which must outlive it, titled `title`.
  PanelDialog(TForm& owner, const std::string& title);
  ~PanelDialog();
  PanelDialog(const PanelDialog&) = delete;
  PanelDialog& operator=(const PanelDialog&) = delete;

  // The parts, in the order they stand from the top.
  void AddButtons(std::vector<Button> buttons);  // one row, left to right
  // A bar from 0 to 100 with its caption before it.
  void AddBar(const std::string& name, const std::string& caption);
  // A line of plain text, wrapped where it is long, that screen readers
  // call `spoken` and tell as it changes.
  void AddText(const std::string& name, const std::string& spoken);
  // A box of plain text that can be selected and copied, not edited, with
  // its caption above it.
  void AddTextBox(const std::string& name, const std::string& caption);

  void Show();
  void Hide();
  bool Visible() const;

  // A text's, a text box's or a button's text.
  void SetText(const std::string& name, const std::string& text);
  std::string Text(const std::string& name) const;
  // A bar's value, kept within 0 to 100.
  void SetPercent(const std::string& name, int percent);
  int Percent(const std::string& name) const;
  void SetEnabled(const std::string& name, bool enabled);
  bool Enabled(const std::string& name) const;
  // Clicks the button `name` as the user would: nothing while it is
  // disabled.
  void Press(const std::string& name);

  // Escape pressed or the window's close button clicked; an event handler.
  std::function<void()> OnClose;

 private:
  class Dialog;
  std::unique_ptr<Dialog> dialog_;
};

}  // namespace quillora
