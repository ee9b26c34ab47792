// Watches the real program's Musical notation on an X display for the
// highlight of the note being played (the player's amber).
//
//   follow_screen_check play SKIN.png OUT_DIR MELODY
//     Types MELODY into Musical notation as a user would, presses Play, and
//     takes three screenshots a second apart: each must show the highlight
//     on a note of the melody, each on a later note than the one before.
//     Then presses Stop: a screenshot a moment later must show none. Keeps
//     the screenshots in OUT_DIR (follow_play_1.png ... follow_stopped.png).
//   follow_screen_check shown SKIN.png OUT.png SECONDS
//   follow_screen_check gone SKIN.png OUT.png SECONDS
//     Waits up to SECONDS for the highlight to show (or to be gone), keeps
//     the screenshot of that moment, and says whether it came.
//
// The window is found centred on the screen at the skin's size. Exit
// status 0 when all holds.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/play_follow.h"
#include "notation/followed_text.h"
#include "tests/support/screen_highlights.h"
#include "tests/support/xdotool.h"

namespace {

using namespace quillora;
using namespace quillora::testing_support;

const QPoint kMelodyClick(184 + 20, 80 + 20);
const QPoint kPlayButton(524 + 21, 152 + 9);
const QPoint kStopButton(572 + 21, 152 + 9);

class Window {
 public:
  explicit Window(const QImage& skin) : skin_(skin) {
    const QRect desktop = QGuiApplication::primaryScreen()->geometry();
    origin_ = QPoint(desktop.x() + (desktop.width() - skin.width()) / 2,
                     desktop.y() + (desktop.height() - skin.height()) / 2);
  }

  QImage Grab() const {
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, origin_.x(), origin_.y(), skin_.width(), skin_.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
  }

  // The window is up once its corner shows the skin's title bar.
  bool WaitUntilShown(int seconds) const {
    const QRect title(200, 5, 200, 30);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < seconds * 1000) {
      if (Grab().copy(title) == skin_.copy(title)) return true;
      QThread::msleep(50);
    }
    std::fprintf(stderr, "the window did not appear\n");
    return false;
  }

  bool Click(QPoint at) const {
    const QPoint p = origin_ + at;
    return Xdotool({"mousemove", QString::number(p.x()), QString::number(p.y()),
                    "click", "1"});
  }

 private:
  QImage skin_;
  QPoint origin_;
};

std::optional<QRect> PlayedBox(const QImage& shot) {
  return ColourBox(shot, kMelodyMemo.area, ToQRgb(kPlayedNoteColor));
}

// The note of `melody` (on one line) whose place the box covers.
std::optional<std::size_t> NoteAt(const QRect& box,
                                  const FollowedText& melody) {
  for (std::size_t i = 0; i < melody.ItemCount(); ++i) {
    const auto span = melody.Find(melody.Text(), i);
    const Span shown = TextSpanOnScreen(kMelodyMemo, melody.Text(),
                                        span->offset, span->length);
    if (std::abs(box.left() - shown.left) <= 2 &&
        std::abs(box.width() - shown.width) <= 2) {
      return i;
    }
  }
  return std::nullopt;
}

int CheckPlay(const Window& window, const QString& outDir,
              const std::string& melody) {
  if (!window.WaitUntilShown(30)) return 1;
  if (!window.Click(kMelodyClick) ||
      !Xdotool({"type", "--delay", "20", QString::fromStdString(melody)}) ||
      !window.Click(kPlayButton)) {
    return 1;
  }
  const FollowedText notes = FollowedText::Melody(melody);
  bool ok = true;
  std::optional<std::size_t> before;
  std::string seen;
  QThread::msleep(500);
  for (int shot = 1; shot <= 3; ++shot) {
    if (shot > 1) QThread::msleep(1000);
    const QImage image = window.Grab();
    image.save(outDir + QString("/follow_play_%1.png").arg(shot));
    const auto box = PlayedBox(image);
    const auto note = box ? NoteAt(*box, notes) : std::nullopt;
    seen += note ? " " + std::to_string(*note) : " none";
    if (!note) {
      std::fprintf(stderr, "screenshot %d: no note highlighted\n", shot);
      ok = false;
    } else if (before && *note <= *before) {
      std::fprintf(stderr, "screenshot %d: note %zu after note %zu\n", shot,
                   *note, *before);
      ok = false;
    }
    if (note) before = note;
  }
  if (!window.Click(kStopButton)) return 1;
  QThread::msleep(300);
  const QImage stopped = window.Grab();
  stopped.save(outDir + "/follow_stopped.png");
  if (PlayedBox(stopped)) {
    std::fprintf(stderr, "a note is still highlighted after Stop\n");
    ok = false;
  }
  std::printf("notes highlighted a second apart:%s; after Stop: %s%s\n",
              seen.c_str(), PlayedBox(stopped) ? "one" : "none",
              ok ? "" : ", FAILED");
  return ok ? 0 : 1;
}

int WaitForHighlight(const Window& window, const QString& out, int seconds,
                     bool shown) {
  QElapsedTimer clock;
  clock.start();
  QImage image;
  do {
    image = window.Grab();
    if (PlayedBox(image).has_value() == shown) {
      image.save(out);
      std::printf("the highlight %s after %lld ms\n",
                  shown ? "showed" : "was gone",
                  static_cast<long long>(clock.elapsed()));
      return 0;
    }
    QThread::msleep(20);
  } while (clock.elapsed() < seconds * 1000);
  image.save(out);
  std::fprintf(stderr, "the highlight %s within %d s\n",
               shown ? "never showed" : "stayed", seconds);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const std::string mode = argc > 1 ? argv[1] : "";
  if (argc < 5 || (mode != "play" && mode != "shown" && mode != "gone")) {
    std::fprintf(stderr,
                 "usage: follow_screen_check play SKIN.png OUT_DIR MELODY\n"
                 "       follow_screen_check shown|gone SKIN.png OUT.png "
                 "SECONDS\n");
    return 2;
  }
  const QImage skin = QImage(argv[2]).convertToFormat(QImage::Format_RGB32);
  if (skin.isNull()) {
    std::fprintf(stderr, "cannot read %s\n", argv[2]);
    return 2;
  }
  const Window window(skin);
  if (mode == "play") return CheckPlay(window, argv[3], argv[4]);
  return WaitForHighlight(window, argv[3], std::atoi(argv[4]), mode == "shown");
}
