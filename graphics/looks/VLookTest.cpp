/*
 * Checks what the three looks answer for colours, fonts and metrics, and how they load their
 * pictures. Most tests walk a table of cases and compare each answer with a fixed value or with a
 * system value planted through w32::hooks beforehand. The tests that need a port, ready-made looks
 * or a planted system build on LookDrawingTest. The picture tests put their own resource file in
 * place of the plug-in's and must restore the fixture's file before their own goes away.
 */
#include "graphics/looks/VLook.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "foundation/memory/VMemoryManager.h"
#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/resources/VMemoryResourceSet.h"
#include "graphics/looks/VCopLook.h"
#include "graphics/looks/VLookTestFixture.h"
#include "graphics/looks/VMacLook.h"
#include "graphics/looks/VWinLook.h"
#include "platform/win32/Printers.h"

namespace {

constexpr uint32_t kNone = VLook::kNoColor;

// Red sits in the low byte, as in a COLORREF: Rgb(51, 51, 153) is 0x993333.
constexpr uint32_t Rgb(uint32_t red, uint32_t green, uint32_t blue) {
  return red | green << 8 | blue << 16;
}

constexpr uint32_t Grey(uint32_t level) { return Rgb(level, level, level); }

// Codes 0 to 16 are the standard table whichever look answers.
TEST(VLook, EveryLookAnswersTheStandardColours) {
  const std::unique_ptr<VLook> looks[] = {std::make_unique<VMacLook>(),
                                          std::make_unique<VWinLook>(),
                                          std::make_unique<VCopLook>()};
  struct Case {
    int32_t code;
    uint32_t color;
  };
  // With red in the low byte, code 11 is pure red and code 13 pure blue. The negative codes, down
  // to the lowest int32_t, must give no colour rather than read before the table.
  const Case kCases[] = {
      {0, 0xFFFFFF}, {2, 0xCCCCCC}, {9, 0x1A1A1A}, {10, 0x000000}, {11, 0x0000FF},
      {13, 0xFF0000}, {15, 0xFF0FFF}, {16, 0xFFFF00}, {-1, VLook::kNoColor},
      {INT32_MIN, VLook::kNoColor},
  };
  for (const auto& look : looks) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(c.code);
      EXPECT_EQ(look->GetColor(c.code), c.color);
    }
  }
}

// Rows where the two fixed palettes differ, and the ends of each.
TEST(VLook, MacAndCopRolesFollowTheirPalettes) {
  const VMacLook mac;
  const VCopLook cop;
  struct Case {
    int32_t code;
    uint32_t mac;
    uint32_t cop;
  };
  // The Mac palette ends at code 36 and the other one at 58, so 37 and 59 are the first codes past
  // each end. INT32_MAX checks that a code far past the table is still refused.
  const Case kCases[] = {
      {17, Grey(221), Grey(221)},
      {19, Grey(238), Grey(238)},
      {20, Grey(238), Grey(255)},
      {21, Grey(102), Grey(136)},
      {22, Grey(102), Grey(102)},
      {23, Grey(153), Grey(153)},
      {25, Grey(0), Grey(0)},
      {27, Grey(255), Grey(255)},
      {29, Grey(136), Grey(136)},
      {30, Rgb(153, 204, 255), Rgb(153, 204, 255)},
      {32, Grey(255), Grey(255)},
      {33, Grey(221), Grey(221)},
      {34, Grey(102), Rgb(51, 51, 153)},
      {35, Grey(255), Grey(255)},
      {36, Rgb(255, 255, 170), Rgb(255, 255, 170)},
      {37, kNone, Grey(238)},
      {40, kNone, Grey(187)},
      {46, kNone, Grey(85)},
      {48, kNone, Grey(34)},
      {49, kNone, Grey(238)},
      {50, kNone, Rgb(204, 204, 255)},
      {53, kNone, Rgb(51, 51, 153)},
      {55, kNone, Rgb(0, 0, 85)},
      {56, kNone, Grey(0)},
      {57, kNone, Rgb(102, 102, 204)},
      {58, kNone, Rgb(0, 0, 136)},
      {59, kNone, kNone},
      {INT32_MAX, kNone, kNone},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(mac.GetColor(c.code), c.mac);
    EXPECT_EQ(cop.GetColor(c.code), c.cop);
  }
  // Kept out of the table because VCopLook's answer for code 28 depends on the system's highlight
  // colour, which has a test of its own below.
  EXPECT_EQ(mac.GetColor(28), Grey(0));
}

using VWinLookTest = LookDrawingTest;

// Every system colour index gets a colour of its own, so that a role read
// from the wrong index shows.
TEST_F(VWinLookTest, EachRoleReadsItsOwnSystemColourAtEveryCall) {
  // Index 5, for one, becomes (5, 105, 195); the red byte alone already tells the indexes apart.
  for (int32_t index = 0; index <= w32::COLOR_MENUBAR; ++index) {
    w32::hooks::SetSystemColor(index, w32::RGB(index, 100 + index, 200 - index));
  }
  // The kind is fixed so that the answers do not depend on the fixture's default. Codes 31 and 33,
  // which vary with the kind, are missing from the cases and tested separately.
  UseSystemKind(kSystemXpOrLater);
  const VWinLook look;
  struct Case {
    int32_t code;
    int32_t index;
  };
  const Case kCases[] = {
      {17, w32::COLOR_BTNFACE},       {18, w32::COLOR_BTNFACE},
      {19, w32::COLOR_3DLIGHT},       {20, w32::COLOR_BTNHIGHLIGHT},
      {21, w32::COLOR_BTNSHADOW},     {22, w32::COLOR_3DDKSHADOW},
      {23, w32::COLOR_SCROLLBAR},     {24, w32::COLOR_CAPTIONTEXT},
      {25, w32::COLOR_WINDOWTEXT},    {26, w32::COLOR_BTNTEXT},
      {27, w32::COLOR_WINDOW},        {28, w32::COLOR_HIGHLIGHTTEXT},
      {29, w32::COLOR_GRAYTEXT},      {30, w32::COLOR_HIGHLIGHT},
      {32, w32::COLOR_HIGHLIGHTTEXT}, {34, w32::COLOR_HIGHLIGHT},
      {35, w32::COLOR_INFOTEXT},      {36, w32::COLOR_INFOBK},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(look.GetColor(c.code), w32::GetSysColor(c.index));
  }
  EXPECT_EQ(look.GetColor(16), Rgb(0, 255, 255)) << "the standard table below the roles";
  // Code 36 is the last role, so 37 is the first code past the end.
  EXPECT_EQ(look.GetColor(37), kNone);
  EXPECT_EQ(look.GetColor(-1), kNone);

  // The look has already answered code 17 in the loop above, so a kept answer would still show the
  // colour planted there.
  w32::hooks::SetSystemColor(w32::COLOR_BTNFACE, w32::RGB(1, 2, 3));
  EXPECT_EQ(look.GetColor(17), Rgb(1, 2, 3)) << "not kept from the first call";
}

// Menu text and menu background follow the menus of the system kind.
TEST_F(VWinLookTest, MenuColoursDependOnTheSystemKind) {
  for (int32_t index = 0; index <= w32::COLOR_MENUBAR; ++index) {
    w32::hooks::SetSystemColor(index, w32::RGB(index, 100 + index, 200 - index));
  }
  struct Case {
    int32_t kind;
    int32_t menuText;
    int32_t menuBackground;
  };
  // Only NT 4 takes the menu text from COLOR_MENUTEXT, and only XP or later takes the menu
  // background from COLOR_BTNFACE.
  const Case kCases[] = {
      {kSystemNT4, w32::COLOR_MENUTEXT, w32::COLOR_MENU},
      {kSystemWindows95, w32::COLOR_BTNTEXT, w32::COLOR_MENU},
      {kSystemWindows2000, w32::COLOR_BTNTEXT, w32::COLOR_MENU},
      {kSystemXpOrLater, w32::COLOR_BTNTEXT, w32::COLOR_BTNFACE},
  };
  // One look answers for all four kinds, so a kind remembered from construction or from the first
  // call would fail the later rows.
  const VWinLook look;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.kind);
    UseSystemKind(c.kind);
    EXPECT_EQ(look.GetColor(31), w32::GetSysColor(c.menuText));
    EXPECT_EQ(look.GetColor(33), w32::GetSysColor(c.menuBackground));
  }
}

using VCopLookTest = LookDrawingTest;

TEST_F(VCopLookTest, SelectionTextIsWhiteOnlyOnABlackOrWhiteHighlight) {
  struct Case {
    w32::COLORREF highlight;
    uint32_t text;
  };
  // The last two rows are one step away from white and from black in a single channel and already
  // give black text: the match is exact, not a matter of brightness.
  const Case kCases[] = {
      {w32::RGB(0, 0, 0), Grey(255)},
      {w32::RGB(255, 255, 255), Grey(255)},
      {w32::RGB(10, 36, 106), Grey(0)},
      {w32::RGB(255, 255, 254), Grey(0)},
      {w32::RGB(0, 0, 1), Grey(0)},
  };
  const VCopLook look;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.highlight);
    w32::hooks::SetSystemColor(w32::COLOR_HIGHLIGHT, c.highlight);
    EXPECT_EQ(look.GetColor(28), c.text);
  }
}

/// What GetFont wrote, or the marks it left alone.
struct FontAnswer {
  bool found = false;
  std::u16string name;
  // Values that no font in these tests has: a negative size, and 9 for flags that are otherwise 0
  // or 1. A write by a refused request therefore shows.
  int16_t size = -7;
  uint8_t bold = 9;
  uint8_t italic = 9;
};

// Presets every output before asking, the name to "untouched" and the rest to FontAnswer's marks,
// so that ExpectNoFont can tell a clean refusal from a half-written answer.
FontAnswer AskFont(const VLook& look, w32::HDC dc, int32_t code) {
  FontAnswer answer;
  VUniStr255 name;
  name.SetFromWinCString("untouched");
  answer.found = look.GetFont(dc, code, name, &answer.size, &answer.bold, &answer.italic);
  char16_t chars[256] = {};
  name.GetUniCString(chars, 256);
  answer.name = chars;
  return answer;
}

void ExpectFont(const FontAnswer& answer, const char16_t* name, int16_t size, uint8_t bold,
                uint8_t italic) {
  EXPECT_TRUE(answer.found);
  EXPECT_EQ(answer.name, name);
  EXPECT_EQ(answer.size, size);
  EXPECT_EQ(answer.bold, bold);
  EXPECT_EQ(answer.italic, italic);
}

// A refusal must do more than return false: all four outputs have to keep what the caller put
// there.
void ExpectNoFont(const FontAnswer& answer) {
  EXPECT_FALSE(answer.found);
  EXPECT_EQ(answer.name, u"untouched");
  EXPECT_EQ(answer.size, -7);
  EXPECT_EQ(answer.bold, 9);
  EXPECT_EQ(answer.italic, 9);
}

TEST(VLookFonts, TheFixedTablesOfTheMacAndCopLooks) {
  const VMacLook mac;
  const VCopLook cop;
  struct Case {
    int32_t code;
    const char16_t* name;  // null: no font
    int16_t size;
    uint8_t bold;
  };
  // Code 3 is a gap inside the tables, while 8 and -1 lie outside them; all three must be refused.
  const Case kCases[] = {
      {0, u"Arial", 10, 1},
      {1, u"MS Sans Serif", 8, 0},
      {2, u"Arial", 10, 1},
      {3, nullptr, 0, 0},
      {4, u"MS Sans Serif", 8, 0},
      {5, u"MS Sans Serif", 8, 0},
      {6, u"Times New Roman", 10, 0},
      {7, u"Arial", 10, 0},
      {8, nullptr, 0, 0},
      {-1, nullptr, 0, 0},
  };
  // The casts give the list one element type; two pointers to different classes would not let the
  // compiler deduce it.
  for (const VLook* look : {static_cast<const VLook*>(&mac), static_cast<const VLook*>(&cop)}) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(c.code);
      const FontAnswer answer = AskFont(*look, w32::HDC(), c.code);
      if (!c.name) {
        ExpectNoFont(answer);
        continue;
      }
      ExpectFont(answer, c.name, c.size, c.bold, 0);
    }
  }
}

w32::LOGFONTA LogFont(const char* face, int32_t height, int32_t weight, uint8_t italic) {
  w32::LOGFONTA font{};
  font.lfHeight = height;
  font.lfWeight = weight;
  font.lfItalic = italic;
  // snprintf cuts a face name that is too long and still ends it with a null, so the test of an
  // unterminated name has to fill the field by hand.
  std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", face);
  return font;
}

class VWinLookFontTest : public LookDrawingTest {
 protected:
  // The caption and status fonts are decoys: their faces and their height of -30 appear in no
  // expected row, so reading the wrong member shows.
  void SetUp() override {
    LookDrawingTest::SetUp();
    w32::NONCLIENTMETRICSA metrics{};
    metrics.lfCaptionFont = LogFont("Caption Face", -30, 400, 0);
    metrics.lfMenuFont = LogFont("Menu Face", -16, 400, 0);
    metrics.lfStatusFont = LogFont("Status Face", -30, 400, 0);
    metrics.lfMessageFont = LogFont("Message Face", -11, 700, 0);
    w32::hooks::SetNonClientMetrics(metrics);
    // The height is positive here and negative in the other fonts, and the sizes expected are
    // positive for both. The weight of 501 lies just above medium (500) and is expected to count
    // as bold.
    w32::hooks::SetIconTitleFont(LogFont("Icon Face", 12, 501, 1));
  }

  const VWinLook look_;
};

TEST_F(VWinLookFontTest, SystemFontsAtTheScreensResolution) {
  // Codes 0 to 3 all give the menu font, including 3, for which the fixed tables have none. Codes
  // 6 and 7 keep their fixed faces whatever the system answers.
  struct Case {
    int32_t code;
    const char16_t* name;
    int16_t size;
    uint8_t bold;
    uint8_t italic;
  };
  // 96 pixels per inch: 16 px is 12 pt, 12 px 9 pt, 11 px 8.25 pt.
  const Case kCases[] = {
      {0, u"Menu Face", 12, 0, 0},
      {1, u"Menu Face", 12, 0, 0},
      {2, u"Menu Face", 12, 0, 0},
      {3, u"Menu Face", 12, 0, 0},
      {4, u"Icon Face", 9, 1, 1},
      {5, u"Message Face", 8, 1, 0},
      {6, u"Times New Roman", 10, 0, 0},
      {7, u"Arial", 10, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.code);
    ExpectFont(AskFont(look_, w32::HDC(), c.code), c.name, c.size, c.bold, c.italic);
  }
  ExpectNoFont(AskFont(look_, w32::HDC(), 8));
  ExpectNoFont(AskFont(look_, w32::HDC(), -1));
}

// The size is reckoned against the context given, or against the screen
// through a context made for the question and deleted.
TEST_F(VWinLookFontTest, SizesFollowTheResolutionOfTheContext) {
  const w32::HDC printer = w32::CreateDCA("WINSPOOL", "Stand-in Printer", nullptr, nullptr);
  ASSERT_TRUE(printer);
  // The sizes expected below hold only at this resolution, so the test stops here if the printer
  // reports another.
  ASSERT_EQ(w32::GetDeviceCaps(printer, w32::LOGPIXELSY), 600);
  // 16 px at 600 dpi is 1.92 pt, 11 px 1.32 pt.
  EXPECT_EQ(AskFont(look_, printer, 0).size, 2);
  // 1.92 became 2 above and 1.32 becomes 1 here, so sizes are rounded to the nearest point and not
  // cut off.
  EXPECT_EQ(AskFont(look_, printer, 5).size, 1);
  w32::DeleteDC(printer);

  w32::hooks::DeviceCaps caps;
  caps.logPixelsY = 120;
  w32::hooks::SetDeviceCaps(caps);
  // Counted before the question, so that a context made for it and not deleted would raise the
  // later count.
  const size_t contexts = w32::hooks::LiveObjectCount(w32::GdiKind::DC);
  w32::hooks::GdiCallCapture capture;
  // 16 px at 120 dpi is 9.6 pt.
  EXPECT_EQ(AskFont(look_, w32::HDC(), 0).size, 10);
  EXPECT_EQ(capture.Count("CreateCompatibleDC"), 1u);
  EXPECT_EQ(capture.Count("DeleteDC"), 1u);
  EXPECT_EQ(w32::hooks::LiveObjectCount(w32::GdiKind::DC), contexts);
  EXPECT_EQ(AskFont(look_, dc_, 0).size, 10) << "a memory context of the screen";
}

TEST_F(VWinLookFontTest, ASystemThatDoesNotAnswerGivesNoFont) {
  // Codes 0 and 3 need the menu font, 4 the icon title font and 5 the message font, so each kind
  // of system request is made to fail.
  for (int32_t code : {0, 3, 4, 5}) {
    SCOPED_TRACE(code);
    w32::hooks::FailCalls("SystemParametersInfoA");
    ExpectNoFont(AskFont(look_, w32::HDC(), code));
  }
  w32::hooks::FailCalls("SystemParametersInfoA");
  // Code 6 comes from a constant table and needs no answer from the system, so the failure must
  // not reach it.
  ExpectFont(AskFont(look_, w32::HDC(), 6), u"Times New Roman", 10, 0, 0);
}

// A face name that fills its field without an ending is read to the field's
// end and no further.
TEST_F(VWinLookFontTest, AnUnterminatedFaceNameStopsAtItsField) {
  w32::LOGFONTA font = LogFont("", -16, 400, 0);
  // Overwrites the whole field, including the null that LogFont put there, so nothing inside it
  // marks the end of the name.
  for (char& c : font.lfFaceName) c = 'F';
  w32::hooks::SetIconTitleFont(font);
  EXPECT_EQ(AskFont(look_, w32::HDC(), 4).name, std::u16string(w32::LF_FACESIZE, u'F'));
}

TEST_F(VWinLookTest, MetricsOfTheThreeLooks) {
  // Three different values, none of them the 16 that the fixed looks answer, so each Windows row
  // shows which system metric it read: 18 for codes 2, 5 and 6, for example.
  w32::hooks::SetSystemMetric(w32::SM_CXHSCROLL, 17);
  w32::hooks::SetSystemMetric(w32::SM_CXVSCROLL, 18);
  w32::hooks::SetSystemMetric(w32::SM_CXHTHUMB, 19);
  struct Case {
    int32_t code;
    int32_t mac;
    int32_t win;
    int32_t cop;
  };
  // Codes 7 and -1 lie outside the metrics and give 0 in every look. Codes 5 and 6 are the rows
  // where all three looks differ.
  const Case kCases[] = {
      {0, 0, 1, 0},   {1, 16, 17, 16}, {2, 16, 18, 16}, {3, 16, 19, 16}, {4, 0, 0, 0},
      {5, 16, 18, 24}, {6, 16, 18, 22}, {7, 0, 0, 0},    {-1, 0, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(Look(kMac).GetMetric(c.code), c.mac);
    EXPECT_EQ(Look(kWin).GetMetric(c.code), c.win);
    EXPECT_EQ(Look(kCop).GetMetric(c.code), c.cop);
  }
}

/// The plug-in's file, noting every name a picture is looked up by.
class NameCountingFile : public VMacResourceFile {
 public:
  explicit NameCountingFile(int16_t fileNumber) : VMacResourceFile(fileNumber) {}
  int16_t IdFromCName(uint32_t type, const char* name) override {
    // Noted before the lookup, so a name that is not found counts as well.
    asked.emplace_back(name);
    return VMacResourceFile::IdFromCName(type, name);
  }
  size_t Asked(const std::string& name) const {
    size_t n = 0;
    for (const std::string& a : asked) n += a == name ? 1 : 0;
    return n;
  }
  std::vector<std::string> asked;
};

using VLookPictureTest = LookDrawingTest;

// Each picture is looked up the first time a state needs it, never before,
// and kept.
TEST_F(VLookPictureTest, APictureIsLoadedOnFirstNeedOnly) {
  // Reads the resource file that is current, so the lookups are counted while the real pictures
  // are still found.
  NameCountingFile file(tbport::CurResFile());
  SetPlugInResourceFile(&file);
  struct Case {
    int32_t look;
    int32_t element;
    int32_t state;
    const char* name;
  };
  // Each row needs a picture that no earlier row has loaded in the same look, or its first drawing
  // would look nothing up. kStateHoverOn is not among the nine picture states and so falls back to
  // slot 0, the normal picture; the drop-down arrow shares the slot of the down arrow.
  const Case kCases[] = {
      {kCop, kElementCheckBox, kStateDisabledOn, "CopCheckDisabledChecked"},
      {kWin, kElementCheckBox, kStateDisabledOn, "WinCheckDisabledChecked"},
      {kCop, kElementRadioButton, kStateHoverOn, "CopRadioNormal"},
      {kWin, kElementArrowUp, kStatePushed, "ArrowTop"},
      {kMac, kElementDropDownArrow, kStateDisabled, "ArrowBottomMac"},
      {kCop, kElementDropDownArrow, kStateOff, "ArrowBottom"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    file.asked.clear();
    ASSERT_TRUE(Look(c.look).DrawElement(Port(), c.element, c.state, 4, 4, 40, 16, nullptr, 0));
    // How often one load asks for its name is left open: it must be at least once, and the second
    // drawing must add nothing.
    const size_t first = file.Asked(c.name);
    EXPECT_GT(first, 0u);
    EXPECT_EQ(file.asked.size(), first) << "only the state's picture";
    ASSERT_TRUE(Look(c.look).DrawElement(Port(), c.element, c.state, 4, 4, 40, 16, nullptr, 0));
    EXPECT_EQ(file.asked.size(), first) << "kept from the first drawing";
  }

  // A state that shows no arrow loads none.
  file.asked.clear();
  // The Mac row above loaded only the down arrow, so a left arrow picture would have to be looked
  // up now and would show in the list.
  Look(kMac).DrawElement(Port(), kElementArrowLeft, kStateOn, 4, 4, 16, 16, nullptr, 0);
  EXPECT_TRUE(file.asked.empty());
  // The counting file is a local object, so the fixture's file has to be back in place before it
  // is destroyed.
  SetPlugInResourceFile(plugInFile_.get());
}

// Without its pictures a look still draws the rest and answers true.
TEST_F(VLookPictureTest, AMissingPictureDrawsNothingAndTheLookStillAnswersTrue) {
  const VMemoryHandle image = gMemoryManager->NewHandle(0, 0);
  {
    // The inner block ends the set's life before the handle it was built on is disposed of below.
    VMemoryResourceSet empty(image, true);
    SetPlugInResourceFile(&empty);
    VUniStr255 title;
    title.SetFromWinCString("Title");
    for (int32_t look : {kCop, kWin}) {
      SCOPED_TRACE(look);
      // Clears what the look before drew; its title would otherwise be counted for this one.
      Fill(kPaper);
      w32::hooks::GdiCallCapture capture;
      EXPECT_TRUE(Look(look).DrawElement(Port(), kElementCheckBox, kStateOn, 4, 4, 100, 16, &title,
                                         0));
      EXPECT_EQ(capture.Count("BitBlt"), 0u) << "no picture drawn";
      // The areas are left, top, right, bottom. The element's box starts at (4, 4) and is 100 x
      // 16, so it ends at (104, 20): the part up to x = 20 must stay blank, and the title is
      // looked for from x = 24 on.
      EXPECT_EQ(CountDrawn({4, 4, 20, 20}), 0) << Art({4, 4, 20, 20});
      EXPECT_GT(CountDrawn({24, 4, 104, 20}), 0) << "the title is drawn";
    }
    SetPlugInResourceFile(plugInFile_.get());
  }
  gMemoryManager->DisposeHandle(image);
}

}  // namespace
