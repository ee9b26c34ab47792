/*
 * Posts each call as a queued functor to a QObject made on the window thread, so Qt runs it there
 * through RunHandler.
 */
#include "toolkit/window_thread_queue.h"

#include <QMetaObject>
#include <QObject>

#include "toolkit/application.h"

namespace quillora {

WindowThreadQueue::WindowThreadQueue()
    : receiver_(std::make_unique<QObject>()) {}

WindowThreadQueue::~WindowThreadQueue() = default;

void WindowThreadQueue::Post(std::function<void()> call) {
  QMetaObject::invokeMethod(
      receiver_.get(), [call = std::move(call)] { RunHandler(call); },
      Qt::QueuedConnection);
}

}  // namespace quillora
