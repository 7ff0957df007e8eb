#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "cells/HostLanguageNames.h"
#include "formula/FormulaSettings.h"
#include "foundation/memory/VBlockHeap.h"
#include "foundation/strings/VUniStr.h"
#include "host/VHostMethod.h"
#include "platform/win32/Locale.h"
#include "routines/SheetPackage.h"
#include "services/VEnvironment.h"
#include "testing/HostSession.h"
#include "testing/host/StandInHost.h"

namespace sheet_package_test {

namespace {

// Keeps the low byte of each character, enough for the ASCII names used here; positions count from
// 1.
std::string Narrow(VString& text) {
  std::string out;
  for (int32_t i = 1; i <= text.GetLength(); ++i)
    out.push_back(static_cast<char>(text.GetCharAt(i)));
  return out;
}

/// The stand-in host with its bridge; the plug-in's resource file is the
/// compiled one.
class SheetPackageTest : public ::testing::Test {
 protected:
  // Separate from the fixture's construction so that a test can prepare the host first.
  void StartSession() { session_ = std::make_unique<HostSession>(host_); }

  standin::StandInHost host_;
  // Declared after host_, which it works on, and therefore destroyed before it.
  std::unique_ptr<HostSession> session_;
};

TEST_F(SheetPackageTest, ConstructionAsksTheHostForSixNamesInOrder) {
  host_.SetNameByNumber(39, "<>");
  host_.SetNameByNumber(15, "==");
  host_.SetNameByNumber(2, "[");
  host_.SetNameByNumber(3, "]");
  host_.SetNameByNumber(10, "}");  // 9 has no name: the host fails it
  StartSession();

  auto package = std::make_unique<SheetPackage>(nullptr);
  std::vector<int32_t> asked;
  // Checks every call the host has recorded, so a call with any other selector during construction
  // fails the test.
  for (const standin::HostCall& call : host_.Calls()) {
    EXPECT_EQ(call.selector, -505);
    asked.push_back(call.fields.at272);
  }
  EXPECT_EQ(asked, (std::vector<int32_t>{39, 15, 2, 3, 9, 10}));

  HostLanguageNames* names = HostLanguageNames::GetInstalled();
  ASSERT_NE(names, nullptr);
  EXPECT_EQ(Narrow(names->interprocessPrefix), "<>");
  EXPECT_EQ(Narrow(names->formulaPrefix), "==");
  EXPECT_EQ(Narrow(names->fieldOpening), "[");
  EXPECT_EQ(Narrow(names->fieldClosing), "]");
  // A name the host fails to give stays null and does not become an empty string; the name asked
  // after it still arrives.
  EXPECT_TRUE(names->elementOpening.IsNull());
  EXPECT_EQ(Narrow(names->elementClosing), "}");

  package.reset();
  // The package takes its names away with it, and the static accessors then answer null instead of
  // a stale pointer.
  EXPECT_EQ(HostLanguageNames::GetInstalled(), nullptr);
  for (VString* name : std::initializer_list<VString*>{
           HostLanguageNames::InterprocessPrefix(), HostLanguageNames::FormulaPrefix(),
           HostLanguageNames::FieldOpening(), HostLanguageNames::FieldClosing()})
    EXPECT_EQ(name, nullptr);
}

TEST_F(SheetPackageTest, TheInterprocessPrefixKeepsFourCharacters) {
  // Five characters, of which the package keeps the first four.
  host_.SetNameByNumber(39, "<>xyz");
  StartSession();
  SheetPackage package(nullptr);
  EXPECT_EQ(Narrow(*HostLanguageNames::InterprocessPrefix()), "<>xy");
}

TEST_F(SheetPackageTest, TheBaseReadsThePlugInsOwnResources) {
  StartSession();
  SheetPackage package(nullptr);
  EXPECT_EQ(package.GetResourceID(), 12250);
  EXPECT_EQ(Narrow(package.GetName()), "SheetPack");
  EXPECT_TRUE(package.IsAreaRoutine(1));
  EXPECT_FALSE(package.IsAreaRoutine(2));

  int16_t width = 0;
  int16_t height = 0;
  package.WindowDefaults(&width, &height);
  EXPECT_EQ(width, 150);
  EXPECT_EQ(height, 100);
  // The 7 is a marker: a false answer has to leave the caller's value as it was.
  int32_t columns = 7;
  int32_t rows = 7;
  EXPECT_FALSE(package.PreferredExtent(&columns, &rows));
  EXPECT_EQ(columns, 7);
}

TEST_F(SheetPackageTest, TheToolIconBelongsToAreaRoutine1ByTheSelectorsLow16Bits) {
  StartSession();
  SheetPackage package(nullptr);
  struct Case {
    int32_t selector;
    int16_t icon;
  };
  // 0x00030001 has 1 in its low 16 bits and gets the icon. 0x00010000 has 0 there and gets none,
  // although its high half is 1.
  const Case kCases[] = {{1, 12550}, {0x00030001, 12550}, {2, 0}, {0, 0}, {0x00010000, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.selector);
    EXPECT_EQ(package.GetPlugInToolIconID(c.selector), c.icon);
  }
}

TEST_F(SheetPackageTest, TheFormulaSeparatorsComeFromTheEnvironment) {
  StartSession();
  {
    SheetPackage package(nullptr);
    EXPECT_EQ(FormulaSettings::Current().decimalSeparator, u'.')
        << "without an environment, the defaults";
    EXPECT_EQ(FormulaSettings::Current().thousandsSeparator, u',');
  }
  // The values are the defaults swapped, so a package that ignored the environment would be
  // noticed. The locale is set before the environment is made, and the environment before the
  // package.
  w32::hooks::SetLocaleInfo(w32::LOCALE_SDECIMAL, ",");
  w32::hooks::SetLocaleInfo(w32::LOCALE_STHOUSAND, ".");
  gEnvironment = new VEnvironment();
  {
    SheetPackage package(nullptr);
    EXPECT_EQ(FormulaSettings::Current().decimalSeparator, u',');
    EXPECT_EQ(FormulaSettings::Current().thousandsSeparator, u'.');
  }
  // Deleted after the package's scope has closed, and set to null so that later tests run without
  // an environment.
  delete gEnvironment;
  gEnvironment = nullptr;
  w32::hooks::ResetLocales();
  // The separators go with the package: the next test finds the defaults.
  EXPECT_EQ(FormulaSettings::GetInstalled(), nullptr);
  EXPECT_EQ(FormulaSettings::Current().decimalSeparator, u'.');
  EXPECT_EQ(FormulaSettings::Current().thousandsSeparator, u',');
}

TEST_F(SheetPackageTest, CommandFlagsStartWithTheSeventeenRestrictedCommands) {
  StartSession();
  SheetPackage package(nullptr);
  const std::vector<int32_t> restricted = {101, 102, 304, 401, 402, 407, 408, 410, 412,
                                           501, 502, 504, 505, 506, 507, 509, 510};
  std::vector<int32_t> set;
  // Runs one index past each end, so an outside index that answered as set would show up in the
  // list.
  for (int32_t index = -1; index <= SheetPackage::kCommandFlagCount; ++index) {
    if (package.IsCommandFlagSet(index)) set.push_back(index);
  }
  EXPECT_EQ(set, restricted);
}

TEST_F(SheetPackageTest, TheOneByteWriteAnswersTheFormerByte) {
  StartSession();
  SheetPackage package(nullptr);
  struct Step {
    int32_t index;
    int32_t flag;
    uint8_t previous;
    bool setAfter;
  };
  // The steps build on one another: the second finds 1 where the first passed 7, and 101 starts as
  // set, being a restricted command. 535 is the last valid index.
  const Step kSteps[] = {
      {535, 7, 0, true},    // any non-zero flag stores 1
      {535, 1, 1, true},    {535, 0, 1, false}, {101, 0, 1, false}, {101, -1, 0, true},
      {0, 1, 0, true},      {536, 1, 0, false},  // outside: nothing stored
      {-1, 1, 0, false},
  };
  for (const Step& step : kSteps) {
    SCOPED_TRACE(step.index);
    EXPECT_EQ(package.SetCommandFlag(step.index, step.flag), step.previous);
    EXPECT_EQ(package.IsCommandFlagSet(step.index), step.setAfter);
  }
  package.InitCommandFlags();
  // InitCommandFlags restores the starting state: flag 0, set by a step above, is clear again, and
  // 101 is set.
  EXPECT_FALSE(package.IsCommandFlagSet(SheetPackage::kRestrictedFormulaFlag));
  EXPECT_FALSE(package.IsCommandFlagSet(0));
  EXPECT_TRUE(package.IsCommandFlagSet(101));
}

// Each type keeps one method; a new name replaces it, an empty one takes it
// away, and types outside 0..6 are neither stored nor answered. Whatever
// is left goes with the package (the sanitizers see a leak otherwise).
TEST_F(SheetPackageTest, AreaEventMethodsByType) {
  StartSession();
  // Taken after the session has started and before the package exists, so the difference at the
  // end is the package's own.
  const int32_t usedBefore = gBlockHeap->GetUsedBytes();
  {
    SheetPackage package(nullptr);
    VUniStr31 first;
    first.SetFromCString8("OnClick", 1);
    VUniStr31 second;
    second.SetFromCString8("OnClickAgain", 1);
    VUniStr31 none;
    // No type has a method at first; the loop includes the invalid types on both sides.
    for (int32_t type = -1; type <= SheetPackage::kAreaEventMethodCount; ++type) {
      EXPECT_EQ(package.AreaEventMethod(type), nullptr) << type;
    }
    package.SetAreaEventMethod(2, first);
    package.SetAreaEventMethod(6, first);
    package.SetAreaEventMethod(-1, first);
    package.SetAreaEventMethod(SheetPackage::kAreaEventMethodCount, first);
    // Stops the test here if the method is missing, since the next line uses the pointer.
    ASSERT_NE(package.AreaEventMethod(2), nullptr);
    EXPECT_EQ(Narrow(package.AreaEventMethod(2)->GetName()), "OnClick");
    EXPECT_EQ(package.AreaEventMethod(1), nullptr);
    EXPECT_EQ(package.AreaEventMethod(-1), nullptr);
    EXPECT_EQ(package.AreaEventMethod(SheetPackage::kAreaEventMethodCount), nullptr);

    package.SetAreaEventMethod(2, second);
    EXPECT_EQ(Narrow(package.AreaEventMethod(2)->GetName()), "OnClickAgain");
    package.SetAreaEventMethod(2, none);
    EXPECT_EQ(package.AreaEventMethod(2), nullptr);
    // Left in place on purpose: the package's destructor has to free it, which the heap count
    // below confirms.
    EXPECT_NE(package.AreaEventMethod(6), nullptr);
  }
  EXPECT_EQ(gBlockHeap->GetUsedBytes(), usedBefore) << "a method outlived its package";
}

}  // namespace

}  // namespace sheet_package_test
