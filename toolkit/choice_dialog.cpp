/*
 * Runs ChoiceDialog::Execute either through a shared responder or as a real Qt dialog, and routes
 * the action button through PressAction. When a responder is installed it answers in place of any
 * widgets; otherwise a modal QDialog is built over the active window with a word-wrapped
 * plain-text prompt, a flat QTreeWidget of the rows, an optional action button and OK and Cancel.
 * Either way the chosen row is checked against rows_ before it is stored in selected_.
 */
#include "toolkit/choice_dialog.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "toolkit/application.h"
#include "toolkit/qt_text.h"

namespace quillora {
namespace {

// One responder serves every ChoiceDialog, so SetResponder changes how all later Execute calls
// behave.
ChoiceDialog::Responder& CurrentResponder() {
  // Dialogs run on the window thread only.
  static ChoiceDialog::Responder responder;
  return responder;
}

QStringList ToQStrings(const std::vector<std::string>& texts) {
  QStringList list;
  for (const std::string& text : texts) list.append(ToQString(text));
  return list;
}

}  // namespace

void ChoiceDialog::SetResponder(Responder responder) {
  CurrentResponder() = std::move(responder);
}

void ChoiceDialog::PressAction(std::size_t row) {
  // currentRow() turns a missing current item (index -1) into the largest size_t, which this
  // bounds check turns away.
  if (!action_ || row >= rows_.size()) return;
  // Through RunHandler, an exception from the action reaches the error box and the dialog stays
  // open.
  RunHandler([&] { action_(row); });
}

bool ChoiceDialog::Execute() {
  // An empty list returns false before any responder is asked.
  if (rows_.empty()) return false;
  // A stale selection is reset even when the dialog is then cancelled: SetSelected(5) with three
  // rows leaves Selected() at 0.
  if (selected_ >= rows_.size()) selected_ = 0;
  std::optional<std::size_t> chosen;
  if (const Responder& responder = CurrentResponder()) {
    chosen = responder(*this);
  } else {
    QDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(ToQString(title_));
    auto* layout = new QVBoxLayout(&dialog);
    auto* prompt = new QLabel(ToQString(prompt_), &dialog);
    prompt->setWordWrap(true);
    prompt->setTextFormat(Qt::PlainText);
    layout->addWidget(prompt);

    auto* list = new QTreeWidget(&dialog);
    list->setObjectName("choices");
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setHeaderLabels(ToQStrings(columns_));
    for (const std::vector<std::string>& row : rows_) {
      list->addTopLevelItem(new QTreeWidgetItem(ToQStrings(row)));
    }
    // Each column as wide as its widest cell, with room between columns,
    // and the list as tall as its rows, up to twelve of them.
    for (int column = 0; column < list->columnCount(); ++column) {
      list->resizeColumnToContents(column);
      // Adds 12 pixels to each column's fitted width as the gap between columns.
      list->setColumnWidth(column, list->columnWidth(column) + 12);
    }
    list->setCurrentItem(list->topLevelItem(static_cast<int>(selected_)));
    // For example, with a header 20 high, frame 1 and rows 18 high, 30 rows give 12 shown: 20 + 2
    // + 216 + 4 = 242 pixels tall.
    const int rowsShown = std::min(list->topLevelItemCount(), 12);
    list->setMinimumSize(list->header()->length() + 2 * list->frameWidth() + 24,
                         list->header()->sizeHint().height() +
                             2 * list->frameWidth() +
                             rowsShown * list->sizeHintForRow(0) + 4);
    layout->addWidget(list);

    // The action stands apart, on the left; OK and Cancel close the dialog.
    auto* buttonRow = new QHBoxLayout;
    const auto currentRow = [list] {
      return static_cast<std::size_t>(
          list->indexOfTopLevelItem(list->currentItem()));
    };
    if (action_) {
      auto* action = new QPushButton(ToQString(actionCaption_), &dialog);
      action->setObjectName("actionButton");
      // Without auto-default, the action button does not become the default on focus, so Enter
      // still means OK.
      action->setAutoDefault(false);
      QObject::connect(action, &QPushButton::clicked,
                       [this, currentRow] { PressAction(currentRow()); });
      buttonRow->addWidget(action);
    }
    auto* buttons = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttonRow->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog,
                     &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog,
                     &QDialog::reject);
    QObject::connect(list, &QTreeWidget::itemDoubleClicked, &dialog,
                     &QDialog::accept);
    layout->addLayout(buttonRow);
    list->setFocus();
    // A double-click accepts as OK does; with no current item the result stays empty and Execute
    // returns false.
    if (dialog.exec() == QDialog::Accepted && list->currentItem() != nullptr) {
      chosen = currentRow();
    }
  }
  // A responder's row beyond the list counts as Cancel and leaves selected_ unchanged.
  if (!chosen || *chosen >= rows_.size()) return false;
  selected_ = *chosen;
  return true;
}

}  // namespace quillora
