#pragma once

// What the benchmarks share: the process-wide singletons as the test main
// makes them, and the thread's CPU clock.

#include <time.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "foundation/memory/VBlockHeap.h"
#include "foundation/memory/VGlobalMemoryManager.h"
#include "foundation/resources/SwapRsrcProc.h"
#include "foundation/text/VTextEncoding.h"
#include "platform/tbport/Resources.h"

namespace bench {

/// The heap, the memory manager, the plug-in's resource file and the text
/// encodings, for the life of the object. A failure goes to fail, which
/// does not come back.
class Environment {
 public:
  using FailFunction = void (*)(const std::string& message);

  explicit Environment(FailFunction fail) {
    gBlockHeap = new VBlockHeap();
    gMemoryManager = new VGlobalMemoryManager();
    const std::string path = SHEETPACK_RESOURCE_FILE;
    if (path.size() > kLongestPath) fail("the resource file's path is too long: " + path);
    uint8_t name[kLongestPath + 1];
    name[0] = static_cast<uint8_t>(path.size());
    std::memcpy(name + 1, path.data(), path.size());
    resourceFile_ = tbport::OpenResFile(name);
    if (resourceFile_ == tbport::kNoResFile) fail("cannot open " + path);
    tbport::InstallSwapProc(resourceFile_, SwapRsrcProc);
    tbport::UseResFile(resourceFile_);
    if (!InitTextEncoding()) fail("no text-encoding tables in " + path);
  }
  ~Environment() {
    delete gTextEncoding;
    gTextEncoding = nullptr;
    tbport::CloseResFile(resourceFile_);
    delete gMemoryManager;
    gMemoryManager = nullptr;
    delete gBlockHeap;
    gBlockHeap = nullptr;
  }
  Environment(const Environment&) = delete;
  Environment& operator=(const Environment&) = delete;

 private:
  static constexpr size_t kLongestPath = 255;
  int16_t resourceFile_ = tbport::kNoResFile;
};

inline double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace bench
