// TImage: a picture control holding a 24-bit bitmap, drawn unscaled from
// its top-left corner and clipped to the control.
//
// Sharp on dense screens: a picture source may have denser versions beside
// it, named as Qt names them ("skin.png", "skin@2x.png", "skin@3x.png").
// The control decodes the one its screen needs (PictureAtRatio) when the
// pixels are first needed, and again when the window moves to a screen of
// another density. Positions and sizes stay in window pixels at every
// density; only the number of screen pixels behind each one changes.
#pragma once

#include <QImage>
#include <QPointer>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/control.h"

namespace quillora {

// A rectangle in pixels: left and top included, right and bottom excluded.
struct TRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};

// The densest version of a picture the controls look for ("name@3x.png").
inline constexpr int kDensestPicture = 3;

// The picture `source` (a Qt resource path or file) for a screen with
// `ratio` (1 or more, fractions too) screen pixels per window pixel. Reads
// the version made for the smallest whole ratio at or above `ratio` up to
// kDensestPicture, else the densest one below it; when that version's
// pixels are not ceil(size * ratio), where `size` is the source's own size,
// it is scaled to them smoothly. The result is 24-bit RGB with its
// devicePixelRatio() set to `ratio`, so that Qt draws it at `size` window
// pixels. A null image when the source cannot be read.
QImage PictureAtRatio(const std::string& source, double ratio);

class TImage;

// The pixels of a picture control.
class TCanvas {
 public:
  explicit TCanvas(TImage& image) : image_(image) {}
  // Copies `sourceRect` of `source` onto `destRect` of this canvas, both in
  // window pixels, screen pixel for screen pixel (no blending; a size
  // mismatch scales). Parts outside either picture are left alone. The
  // copy is made again when the picture is decoded for another screen. The
  // control repaints when asked (TImage::Repaint).
  void CopyRect(const TRect& destRect, const TCanvas& source,
                const TRect& sourceRect);

 private:
  TImage& image_;
};

class TImage : public TControl {
 public:
  explicit TImage(TComponent* owner);
  std::string_view ClassName() const override { return "TImage"; }

  // The picture: a Qt resource path or file of the picture to load, stored
  // in the layout; held as 24-bit RGB. LoadPicture checks at once that the
  // source is a picture it can read (and throws std::invalid_argument
  // otherwise) but decodes its pixels only when they are first needed, so
  // that pictures that are never shown cost nothing at start-up.
  void LoadPicture(const std::string& source);
  // The pixels at the density of the control's screen: size() is the
  // picture's size in window pixels times devicePixelRatio().
  const QImage& Picture() const;

  TCanvas& Canvas() { return canvas_; }
  const TCanvas& Canvas() const { return canvas_; }

  // Repaints the control at once, not at the next idle moment.
  void Repaint();

  void PublishProperties(PropertyList& properties) override;

 private:
  friend class TCanvas;
  class PictureWidget;

  // One CopyRect onto the picture, kept to be made again on a new decode.
  struct CanvasCopy {
    TRect destRect;
    const TImage* source;
    QPointer<QWidget> sourceWidget;  // null once the source is gone
    TRect sourceRect;
  };

  // The pixels, decoded at the control's current density when they are not
  // yet, with the copies made on them so far.
  QImage& DecodedPicture() const;
  void CopyPixels(const CanvasCopy& copy) const;

  std::string pictureSource_;
  QSize pictureSize_;  // in window pixels
  mutable QImage picture_;
  mutable std::optional<double> decodedRatio_;  // none: not decoded
  std::vector<CanvasCopy> copies_;
  TCanvas canvas_{*this};
};

}  // namespace quillora
