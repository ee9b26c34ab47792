/*
 * Wraps a QLabel as a toolkit control that shows its caption as plain text. Changing the caption,
 * auto-size or appearance ends in FitToText, which resizes the control to the measured text with
 * its top-left corner fixed, except while loading; Loaded fits once loading is done.
 * PublishProperties sends loaded values through the same setters.
 */
#include "toolkit/label.h"

#include "toolkit/qt_text.h"

namespace quillora {

TLabel::TLabel(TComponent* owner) : TControl(owner, new QLabel) {
  label()->setTextFormat(Qt::PlainText);
  label()->setContentsMargins(0, 0, 0, 0);
  label()->setMargin(0);
  // Applies the default fields at once, so a new label starts with a filled background.
  ApplyAppearance();
}

void TLabel::SetCaption(std::string caption) {
  caption_ = std::move(caption);
  // A lone '&' would underline the next letter in a QLabel with mnemonics;
  // plain text shows it as it is.
  label()->setText(ToQString(caption_));
  FitToText();
  UpdateAccessibleDescription();
}

void TLabel::UpdateAccessibleDescription() {
  if (label()->accessibleName().isEmpty()) {
    TControl::UpdateAccessibleDescription();
  } else {
    // Reads caption_, so SetCaption must store the caption before calling this.
    ShowAccessibleDescription(ToQString(caption_));
  }
}

void TLabel::SetAutoSize(bool autoSize) {
  autoSize_ = autoSize;
  FitToText();
}

void TLabel::SetAlignment(TextAlignment alignment) {
  alignment_ = alignment;
  // Every alignment keeps AlignTop; kCenter, for example, gives AlignTop | AlignHCenter.
  Qt::Alignment flags = Qt::AlignTop;
  if (alignment == TextAlignment::kLeftJustify) flags |= Qt::AlignLeft;
  if (alignment == TextAlignment::kRightJustify) flags |= Qt::AlignRight;
  if (alignment == TextAlignment::kCenter) flags |= Qt::AlignHCenter;
  label()->setAlignment(flags);
}

void TLabel::FitToText() {
  // While loading, the stored bounds may still follow; Loaded fits at last.
  if (!autoSize_ || IsLoading()) return;
  // Lines split at '\n' are measured together: two lines give the wider line's width and two line
  // heights.
  const QSize size = label()->fontMetrics().size(0, label()->text());
  SetBounds(Left(), Top(), size.width(), size.height());
}

void TLabel::ApplyAppearance() {
  TControl::ApplyAppearance();
  label()->setAutoFillBackground(!transparent_);
  // Both are set so that the parent shows through a transparent label.
  label()->setAttribute(Qt::WA_TranslucentBackground, transparent_);
  FitToText();
}

void TLabel::Loaded() {
  TControl::Loaded();
  FitToText();
}

void TLabel::PublishProperties(PropertyList& properties) {
  TControl::PublishProperties(properties);
  properties.AddText(
      "Caption", "", [this](const std::string& v) { SetCaption(v); },
      [this] { return caption_; });
  properties.AddBoolean(
      "AutoSize", true, [this](bool v) { SetAutoSize(v); },
      [this] { return autoSize_; });
  AddLookFlag(properties, "Transparent", false, transparent_);
  properties.AddEnum(
      "Alignment", {"taLeftJustify", "taRightJustify", "taCenter"}, 0,
      [this](int v) { SetAlignment(static_cast<TextAlignment>(v)); },
      [this] { return static_cast<int>(alignment_); });
}

}  // namespace quillora
