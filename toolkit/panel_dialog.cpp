/*
 * Builds a modeless QDialog from named parts that are added top-down, and lets the owner reach
 * each part only by its name. The inner Dialog maps names to widgets. Keep registers a part once,
 * and Find looks a part up and checks its kind. Every getter and setter goes through them, so an
 * unknown name or a part of the wrong kind throws std::logic_error. Escape and the close button do
 * not hide the dialog; both run the owner's OnClose.
 */
#include "toolkit/panel_dialog.h"

#include <QCloseEvent>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <map>
#include <stdexcept>

#include "toolkit/application.h"
#include "toolkit/form.h"
#include "toolkit/qt_text.h"

namespace quillora {

class PanelDialog::Dialog final : public QDialog {
 public:
  // Building the QVBoxLayout with this as its parent installs it as the dialog's layout, and each
  // part is appended to it in turn.
  Dialog(QWidget* parent, PanelDialog& owner)
      : QDialog(parent), owner_(owner), layout_(new QVBoxLayout(this)) {
    setObjectName("panelDialog");
    setModal(false);
  }

  // Escape: the owner decides.
  void reject() override { RunHandler(owner_.OnClose); }

  template <typename T>
  T* Find(const std::string& name) const {
    const auto part = parts_.find(name);
    // A missing name and a widget of another kind both yield null here, so the one throw below
    // covers both cases.
    T* widget = part == parts_.end() ? nullptr : qobject_cast<T*>(part->second);
    if (!widget) {
      throw std::logic_error("The dialog has no part " + name +
                             " of that kind");
    }
    return widget;
  }
  QWidget* FindAny(const std::string& name) const {
    return Find<QWidget>(name);
  }

  // Names `widget` and keeps it; a name is given once.
  void Keep(const std::string& name, QWidget* widget,
            const std::string& spoken) {
    // A repeated name throws before the widget is named or stored.
    if (parts_.count(name)) {
      throw std::logic_error("The dialog has a part " + name + " already");
    }
    widget->setObjectName(ToQString(name));
    widget->setAccessibleName(ToQString(spoken));
    parts_[name] = widget;
  }

  QVBoxLayout* Layout() { return layout_; }

 protected:
  void closeEvent(QCloseEvent* event) override {
    // Ignoring the event keeps the window open, and OnClose decides whether it hides.
    event->ignore();
    RunHandler(owner_.OnClose);
  }

 private:
  PanelDialog& owner_;
  QVBoxLayout* layout_;
  std::map<std::string, QWidget*> parts_;
};

PanelDialog::PanelDialog(TForm& owner, const std::string& title)
    : dialog_(std::make_unique<Dialog>(owner.Widget(), *this)) {
  dialog_->setWindowTitle(ToQString(title));
}

PanelDialog::~PanelDialog() = default;

void PanelDialog::AddButtons(std::vector<Button> buttons) {
  auto* row = new QHBoxLayout;
  for (Button& button : buttons) {
    auto* widget = new QPushButton(ToQString(button.caption), dialog_.get());
    // With auto-default off, a focused button does not become the default button that Enter
    // presses.
    widget->setAutoDefault(false);
    dialog_->Keep(button.name, widget, button.caption);
    QObject::connect(
        widget, &QPushButton::clicked,
        [onClick = std::move(button.onClick)] { RunHandler(onClick); });
    row->addWidget(widget);
  }
  row->addStretch();
  dialog_->Layout()->addLayout(row);
}

void PanelDialog::AddBar(const std::string& name, const std::string& caption) {
  auto* row = new QHBoxLayout;
  auto* label = new QLabel(ToQString(caption), dialog_.get());
  auto* bar = new QProgressBar(dialog_.get());
  bar->setRange(0, 100);
  bar->setValue(0);
  // The buddy makes the caption's shortcut move focus to the bar.
  label->setBuddy(bar);
  dialog_->Keep(name, bar, caption);
  row->addWidget(label);
  // Stretch factor 1 gives the bar all of the row that the label leaves.
  row->addWidget(bar, 1);
  dialog_->Layout()->addLayout(row);
}

void PanelDialog::AddText(const std::string& name, const std::string& spoken) {
  auto* label = new QLabel(dialog_.get());
  label->setWordWrap(true);
  label->setTextFormat(Qt::PlainText);
  // The minimum width keeps wrapped text from squeezing the dialog into a narrow column.
  label->setMinimumWidth(420);
  dialog_->Keep(name, label, spoken);
  dialog_->Layout()->addWidget(label);
}

void PanelDialog::AddTextBox(const std::string& name,
                             const std::string& caption) {
  auto* label = new QLabel(ToQString(caption), dialog_.get());
  auto* box = new QPlainTextEdit(dialog_.get());
  box->setReadOnly(true);
  box->setTabChangesFocus(true);
  box->setMinimumHeight(box->fontMetrics().lineSpacing() * 4);
  label->setBuddy(box);
  dialog_->Keep(name, box, caption);
  dialog_->Layout()->addWidget(label);
  // With stretch 1 the box takes the height that is left when the dialog grows.
  dialog_->Layout()->addWidget(box, 1);
}

void PanelDialog::Show() {
  dialog_->show();
  // raise brings an already open dialog back to the front.
  dialog_->raise();
}

void PanelDialog::Hide() { dialog_->hide(); }

bool PanelDialog::Visible() const { return dialog_->isVisible(); }

void PanelDialog::SetText(const std::string& name, const std::string& text) {
  QWidget* part = dialog_->FindAny(name);
  if (auto* label = qobject_cast<QLabel*>(part)) {
    label->setText(ToQString(text));
    // The description follows the text so that screen readers can tell the new line.
    label->setAccessibleDescription(ToQString(text));
  } else if (auto* box = qobject_cast<QPlainTextEdit*>(part)) {
    box->setPlainText(ToQString(text));
  } else if (auto* button = qobject_cast<QPushButton*>(part)) {
    button->setText(ToQString(text));
    button->setAccessibleName(ToQString(text));
  } else {
    throw std::logic_error("The dialog's part " + name + " holds no text");
  }
}

std::string PanelDialog::Text(const std::string& name) const {
  QWidget* part = dialog_->FindAny(name);
  if (auto* label = qobject_cast<QLabel*>(part)) {
    return FromQString(label->text());
  }
  if (auto* box = qobject_cast<QPlainTextEdit*>(part)) {
    return FromQString(box->toPlainText());
  }
  if (auto* button = qobject_cast<QPushButton*>(part)) {
    return FromQString(button->text());
  }
  throw std::logic_error("The dialog's part " + name + " holds no text");
}

void PanelDialog::SetPercent(const std::string& name, int percent) {
  // Find<QProgressBar> throws for a part that is not a bar, and out-of-range values are clamped,
  // so 140 shows 100.
  dialog_->Find<QProgressBar>(name)->setValue(std::clamp(percent, 0, 100));
}

int PanelDialog::Percent(const std::string& name) const {
  return dialog_->Find<QProgressBar>(name)->value();
}

void PanelDialog::SetEnabled(const std::string& name, bool enabled) {
  dialog_->FindAny(name)->setEnabled(enabled);
}

bool PanelDialog::Enabled(const std::string& name) const {
  return dialog_->FindAny(name)->isEnabled();
}

void PanelDialog::Press(const std::string& name) {
  auto* button = dialog_->Find<QPushButton>(name);
  // click() emits clicked, which runs the handler just as a user's click would.
  if (button->isEnabled()) button->click();
}

}  // namespace quillora
