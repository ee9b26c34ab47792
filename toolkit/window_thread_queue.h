// WindowThreadQueue: calls handed from a worker thread to the window thread.
//
// Widgets may be touched on the window thread only. A worker posts a call
// here; the window thread's message loop runs it later, after the events
// already waiting, as an event handler (an exception reaches the error
// box). Calls posted by one thread run in the order posted. Destroying the
// queue drops the calls that have not run yet, so a call never reaches an
// owner that is gone.
#pragma once

#include <functional>
#include <memory>

class QObject;

namespace quillora {

class WindowThreadQueue {
 public:
  // Create and destroy it on the window thread; destroy it only once no
  // thread posts to it any more (join the workers first).
  WindowThreadQueue();
  ~WindowThreadQueue();
  WindowThreadQueue(const WindowThreadQueue&) = delete;
  WindowThreadQueue& operator=(const WindowThreadQueue&) = delete;

  // Queues `call` to run on the window thread. Thread-safe; returns at once,
  // also on the window thread itself.
  void Post(std::function<void()> call);

 private:
  // Lives on the window thread; Qt delivers the posted calls to it and
  // drops the undelivered ones when it is destroyed.
  std::unique_ptr<QObject> receiver_;
};

}  // namespace quillora
