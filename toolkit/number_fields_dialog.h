// NumberFieldsDialog: a modal dialog of whole-number fields, each with its
// label, its range and its unit, and a note below them, with OK and Cancel.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace quillora {

class NumberFieldsDialog {
 public:
  struct Field {
    std::string label;
    int value = 0;  // kept within minimum..maximum
    int minimum = 0;
    int maximum = 0;
    std::string unit;  // shown after the number: "ms"; may be empty
  };

  // Answers a dialog instead of showing it: it may change the values
  // (SetValue) and returns true for OK, false for Cancel. Tests install
  // one; null shows real dialogs.
  using Responder = std::function<bool(NumberFieldsDialog&)>;
  static void SetResponder(Responder responder);

  void SetTitle(std::string title) { title_ = std::move(title); }
  // The text below the fields.
  void SetNote(std::string note) { note_ = std::move(note); }
  // Adds a field below the others; returns its index. A maximum below the
  // minimum is raised to it.
  std::size_t AddField(Field field);

  // Shows the dialog modally; true for OK, the values then in Value().
  bool Execute();

  const std::string& Title() const { return title_; }
  const std::string& Note() const { return note_; }
  const std::vector<Field>& Fields() const { return fields_; }
  // The value of the field at `index`, which must exist.
  int Value(std::size_t index) const { return fields_.at(index).value; }
  // Sets the field at `index`, which must exist, kept within its range.
  void SetValue(std::size_t index, int value);

 private:
  std::string title_, note_;
  std::vector<Field> fields_;
};

}  // namespace quillora
