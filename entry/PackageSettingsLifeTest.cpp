// What the cells and formulas read of the running package: the formula
// settings and the host's language names it installs, and its open areas.
// Each start makes them reachable before anything can use them, each stop
// takes them away.

#include <gtest/gtest.h>

#include <string>

#include "cells/CompiledFormula.h"
#include "cells/HostLanguageNames.h"
#include "cells/OpenAreas.h"
#include "formula/FormulaContent.h"
#include "formula/FormulaSettings.h"
#include "foundation/memory/VBlockHeap.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VUniStr.h"
#include "platform/win32/Locale.h"
#include "plugin/VPackage.h"
#include "routines/SheetPackage.h"
#include "sheet/SheetArea.h"
#include "testing/LifeHost.h"
#include "testing/host/StandInHost.h"

namespace package_settings_life_test {

namespace {

constexpr int32_t kStart = -1;
constexpr int32_t kStop = -2;

std::string Narrow(VString* text) {
  if (!text) return "(none)";
  std::string out;
  for (int32_t i = 1; i <= text->GetLength(); ++i)
    out.push_back(static_cast<char>(text->GetCharAt(i)));
  return out;
}

VUniHandleString Text(const char* text) {
  VUniHandleString out;
  out.SetFromCString8(text, 1);
  return out;
}

class PackageSettingsLife : public ::testing::Test {
 protected:
  void SetUp() override {
    life_test::PrepareToStart(host_);
    // The names and the separators differ from the defaults, so that the
    // package's own are told apart from none.
    host_.SetNameByNumber(39, "<>");
    host_.SetNameByNumber(15, "==");
    w32::hooks::SetLocaleInfo(w32::LOCALE_SDECIMAL, ",");
    w32::hooks::SetLocaleInfo(w32::LOCALE_STHOUSAND, ".");
  }
  void TearDown() override {
    if (host_.Slot() || gBlockHeap) host_.Stop(kStop);
    w32::hooks::ResetLocales();
  }

  void ExpectNoneInstalled() {
    EXPECT_EQ(FormulaSettings::GetInstalled(), nullptr);
    EXPECT_EQ(FormulaSettings::Current().decimalSeparator, u'.');
    EXPECT_EQ(HostLanguageNames::GetInstalled(), nullptr);
    EXPECT_EQ(Narrow(HostLanguageNames::InterprocessPrefix()), "(none)");
    EXPECT_EQ(OpenAreas::GetRunning(), nullptr);
  }

  standin::StandInHost host_;
};

TEST_F(PackageSettingsLife, EachStartInstallsThemBeforeFirstUseAndEachStopRemovesThem) {
  ExpectNoneInstalled();
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    ASSERT_TRUE(host_.Start(kStart));
    auto* package = dynamic_cast<SheetPackage*>(VPackage::GetPackage());
    ASSERT_NE(package, nullptr);

    // The running package's own, filled from the environment and the host.
    FormulaSettings* settings = FormulaSettings::GetInstalled();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->decimalSeparator, u',');
    EXPECT_EQ(settings->thousandsSeparator, u'.');
    EXPECT_FALSE(settings->restrictedFormulas);
    package->SetCommandFlag(SheetPackage::kRestrictedFormulaFlag, 1);
    EXPECT_TRUE(settings->restrictedFormulas) << "the package keeps its settings up to date";
    package->SetCommandFlag(SheetPackage::kRestrictedFormulaFlag, 0);
    EXPECT_EQ(Narrow(HostLanguageNames::InterprocessPrefix()), "<>");
    EXPECT_EQ(Narrow(HostLanguageNames::FormulaPrefix()), "==");
    EXPECT_EQ(OpenAreas::GetRunning(), static_cast<OpenAreas*>(package));

    {
      // The first formula and the first area made after the start read them.
      SheetArea area;
      area.SetColumnCount(10, false);
      area.SetRowCount(10, false);
      VUniStr31 name;
      name.SetFromCString8("Q1", 1);
      area.SetName(name);
      EXPECT_EQ(OpenAreas::GetRunning()->FindAreaByName(name), &area);

      FormulaContent formula;
      VUniHandleString text = Text("=1,5");
      ASSERT_TRUE(formula.CompileText(area, text, 1, 1)) << formula.GetErrorCode();
      const CompiledFormula compiled(formula.GetCompiled());
      ASSERT_EQ(compiled.TokenWord(1), kTokenNumber);
      EXPECT_EQ(compiled.Number(2), 1.5) << "read with the environment's decimal comma";
    }

    host_.Stop(kStop);
    ExpectNoneInstalled();
  }
}

}  // namespace

}  // namespace package_settings_life_test
