/*
 * Runs the program's single Qt application and the process-wide services around it. Its
 * QApplication subclass catches exceptions that escape event handlers and shows them in an error
 * box, and the one TApplication is reachable through Instance, DialogParent and RunHandler. While
 * Qt's application object is built, StartMessageHold holds back Qt's messages: a fatal one ends
 * the process with one line or the caller's StartFailure status, otherwise the held messages are
 * replayed. SIGTERM and SIGINT reach the event loop through a pipe watched by a QSocketNotifier,
 * which quits the loop. Free fonts are also substituted for Windows font names.
 */
#include "toolkit/application.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFont>
#include <QGuiApplication>
#include <QIcon>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QWidget>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <stdexcept>

#include "toolkit/form.h"
#include "toolkit/qt_text.h"

namespace quillora {
namespace {

// Set only after Qt's object is built and cleared by the destructor; a second TApplication while
// one lives throws.
TApplication* instance = nullptr;

// Qt's messages while the application object is built are held back: when
// no platform can start, Qt gives up with a fatal message and aborts, and
// the user is told why in one line instead; otherwise they are passed on
// once it is built, as if never held.
class StartMessageHold {
 public:
  // The previous handler is kept so it can be restored, and the held messages replayed through it,
  // when the hold ends.
  explicit StartMessageHold(TApplication::StartFailure onFailure)
      : onFailure_(std::move(onFailure)) {
    current_ = this;
    previous_ = qInstallMessageHandler(&StartMessageHold::Receive);
  }
  ~StartMessageHold() {
    // The handler is restored before replaying, so replayed messages take Qt's normal path in
    // their original order.
    qInstallMessageHandler(previous_);
    current_ = nullptr;
    for (const Held& message : held_) {
      const QMessageLogContext context(message.file.c_str(), message.line,
                                       message.function.c_str(),
                                       message.category.c_str());
      qt_message_output(message.type, context, message.text);
    }
  }
  StartMessageHold(const StartMessageHold&) = delete;
  StartMessageHold& operator=(const StartMessageHold&) = delete;

 private:
  struct Held {
    QtMsgType type;
    std::string file, function, category;
    int line;
    QString text;
  };

  // Qt's handler is a plain function with no context, hence the static current_. The mutex covers
  // messages logged from other threads, and a fatal message goes to GiveUp, which never returns.
  static void Receive(QtMsgType type, const QMessageLogContext& context,
                      const QString& text) {
    StartMessageHold& hold = *current_;
    std::lock_guard lock(hold.mutex_);
    if (type == QtFatalMsg) hold.GiveUp(text);
    hold.held_.push_back({type, context.file ? context.file : "",
                          context.function ? context.function : "",
                          context.category ? context.category : "",
                          context.line, text});
  }

  // The reason is Qt's first complaint (the display that did not answer,
  // the plugin not found), which says more than its closing fatal message.
  [[noreturn]] void GiveUp(const QString& fatalText) {
    // The first held warning or critical message gives the reason; only when there is none is the
    // fatal text itself used.
    QString reason = fatalText;
    for (const Held& message : held_) {
      if (message.type == QtWarningMsg || message.type == QtCriticalMsg) {
        reason = message.text;
        break;
      }
    }
    // Only its first line, trimmed, is shown.
    const std::string line = FromQString(reason.section('\n', 0, 0).trimmed());
    int status = 1;
    if (onFailure_) {
      status = onFailure_(line);
    } else {
      std::fprintf(stderr, "%s\n", line.c_str());
    }
    std::fflush(stderr);
    // _Exit skips atexit handlers and static destructors; stderr is flushed by hand because of
    // that.
    std::_Exit(status);
  }

  static inline StartMessageHold* current_ = nullptr;
  TApplication::StartFailure onFailure_;
  QtMessageHandler previous_ = nullptr;
  std::mutex mutex_;
  std::vector<Held> held_;
};

// A signal handler may do next to nothing: it writes one byte into a pipe,
// whose other end the message loop watches.
int terminationPipe[2] = {-1, -1};

// errno is saved and restored because write can change it under the interrupted code. The pipe is
// non-blocking, so a full pipe drops the byte instead of blocking the handler.
extern "C" void OnTerminationSignal(int) {
  const int savedErrno = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = write(terminationPipe[1], &byte, 1);
  errno = savedErrno;
}

}  // namespace

// A period is added unless the message is empty or ends in a character at or below '.': "Disk
// full" becomes "Disk full.", while "Saved." and "(x)" stay as they are.
std::string ErrorBoxText(const std::string& message) {
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') {
    return message + ".";
  }
  return message;
}

// Qt must not see exceptions leave an event handler: any that gets this far
// is shown like one from a handler of ours.
class TApplication::GuardedApplication : public QApplication {
 public:
  using QApplication::QApplication;
  // An exception that reaches here is shown in the error box, and the event counts as not handled.
  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
      TApplication::Instance().ShowException(error);
    } catch (...) {
      TApplication::Instance().ShowErrorMessage("Unknown error");
    }
    return false;
  }
};

TApplication::TApplication(int& argc, char** argv,
                           StartFailure onStartFailure) {
  if (instance) throw std::logic_error("a second TApplication");
  {
    // The hold covers only the construction of Qt's object, so its messages are replayed as soon
    // as that succeeds.
    const StartMessageHold hold(std::move(onStartFailure));
    qt_ = std::make_unique<GuardedApplication>(argc, argv);
  }
  instance = this;
  InstallFontSubstitutes();
  // Set after the substitutes are installed, so "MS Sans Serif" resolves to a free font.
  QApplication::setFont(QFont("MS Sans Serif"));
  errorBox_ = [](const std::string& caption, const std::string& text) {
    QMessageBox::critical(DialogParent(), ToQString(caption), ToQString(text));
  };
}

TApplication::~TApplication() { instance = nullptr; }

TApplication& TApplication::Instance() {
  if (!instance) throw std::logic_error("no TApplication");
  return *instance;
}

void TApplication::SetTitle(std::string title) {
  title_ = std::move(title);
  QApplication::setApplicationDisplayName(ToQString(title_));
}

void TApplication::SetIcon(const std::vector<IconPicture>& pictures) {
  QIcon icon;
  for (const IconPicture& picture : pictures) {
    icon.addFile(ToQString(picture.path), QSize(picture.size, picture.size));
  }
  QApplication::setWindowIcon(icon);
}

void TApplication::SetDesktopEntry(const std::string& name) {
  QGuiApplication::setDesktopFileName(ToQString(name));
}

void TApplication::EndOnTerminationSignals() {
  if (!terminationWatch_) {
    // The pipe is created once per process and the notifier once per object. O_CLOEXEC keeps the
    // pipe out of child programs, and O_NONBLOCK lets the drain loop stop on an empty pipe.
    if (terminationPipe[0] < 0 &&
        pipe2(terminationPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
      throw std::runtime_error("cannot watch for termination signals");
    }
    terminationWatch_ = new QSocketNotifier(terminationPipe[0],
                                            QSocketNotifier::Read, qt_.get());
    // All pending bytes are drained, so several signals arriving together quit once and the
    // notifier does not fire again.
    QObject::connect(terminationWatch_, &QSocketNotifier::activated, [this] {
      char bytes[16];
      while (read(terminationPipe[0], bytes, sizeof bytes) > 0) {
      }
      Terminate();
    });
  }
  struct sigaction action = {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  // SA_RESTART makes system calls interrupted by the signal resume instead of failing with EINTR.
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

int TApplication::Run() {
  // exec's own result is dropped; Run always returns 0.
  QApplication::exec();
  return 0;
}

void TApplication::Terminate() { QApplication::quit(); }

void TApplication::Minimize() {
  if (mainForm_) mainForm_->Widget()->showMinimized();
}

void TApplication::ShowException(const std::exception& error) {
  ShowErrorMessage(error.what());
}

// Does nothing until the constructor has set errorBox_; the box is captioned with the title from
// SetTitle.
void TApplication::ShowErrorMessage(const std::string& message) {
  if (errorBox_) errorBox_(title_, ErrorBoxText(message));
}

// Prefers the active window, then the main form's widget, else no parent.
QWidget* DialogParent() {
  if (QWidget* active = QApplication::activeWindow()) return active;
  if (instance && instance->MainForm()) return instance->MainForm()->Widget();
  return nullptr;
}

// Only std::exception is caught here; anything else rises to GuardedApplication::notify.
void RunHandler(const std::function<void()>& handler) {
  if (!handler) return;
  try {
    handler();
  } catch (const std::exception& error) {
    TApplication::Instance().ShowException(error);
  }
}

std::filesystem::path ExecutableFolder() {
  std::error_code error;
  // /proc/self/exe names the running executable on Linux; when it cannot be read, the working
  // directory is used instead.
  const std::filesystem::path exe =
      std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::filesystem::current_path();
  return exe.parent_path();
}

void InstallFontSubstitutes() {
  // Metric-compatible free fonts, all with Cyrillic letters.
  QFont::insertSubstitutions("MS Sans Serif",
                             {"Liberation Sans", "DejaVu Sans"});
  QFont::insertSubstitutions("Arial", {"Liberation Sans", "DejaVu Sans"});
  QFont::insertSubstitutions("Verdana", {"DejaVu Sans", "Liberation Sans"});
  QFont::insertSubstitutions("Small Fonts", {"Liberation Sans", "DejaVu Sans"});
}

}  // namespace quillora
