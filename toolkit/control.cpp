/*
 * Gives every TControl its Qt widget, appearance, accessibility text, shortcuts and mouse events.
 * The constructor parents the widget under an owning control's widget, installs an event filter
 * that forwards mouse presses to OnMouseDown, and applies font and colour. Setters store their
 * value in a field and then push it to the widget; PublishProperties exposes geometry, visibility,
 * tab order, colour and font fields to stored layouts. Loaded runs after those properties are
 * stored and uses the tab order.
 */
#include "toolkit/control.h"

#include <QEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QShortcut>

#include "toolkit/application.h"
#include "toolkit/qt_text.h"

namespace quillora {

// Turns mouse presses on a control's widget into its OnMouseDown event.
class ControlEventFilter : public QObject {
 public:
  // As a QObject child of the widget, the filter is deleted along with it.
  explicit ControlEventFilter(TControl& control)
      : QObject(control.Widget()), control_(control) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      control_.MousePressed(mouse->button(), mouse->position().toPoint());
    }
    // The filter only watches: the base result lets the press still reach the widget.
    return QObject::eventFilter(watched, event);
  }

 private:
  TControl& control_;
};

QColor ToQColor(Rgb rgb) { return QColor(rgb.red, rgb.green, rgb.blue); }

QFont ToQFont(const TFont& font) {
  QFont qfont(QString::fromStdString(font.name));
  // A zero or negative height falls back to 11 pixels; the size is set in pixels, not points.
  qfont.setPixelSize(font.height > 0 ? font.height : 11);
  qfont.setBold(font.style == FontStyle::kBold ||
                font.style == FontStyle::kBoldItalic);
  qfont.setItalic(font.style == FontStyle::kItalic ||
                  font.style == FontStyle::kBoldItalic);
  qfont.setStyleStrategy(QFont::PreferAntialias);
  return qfont;
}

TControl::TControl(TComponent* owner, QWidget* widget)
    : TComponent(owner), widget_(widget) {
  if (auto* parent = dynamic_cast<TControl*>(owner)) {
    widget_->setParent(parent->Widget());
  }
  widget_->installEventFilter(new ControlEventFilter(*this));
  ApplyAppearance();
}

// widget_ is a QPointer, so it is null when the owner's widget already deleted ours, and deleting
// null does nothing.
TControl::~TControl() {
  // The owner's widget may already have destroyed ours.
  delete widget_.data();
}

void TControl::SetBounds(int left, int top, int width, int height) {
  // Left, Top, Width and Height read the widget's geometry back, so SetLeft and the others keep
  // the other three values.
  widget_->setGeometry(left, top, width, height);
}

void TControl::SetVisible(bool visible) {
  // visible_ keeps the requested state, since the widget reports hidden until its window shows.
  visible_ = visible;
  // A window shows its controls with itself; until then Qt only records it.
  widget_->setVisible(visible);
}

void TControl::SetFont(const TFont& font) {
  font_ = font;
  ApplyAppearance();
}

void TControl::SetColor(Rgb color) {
  color_ = color;
  ApplyAppearance();
}

// The font colour goes to the three text roles and the background to Window and Base, covering
// labels, edit fields and buttons.
void TControl::ApplyAppearance() {
  widget_->setFont(ToQFont(font_));
  QPalette palette = widget_->palette();
  palette.setColor(QPalette::WindowText, ToQColor(font_.color));
  palette.setColor(QPalette::Text, ToQColor(font_.color));
  palette.setColor(QPalette::ButtonText, ToQColor(font_.color));
  palette.setColor(QPalette::Window, ToQColor(color_));
  palette.setColor(QPalette::Base, ToQColor(color_));
  widget_->setPalette(palette);
}

std::string TControl::AccessibleName() const {
  return FromQString(widget_->accessibleName());
}

void TControl::SetAccessibleName(const std::string& name) {
  widget_->setAccessibleName(ToQString(name));
  // The description is handed over again because subclasses may build it from the control's state.
  UpdateAccessibleDescription();
}

void TControl::SetAccessibleDescription(std::string description) {
  description_ = std::move(description);
  UpdateAccessibleDescription();
}

void TControl::UpdateAccessibleDescription() {
  ShowAccessibleDescription(ToQString(description_));
}

void TControl::ShowAccessibleDescription(const QString& description) {
  // Screen readers are told of every change: tell them of real ones only
  // (the clock sets the same time every second).
  if (widget_->accessibleDescription() != description) {
    widget_->setAccessibleDescription(description);
  }
}

std::string TControl::Hint() const { return FromQString(widget_->toolTip()); }

void TControl::SetHint(const std::string& hint) {
  widget_->setToolTip(ToQString(hint));
}

void TControl::AddShortcut(const std::string& keys,
                           std::function<void()> action) {
  // PortableText reads English key names such as "Ctrl+O" whatever the locale; the shortcut is a
  // child of the widget and dies with it.
  auto* shortcut = new QShortcut(
      QKeySequence(ToQString(keys), QKeySequence::PortableText), widget_);
  shortcut->setContext(Qt::WindowShortcut);
  QObject::connect(shortcut, &QShortcut::activated,
                   [action = std::move(action)] { RunHandler(action); });
  // Keys are kept as written, not normalised.
  shortcuts_.push_back(keys);
}

void TControl::SetFocus() { widget_->setFocus(Qt::OtherFocusReason); }

void TControl::MousePressed(Qt::MouseButton button, QPoint position) {
  if (!OnMouseDown) return;
  // Any button other than right or middle is reported as left.
  MouseButton which = MouseButton::kLeft;
  if (button == Qt::RightButton) which = MouseButton::kRight;
  if (button == Qt::MiddleButton) which = MouseButton::kMiddle;
  RunHandler([&] { OnMouseDown(*this, which, position.x(), position.y()); });
}

void TControl::PublishProperties(PropertyList& properties) {
  TComponent::PublishProperties(properties);
  // Every integer property is declared with the range -32768 to 32767 and narrowed to int on
  // storing.
  auto integer = [&](const char* name, std::int64_t initial,
                     std::function<void(int)> set, std::function<int()> get) {
    properties.AddInteger(
        name, initial, -32768, 32767,
        [set](std::int64_t v) { set(static_cast<int>(v)); },
        [get] { return static_cast<std::int64_t>(get()); });
  };
  integer(
      "Left", 0, [this](int v) { SetLeft(v); }, [this] { return Left(); });
  integer(
      "Top", 0, [this](int v) { SetTop(v); }, [this] { return Top(); });
  integer(
      "Width", 0, [this](int v) { SetWidth(v); }, [this] { return Width(); });
  integer(
      "Height", 0, [this](int v) { SetHeight(v); },
      [this] { return Height(); });
  // -1 stands for no tab order, which Loaded reads.
  integer(
      "TabOrder", -1, [this](int v) { tabOrder_ = v; },
      [this] { return tabOrder_; });
  properties.AddBoolean(
      "Visible", true, [this](bool v) { SetVisible(v); },
      [this] { return visible_; });
  properties.AddColour(
      "Color", Rgb{240, 240, 240}, [this](Rgb v) { SetColor(v); },
      [this] { return color_; });
  properties.AddText(
      "Font.Name", "MS Sans Serif",
      [this](const std::string& v) {
        font_.name = v;
        ApplyAppearance();
      },
      [this] { return font_.name; });
  integer(
      "Font.Height", 11,
      [this](int v) {
        font_.height = v;
        ApplyAppearance();
      },
      [this] { return font_.height; });
  // The value names must stay in FontStyle's order, since the index is cast straight to the enum.
  properties.AddEnum(
      "Font.Style", {"regular", "bold", "italic", "boldItalic"}, 0,
      [this](int v) {
        font_.style = static_cast<FontStyle>(v);
        ApplyAppearance();
      },
      [this] { return static_cast<int>(font_.style); });
  properties.AddColour(
      "Font.Color", Rgb{0, 0, 0},
      [this](Rgb v) {
        font_.color = v;
        ApplyAppearance();
      },
      [this] { return font_.color; });
  // Storing the charset does not apply the appearance again, unlike the other font fields.
  properties.AddEnum(
      "Font.Charset", {"default", "cyrillic"}, 0,
      [this](int v) { font_.charset = static_cast<FontCharset>(v); },
      [this] { return static_cast<int>(font_.charset); });
}

// A control whose layout gave no TabOrder gets NoFocus, so it takes the keyboard focus neither by
// Tab nor by click; others keep the widget's own policy.
void TControl::Loaded() {
  TComponent::Loaded();
  // Keyboard focus follows the stored tab order among siblings.
  if (tabOrder_ < 0) widget_->setFocusPolicy(Qt::NoFocus);
}

}  // namespace quillora
