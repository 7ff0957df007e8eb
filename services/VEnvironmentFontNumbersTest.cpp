/*
 * Checks that the environment takes font numbers and the caret blink interval from the porting
 * layer rather than keeping its own. The fixture owns the global environment: a test starts one,
 * hooks shape what the layer answers, and tear-down deletes the environment before the hooks are
 * reset. The exact numbers expected here rest on the layer's numbering starting afresh for each
 * test.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/strings/VString.h"
#include "foundation/strings/VUniStr.h"
#include "platform/tbport/CaretTime.h"
#include "platform/tbport/Fonts.h"
#include "platform/win32/Fonts.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Printers.h"
#include "services/VEnvironment.h"

namespace {

// Casts each character to one byte, which is lossless only up to 0xFF; string positions count from
// 1.
std::string Narrow(VString& string) {
  std::string text;
  for (int32_t position = 1; position <= string.GetLength(); ++position)
    text.push_back(static_cast<char>(string.GetCharAt(position)));
  return text;
}

// Each test makes its own environment and leaves none, and the layer's
// numbers start afresh.
class VEnvironmentFontNumbers : public ::testing::Test {
 protected:
  void SetUp() override { tbport::hooks::ResetFontNumbers(); }
  void TearDown() override {
    delete gEnvironment;
    gEnvironment = nullptr;
    tbport::hooks::ResetCaretTime();
    tbport::hooks::ResetFontNumbers();
    w32::hooks::ResetFontFaces();
    w32::hooks::ResetPrinters();
    w32::hooks::ResetGdi();
  }

  static VEnvironment& Start() {
    delete gEnvironment;
    gEnvironment = new VEnvironment();
    return *gEnvironment;
  }
};

// Every face the screen gives the environment has the layer's number, and
// the number gives the same name back. (The layer numbers the screen's
// faces; a printer's own face has none.)
TEST_F(VEnvironmentFontNumbers, EveryListedFaceRoundTripsThroughTheLayersNumber) {
  // Keeps printer faces, which could not round-trip, out of the list.
  w32::hooks::SetNoPrinter(true);
  VEnvironment& environment = Start();
  ASSERT_TRUE(environment.LoadFontsAndPrinter());
  VTextArray& fonts = environment.GetFontNames(true);
  ASSERT_GT(fonts.Count(), 0);
  for (int32_t index = 1; index <= fonts.Count(); ++index) {
    VString& name = *fonts.ElementAt(index);
    const std::string face = Narrow(name);
    SCOPED_TRACE(face);
    const int16_t number = VEnvironment::FontIdFromName(name);
    EXPECT_EQ(number, tbport::GetFontNumber(face));
    VUniStr63 back;
    VEnvironment::FontNameFromId(number, back);
    EXPECT_EQ(Narrow(back), face);
  }
}

TEST_F(VEnvironmentFontNumbers, NamesAnswerTheLayersNumbers) {
  w32::hooks::FontFace tahoma;
  tahoma.name = "Tahoma";
  w32::hooks::AddFontFace(tahoma);
  struct Case {
    const char* name;
    int16_t number;
  };
  // The added Tahoma follows the six built-in faces, 0 to 5. Matching ignores case, and an unknown
  // or empty name answers 0, which is also the number of MS Sans Serif, so 0 alone does not prove
  // a match.
  const Case kCases[] = {
      {"MS Sans Serif", 0}, {"Arial", 1}, {"times new roman", 2},
      {"Tahoma", 6},        {"Nowhere", 0}, {"", 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    VUniStr63 name;
    name.SetFromWinCString(c.name);
    EXPECT_EQ(VEnvironment::FontIdFromName(name), c.number);
  }
}

TEST_F(VEnvironmentFontNumbers, TheBlinkIntervalIsTheLayersCaretTime) {
  VEnvironment& environment = Start();
  EXPECT_EQ(environment.GetBlinkInterval(), 32u);
  // Changed while the environment lives, to show that the interval is read at each call and not
  // kept from construction.
  tbport::hooks::SetCaretTime(20);
  EXPECT_EQ(environment.GetBlinkInterval(), 20u);
  tbport::hooks::ResetCaretTime();
  EXPECT_EQ(environment.GetBlinkInterval(), 32u);
}

}  // namespace
