#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "foundation/resources/SwapRsrcProc.h"
#include "foundation/text/VTextEncoding.h"
#include "panes/VKeyStroke.h"
#include "panes/VTextEditPane.h"
#include "platform/tbport/Resources.h"
#include "platform/tbport/Scrap.h"
#include "platform/win32/CodePage.h"
#include "testing/panes/PaneHarness.h"
#include "testing/panes/TextPaneFixture.h"

namespace {

using pane_testing::PaneHarness;

constexpr int32_t kJapanese = 1041;
constexpr size_t kLongestPath = 255;
constexpr char16_t kHiraganaA = u'\u3042';
// Its bytes in code page 932.
const std::string kHiraganaABytes = "\x82\xA0";

// A focused single-style pane with the Japanese tables as the global
// encoding and code page 932, both put back after.
class TextEditDoubleByte : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string path = SHEETPACK_ENCODING_FIXTURES;
    uint8_t name[kLongestPath + 1] = {};
    name[0] = static_cast<uint8_t>(std::min(path.size(), kLongestPath));
    std::memcpy(name + 1, path.data(), name[0]);
    const int16_t current = tbport::CurResFile();
    const int16_t fixtures = tbport::OpenResFile(name);
    ASSERT_NE(fixtures, tbport::kNoResFile);
    tbport::InstallSwapProc(fixtures, SwapRsrcProc);
    encoding_.LoadTables(kJapanese);
    tbport::CloseResFile(fixtures);
    tbport::UseResFile(current);
    saved_ = gTextEncoding;
    gTextEncoding = &encoding_;
    w32::hooks::SetDoubleByteCodePage(true);

    pane = new VTextEditPane(&h.Window(), true, false, true);
    pane->SetSize(200, 100, kRedrawNone);
    ASSERT_TRUE(pane->RequestFocus());
  }
  void TearDown() override {
    tbport::hooks::ResetScrap();
    w32::hooks::SetDoubleByteCodePage(false);
    gTextEncoding = saved_;
  }

  void SetText(const std::string& text) {
    pane->SetTextBytes(reinterpret_cast<const uint8_t*>(text.data()),
                       static_cast<int32_t>(text.size()), true);
  }
  int32_t Press(char16_t character, int16_t key) {
    VKeyStroke stroke(character, key, false, false, false);
    return pane->KeyDown(stroke);
  }

  pane_testing::ScopedSharedWorld world_;
  PaneHarness h;
  VTextEditPane* pane = nullptr;  // the window's
  VTextEncoding encoding_;
  VTextEncoding* saved_ = nullptr;
};

TEST_F(TextEditDoubleByte, ATwoByteCharacterGoesInWholeOrNotAtAll) {
  SetText(std::string(kTextEditPaneMaxBytes - 2, 'x'));
  EXPECT_EQ(Press(kHiraganaA, 0), kKeyHandled);
  EXPECT_EQ(pane->GetLength(false), kTextEditPaneMaxBytes);
  EXPECT_EQ(PaneHarness::TextOf(*pane).substr(kTextEditPaneMaxBytes - 2), kHiraganaABytes);

  // One byte of room: the character would pass the limit.
  SetText(std::string(kTextEditPaneMaxBytes - 1, 'x'));
  EXPECT_EQ(Press(kHiraganaA, 0), kKeyNotHandled);
  EXPECT_EQ(pane->GetLength(false), kTextEditPaneMaxBytes - 1);
}

TEST_F(TextEditDoubleByte, PasteIsCutOnAWholeCharacter) {
  std::string clip;
  for (int i = 0; i < 3; ++i) clip += kHiraganaABytes;
  struct Case {
    int32_t length;
    int32_t expected;
  };
  const Case cases[] = {
      {kTextEditPaneMaxBytes - 3, kTextEditPaneMaxBytes - 1},  // one character of two
      {kTextEditPaneMaxBytes - 1, kTextEditPaneMaxBytes - 1},  // half of one: nothing
      {kTextEditPaneMaxBytes - 10, kTextEditPaneMaxBytes - 4},  // all three
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    tbport::ZeroScrap();
    tbport::PutScrap(tbport::kScrapText, clip.data(), clip.size());
    SetText(std::string(static_cast<size_t>(c.length), 'x'));
    pane->HandleMessage(nullptr, kEditPaste, 0);
    ASSERT_EQ(pane->GetLength(false), c.expected);
    const std::string text = PaneHarness::TextOf(*pane);
    const size_t added = static_cast<size_t>(c.expected - c.length);
    for (size_t i = 0; i < added; i += 2) {
      EXPECT_EQ(text.substr(static_cast<size_t>(c.length) + i, 2), kHiraganaABytes);
    }
  }
}

TEST_F(TextEditDoubleByte, ArrowsStepOverBothBytes) {
  SetText("a" + kHiraganaABytes + "b");
  PaneHarness::Select(*pane, 1, 1);
  EXPECT_EQ(Press(0, kKeyCodeRightArrow), kKeyHandled);
  EXPECT_EQ(pane->GetSelectionStart(), 3);
  EXPECT_EQ(Press(0, kKeyCodeLeftArrow), kKeyHandled);
  EXPECT_EQ(pane->GetSelectionStart(), 1);
  EXPECT_EQ(Press(0, kKeyCodeLeftArrow), kKeyHandled);
  EXPECT_EQ(pane->GetSelectionStart(), 0);
}

}  // namespace
