/*
 * Shows an information box with one OK button over the dialog parent, or hands the caption and
 * text to the responder installed by SetMessageBoxResponder when there is one.
 */
#include "toolkit/message_box.h"

#include <QMessageBox>

#include "toolkit/application.h"
#include "toolkit/qt_text.h"

namespace quillora {
namespace {

MessageBoxResponder& Responder() {
  // Built on first use; while it is empty, real boxes are shown.
  static MessageBoxResponder responder;
  return responder;
}

}  // namespace

void ShowMessageBox(const std::string& caption, const std::string& text) {
  if (Responder()) {
    Responder()(caption, text);
    return;
  }
  QMessageBox box(QMessageBox::Information, ToQString(caption), ToQString(text),
                  QMessageBox::Ok, DialogParent());
  box.exec();
}

void SetMessageBoxResponder(MessageBoxResponder responder) {
  Responder() = std::move(responder);
}

}  // namespace quillora
