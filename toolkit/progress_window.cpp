/*
 * Wraps a modeless QDialog that holds a label, a bar from 0 to 100 and a Cancel button, all
 * reached through the public methods. Cancel, Escape and the close button all lead to
 * CancelRequested. It runs OnCancel once, through the cancelling_ latch, and leaves the window
 * open. Show resets the latch, so the next showing can be cancelled again.
 */
#include "toolkit/progress_window.h"

#include <QCloseEvent>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "toolkit/application.h"
#include "toolkit/form.h"
#include "toolkit/qt_text.h"

namespace quillora {

// A dialog that neither closes nor rejects of itself: every way of
// dismissing it is a request to cancel the task.
class ProgressWindow::Dialog final : public QDialog {
 public:
  Dialog(QWidget* parent, ProgressWindow& owner)
      : QDialog(parent), owner_(owner) {
    setObjectName("progressWindow");
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    label = new QLabel(this);
    label->setMinimumWidth(320);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    bar = new QProgressBar(this);
    bar->setRange(0, 100);
    cancel = new QPushButton(QObject::tr("Cancel"), this);
    cancel->setObjectName("cancelButton");
    layout->addWidget(label);
    layout->addWidget(bar);
    layout->addWidget(cancel, 0, Qt::AlignRight);
    QObject::connect(cancel, &QPushButton::clicked,
                     [this] { owner_.CancelRequested(); });
  }

  void reject() override { owner_.CancelRequested(); }

  QLabel* label;
  QProgressBar* bar;
  QPushButton* cancel;

 protected:
  // The window system's close button only asks; Hide() hides it.
  void closeEvent(QCloseEvent* event) override {
    event->ignore();
    owner_.CancelRequested();
  }

 private:
  ProgressWindow& owner_;
};

ProgressWindow::ProgressWindow(TForm& owner, const std::string& title)
    : dialog_(std::make_unique<Dialog>(owner.Widget(), *this)) {
  dialog_->setWindowTitle(ToQString(title));
}

ProgressWindow::~ProgressWindow() = default;

void ProgressWindow::Show(const std::string& text) {
  // This resets everything that CancelRequested changes: the latch, the text and the button.
  cancelling_ = false;
  dialog_->label->setText(ToQString(text));
  dialog_->bar->setValue(0);
  dialog_->cancel->setEnabled(true);
  dialog_->show();
  dialog_->raise();
}

void ProgressWindow::Hide() { dialog_->hide(); }

bool ProgressWindow::Visible() const { return dialog_->isVisible(); }

void ProgressWindow::SetFraction(double fraction) {
  // NaN fails every comparison, so the negated >= test turns it into 0 along with negative values.
  if (!(fraction >= 0.0)) fraction = 0.0;  // NaN too
  fraction = std::min(fraction, 1.0);
  // Flooring rather than rounding means 0.999 shows 99, so the bar reads 100 only at 1.
  dialog_->bar->setValue(static_cast<int>(std::floor(fraction * 100.0)));
}

int ProgressWindow::Percent() const { return dialog_->bar->value(); }

std::string ProgressWindow::Text() const {
  return FromQString(dialog_->label->text());
}

void ProgressWindow::CancelRequested() {
  // Further requests while cancelling, such as Escape after Cancel, are ignored.
  if (cancelling_) return;
  cancelling_ = true;
  // Cancel is disabled and the text changed before OnCancel runs, so the handler sees the window
  // already in its cancelling state.
  dialog_->cancel->setEnabled(false);
  dialog_->label->setText(ToQString("Cancelling\u2026"));
  RunHandler(OnCancel);
}

}  // namespace quillora
