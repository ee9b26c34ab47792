// Checks a screenshot of an X display where the real program runs scaled
// (QT_SCALE_FACTOR=SCALE) against the pictures the build painted: the main
// window centred at its size times SCALE, its skin and its keypad drawn
// from the pictures painted for the screen's density rather than enlarged
// from the 1x ones. At a whole SCALE (2, 3) they must show the @2x or @3x
// picture pixel for pixel; between whole ones (1.5) the next denser picture
// scaled down smoothly, within a small tolerance. The keypad must also differ
// clearly from the 1x keypad enlarged pixel by pixel (the staircase edges
// of an enlarged picture). Saves the window's part of the screenshot.
// Exit status 0 when all holds.
//
//   density_screenshot_check SCALE ART_DIR OUT.png [SECONDS]
//   density_screenshot_check SCALE ART_DIR OUT.png --from SHOT.png
//
// ART_DIR holds skin.png, keypad_empty.png and their @2x and @3x versions.
// Waits up to SECONDS (default 20) for the window to appear. Runs itself
// unscaled, so that the screenshot has the screen's own pixels. With
// --from it checks a screenshot taken otherwise (a Wayland compositor's),
// where the window may stand anywhere.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr QSize kWindowSize(635, 353);
constexpr QRect kKeypad(25, 220, 121, 106);

// Control areas that do not show the bare skin (text fields, live labels,
// the check box, the keypad), in window pixels. Not compared with the skin.
const QRect kLiveAreas[] = {
    {184, 80, 328, 93}, {185, 199, 430, 94},
    {265, 46, 250, 13}, {564, 320, 12, 13},
    {565, 306, 21, 10}, {364, 66, 37, 11},
    {477, 65, 34, 12},  {94, 101, 28, 11},
    {41, 118, 85, 24},  kKeypad,
};

// A colour channel may differ by this much and still count as the same
// where a picture is scaled between whole ratios.
constexpr int kChannelTolerance = 12;

int Pixels(int windowPixels, double scale) {
  return static_cast<int>(std::ceil(windowPixels * scale - 1e-6));
}

QImage Load(const QString& path) {
  const QImage picture = QImage(path).convertToFormat(QImage::Format_RGB32);
  if (picture.isNull()) {
    std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
    std::exit(2);
  }
  return picture;
}

// The picture `stem` as a screen of `scale` should show it: the version
// painted for the next whole density, scaled down smoothly between them.
QImage Expected(const QString& artDir, const QString& stem, double scale) {
  const int density =
      std::clamp(static_cast<int>(std::ceil(scale - 1e-6)), 1, 3);
  const QString suffix =
      density == 1 ? QString(".png") : QStringLiteral("@%1x.png").arg(density);
  QImage picture = Load(artDir + "/" + stem + suffix);
  const QImage base = Load(artDir + "/" + stem + ".png");
  const QSize pixels(Pixels(base.width(), scale), Pixels(base.height(), scale));
  if (picture.size() != pixels) {
    picture =
        picture.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  return picture;
}

bool Same(QRgb a, QRgb b, int tolerance) {
  return std::abs(qRed(a) - qRed(b)) <= tolerance &&
         std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
         std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// How many of `picture`'s pixels the screenshot shows at `origin`, leaving
// out those `skip` names; `compared` counts the others.
template <typename Skip>
int Matching(const QImage& shot, const QImage& picture, QPoint origin,
             int tolerance, Skip skip, int* compared) {
  int matching = 0;
  *compared = 0;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      const QPoint at = origin + QPoint(x, y);
      if (skip(QPoint(x, y)) || !shot.rect().contains(at)) continue;
      ++*compared;
      if (Same(shot.pixel(at), picture.pixel(x, y), tolerance)) ++matching;
    }
  }
  return matching;
}

// The place near `guess` (within a pixel: the window's place in window
// pixels need not fall on a whole screen pixel) where the screenshot shows
// most of `picture`.
template <typename Skip>
QPoint BestPlace(const QImage& shot, const QImage& picture, QPoint guess,
                 int tolerance, Skip skip) {
  QPoint best = guess;
  int bestMatching = -1;
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      int compared = 0;
      const int matching = Matching(shot, picture, guess + QPoint(dx, dy),
                                    tolerance, skip, &compared);
      if (matching > bestMatching) {
        bestMatching = matching;
        best = guess + QPoint(dx, dy);
      }
    }
  }
  return best;
}

// Where the screenshot shows `picture` (the pixels `skip` names aside) at
// a glance: the first place where a sample of its pixels all match. The
// top left corner when there is none.
template <typename Skip>
QPoint Find(const QImage& shot, const QImage& picture, Skip skip) {
  std::vector<QPoint> samples;
  constexpr int kSteps = 12;
  for (int i = 0; i <= kSteps; ++i) {
    for (int j = 0; j <= kSteps; ++j) {
      const QPoint p((picture.width() - 1) * i / kSteps,
                     (picture.height() - 1) * j / kSteps);
      if (!skip(p)) samples.push_back(p);
    }
  }
  for (int y = 0; y + picture.height() <= shot.height(); ++y) {
    for (int x = 0; x + picture.width() <= shot.width(); ++x) {
      const QPoint at(x, y);
      if (std::all_of(samples.begin(), samples.end(), [&](QPoint p) {
            return shot.pixel(at + p) == picture.pixel(p);
          })) {
        return at;
      }
    }
  }
  return QPoint(0, 0);
}

struct Result {
  int compared = 0;
  int matching = 0;
  double Share() const {
    return compared == 0 ? 0 : static_cast<double>(matching) / compared;
  }
};

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc < 4) {
    std::fprintf(stderr,
                 "usage: density_screenshot_check SCALE ART_DIR OUT.png "
                 "[SECONDS | --from SHOT.png]\n");
    return 2;
  }
  const double scale = std::atof(argv[1]);
  const QString artDir = argv[2];
  const bool fromFile = argc > 5 && QByteArray(argv[4]) == "--from";
  const int seconds = argc > 4 && !fromFile ? std::atoi(argv[4]) : 20;
  const bool whole = scale == std::floor(scale);
  const int tolerance = whole ? 0 : kChannelTolerance;
  // Whole ratios show the pictures exactly; between them a few pixels at
  // the places where the window's controls fall between screen pixels may
  // differ more.
  const double needed = whole ? 1.0 : 0.99;

  const QImage skin = Expected(artDir, "skin", scale);
  const QImage keypad = Expected(artDir, "keypad_empty", scale);
  const QImage single = Load(artDir + "/keypad_empty.png");
  const QImage enlarged = single.scaled(keypad.size(), Qt::IgnoreAspectRatio,
                                        Qt::FastTransformation);

  // The window stands centred in window pixels, which the screen's pixels
  // are SCALE times smaller than.
  QScreen* screen = QGuiApplication::primaryScreen();
  const QSize desktop = screen->geometry().size();
  const QPoint centredInWindowPixels(
      static_cast<int>(desktop.width() / scale - kWindowSize.width()) / 2,
      static_cast<int>(desktop.height() / scale - kWindowSize.height()) / 2);
  QPoint guess(qRound(centredInWindowPixels.x() * scale),
               qRound(centredInWindowPixels.y() * scale));
  auto skinSkip = [scale](QPoint p) {
    for (const QRect& area : kLiveAreas) {
      const QRect pixels(QPoint(static_cast<int>(area.left() * scale) - 1,
                                static_cast<int>(area.top() * scale) - 1),
                         QPoint(Pixels(area.right() + 1, scale),
                                Pixels(area.bottom() + 1, scale)));
      if (pixels.contains(p)) return true;
    }
    return false;
  };
  auto nothing = [](QPoint) { return false; };

  QImage shot;
  QPoint origin, keypadOrigin;
  Result skinResult, keypadResult, enlargedResult;
  QElapsedTimer clock;
  clock.start();
  // The window may take a moment to map and paint.
  do {
    if (fromFile) {
      shot = Load(argv[5]);
      guess = Find(shot, skin, skinSkip);
    } else {
      QThread::msleep(250);
      shot =
          screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    }
    origin = BestPlace(shot, skin, guess, tolerance, skinSkip);
    skinResult.matching =
        Matching(shot, skin, origin, tolerance, skinSkip, &skinResult.compared);
    const QPoint keypadGuess = origin + QPoint(qRound(kKeypad.left() * scale),
                                               qRound(kKeypad.top() * scale));
    keypadOrigin = BestPlace(shot, keypad, keypadGuess, tolerance, nothing);
    keypadResult.matching = Matching(shot, keypad, keypadOrigin, tolerance,
                                     nothing, &keypadResult.compared);
  } while (!fromFile &&
           (skinResult.Share() < needed || keypadResult.Share() < needed) &&
           clock.elapsed() < seconds * 1000);
  enlargedResult.matching =
      Matching(shot, enlarged, keypadOrigin, kChannelTolerance, nothing,
               &enlargedResult.compared);
  shot.copy(QRect(origin, QSize(Pixels(kWindowSize.width(), scale),
                                Pixels(kWindowSize.height(), scale))))
      .save(argv[3]);

  bool ok = true;
  if (skinResult.Share() < needed) {
    std::fprintf(stderr, "skin at (%d,%d): %d of %d pixels differ\n",
                 origin.x(), origin.y(),
                 skinResult.compared - skinResult.matching,
                 skinResult.compared);
    ok = false;
  }
  if (keypadResult.Share() < needed) {
    std::fprintf(stderr, "keypad at (%d,%d): %d of %d pixels differ\n",
                 keypadOrigin.x(), keypadOrigin.y(),
                 keypadResult.compared - keypadResult.matching,
                 keypadResult.compared);
    ok = false;
  }
  // The keypad painted for the density differs from the 1x one enlarged
  // along every edge of its keys, letters and digits (a fifth of its pixels
  // at 1.5x and 2x); the 1x one enlarged would not differ at all.
  constexpr double kMostlyEnlarged = 0.95;
  if (scale > 1 && enlargedResult.Share() > kMostlyEnlarged) {
    std::fprintf(stderr,
                 "the keypad is the 1x picture enlarged: %d of %d pixels "
                 "alike\n",
                 enlargedResult.matching, enlargedResult.compared);
    ok = false;
  }
  std::printf(
      "screenshot %s at %gx: window at (%d,%d), skin %d of %d pixels, keypad "
      "%d of %d as painted for the density, %d of %d as the 1x one "
      "enlarged%s\n",
      argv[3], scale, origin.x(), origin.y(), skinResult.matching,
      skinResult.compared, keypadResult.matching, keypadResult.compared,
      enlargedResult.matching, enlargedResult.compared, ok ? "" : ", FAILED");
  return ok ? 0 : 1;
}
