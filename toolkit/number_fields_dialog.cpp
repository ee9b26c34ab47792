/*
 * Collects whole-number fields and keeps each value within its range. Execute either lets an
 * installed responder answer or builds a modal dialog with one spin box per field, the note and OK
 * and Cancel. Values are written back only on OK, through SetValue, so they are clamped again.
 */
#include "toolkit/number_fields_dialog.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "toolkit/qt_text.h"

namespace quillora {
namespace {

NumberFieldsDialog::Responder& CurrentResponder() {
  // Dialogs run on the window thread only.
  static NumberFieldsDialog::Responder responder;
  return responder;
}

}  // namespace

void NumberFieldsDialog::SetResponder(Responder responder) {
  CurrentResponder() = std::move(responder);
}

std::size_t NumberFieldsDialog::AddField(Field field) {
  // Raising the maximum first keeps clamp's precondition that the minimum is not above the
  // maximum: minimum 10, maximum 5 and value 3 become maximum 10 and value 10.
  field.maximum = std::max(field.maximum, field.minimum);
  field.value = std::clamp(field.value, field.minimum, field.maximum);
  fields_.push_back(std::move(field));
  return fields_.size() - 1;
}

void NumberFieldsDialog::SetValue(std::size_t index, int value) {
  // at() throws std::out_of_range for an index that no field has.
  Field& field = fields_.at(index);
  field.value = std::clamp(value, field.minimum, field.maximum);
}

bool NumberFieldsDialog::Execute() {
  // A responder answers without any widget being built, and its result is returned as it is.
  if (const Responder& responder = CurrentResponder()) {
    return responder(*this);
  }
  // The children made with &dialog as their parent are deleted with this stack dialog when Execute
  // returns.
  QDialog dialog(QApplication::activeWindow());
  dialog.setWindowTitle(ToQString(title_));
  auto* layout = new QVBoxLayout(&dialog);
  auto* form = new QFormLayout;
  std::vector<QSpinBox*> boxes;
  for (const Field& field : fields_) {
    auto* box = new QSpinBox(&dialog);
    box->setRange(field.minimum, field.maximum);
    box->setValue(field.value);
    if (!field.unit.empty()) box->setSuffix(ToQString(" " + field.unit));
    box->setAccelerated(true);
    form->addRow(ToQString(field.label), box);
    boxes.push_back(box);
  }
  layout->addLayout(form);
  if (!note_.empty()) {
    auto* note = new QLabel(ToQString(note_), &dialog);
    note->setWordWrap(true);
    note->setTextFormat(Qt::PlainText);
    layout->addWidget(note);
  }
  auto* buttons = new QDialogButtonBox(
      QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog,
                   &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog,
                   &QDialog::reject);
  layout->addWidget(buttons);
  // On Cancel or Escape the fields keep their earlier values.
  if (dialog.exec() != QDialog::Accepted) return false;
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    boxes[i]->interpretText();  // a number typed but not yet taken
    // boxes and fields_ line up by index because both were filled in one pass.
    SetValue(i, boxes[i]->value());
  }
  return true;
}

}  // namespace quillora
