/*
 * Checks the package's table from window command numbers to host methods. SetCommandMethod
 * installs, replaces or clears an entry by name, and HostMethodForCommand gives the entry back or
 * null. The block heap's used bytes, read before and after the package's life, show whether its
 * methods were released with it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/memory/VBlockHeap.h"
#include "foundation/strings/VUniStr.h"
#include "host/VHostMethod.h"
#include "routines/SheetPackage.h"
#include "testing/HostSession.h"
#include "testing/host/StandInHost.h"

namespace sheet_package_command_methods_test {

namespace {

// Characters count from 1. Each is cut to a char, which is enough for the plain ASCII names used
// here.
std::string Narrow(VString& text) {
  std::string out;
  for (int32_t i = 1; i <= text.GetLength(); ++i)
    out.push_back(static_cast<char>(text.GetCharAt(i)));
  return out;
}

VUniStr31 Name(const char* text) {
  VUniStr31 name;
  name.SetFromCString8(text, 1);
  return name;
}

class SheetPackageCommandMethodsTest : public ::testing::Test {
 protected:
  void SetUp() override { session_ = std::make_unique<HostSession>(host_); }

  standin::StandInHost host_;
  std::unique_ptr<HostSession> session_;
};

// The table covers window commands 0 to 510; an empty name removes a
// method, and the methods go with the package.
TEST_F(SheetPackageCommandMethodsTest, MethodsAreInstalledReplacedAndRemovedByCommand) {
  // Read once the session is open, so that what the session allocated is in both readings and only
  // the package's own blocks can make a difference.
  const int32_t usedBefore = gBlockHeap->GetUsedBytes();
  {
    // Lives in the inner scope so that it is destroyed before the second reading. The methods for
    // commands 0 and 510 are still installed then, so its destructor has something to release.
    SheetPackage package(nullptr);
    VUniStr31 none;
    EXPECT_EQ(package.HostMethodForCommand(3), nullptr) << "no table yet";
    package.SetCommandMethod(3, none);
    EXPECT_EQ(package.HostMethodForCommand(3), nullptr);

    VUniStr31 cut = Name("OnCut");
    VUniStr31 again = Name("OnCutAgain");
    // One below the range, one just above it and one further out: each must be ignored without
    // leaving a method behind.
    for (int32_t command : {-1, 511, 535}) {
      package.SetCommandMethod(command, cut);
      EXPECT_EQ(package.HostMethodForCommand(command), nullptr) << command;
    }
    package.SetCommandMethod(0, cut);
    package.SetCommandMethod(3, cut);
    package.SetCommandMethod(510, cut);
    // Stops the test here on null, because the next line dereferences the method.
    ASSERT_NE(package.HostMethodForCommand(3), nullptr);
    EXPECT_EQ(Narrow(package.HostMethodForCommand(3)->GetName()), "OnCut");
    EXPECT_NE(package.HostMethodForCommand(0), nullptr);
    EXPECT_NE(package.HostMethodForCommand(510), nullptr);
    EXPECT_EQ(package.HostMethodForCommand(4), nullptr);

    package.SetCommandMethod(3, again);
    EXPECT_EQ(Narrow(package.HostMethodForCommand(3)->GetName()), "OnCutAgain");
    package.SetCommandMethod(3, none);
    EXPECT_EQ(package.HostMethodForCommand(3), nullptr);
    EXPECT_NE(package.HostMethodForCommand(510), nullptr) << "only the command's method goes";
  }
  EXPECT_EQ(gBlockHeap->GetUsedBytes(), usedBefore) << "a method outlived its package";
}

}  // namespace

}  // namespace sheet_package_command_methods_test
