#pragma once

// What the benchmarks share: the process-wide singletons as the test main
// makes them, and the thread's CPU clock.

#include <time.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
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

/// A wrong result or a failed step; caught in main, so that what the
/// benchmark built is taken down on the way.
struct Failure {
  std::string message;
};

[[noreturn]] inline void Fail(const std::string& message) { throw Failure{message}; }

inline void Check(bool holds, const std::string& what) {
  if (!holds) Fail(what);
}

/// The seconds a piece of work took on the clock and on the thread's
/// processor time, which leaves out the time other processes held it.
struct Timing {
  double wall = 0;
  double cpu = 0;
};

inline Timing Timed(const std::function<void()>& work) {
  const double cpuStart = ThreadSeconds();
  const auto wallStart = std::chrono::steady_clock::now();
  work();
  Timing timing;
  timing.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  timing.cpu = ThreadSeconds() - cpuStart;
  return timing;
}

}  // namespace bench
