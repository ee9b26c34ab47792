// Finding the main window's highlights on a screenshot, for the checks
// that drive the real program on an X display: the box of the pixels of
// one highlight colour in a field, and where the field draws a stretch of
// its first line of text.
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QRect>
#include <QString>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "components/layout_format.h"
#include "toolkit/application.h"
#include "toolkit/control.h"

namespace quillora::testing_support {

// The main window's two memos as laid out: where they lie and their fonts.
struct ShownField {
  QRect area;
  TFont font;
};
inline const ShownField kMelodyMemo{{184, 80, 328, 93},
                                    {"Arial", 13, FontStyle::kBold}};
inline const ShownField kKeyListMemo{{185, 199, 430, 94},
                                     {"Verdana", 13, FontStyle::kBold}};
// The fields leave a margin of one pixel around their text.
constexpr int kTextMargin = 1;

inline QRgb ToQRgb(Rgb rgb) { return qRgb(rgb.red, rgb.green, rgb.blue); }

// The smallest box holding every pixel of exactly `colour` within `area`
// of `shot` (window coordinates), or nothing when there is none.
inline std::optional<QRect> ColourBox(const QImage& shot, const QRect& area,
                                      QRgb colour) {
  QRect box;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if ((shot.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) {
        box |= QRect(x, y, 1, 1);
      }
    }
  }
  if (box.isNull()) return std::nullopt;
  return box;
}

// The left edge and width of `text`[from, from + length) on the first line
// of `field`, in window pixels, as the program's font draws it.
struct Span {
  double left;
  double width;
};
inline Span TextSpanOnScreen(const ShownField& field, const std::string& text,
                             std::size_t from, std::size_t length) {
  static const bool substituted = (InstallFontSubstitutes(), true);
  (void)substituted;
  const QFontMetricsF metrics(ToQFont(field.font));
  const QString before = QString::fromStdString(text.substr(0, from));
  const QString stretch = QString::fromStdString(text.substr(from, length));
  return {field.area.left() + kTextMargin + metrics.horizontalAdvance(before),
          metrics.horizontalAdvance(stretch)};
}

// Whether `box` covers `span` horizontally, to within two pixels of
// rounding; says what differs otherwise.
inline bool Covers(const QRect& box, const Span& span, const char* what) {
  const bool ok = std::abs(box.left() - span.left) <= 2 &&
                  std::abs(box.width() - span.width) <= 2;
  if (!ok) {
    std::fprintf(stderr, "%s at x %d, %d wide; expected x %.1f, %.1f wide\n",
                 what, box.left(), box.width(), span.left, span.width);
  }
  return ok;
}

}  // namespace quillora::testing_support
