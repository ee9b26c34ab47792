/*
 * Picks the density version of a picture for a screen, decodes it lazily and keeps canvas copies
 * across re-decodes. TImage stores only the source and its window-pixel size until DecodedPicture
 * is called; that call decodes again whenever the widget's device pixel ratio differs from the
 * last decoded one, and then replays every recorded copy onto the new pixels. CopyRect records
 * each copy and applies it at once, and a copy that covers the whole picture discards the earlier
 * records.
 */
#include "toolkit/image.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace quillora {
namespace {

// "dir/name.png" drawn `density` times denser: "dir/name@2x.png".
QString DenserVersion(const QString& source, int density) {
  if (density == 1) return source;
  const QFileInfo info(source);
  const QString suffix = info.suffix();
  const QString stem = suffix.isEmpty()
                           ? source
                           : source.left(source.size() - suffix.size() - 1);
  const QString mark = QStringLiteral("@%1x").arg(density);
  return suffix.isEmpty() ? stem + mark : stem + mark + '.' + suffix;
}

// The version of `source` to draw at `ratio`: the nearest denser one, else
// the nearest thinner one.
QString VersionFor(const QString& source, double ratio) {
  // The 1e-6 keeps a ratio just above a whole number, such as 2.0000001, from asking for 3. A
  // ratio of 1.25 needs 2, so @2x and then @3x are tried. If neither exists, the downward loop
  // finds nothing above 1 and the source is used.
  const int needed =
      std::clamp(static_cast<int>(std::ceil(ratio - 1e-6)), 1, kDensestPicture);
  for (int density = needed; density <= kDensestPicture; ++density) {
    const QString version = DenserVersion(source, density);
    // Density 1 is the source itself and is taken without a check.
    if (density == 1 || QFileInfo::exists(version)) return version;
  }
  for (int density = needed - 1; density > 1; --density) {
    const QString version = DenserVersion(source, density);
    if (QFileInfo::exists(version)) return version;
  }
  return source;
}

// Screen pixels of a rectangle of window pixels.
QRect ScreenPixels(const TRect& rect, double ratio) {
  const auto scaled = [ratio](int value) {
    return static_cast<int>(std::lround(value * ratio));
  };
  // QRect's corner points are inclusive, hence the −1 for TRect's excluded edges: (10,10,20,20) at
  // 1.5 becomes 15,15 to 29,29, which is 15×15.
  return QRect(QPoint(scaled(rect.left), scaled(rect.top)),
               QPoint(scaled(rect.right) - 1, scaled(rect.bottom) - 1));
}

}  // namespace

QImage PictureAtRatio(const std::string& source, double ratio) {
  const QString path = QString::fromStdString(source);
  // The target size comes from the base source's header, whichever version is decoded.
  const QSize size = QImageReader(path).size();
  if (!size.isValid()) return QImage();
  QImage picture(VersionFor(path, ratio));
  if (picture.isNull()) return QImage();
  // A 100×40 source at 1.5 needs 150×60; a 200×80 @2x version is scaled down to that.
  const QSize pixels(static_cast<int>(std::ceil(size.width() * ratio - 1e-6)),
                     static_cast<int>(std::ceil(size.height() * ratio - 1e-6)));
  if (picture.size() != pixels) {
    picture =
        picture.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  // Converting to RGB888 drops any alpha channel.
  picture = picture.convertToFormat(QImage::Format_RGB888);
  picture.setDevicePixelRatio(ratio);
  return picture;
}

class TImage::PictureWidget : public QWidget {
 public:
  explicit PictureWidget(TImage& image) : image_(image) {}
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    // At the picture's own density, one picture pixel per screen pixel.
    painter.drawImage(0, 0, image_.DecodedPicture());
  }

 private:
  TImage& image_;
};

TImage::TImage(TComponent* owner) : TControl(owner, new PictureWidget(*this)) {}

void TImage::LoadPicture(const std::string& source) {
  // Reads the header only.
  QImageReader reader(QString::fromStdString(source));
  // Throws before any state changes, so a failed load keeps the previous picture.
  if (!reader.canRead() || !reader.size().isValid()) {
    throw std::invalid_argument("cannot load the picture " + source);
  }
  pictureSource_ = source;
  pictureSize_ = reader.size();
  picture_ = QImage();
  // An empty ratio makes the next DecodedPicture decode again; earlier copies are dropped with the
  // old pixels.
  decodedRatio_.reset();
  copies_.clear();
  Widget()->update();
}

const QImage& TImage::Picture() const { return DecodedPicture(); }

QImage& TImage::DecodedPicture() const {
  const double ratio = Widget()->devicePixelRatioF();
  // An empty optional never equals a ratio, so the first call always decodes.
  if (decodedRatio_ != ratio) {
    decodedRatio_ = ratio;
    picture_ = pictureSource_.empty() ? QImage()
                                      : PictureAtRatio(pictureSource_, ratio);
    // Copies replay in the order they were made, so later ones overwrite earlier ones.
    for (const CanvasCopy& copy : copies_) CopyPixels(copy);
  }
  return picture_;
}

void TImage::CopyPixels(const CanvasCopy& copy) const {
  // The QPointer becomes null once the source widget is destroyed, so copies from a vanished image
  // are skipped.
  if (!copy.sourceWidget) return;
  const QImage& from = copy.source->DecodedPicture();
  if (picture_.isNull() || from.isNull()) return;
  // Painted in the pictures' own pixels: on a picture of another density a
  // painter would work in window pixels.
  const double ratio = picture_.devicePixelRatio();
  // A ratio of 1 lets the painter work in the picture's own pixels; both rectangles are converted
  // using each picture's own ratio.
  picture_.setDevicePixelRatio(1);
  QPainter painter(&picture_);
  // Source mode replaces the pixels rather than blending them.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(ScreenPixels(copy.destRect, ratio), from,
                    ScreenPixels(copy.sourceRect, from.devicePixelRatio()));
  painter.end();
  picture_.setDevicePixelRatio(ratio);
}

void TImage::Repaint() { Widget()->repaint(); }

void TImage::PublishProperties(PropertyList& properties) {
  TControl::PublishProperties(properties);
  properties.AddText(
      "Picture", "", [this](const std::string& v) { LoadPicture(v); },
      [this] { return pictureSource_; });
}

void TCanvas::CopyRect(const TRect& destRect, const TCanvas& source,
                       const TRect& sourceRect) {
  TImage& target = image_;
  // Decodes first, so the new copy lands on pixels at the current density.
  target.DecodedPicture();
  // A copy over the whole picture hides every earlier one.
  const QSize size = target.pictureSize_;
  // A 100×40 picture with destRect (0,0,100,40) or larger clears the record, since the new copy
  // hides all the older ones.
  if (destRect.left <= 0 && destRect.top <= 0 &&
      destRect.right >= size.width() && destRect.bottom >= size.height()) {
    target.copies_.clear();
  }
  target.copies_.push_back(
      {destRect, &source.image_, source.image_.Widget(), sourceRect});
  target.CopyPixels(target.copies_.back());
}

}  // namespace quillora
