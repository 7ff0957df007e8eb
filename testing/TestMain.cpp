#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/memory/VBlockHeap.h"
#include "foundation/memory/VGlobalMemoryManager.h"
#include "foundation/resources/SwapRsrcProc.h"
#include "foundation/streams/PictureValueMaker.h"
#include "foundation/text/VTextEncoding.h"
#include "platform/tbport/Resources.h"
#include "services/pictures/NewPictureData.h"

namespace {

constexpr size_t kLongestPath = 255;

// Ends the run at once: a test skipped for want of its environment must not
// pass as a test that ran.
[[noreturn]] void FailRun(const std::string& message) {
  std::fprintf(stderr, "test environment: %s\n", message.c_str());
  std::exit(EXIT_FAILURE);
}

// Builds the process-wide singletons in start-up order and removes them in
// the reverse order, as shut-down does. The plug-in's resource file is the
// current one while the text encoding loads, since tables come from the
// current file only. Streams read picture values as the plug-in's do; the
// host bridge and the environments that tests make install themselves for
// strings and values.
class FoundationEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    gBlockHeap = new VBlockHeap();
    gMemoryManager = new VGlobalMemoryManager();
    SetPictureValueMaker(&MakePictureValue);
    OpenPlugInResources();
    if (!InitTextEncoding()) {
      FailRun(std::string("the text-encoding tables for language 1033 are missing from ") +
              SHEETPACK_RESOURCE_FILE);
    }
  }

  void TearDown() override {
    delete gTextEncoding;
    gTextEncoding = nullptr;
    tbport::CloseResFile(resourceFile_);
    resourceFile_ = tbport::kNoResFile;
    SetPictureValueMaker(nullptr);
    delete gMemoryManager;
    gMemoryManager = nullptr;
    delete gBlockHeap;
    gBlockHeap = nullptr;
  }

 private:
  void OpenPlugInResources() {
    const std::string path = SHEETPACK_RESOURCE_FILE;
    if (path.size() > kLongestPath) {
      FailRun("the resource file's path is longer than 255 bytes: " + path);
    }
    uint8_t name[kLongestPath + 1];
    name[0] = static_cast<uint8_t>(path.size());
    std::memcpy(name + 1, path.data(), path.size());
    resourceFile_ = tbport::OpenResFile(name);
    if (resourceFile_ == tbport::kNoResFile) {
      FailRun("cannot open the plug-in's resource file " + path + " (error " +
              std::to_string(tbport::ResError()) + ")");
    }
    tbport::InstallSwapProc(resourceFile_, SwapRsrcProc);
    tbport::UseResFile(resourceFile_);
  }

  int16_t resourceFile_ = tbport::kNoResFile;
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new FoundationEnvironment);
  return RUN_ALL_TESTS();
}
