// The host's view of the plug-in: a shared library it loads and knows by
// two names only.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "platform/tbport/Resources.h"
#include "testing/host/StandInHost.h"

namespace {

class LibraryLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    library_ = dlopen(SHEETPACK_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library_, nullptr) << dlerror();
  }
  void TearDown() override {
    // gtest runs TearDown even after a fatal failure in SetUp, so a failed dlopen arrives here
    // with a null handle.
    if (library_) dlclose(library_);
  }

  void* library_ = nullptr;
};

TEST_F(LibraryLoad, FindsTheEntryPointByNameAndRunsAStartAndAStop) {
  auto entry = reinterpret_cast<standin::EntryPoint>(dlsym(library_, "NorvoPack"));
  auto swap = reinterpret_cast<tbport::SwapProc>(dlsym(library_, "SwapRsrcProc"));
  ASSERT_NE(entry, nullptr);
  ASSERT_NE(swap, nullptr);

  standin::StandInHost host;
  host.SetEntryPoint(entry);
  host.HostFileReference();
  host.OpenPlugInFile(SHEETPACK_RESOURCE_FILE, swap);
  ASSERT_TRUE(host.Start(-1));
  ASSERT_FALSE(host.Calls().empty());
  EXPECT_EQ(host.Calls().front().selector, -433) << "the module is announced first";
  host.Stop(-2);
  EXPECT_EQ(host.Slot(), nullptr);
  EXPECT_EQ(host.Calls().back().selector, -433) << "and its end last";
  ASSERT_EQ(host.Announcements().size(), 2u);
  EXPECT_EQ(host.Announcements()[0].up, 1);
  EXPECT_EQ(host.Announcements()[1].up, 0);
  EXPECT_NE(host.Announcements()[0].module, 0u) << "the library registered itself when loaded";
  EXPECT_EQ(host.Announcements()[0].module, host.Announcements()[1].module);
  EXPECT_TRUE(host.Alerts().empty());
}

TEST_F(LibraryLoad, KeepsEverythingElseHidden) {
  // Functions are tried under mangled spellings too, because a C++ function that is exported
  // appears under its mangled name.
  const char* const kInternal[] = {"InitGlobals", "_Z11InitGlobalsPh", "_Z15TeardownGlobalsv",
                                   "gHostBridge", "_ZN11VHostBridge4CallEiP14VHostCallBlock"};
  for (const char* name : kInternal) {
    SCOPED_TRACE(name);
    EXPECT_EQ(dlsym(library_, name), nullptr);
  }
}

}  // namespace
