/*
 * Tests the pictures embedded as Qt resources at densities 1x, 2x and 3x. The fixture registers
 * the resources once per suite and loads each picture by name under one prefix as RGB32, so pixel
 * comparisons do not depend on how a PNG stores its pixels. Each parameterised suite builds file
 * names from a stem and a ratio and scales rectangles given in 1x window pixels by that ratio. The
 * suites check each file's PNG header and size, that denser pictures redraw the 1x one rather than
 * enlarge it, that a lit keypad changes only its key's cell, that the skin is one plain colour
 * under the controls, and that the unlit keypad sits in the skin.
 */
#include "resources/resources.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QRect>
#include <QString>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <tuple>

namespace quillora {
namespace {

// Every picture name is appended to this prefix, both for QImage loading and for QFile reads.
const QString kPrefix = QStringLiteral(":/quillora/");

class EmbeddedPictures : public testing::Test {
 protected:
  // Runs once before the first test of each derived suite, so every Load and QFile open below
  // comes after it.
  static void SetUpTestSuite() { InitQuilloraResources(); }

  static QImage Load(const QString& name) {
    // A missing or undecodable resource gives a null QImage; the expectation records that, and the
    // converted image returned is then null too.
    QImage image(kPrefix + name);
    EXPECT_FALSE(image.isNull()) << name.toStdString();
    // One pixel format for every loaded picture, so pixel(), pixelColor() and == compare like with
    // like.
    return image.convertToFormat(QImage::Format_RGB32);
  }
};

// The densities the pictures are painted for, as Qt names their files.
constexpr int kRatios[] = {1, 2, 3};

QString FileName(const QString& stem, int ratio) {
  return ratio == 1 ? stem + ".png"
                    : QStringLiteral("%1@%2x.png").arg(stem).arg(ratio);
}

// Corner and size both scale, e.g. (94, 101, 28, 11) at 3 becomes (282, 303, 84, 33).
QRect Scaled(const QRect& rect, int ratio) {
  return QRect(rect.topLeft() * ratio, rect.size() * ratio);
}

// Suffix for test names, e.g. 2 gives "at_2x".
std::string RatioName(int ratio) { return "at_" + std::to_string(ratio) + "x"; }

// ---- Every picture at every density: its size and 24 bits per pixel in
// the file itself.

struct PictureCase {
  const char* stem;
  // Width and height at 1x; the file at ratio r must be r times each.
  int width;  // in window pixels
  int height;
};
void PrintTo(const PictureCase& picture, std::ostream* out) {
  *out << picture.stem;
}

class PictureFormat
    : public EmbeddedPictures,
      public testing::WithParamInterface<std::tuple<PictureCase, int>> {};

// Reads four bytes at `at`, most significant first as PNG stores integers, e.g. 00 00 02 7B gives
// 635.
std::uint32_t BigEndian32(const QByteArray& bytes, int at) {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) {
    // The cast to uint8_t comes first so a byte above 0x7F, negative as a signed char, cannot fill
    // the higher bits with ones.
    value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
  }
  return value;
}

TEST_P(PictureFormat, IsAnRgbPngOfItsSizeTimesTheDensity) {
  const auto& [picture, ratio] = GetParam();
  const QString name = FileName(picture.stem, ratio);
  QFile file(kPrefix + name);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
  // The first 26 bytes hold the 8-byte signature, the IHDR length and type, then width at 16,
  // height at 20, bit depth at 24 and colour type at 25.
  const QByteArray header = file.read(26);
  ASSERT_EQ(header.size(), 26);
  ASSERT_EQ(header.left(8), QByteArray("\x89PNG\r\n\x1a\n"));
  ASSERT_EQ(header.mid(12, 4), QByteArray("IHDR"));
  const QSize size(picture.width * ratio, picture.height * ratio);
  EXPECT_EQ(BigEndian32(header, 16), static_cast<std::uint32_t>(size.width()));
  EXPECT_EQ(BigEndian32(header, 20), static_cast<std::uint32_t>(size.height()));
  // Checked in the file itself, since the RGB32 conversion in Load would hide a palette or an
  // alpha channel.
  EXPECT_EQ(header[24], 8) << "bits per channel";
  EXPECT_EQ(header[25], 2) << "colour type: RGB, no alpha, no palette";

  // Decoding as well shows the file loads, not only that its header is right.
  const QImage image = Load(name);
  EXPECT_EQ(image.size(), size);
}

// Fifteen pictures times three ratios make 45 tests, named like "keypad_star_at_3x".
INSTANTIATE_TEST_SUITE_P(
    AllPictures, PictureFormat,
    testing::Combine(testing::Values(PictureCase{"skin", 635, 353},
                                     PictureCase{"about", 400, 250},
                                     PictureCase{"keypad_empty", 121, 106},
                                     PictureCase{"keypad_1", 121, 106},
                                     PictureCase{"keypad_2", 121, 106},
                                     PictureCase{"keypad_3", 121, 106},
                                     PictureCase{"keypad_4", 121, 106},
                                     PictureCase{"keypad_5", 121, 106},
                                     PictureCase{"keypad_6", 121, 106},
                                     PictureCase{"keypad_7", 121, 106},
                                     PictureCase{"keypad_8", 121, 106},
                                     PictureCase{"keypad_9", 121, 106},
                                     PictureCase{"keypad_0", 121, 106},
                                     PictureCase{"keypad_star", 121, 106},
                                     PictureCase{"keypad_hash", 121, 106}),
                     testing::ValuesIn(kRatios)),
    [](const testing::TestParamInfo<std::tuple<PictureCase, int>>& info) {
      return std::string(std::get<0>(info.param).stem) + "_" +
             RatioName(std::get<1>(info.param));
    });

// ---- The denser pictures: the same drawing, with more detail.

// The mean difference of the colour channels, 0 to 255.
double MeanDifference(const QImage& a, const QImage& b) {
  double sum = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      // b is read at a's coordinates, so both images must have one size, as every caller passes.
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
             std::abs(qBlue(p) - qBlue(q));
    }
  }
  // Averages over three channels and all pixels: one pixel off by 30 in red alone, in a 2x2 image,
  // gives 30 / 12 = 2.5.
  return sum / (3.0 * a.width() * a.height());
}

struct DensityCase {
  const char* stem;
  int ratio;
};
void PrintTo(const DensityCase& row, std::ostream* out) {
  *out << row.stem << " at " << row.ratio << "x";
}

class DenserPicture : public EmbeddedPictures,
                      public testing::WithParamInterface<DensityCase> {};

// Scaled down to 1x, a denser picture is the 1x one but for the
// antialiasing of its edges and letters: much closer to it than the 1x
// picture is to itself moved by one pixel, so that a moved or missing part
// would stand out. And it is no enlargement of the 1x picture, smooth or
// pixel by pixel: its edges are sharper.
TEST_P(DenserPicture, IsTheSameDrawingPaintedWithMorePixels) {
  const DensityCase& row = GetParam();
  const QImage single = Load(FileName(row.stem, 1));
  const QImage dense = Load(FileName(row.stem, row.ratio));
  // Smooth scaling averages each block of dense pixels back onto the 1x grid.
  const QImage reduced = dense.scaled(single.size(), Qt::IgnoreAspectRatio,
                                      Qt::SmoothTransformation);
  // The 1x picture shifted left by one pixel, its last column taken from outside the source.
  const QImage moved = single.copy(1, 0, single.width(), single.height());
  // The reduced picture must differ from the 1x one by less than half of what a one-pixel shift
  // costs.
  EXPECT_LT(MeanDifference(reduced, single),
            0.5 * MeanDifference(moved, single));
  // Both modes are tried, so neither a blurred nor a blocky enlargement passes for the dense
  // picture.
  for (const Qt::TransformationMode mode :
       {Qt::SmoothTransformation, Qt::FastTransformation}) {
    const QImage enlarged =
        single.scaled(dense.size(), Qt::IgnoreAspectRatio, mode);
    // Above 1.0 out of 255 means the dense picture holds detail that neither enlargement of the 1x
    // picture reproduces.
    EXPECT_GT(MeanDifference(enlarged, dense), 1.0)
        << (mode == Qt::FastTransformation ? "pixel by pixel" : "smoothly");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Densities, DenserPicture,
    testing::Values(DensityCase{"skin", 2}, DensityCase{"skin", 3},
                    DensityCase{"about", 2}, DensityCase{"about", 3},
                    DensityCase{"keypad_empty", 2},
                    DensityCase{"keypad_empty", 3}, DensityCase{"keypad_5", 2},
                    DensityCase{"keypad_5", 3}),
    [](const testing::TestParamInfo<DensityCase>& info) {
      return std::string(info.param.stem) + "_" + RatioName(info.param.ratio);
    });

// ---- The keypad: each lit picture is the unlit one with one key changed.

struct KeyCase {
  const char* stem;
  int row;
  int column;
};
void PrintTo(const KeyCase& key, std::ostream* out) {
  *out << "keypad_" << key.stem << " at row " << key.row << ", column "
       << key.column;
}

// The keypad's share for one key: the picture split into 3 columns, 4 rows.
QRect KeyCell(int row, int column) {
  // Integer division spreads 121 pixels over three columns as 0-40, 40-80 and 80-121, and 106 over
  // four rows at 0, 26, 53, 79 and 106; neighbouring cells meet without overlapping.
  const int left = column * 121 / 3;
  const int right = (column + 1) * 121 / 3;
  const int top = row * 106 / 4;
  const int bottom = (row + 1) * 106 / 4;
  return QRect(left, top, right - left, bottom - top);
}

QRect DifferingPixels(const QImage& a, const QImage& b) {
  QRect differing;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      // Uniting one-pixel rectangles gives the bounding box of every differing pixel; it stays
      // empty when the images match.
      if (a.pixel(x, y) != b.pixel(x, y)) differing |= QRect(x, y, 1, 1);
    }
  }
  return differing;
}

class LitKey : public EmbeddedPictures,
               public testing::WithParamInterface<std::tuple<KeyCase, int>> {};

// Since the cells do not overlap, this also keeps the twelve lit pictures
// distinct from one another.
TEST_P(LitKey, ChangesOnlyItsOwnKey) {
  const auto& [key, ratio] = GetParam();
  const QImage unlit = Load(FileName("keypad_empty", ratio));
  const QImage lit =
      Load(FileName(QStringLiteral("keypad_%1").arg(key.stem), ratio));
  ASSERT_EQ(lit.size(), unlit.size());

  const QRect differing = DifferingPixels(unlit, lit);
  // The cell is found at 1x and then scaled: row 1, column 1 is (40, 26, 40, 27), and at 3x it is
  // (120, 78, 120, 81).
  const QRect cell = Scaled(KeyCell(key.row, key.column), ratio);
  ASSERT_FALSE(differing.isEmpty()) << "the key is not lit";
  // True only when the whole bounding box of changes lies inside the cell.
  EXPECT_TRUE(cell.contains(differing))
      << "changed " << differing.x() << "," << differing.y() << " "
      << differing.width() << "x" << differing.height() << ", cell " << cell.x()
      << "," << cell.y() << " " << cell.width() << "x" << cell.height();
  // Lit means visibly lit, not a stray pixel.
  EXPECT_GE(differing.width(), cell.width() / 2);
  // The changed area must span at least half the cell each way.
  EXPECT_GE(differing.height(), cell.height() / 2);
}

// Twelve keys in the phone layout, with star, 0 and hash on the bottom row, at three ratios make
// 36 tests.
INSTANTIATE_TEST_SUITE_P(
    PhoneLayout, LitKey,
    testing::Combine(testing::Values(KeyCase{"1", 0, 0}, KeyCase{"2", 0, 1},
                                     KeyCase{"3", 0, 2}, KeyCase{"4", 1, 0},
                                     KeyCase{"5", 1, 1}, KeyCase{"6", 1, 2},
                                     KeyCase{"7", 2, 0}, KeyCase{"8", 2, 1},
                                     KeyCase{"9", 2, 2}, KeyCase{"star", 3, 0},
                                     KeyCase{"0", 3, 1}, KeyCase{"hash", 3, 2}),
                     testing::ValuesIn(kRatios)),
    [](const testing::TestParamInfo<std::tuple<KeyCase, int>>& info) {
      return std::string("key_") + std::get<0>(info.param).stem + "_" +
             RatioName(std::get<1>(info.param));
    });

// ---- The skin under the controls that are drawn over it.

struct PlainAreaCase {
  const char* control;
  QRect rect;
  QColor colour;
};
void PrintTo(const PlainAreaCase& area, std::ostream* out) {
  *out << area.control;
}

class SkinUnderControl
    : public EmbeddedPictures,
      public testing::WithParamInterface<std::tuple<PlainAreaCase, int>> {};

// The phone display's labels and the edit fields draw on a plain background
// of a known colour; anything painted there would show through or clash.
TEST_P(SkinUnderControl, IsPlainInItsColour) {
  const auto& [area, ratio] = GetParam();
  const QImage skin = Load(FileName("skin", ratio));
  const QRect pixels = Scaled(area.rect, ratio);
  int strayPixels = 0;
  // QRect's bottom() and right() are inclusive, hence <=.
  for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
    for (int x = pixels.left(); x <= pixels.right(); ++x) {
      // Exact colour match, so a single antialiased pixel counts as stray.
      if (skin.pixelColor(x, y) != area.colour) ++strayPixels;
    }
  }
  EXPECT_EQ(strayPixels, 0) << area.control;
}

const QColor kDisplay(123, 169, 130);
const QColor kField(217, 224, 236);

// Each rectangle is in 1x window pixels, with the colour the control expects beneath it.
INSTANTIATE_TEST_SUITE_P(
    DisplayAndFields, SkinUnderControl,
    testing::Combine(
        testing::Values(
            PlainAreaCase{"Label3", QRect(94, 101, 28, 11), kDisplay},
            PlainAreaCase{"Label4", QRect(41, 118, 85, 24), kDisplay},
            PlainAreaCase{"CGauge1", QRect(39, 143, 89, 5), kDisplay},
            PlainAreaCase{"Label5", QRect(39, 149, 90, 11), kDisplay},
            PlainAreaCase{"Edit1", QRect(265, 46, 250, 13), kField},
            PlainAreaCase{"Memo1", QRect(184, 80, 328, 93), kField},
            PlainAreaCase{"Memo2", QRect(185, 199, 430, 94), kField},
            PlainAreaCase{"Edit2", QRect(565, 306, 21, 10), kField},
            PlainAreaCase{"Edit3", QRect(364, 66, 37, 11), kField}),
        testing::ValuesIn(kRatios)),
    [](const testing::TestParamInfo<std::tuple<PlainAreaCase, int>>& info) {
      return std::string(std::get<0>(info.param).control) + "_" +
             RatioName(std::get<1>(info.param));
    });

class KeypadOnSkin : public EmbeddedPictures,
                     public testing::WithParamInterface<int> {};

TEST_P(KeypadOnSkin, SkinShowsTheUnlitKeypadWhereItLies) {
  const int ratio = GetParam();
  const QImage skin = Load(FileName("skin", ratio));
  const QImage keypad = Load(FileName("keypad_empty", ratio));
  // The offset scales with the ratio, but the keypad's size is already at that density; at 2x the
  // copy is 242x212 at (50, 440). QImage == compares size, format and every pixel.
  EXPECT_EQ(skin.copy(QRect(QPoint(25, 220) * ratio, keypad.size())), keypad);
}

INSTANTIATE_TEST_SUITE_P(Densities, KeypadOnSkin, testing::ValuesIn(kRatios),
                         [](const testing::TestParamInfo<int>& info) {
                           return RatioName(info.param);
                         });

}  // namespace
}  // namespace quillora
