#include <gtest/gtest.h>

#include "foundation/memory/VBlockHeap.h"
#include "foundation/memory/VGlobalMemoryManager.h"

namespace {

// Builds the process-wide singletons in start-up order and removes them in
// the reverse order, as shut-down does.
class FoundationEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    gBlockHeap = new VBlockHeap();
    gMemoryManager = new VGlobalMemoryManager();
  }

  void TearDown() override {
    delete gMemoryManager;
    gMemoryManager = nullptr;
    delete gBlockHeap;
    gBlockHeap = nullptr;
  }
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new FoundationEnvironment);
  return RUN_ALL_TESTS();
}
