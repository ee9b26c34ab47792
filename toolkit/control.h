// TControl: a component with a Qt widget, placed in pixels on its owner.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "components/component.h"

namespace quillora {

enum class FontStyle { kRegular, kBold, kItalic, kBoldItalic };
enum class FontCharset { kDefault, kCyrillic };

// A font as layouts give it. Height is the character height in pixels.
struct TFont {
  std::string name = "MS Sans Serif";
  int height = 11;
  FontStyle style = FontStyle::kRegular;
  Rgb color{0, 0, 0};
  FontCharset charset = FontCharset::kDefault;
};

enum class MouseButton { kLeft, kRight, kMiddle };

// Sender, button, position in the control's pixels.
using MouseEvent =
    std::function<void(TComponent& sender, MouseButton button, int x, int y)>;
using NotifyEvent = std::function<void(TComponent& sender)>;

class TControl : public TComponent {
 public:
  ~TControl() override;

  // The control's widget; null once Qt has destroyed it.
  QWidget* Widget() const { return widget_; }

  int Left() const { return widget_->x(); }
  int Top() const { return widget_->y(); }
  int Width() const { return widget_->width(); }
  int Height() const { return widget_->height(); }
  void SetBounds(int left, int top, int width, int height);
  void SetLeft(int left) { SetBounds(left, Top(), Width(), Height()); }
  void SetTop(int top) { SetBounds(Left(), top, Width(), Height()); }
  void SetWidth(int width) { SetBounds(Left(), Top(), width, Height()); }
  void SetHeight(int height) { SetBounds(Left(), Top(), Width(), height); }

  bool Visible() const { return visible_; }
  void SetVisible(bool visible);

  const TFont& Font() const { return font_; }
  void SetFont(const TFont& font);

  // Background colour, for the controls that paint one.
  Rgb Color() const { return color_; }
  void SetColor(Rgb color);

  int TabOrder() const { return tabOrder_; }

  // What screen readers say of the control: its name (for a field, its
  // label's words) and a description of it or of its present state.
  std::string AccessibleName() const;
  void SetAccessibleName(const std::string& name);
  const std::string& AccessibleDescription() const { return description_; }
  void SetAccessibleDescription(std::string description);

  // The tooltip shown while the mouse rests on the control; "" for none.
  std::string Hint() const;
  void SetHint(const std::string& hint);

  // Runs `action` as an event handler when `keys` ("Ctrl+O", "F5", "Esc",
  // "Shift+F1") are pressed anywhere in the control's window while it is
  // the active window and the control shows. The field with the keyboard
  // focus is asked first: keys it takes for its text never reach a
  // shortcut.
  void AddShortcut(const std::string& keys, std::function<void()> action);
  // The keys of the shortcuts added, in order, as written.
  const std::vector<std::string>& Shortcuts() const { return shortcuts_; }

  // Gives the control the keyboard focus.
  void SetFocus();

  MouseEvent OnMouseDown;

  void PublishProperties(PropertyList& properties) override;
  void Loaded() override;

 protected:
  // `widget` becomes the control's widget, a child of the owner's widget when
  // the owner is a control.
  TControl(TComponent* owner, QWidget* widget);

  // Applies font and colour to the widget; controls with special painting
  // override it.
  virtual void ApplyAppearance();
  // Adds a property kept in `field` that changes how the control looks:
  // storing it applies the appearance again.
  template <typename Enum>
  void AddLookEnum(PropertyList& properties, std::string name,
                   std::vector<std::string> valueNames, Enum initial,
                   Enum& field) {
    properties.AddEnum(
        std::move(name), std::move(valueNames), static_cast<int>(initial),
        [this, &field](int v) {
          field = static_cast<Enum>(v);
          ApplyAppearance();
        },
        [&field] { return static_cast<int>(field); });
  }
  void AddLookFlag(PropertyList& properties, std::string name, bool initial,
                   bool& field) {
    properties.AddBoolean(
        std::move(name), initial,
        [this, &field](bool v) {
          field = v;
          ApplyAppearance();
        },
        [&field] { return field; });
  }

  // Forwards a mouse press to OnMouseDown; widgets call it.
  void MousePressed(Qt::MouseButton button, QPoint position);

  // Hands the widget the accessible description: by default the one set
  // with SetAccessibleDescription; controls whose state is worth telling
  // give their own.
  virtual void UpdateAccessibleDescription();
  // Gives the widget `description` when it differs from the one it has.
  void ShowAccessibleDescription(const QString& description);

  friend class ControlEventFilter;

 private:
  QPointer<QWidget> widget_;
  bool visible_ = true;
  int tabOrder_ = -1;
  std::string description_;
  std::vector<std::string> shortcuts_;
  TFont font_;
  Rgb color_{240, 240, 240};
};

// The QFont and colour a TFont describes.
QFont ToQFont(const TFont& font);
QColor ToQColor(Rgb rgb);

}  // namespace quillora
