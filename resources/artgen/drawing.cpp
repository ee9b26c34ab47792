// Fonts, the keypad's key table and the drawing helpers of the pictures.
#include <QFontMetrics>
#include <QLinearGradient>

#include "art.h"

namespace quillora::artgen {

namespace {

// Sized in pixels rather than points, so glyph size follows the picture's window pixels and not
// the screen's DPI.
QFont MakeFont(const QString& family, int pixelSize, bool bold) {
  QFont font(family);
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  // No fallback to other families: a missing glyph should show, not hide.
  font.setStyleStrategy(QFont::NoFontMerging);
  return font;
}

// Each edge is computed from its own index with integer division, so neighbouring cells share
// edges with no gap and the remainders are spread out. For 121 x 106, columns are 0-40, 40-80,
// 80-121 (widths 40, 40, 41) and rows 0-26, 26-53, 53-79, 79-106 (heights 26, 27, 26, 27).
QRect KeypadCell(int row, int column) {
  const QSize size = layout::kKeypad.size();
  const int left = column * size.width() / 3;
  const int right = (column + 1) * size.width() / 3;
  const int top = row * size.height() / 4;
  const int bottom = (row + 1) * size.height() / 4;
  return QRect(left, top, right - left, bottom - top);
}

}  // namespace

QFont SansFont(int pixelSize, bool bold) {
  return MakeFont(kSansFamily, pixelSize, bold);
}

QFont WideFont(int pixelSize, bool bold) {
  return MakeFont(kWideFamily, pixelSize, bold);
}

// Built once on first call and returned by reference for the rest of the program. Entries run row
// by row in the keypad's 1 2 3 / 4 5 6 / 7 8 9 / * 0 # order, each paired with the matching cell.
const std::array<KeypadKey, 12>& KeypadKeys() {
  static const std::array<KeypadKey, 12> keys = {{
      {"1", "1", "", KeypadCell(0, 0)},
      {"2", "2", "ABC", KeypadCell(0, 1)},
      {"3", "3", "DEF", KeypadCell(0, 2)},
      {"4", "4", "GHI", KeypadCell(1, 0)},
      {"5", "5", "JKL", KeypadCell(1, 1)},
      {"6", "6", "MNO", KeypadCell(1, 2)},
      {"7", "7", "PQRS", KeypadCell(2, 0)},
      {"8", "8", "TUV", KeypadCell(2, 1)},
      {"9", "9", "WXYZ", KeypadCell(2, 2)},
      {"star", "*", "", KeypadCell(3, 0)},
      {"0", "0", "+", KeypadCell(3, 1)},
      {"hash", "#", "", KeypadCell(3, 2)},
  }};
  return keys;
}

// A 400 x 250 size at ratio 2 gives an 800 x 500 image. The pixel data is left as QImage allocates
// it, so callers fill or paint over every pixel.
QImage NewPicture(QSize size, int ratio, QImage::Format format) {
  QImage picture(size * ratio, format);
  picture.setDevicePixelRatio(ratio);
  return picture;
}

// The window-pixel rectangle is scaled to image pixels, so kKeypad at ratio 3 becomes 75,660 sized
// 363 x 318. The ratio is then set on the copy so a painter opened on it also works in window
// pixels.
QImage CopyPart(const QImage& picture, const QRect& rect) {
  const qreal ratio = picture.devicePixelRatio();
  const QRect pixels(rect.topLeft() * ratio, rect.size() * ratio);
  QImage part = picture.copy(pixels);
  part.setDevicePixelRatio(ratio);
  return part;
}

// Traced clockwise from the top edge. Each corner arc lies in a square of twice its radius, with
// topRadius for the top corners and bottomRadius for the bottom ones. Negative sweeps turn
// clockwise on screen, joining the straight edges.
QPainterPath RoundedRectPath(const QRectF& rect, qreal topRadius,
                             qreal bottomRadius) {
  const qreal top = 2 * topRadius;
  const qreal bottom = 2 * bottomRadius;
  QPainterPath path;
  path.moveTo(rect.left() + topRadius, rect.top());
  path.lineTo(rect.right() - topRadius, rect.top());
  path.arcTo(rect.right() - top, rect.top(), top, top, 90, -90);
  path.lineTo(rect.right(), rect.bottom() - bottomRadius);
  path.arcTo(rect.right() - bottom, rect.bottom() - bottom, bottom, bottom, 0,
             -90);
  path.lineTo(rect.left() + bottomRadius, rect.bottom());
  path.arcTo(rect.left(), rect.bottom() - bottom, bottom, bottom, 270, -90);
  path.lineTo(rect.left(), rect.top() + topRadius);
  path.arcTo(rect.left(), rect.top(), top, top, 180, -90);
  path.closeSubpath();
  return path;
}

void FillVertical(QPainter& painter, const QPainterPath& path,
                  const QColor& top, const QColor& bottom) {
  // The gradient spans the path's bounding box top to bottom, so under a clip the visible part
  // keeps the colours it would have on the whole path.
  const QRectF bounds = path.boundingRect();
  QLinearGradient gradient(bounds.topLeft(), bounds.bottomLeft());
  gradient.setColorAt(0, top);
  gradient.setColorAt(1, bottom);
  painter.fillPath(path, gradient);
}

void PaintPanel(QPainter& painter, const QRect& rect, int titleHeight,
                const QString& title) {
  // Inset by half a pixel so one-pixel lines along the outline fall on whole pixels. A translucent
  // copy of the body, shifted by 1,1, is filled first as a shadow.
  const QRectF outline = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
  const QPainterPath body = RoundedRectPath(outline, 5, 5);
  painter.fillPath(body.translated(1, 1), QColor(40, 52, 74, 28));
  painter.fillPath(body, colours::kPanelFill);

  if (titleHeight > 0) {
    const QRectF titleBar(outline.left(), outline.top(), outline.width(),
                          titleHeight);
    painter.save();
    // The clip limits the gradient fill of the whole rounded body to the title bar, which gives
    // the bar the body's rounded top corners.
    painter.setClipRect(titleBar);
    FillVertical(painter, body, colours::kTitleTop, colours::kTitleBottom);
    painter.restore();
    // A translucent white highlight one pixel below the top edge, stopping 4 pixels short of each
    // corner.
    painter.setPen(QPen(QColor(255, 255, 255, 150), 1));
    painter.drawLine(QPointF(outline.left() + 4, outline.top() + 1),
                     QPointF(outline.right() - 4, outline.top() + 1));
    painter.setPen(QPen(colours::kPanelBorder, 1));
    painter.drawLine(QPointF(outline.left(), titleBar.bottom()),
                     QPointF(outline.right(), titleBar.bottom()));
    // The title text is inset 7 pixels on each side and centred vertically in the bar.
    PaintText(
        painter,
        QRect(rect.left() + 7, rect.top(), rect.width() - 14, titleHeight),
        Qt::AlignLeft | Qt::AlignVCenter, SansFont(11), colours::kInk, title);
  }

  // The border is drawn last so it lies over both the body and the title fills.
  painter.setPen(QPen(colours::kPanelBorder, 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(body);
}

void PaintButtonFace(QPainter& painter, const QRect& rect) {
  const QRectF outline = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
  // Buttons taller than 12 pixels get radius 4 and the rest 2.5. For example, kAboutOk (18 high)
  // gets 4 and kHelpButton (12 high) gets 2.5.
  const qreal radius = rect.height() > 12 ? 4 : 2.5;
  const QPainterPath face = RoundedRectPath(outline, radius, radius);
  FillVertical(painter, face, QColor(252, 253, 255), QColor(193, 205, 224));
  painter.setPen(QPen(QColor(255, 255, 255, 190), 1));
  painter.drawLine(QPointF(outline.left() + radius, outline.top() + 1),
                   QPointF(outline.right() - radius, outline.top() + 1));
  painter.setPen(QPen(colours::kInk, 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(face);
}

void PaintField(QPainter& painter, const QRect& rect) {
  painter.setBrush(Qt::NoBrush);
  // Grown by half a pixel so the one-pixel frame falls on the pixels just outside rect. The white
  // line then redraws the frame's bottom edge, and the fill covers only rect itself, leaving the
  // frame intact.
  const QRectF frame = QRectF(rect).adjusted(-0.5, -0.5, 0.5, 0.5);
  painter.setPen(QPen(colours::kPanelBorder, 1));
  painter.drawRect(frame);
  painter.setPen(QPen(QColor(255, 255, 255), 1));
  painter.drawLine(QPointF(frame.left(), frame.bottom()),
                   QPointF(frame.right(), frame.bottom()));
  painter.fillRect(rect, colours::kField);
}

void PaintText(QPainter& painter, const QRect& rect, int alignment,
               const QFont& font, const QColor& colour, const QString& text) {
  // Only the width is measured, with horizontalAdvance, before drawing. Any overflow ends the
  // program through Fail; the height is not checked.
  const int width = QFontMetrics(font).horizontalAdvance(text);
  if (width > rect.width()) {
    Fail(QStringLiteral("\"%1\" is %2 pixels wide, its place only %3")
             .arg(text)
             .arg(width)
             .arg(rect.width()));
  }
  painter.setFont(font);
  painter.setPen(colour);
  painter.drawText(rect, alignment, text);
}

}  // namespace quillora::artgen
