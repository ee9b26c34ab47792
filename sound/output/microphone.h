// The microphone, as the program's recorder sees it.
//
// A recording runs from OpenMicrophone until the handle it returns is
// destroyed: meanwhile the device's thread appends mono samples at the
// buffer's rate to the buffer (capture_buffer.h), which the caller reads as
// it fills. The process has one way to open a microphone, installed at
// start-up; until then, and in builds without a sound device library,
// every opening fails with a reason.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "sound/output/capture_buffer.h"

namespace quillora {

// A running recording; destroying it stops the device, after which it
// appends no more.
class Microphone {
 public:
  virtual ~Microphone() = default;
};

// Starts recording into `buffer`, which must outlive the handle; or returns
// null with why not in `error` ("no microphone could be opened: ...").
using MicrophoneOpener = std::function<std::unique_ptr<Microphone>(
    CaptureBuffer& buffer, std::string& error)>;

// Makes `opener` the process's way to open a microphone. Call it at
// start-up, before any other thread starts.
void InstallMicrophone(MicrophoneOpener opener);

// Opens the microphone through the installed opener.
std::unique_ptr<Microphone> OpenMicrophone(CaptureBuffer& buffer,
                                           std::string& error);

}  // namespace quillora
