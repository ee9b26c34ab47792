/*
 * Runs the application's top-level windows. A private QWidget subclass reports each
 * non-spontaneous show to the form, which runs OnShow and then centres itself once, and it quits
 * the local event loop that ShowModal blocks in when the window closes. Two application-wide event
 * filters are installed only when needed: one moves the window with the mouse when the window
 * system refuses a system move, and the other takes local-file drags over any widget of the form
 * and hands their paths to the drop handler. Loaded applies the stored tab order and stacking once
 * a layout has been read.
 */
#include "toolkit/form.h"

#include <QApplication>
#include <QCursor>
#include <QDropEvent>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>
#include <algorithm>
#include <stdexcept>

#include "toolkit/application.h"
#include "toolkit/qt_text.h"

namespace quillora {

class TForm::FormWidget : public QWidget {
 public:
  explicit FormWidget(TForm& form) : form_(form) {}

  // HandleShow runs before the base handler, so OnShow and the centring see the form just before
  // it appears.
  void showEvent(QShowEvent* event) override {
    // Restoring from the task bar is spontaneous and is no new showing.
    if (!event->spontaneous()) form_.HandleShow();
    QWidget::showEvent(event);
  }
  // Quits the loop that ShowModal is blocked in; outside ShowModal modalLoop_ is null, so a plain
  // close only hides the window.
  void closeEvent(QCloseEvent* event) override {
    QWidget::closeEvent(event);
    if (modalLoop_) modalLoop_->quit();
  }

  // Points to ShowModal's stack-local loop, and only while that loop exists.
  QEventLoop* modalLoop_ = nullptr;

 private:
  TForm& form_;
};

// While the form follows the mouse by itself: moves it on every mouse move
// and ends on the release, wherever the mouse is.
class TForm::DragFilter : public QObject {
 public:
  explicit DragFilter(TForm& form) : form_(form) {}
  // Installed on qApp, so it sees the events of every object; returning true swallows the move and
  // the release, so no widget reacts to them during the drag.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::MouseMove) {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      // Keeps the grabbed point under the cursor: with the cursor at (500,300) and the form at
      // (450,280) the offset is (50,20), so moving the cursor to (600,350) puts the form at
      // (550,330).
      form_.Widget()->move(mouse->globalPosition().toPoint() -
                           form_.dragOffset_);
      return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
      // EndManualDrag uses deleteLater, so this filter is not destroyed while its own eventFilter
      // is still running.
      form_.EndManualDrag();
      return true;
    }
    return false;
  }

 private:
  TForm& form_;
};

// Takes drags of local files over any widget of the form before the widget
// does, so that an edit field does not insert a dropped file's name.
class TForm::FileDropFilter : public QObject {
 public:
  explicit FileDropFilter(TForm& form) : form_(form) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove &&
        type != QEvent::Drop) {
      return false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    // The filter is application-wide, so drags over the widgets of other windows pass through
    // untouched.
    if (!widget || widget->window() != form_.Widget()) return false;
    auto* drop = static_cast<QDropEvent*>(event);
    std::vector<std::string> paths;
    if (drop->mimeData()) {
      for (const QUrl& url : drop->mimeData()->urls()) {
        if (url.isLocalFile()) paths.push_back(FromQString(url.toLocalFile()));
      }
    }
    // Drags that carry no local file, such as dragged text, go on to the widget as usual.
    if (paths.empty()) return false;
    // Accepting on enter and move is what lets the drop arrive at all; only the Drop itself calls
    // the handler.
    drop->acceptProposedAction();
    if (type == QEvent::Drop) form_.DropFiles(paths);
    return true;
  }

 private:
  TForm& form_;
};

TForm::TForm(TComponent* owner) : TControl(owner, new FormWidget(*this)) {
  // Closing then only hides the window, so the form outlives Close, can be shown again, and
  // ShowModal returns to a live widget.
  Widget()->setAttribute(Qt::WA_DeleteOnClose, false);
  ApplyAppearance();
}

TForm::~TForm() {
  EndManualDrag();
  // The filter is removed from qApp before it is deleted, so the application never calls into a
  // destroyed filter or a destroyed form.
  if (fileDropFilter_) {
    qApp->removeEventFilter(fileDropFilter_);
    delete fileDropFilter_;
  }
}

void TForm::SetOnDropFiles(FileDropEvent handler) {
  onDropFiles_ = std::move(handler);
  Widget()->setAcceptDrops(true);
  // The filter is installed once; later calls only replace the handler, and an empty handler
  // leaves the filter in place but makes DropFiles do nothing.
  if (!fileDropFilter_) {
    fileDropFilter_ = new FileDropFilter(*this);
    qApp->installEventFilter(fileDropFilter_);
  }
}

void TForm::DropFiles(const std::vector<std::string>& paths) {
  if (onDropFiles_) RunHandler([this, &paths] { onDropFiles_(*this, paths); });
}

void TForm::SetCaption(std::string caption) {
  caption_ = std::move(caption);
  Widget()->setWindowTitle(ToQString(caption_));
}

void TForm::ShowForm() {
  Widget()->show();
  Widget()->raise();
  Widget()->activateWindow();
}

void TForm::ShowModal() {
  auto* widget = static_cast<FormWidget*>(Widget());
  // Modality is set before the window is shown, because Qt applies it when the window shows.
  widget->setWindowModality(Qt::ApplicationModal);
  StayAboveDialogParent();
  QEventLoop loop;
  widget->modalLoop_ = &loop;
  ShowForm();
  // If OnShow closed the form, nothing would ever quit the loop, so it is not entered.
  if (widget->isVisible()) loop.exec();
  widget->modalLoop_ = nullptr;
  // Resetting the modality makes a later ShowForm show the form without blocking other windows.
  widget->setWindowModality(Qt::NonModal);
}

void TForm::StayAboveDialogParent() {
  QWidget* parent = DialogParent();
  // Leaves things unchanged when there is no parent, when the form would be its own parent, or
  // when the parent has no native window yet.
  if (!parent || parent == Widget() || !parent->windowHandle()) return;
  Widget()->winId();  // makes the form's own window, to be made transient
  Widget()->windowHandle()->setTransientParent(parent->windowHandle());
}

void TForm::Close() { Widget()->close(); }

void TForm::HandleShow() {
  if (OnShow) RunHandler([this] { OnShow(*this); });
  // Centred once, at the size the show handler left.
  if (centred_ || position_ == FormPosition::kDesigned) return;
  centred_ = true;
  const TForm* main = TApplication::Instance().MainForm();
  // Any other case, kScreenCenter included, centres on the primary screen; with no primary screen
  // the form stays where it is.
  if (position_ == FormPosition::kMainFormCenter && main && main != this &&
      main->Widget()->isVisible()) {
    CentreOn(main->Widget()->frameGeometry());
  } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    CentreOn(screen->geometry());
  }
}

// With area (0,0,1920×1080) and a 400×300 form, the centre is (959,539), so the form moves to
// (760,390).
void TForm::CentreOn(const QRect& area) {
  QRect frame(QPoint(0, 0), Widget()->size());
  frame.moveCenter(area.center());
  Widget()->move(frame.topLeft());
}

void TForm::StartWindowDrag() {
  QWindow* window = Widget()->windowHandle();
  if (window && window->startSystemMove()) return;
  // No window manager to do it: follow the mouse until the release.
  EndManualDrag();
  manualDrag_ = true;
  dragOffset_ = QCursor::pos() - Widget()->pos();
  dragFilter_ = new DragFilter(*this);
  qApp->installEventFilter(dragFilter_);
}

void TForm::EndManualDrag() {
  if (!dragFilter_) return;
  qApp->removeEventFilter(dragFilter_);
  dragFilter_->deleteLater();
  dragFilter_ = nullptr;
  manualDrag_ = false;
}

void TForm::ApplyAppearance() {
  TControl::ApplyAppearance();
  Widget()->setAutoFillBackground(true);
  Qt::WindowFlags flags = Qt::Window;
  if (borderStyle_ == FormBorderStyle::kNone) flags |= Qt::FramelessWindowHint;
  // setWindowFlags hides and re-creates the window, so it is called only when the flags actually
  // change.
  if (Widget()->windowFlags() != flags) Widget()->setWindowFlags(flags);
}

void TForm::PublishProperties(PropertyList& properties) {
  TControl::PublishProperties(properties);
  properties.AddText(
      "Caption", "", [this](const std::string& v) { SetCaption(v); },
      [this] { return caption_; });
  // Both properties map onto Width and Height (the form has no frame), within 0 to 32767.
  auto size = [&](const char* name, bool width) {
    properties.AddInteger(
        name, 0, 0, 32767,
        [this, width](std::int64_t v) {
          width ? SetWidth(static_cast<int>(v))
                : SetHeight(static_cast<int>(v));
        },
        [this, width] {
          return static_cast<std::int64_t>(width ? Width() : Height());
        });
  };
  size("ClientWidth", true);
  size("ClientHeight", false);
  AddLookEnum(properties, "BorderStyle", {"bsNone", "bsSingle", "bsSizeable"},
              FormBorderStyle::kSizeable, borderStyle_);
  // The names are in the order of FormPosition's values, so an index converts straight to the
  // enum.
  properties.AddEnum(
      "Position", {"poDesigned", "poScreenCenter", "poMainFormCenter"}, 0,
      [this](int v) { position_ = static_cast<FormPosition>(v); },
      [this] { return static_cast<int>(position_); });
}

void TForm::Loaded() {
  TControl::Loaded();
  // The tab order of the form's controls, as stored.
  std::vector<TControl*> ordered;
  for (const auto& component : Components()) {
    auto* control = dynamic_cast<TControl*>(component.get());
    // Controls with a negative TabOrder are left out of the chain.
    if (control && control->TabOrder() >= 0) ordered.push_back(control);
  }
  std::sort(ordered.begin(), ordered.end(), [](TControl* a, TControl* b) {
    return a->TabOrder() < b->TabOrder();
  });
  for (std::size_t i = 1; i < ordered.size(); ++i) {
    // Links neighbours pairwise: for A, B, C this sets A→B and B→C.
    QWidget::setTabOrder(ordered[i - 1]->Widget(), ordered[i]->Widget());
  }
  if (!ordered.empty()) ordered.front()->Widget()->setFocus();
  // Controls stack in the order they were laid: the first lies beneath.
  for (const auto& component : Components()) {
    if (auto* control = dynamic_cast<TControl*>(component.get())) {
      // Raising in Components order puts each later control above the earlier ones.
      control->Widget()->raise();
    }
  }
}

void TForm::LoadFromResource(const char* path,
                             const ComponentRegistry& registry) {
  // QFile opens both Qt resource paths (":/…") and plain files.
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    throw std::runtime_error(std::string("Cannot read the window layout ") +
                             path);
  }
  const QByteArray text = file.readAll();
  // The string_view points into text, which lives until LoadComponent returns; parse errors are
  // thrown by ParseLayout.
  LoadComponent(*this,
                ParseLayout(std::string_view(
                    text.constData(), static_cast<std::size_t>(text.size()))),
                registry);
}

}  // namespace quillora
