// ChoiceDialog: a modal dialog that lists rows of text under column
// headings and lets the user pick one row, with OK and Cancel and, where
// the caller wants one, an action button that acts on the selected row
// without closing the dialog (to listen to it, say).
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quillora {

class ChoiceDialog {
 public:
  // Answers a dialog instead of showing it: the chosen row, or
  // std::nullopt for Cancel. It may press the action button first
  // (PressAction). Tests install one; null shows real dialogs.
  using Responder = std::function<std::optional<std::size_t>(ChoiceDialog&)>;
  static void SetResponder(Responder responder);

  void SetTitle(std::string title) { title_ = std::move(title); }
  // The text above the list.
  void SetPrompt(std::string prompt) { prompt_ = std::move(prompt); }
  void SetColumns(std::vector<std::string> headings) {
    columns_ = std::move(headings);
  }
  // A row of cells, one for each column.
  void AddRow(std::vector<std::string> cells) {
    rows_.push_back(std::move(cells));
  }
  // The row selected when the dialog opens (0 when never set); a row
  // beyond the list selects the first.
  void SetSelected(std::size_t row) { selected_ = row; }
  // A button beside OK and Cancel, captioned `caption`: clicking it runs
  // `action` with the selected row, as an event handler.
  void SetAction(std::string caption,
                 std::function<void(std::size_t row)> action) {
    actionCaption_ = std::move(caption);
    action_ = std::move(action);
  }

  // Shows the dialog modally; true for OK (a double-click on a row too),
  // the row then in Selected(); false for Cancel or an empty list.
  bool Execute();

  const std::string& Title() const { return title_; }
  const std::string& Prompt() const { return prompt_; }
  const std::vector<std::string>& Columns() const { return columns_; }
  const std::vector<std::vector<std::string>>& Rows() const { return rows_; }
  std::size_t Selected() const { return selected_; }
  const std::string& ActionCaption() const { return actionCaption_; }
  // Runs the action for `row`, as clicking its button with the row
  // selected does; nothing without an action or for a row beyond the list.
  void PressAction(std::size_t row);

 private:
  std::string title_, prompt_, actionCaption_;
  std::vector<std::string> columns_;
  std::vector<std::vector<std::string>> rows_;
  std::size_t selected_ = 0;
  std::function<void(std::size_t)> action_;
};

}  // namespace quillora
