// Driving a real window on the test's X server through xdotool, for the
// screen checks.
#pragma once

#include <QProcess>
#include <QStringList>
#include <cstdio>

namespace quillora::testing_support {

// Runs xdotool with `arguments`; true when it succeeds, else says so on
// standard error.
inline bool Xdotool(const QStringList& arguments) {
  const int status = QProcess::execute("xdotool", arguments);
  if (status != 0) {
    std::fprintf(stderr, "xdotool %s failed (%d)\n",
                 arguments.join(' ').toLocal8Bit().constData(), status);
  }
  return status == 0;
}

}  // namespace quillora::testing_support
