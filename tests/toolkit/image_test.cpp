// Pictures at the screen's density: which version of a picture is drawn at
// which device pixel ratio, and the picture control on two screens of
// different densities. The test program runs on an offscreen platform with
// two screens, of ratio 1 and 2 (data/two_screens.json).
#include "toolkit/image.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <ostream>
#include <string>

#include "toolkit/form.h"

namespace quillora {
namespace {

// Each version of a picture in a colour of its own, so that the colour
// tells which file was read.
const QColor kBase(200, 0, 0);
const QColor kDouble(0, 160, 0);
const QColor kTriple(0, 0, 220);
const QColor kLitBase(250, 200, 0);
const QColor kLitDouble(250, 120, 0);

class PictureFolder {
 public:
  PictureFolder() {
    // tile: every version; lone: 1x only; gap: 1x and 3x.
    Write("tile.png", {4, 2}, kBase);
    Write("tile@2x.png", {8, 4}, kDouble);
    Write("tile@3x.png", {12, 6}, kTriple);
    Write("lone.png", {4, 2}, kBase);
    Write("gap.png", {4, 2}, kBase);
    Write("gap@3x.png", {12, 6}, kTriple);
    Write("lit.png", {4, 2}, kLitBase);
    Write("lit@2x.png", {8, 4}, kLitDouble);
  }
  std::string Path(const char* name) const {
    return folder_.filePath(name).toStdString();
  }
  void Write(const char* name, QSize size, const QColor& colour) {
    QImage picture(size, QImage::Format_RGB888);
    picture.fill(colour);
    Save(name, picture);
  }
  void Save(const char* name, const QImage& picture) {
    ASSERT_TRUE(picture.save(folder_.filePath(name))) << name;
  }

 private:
  QTemporaryDir folder_;
};

// ---- The version drawn at each ratio.

struct RatioCase {
  const char* name;
  const char* picture;
  double ratio;
  QColor colour;  // of the version read
  QSize pixels;
};
void PrintTo(const RatioCase& row, std::ostream* out) { *out << row.name; }

class PictureAtRatioTest : public testing::TestWithParam<RatioCase> {
 protected:
  PictureFolder folder_;
};

TEST_P(PictureAtRatioTest, ReadsTheNearestDenserVersionAtTheScreensPixels) {
  const RatioCase& row = GetParam();
  const QImage picture = PictureAtRatio(folder_.Path(row.picture), row.ratio);
  ASSERT_FALSE(picture.isNull());
  EXPECT_EQ(picture.size(), row.pixels);
  EXPECT_EQ(picture.devicePixelRatio(), row.ratio);
  EXPECT_EQ(picture.format(), QImage::Format_RGB888);
  // A plain picture stays plain whatever the scaling.
  EXPECT_EQ(picture.pixelColor(0, 0), row.colour);
  EXPECT_EQ(picture.pixelColor(row.pixels.width() - 1, row.pixels.height() - 1),
            row.colour);
}

INSTANTIATE_TEST_SUITE_P(
    Versions, PictureAtRatioTest,
    testing::Values(
        RatioCase{"Single", "tile.png", 1, kBase, {4, 2}},
        RatioCase{"OneAndAQuarter", "tile.png", 1.25, kDouble, {5, 3}},
        RatioCase{"OneAndAHalf", "tile.png", 1.5, kDouble, {6, 3}},
        RatioCase{"OneAndThreeQuarters", "tile.png", 1.75, kDouble, {7, 4}},
        RatioCase{"Double", "tile.png", 2, kDouble, {8, 4}},
        RatioCase{"TwoAndAHalf", "tile.png", 2.5, kTriple, {10, 5}},
        RatioCase{"Triple", "tile.png", 3, kTriple, {12, 6}},
        RatioCase{"BeyondTheDensest", "tile.png", 4, kTriple, {16, 8}},
        RatioCase{"NoDenserVersion", "lone.png", 2, kBase, {8, 4}},
        RatioCase{"NextDenserMissing", "gap.png", 1.5, kTriple, {6, 3}}),
    [](const testing::TestParamInfo<RatioCase>& info) {
      return std::string(info.param.name);
    });

TEST(PictureAtRatio, ScalesDownSmoothlyBetweenWholeRatios) {
  PictureFolder folder;
  // Black and white halves: nearest-pixel scaling would keep only the two.
  QImage edge(8, 2, QImage::Format_RGB888);
  edge.fill(Qt::black);
  for (int x = 4; x < 8; ++x) {
    edge.setPixelColor(x, 0, Qt::white);
    edge.setPixelColor(x, 1, Qt::white);
  }
  folder.Write("edge.png", {4, 1}, Qt::black);
  folder.Save("edge@2x.png", edge);

  const QImage picture = PictureAtRatio(folder.Path("edge.png"), 1.25);
  ASSERT_EQ(picture.size(), QSize(5, 2));
  const int middle = picture.pixelColor(2, 0).red();
  EXPECT_GT(middle, 0);
  EXPECT_LT(middle, 255);
}

TEST(PictureAtRatio, NothingReadableIsANullPicture) {
  EXPECT_TRUE(PictureAtRatio("/no/such/picture.png", 2).isNull());
}

// ---- The control, moved between a screen of ratio 1 and one of ratio 2.

class TwoScreens : public testing::Test {
 protected:
  void SetUp() override {
    for (QScreen* screen : QGuiApplication::screens()) {
      (screen->devicePixelRatio() == 1 ? single_ : double_) = screen;
    }
    ASSERT_TRUE(single_ && double_) << "run with data/two_screens.json";
    ASSERT_EQ(double_->devicePixelRatio(), 2);
    form_.SetBounds(0, 0, 20, 10);
    image_ = new TImage(&form_);
    image_->SetBounds(0, 0, 4, 2);
    image_->LoadPicture(folder_.Path("tile.png"));
    lit_ = new TImage(&form_);
    lit_->SetBounds(10, 0, 4, 2);
    lit_->LoadPicture(folder_.Path("lit.png"));
    form_.ShowForm();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.Widget()));
  }

  void MoveTo(QScreen* screen) {
    form_.Widget()->windowHandle()->setScreen(screen);
    QCoreApplication::processEvents();
    ASSERT_EQ(image_->Widget()->devicePixelRatioF(),
              screen->devicePixelRatio());
  }

  // What the control shows, in screen pixels.
  QImage Shown() const { return image_->Widget()->grab().toImage(); }

  PictureFolder folder_;
  QScreen* single_ = nullptr;
  QScreen* double_ = nullptr;
  TForm form_{nullptr};
  TImage* image_ = nullptr;
  TImage* lit_ = nullptr;
};

TEST_F(TwoScreens, EachScreenShowsItsOwnVersionAtTheSameSize) {
  MoveTo(single_);
  EXPECT_EQ(Shown().size(), QSize(4, 2));
  EXPECT_EQ(Shown().pixelColor(3, 1), kBase);

  MoveTo(double_);
  EXPECT_EQ(image_->Width(), 4);
  EXPECT_EQ(image_->Picture().size(), QSize(8, 4));
  EXPECT_EQ(Shown().size(), QSize(8, 4));
  EXPECT_EQ(Shown().pixelColor(7, 3), kDouble);
}

TEST_F(TwoScreens, CopiesAreInWindowPixelsAndMadeAgainOnTheNewScreen) {
  MoveTo(single_);
  // The right half of the lit picture over the right half of the tile.
  const TRect rightHalf{2, 0, 4, 2};
  image_->Canvas().CopyRect(rightHalf, lit_->Canvas(), rightHalf);
  EXPECT_EQ(image_->Picture().pixelColor(1, 0), kBase);
  EXPECT_EQ(image_->Picture().pixelColor(2, 0), kLitBase);

  MoveTo(double_);
  const QImage shown = Shown();
  EXPECT_EQ(shown.pixelColor(3, 3), kDouble);
  EXPECT_EQ(shown.pixelColor(4, 0), kLitDouble);
  EXPECT_EQ(shown.pixelColor(7, 3), kLitDouble);

  // Back on the first screen, the same copy at its pixels.
  MoveTo(single_);
  EXPECT_EQ(Shown().pixelColor(1, 1), kBase);
  EXPECT_EQ(Shown().pixelColor(2, 1), kLitBase);
}

TEST_F(TwoScreens, LoadingAnotherPictureForgetsTheCopies) {
  MoveTo(double_);
  const TRect whole{0, 0, 4, 2};
  image_->Canvas().CopyRect(whole, lit_->Canvas(), whole);
  EXPECT_EQ(Shown().pixelColor(0, 0), kLitDouble);
  image_->LoadPicture(folder_.Path("tile.png"));
  EXPECT_EQ(Shown().pixelColor(0, 0), kDouble);
  MoveTo(single_);
  EXPECT_EQ(Shown().pixelColor(0, 0), kBase);
}

}  // namespace
}  // namespace quillora
