/*
 * Tests how the environment gathers fonts. Enumeration hands families to AddFontFamily, which
 * keeps a raw record of each accepted one and puts its name in the full list and, when scalable,
 * in a second list. LoadFontsAndPrinter runs the screen pass before the default printer's and
 * leaves the names sorted, while the records stay in enumeration order. The records hang on a
 * global list that goes with the environment, so their contents can be read only while one lives.
 * Hooks script what Win32 answers and are reset in tear-down.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/collections/PointerList.h"
#include "foundation/memory/VBlockHeap.h"
#include "foundation/strings/VString.h"
#include "foundation/strings/VUniStr.h"
#include "platform/tbport/Fonts.h"
#include "platform/win32/Fonts.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/GlobalMemory.h"
#include "platform/win32/Printers.h"
#include "platform/win32/Windows.h"
#include "services/VEnvironment.h"

namespace venvironment_fonts_test {

namespace {

// Offsets in a font record, which begins with a LOGFONTA.
constexpr size_t kFaceNameOffset = 28;
constexpr size_t kFullNameOffset = 60;
// An ENUMLOGFONTA in full: 60 bytes of LOGFONTA (28 before the face name, 32 for it), 64 of full
// name and 32 of style.
constexpr int32_t kEnumeratedRecordSize = 156;

std::u16string Text(VString& string) {
  std::u16string text;
  for (int32_t position = 1; position <= string.GetLength(); ++position)
    text.push_back(string.GetCharAt(position));
  return text;
}

std::vector<std::u16string> Names(VTextArray& list) {
  std::vector<std::u16string> names;
  for (int32_t index = 1; index <= list.Count(); ++index)
    names.push_back(Text(*list.ElementAt(index)));
  return names;
}

/// The zero-terminated text at an offset of each font record.
std::vector<std::string> RecordTexts(size_t offset) {
  std::vector<std::string> texts;
  // The list does not exist until a first family is recorded, so null reads as no records.
  if (!gFontRecordList) return texts;
  for (int32_t index = 1; index <= gFontRecordList->Count(); ++index)
    texts.emplace_back(static_cast<const char*>(gFontRecordList->GetAt(index)) + offset);
  return texts;
}

// Builds a family as enumeration would hand it over. The record starts all zero and at most 31
// bytes are copied, so the face name stays terminated; a longer name is cut, and the full name is
// left empty.
w32::ENUMLOGFONTA Family(const char* face, uint8_t precision) {
  w32::ENUMLOGFONTA font{};
  std::strncpy(font.elfLogFont.lfFaceName, face, sizeof font.elfLogFont.lfFaceName - 1);
  font.elfLogFont.lfOutPrecision = precision;
  return font;
}

// In the sorted order the load must leave. The printer test inserts into copies of these lists by
// position, so a face added here would shift its insertion points.
const std::vector<std::u16string> kScreenFonts = {u"Arial",  u"Courier New",     u"MS Sans Serif",
                                                  u"Symbol", u"Times New Roman", u"Wingdings"};
const std::vector<std::u16string> kScalableScreenFonts = {u"Arial", u"Courier New", u"Symbol",
                                                          u"Times New Roman", u"Wingdings"};

// The screen's fonts alone unless a test installs a printer.
class VEnvironmentFonts : public ::testing::Test {
 protected:
  void SetUp() override {
    w32::hooks::ResetPrinters();
    w32::hooks::SetNoPrinter(true);
  }
  void TearDown() override {
    delete gEnvironment;
    gEnvironment = nullptr;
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

TEST_F(VEnvironmentFonts, ScreenFontsAreSortedAndTheScalableOnesListedApart) {
  VEnvironment& environment = Start();
  EXPECT_TRUE(Names(environment.GetFontNames(true)).empty()) << "empty until loaded";
  environment.LoadFontsAndPrinter();

  EXPECT_EQ(Names(environment.GetFontNames(true)), kScreenFonts);
  EXPECT_EQ(Names(environment.GetFontNames(false)), kScalableScreenFonts)
      << "MS Sans Serif is a raster face";
  EXPECT_EQ(&environment.GetFontNames(true), &environment.GetFontNames(true));

  // The records keep the order of enumeration, face name where a LOGFONTA
  // has it, each a whole copy of what enumeration handed over.
  const std::vector<std::string> kEnumerated = {"Times New Roman", "Arial",         "Wingdings",
                                                "Courier New",     "MS Sans Serif", "Symbol"};
  EXPECT_EQ(RecordTexts(kFaceNameOffset), kEnumerated);
  EXPECT_EQ(RecordTexts(kFullNameOffset), kEnumerated);
  for (int32_t index = 1; index <= gFontRecordList->Count(); ++index)
    EXPECT_EQ(gBlockHeap->GetRequestedSize(gFontRecordList->GetAt(index)), kEnumeratedRecordSize);
}

TEST_F(VEnvironmentFonts, NamesAreWindowsTextsSortedWithoutRegardToCase) {
  // In lower case, so a sort by character code would put it after Wingdings instead of right after
  // Arial.
  w32::hooks::AddFontFace({"arial narrow"});
  // The byte 0xE9 must arrive as U+00E9. OUT_STRING_PRECIS is 1, which keeps this face out of the
  // scalable list, while the 2 of OUT_CHARACTER_PRECIS lets Andale Mono in.
  w32::hooks::AddFontFace({"Caf\xE9 Sans", w32::ANSI_CHARSET, w32::OUT_STRING_PRECIS});
  w32::hooks::AddFontFace({"Andale Mono", w32::ANSI_CHARSET, w32::OUT_CHARACTER_PRECIS});
  VEnvironment& environment = Start();
  environment.LoadFontsAndPrinter();
  EXPECT_EQ(Names(environment.GetFontNames(true)),
            (std::vector<std::u16string>{u"Andale Mono", u"Arial", u"arial narrow",
                                         u"Caf\u00E9 Sans", u"Courier New", u"MS Sans Serif",
                                         u"Symbol", u"Times New Roman", u"Wingdings"}));
  EXPECT_EQ(Names(environment.GetFontNames(false)),
            (std::vector<std::u16string>{u"Andale Mono", u"Arial", u"arial narrow", u"Courier New",
                                         u"Symbol", u"Times New Roman", u"Wingdings"}))
      << "precision 2 is scalable, 1 is not";
}

TEST_F(VEnvironmentFonts, TheDeviceContextIsGivenBack) {
  struct Case {
    const char* name;
    bool topWindow;
  };
  const Case kCases[] = {{"the screen", false}, {"the top window", true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const w32::HWND window =
        c.topWindow ? w32::CreateWindowExA(0, "Host", "Norvo", w32::WS_OVERLAPPEDWINDOW, 0, 0, 640,
                                           480, 0, 0, 0, nullptr)
                    : 0;
    // Makes sure the case exercises its own path: the new window is the top one, or there is none
    // and the answer is 0.
    ASSERT_EQ(w32::GetTopWindow(0), window);
    const size_t contexts = w32::hooks::LiveObjectCount(w32::GdiKind::DC);
    VEnvironment& environment = Start();
    environment.LoadFontsAndPrinter();
    EXPECT_EQ(Names(environment.GetFontNames(true)), kScreenFonts);
    EXPECT_EQ(w32::hooks::LiveObjectCount(w32::GdiKind::DC), contexts);
    if (window) {
      // Released: the window's own next GetDC is its only one.
      const w32::HDC dc = w32::GetDC(window);
      EXPECT_EQ(w32::ReleaseDC(window, dc), 1);
      // A context left over from the load would make this second release answer 1.
      EXPECT_EQ(w32::ReleaseDC(window, dc), 0);
      w32::DestroyWindow(window);
    }
  }
}

// The default printer's faces join the screen's: its own face once, each
// face the screen gave dropped before it makes a record.
TEST_F(VEnvironmentFonts, TheDefaultPrintersOwnFacesJoinTheScreens) {
  std::vector<std::u16string> withPrinter = kScreenFonts;
  // Index 3 falls between MS Sans Serif and Symbol, the sorted place. The scalable list lacks MS
  // Sans Serif, so there the same place is index 2.
  withPrinter.insert(withPrinter.begin() + 3, u"Printer Gothic");
  std::vector<std::u16string> scalableWithPrinter = kScalableScreenFonts;
  scalableWithPrinter.insert(scalableWithPrinter.begin() + 2, u"Printer Gothic");
  struct Case {
    const char* name;
    bool printer;
    const char* failing;  // a call of the printer pass that fails, or null
    int32_t failingBlock;   // the global block that cannot be had, or 0
    bool complete;
    std::vector<std::u16string> all;
    std::vector<std::u16string> scalable;
  };
  // A missing information context still counts as a complete load, although the printer's faces
  // are absent; only a global block that cannot be had makes the load answer false. In each
  // failing case the screen's fonts stay listed.
  const Case kCases[] = {
      {"a printer", true, nullptr, 0, true, withPrinter, scalableWithPrinter},
      {"no printer", false, nullptr, 0, true, kScreenFonts, kScalableScreenFonts},
      {"no information context", true, "CreateICA", 0, true, kScreenFonts,
       kScalableScreenFonts},
      // Short of memory the printer's fonts are missing, and that is told.
      {"no settings block", true, nullptr, 1, false, kScreenFonts, kScalableScreenFonts},
      {"no names block", true, nullptr, 2, false, kScreenFonts, kScalableScreenFonts},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    w32::hooks::SetNoPrinter(!c.printer);
    if (c.failing) w32::hooks::FailCalls(c.failing);
    VEnvironment& environment = Start();
    const size_t blocks = w32::hooks::LiveBlockCount();
    const size_t contexts = w32::hooks::LiveObjectCount(w32::GdiKind::DC);
    // Armed after Start and disarmed right after the load, so that the failure falls on the load's
    // own blocks: 1 is the settings block, 2 the names block.
    if (c.failingBlock) w32::hooks::FailAllocations(c.failingBlock);
    EXPECT_EQ(environment.LoadFontsAndPrinter(), c.complete);
    w32::hooks::FailAllocations(0);

    EXPECT_EQ(Names(environment.GetFontNames(true)), c.all);
    EXPECT_EQ(Names(environment.GetFontNames(false)), c.scalable);
    std::vector<std::string> records = RecordTexts(kFaceNameOffset);
    // Stops the test on a mismatch, since back() below would be undefined on an empty vector.
    ASSERT_EQ(records.size(), c.all.size()) << "one record per face";
    EXPECT_EQ(records.back(), c.all == withPrinter ? "Printer Gothic" : "Symbol")
        << "the printer's faces come after the screen's";
    for (int32_t index = 1; index <= gFontRecordList->Count(); ++index)
      EXPECT_EQ(gBlockHeap->GetRequestedSize(gFontRecordList->GetAt(index)),
                kEnumeratedRecordSize);
    // The default printer's blocks and its information context are given back.
    EXPECT_EQ(w32::hooks::LiveBlockCount(), blocks);
    EXPECT_EQ(w32::hooks::LiveObjectCount(w32::GdiKind::DC), contexts);
    // Clears the failure so that it does not carry over into the next case.
    w32::hooks::FailCalls("CreateICA", 0);
  }
}

// The printer pass: only a name the screen did not list is added.
TEST_F(VEnvironmentFonts, APrinterFamilyTheScreenListedIsDropped) {
  VEnvironment& environment = Start();
  environment.LoadFontsAndPrinter();
  const int32_t records = gFontRecordList->Count();

  // Matches the listed Arial despite the capitals, so neither the name lists nor the records grow,
  // even though stroke precision would count as scalable.
  environment.AddFontFamily(Family("ARIAL", w32::OUT_STROKE_PRECIS), true);
  environment.AddFontFamily(Family("Times New Roman", w32::OUT_STROKE_PRECIS), true);
  EXPECT_EQ(Names(environment.GetFontNames(true)), kScreenFonts);
  EXPECT_EQ(Names(environment.GetFontNames(false)), kScalableScreenFonts);
  EXPECT_EQ(gFontRecordList->Count(), records);

  environment.AddFontFamily(Family("Lucida Console", w32::OUT_STROKE_PRECIS), true);
  ASSERT_EQ(environment.GetFontNames(true).Count(), 7);
  // The name goes to the end, position 7 of all and 6 of the scalable, not to its alphabetic place
  // before MS Sans Serif: sorting belongs to the load, not to AddFontFamily.
  EXPECT_EQ(Text(*environment.GetFontNames(true).ElementAt(7)), u"Lucida Console");
  EXPECT_EQ(Text(*environment.GetFontNames(false).ElementAt(6)), u"Lucida Console");
  EXPECT_EQ(gFontRecordList->Count(), records + 1);
  EXPECT_EQ(RecordTexts(kFaceNameOffset).back(), "Lucida Console");

  // The screen pass itself drops nothing.
  environment.AddFontFamily(Family("Arial", w32::OUT_STRING_PRECIS), false);
  // The second Arial makes 8 names, but string precision is not scalable, so the other list stays
  // at 6.
  EXPECT_EQ(environment.GetFontNames(true).Count(), 8);
  EXPECT_EQ(environment.GetFontNames(false).Count(), 6);
  EXPECT_EQ(gFontRecordList->Count(), records + 2);
}

TEST_F(VEnvironmentFonts, TheRecordListLivesFromTheFirstFontToTheEnvironmentsEnd) {
  ASSERT_EQ(gFontRecordList, nullptr);
  // Taken before Start, so whatever the environment itself takes from the heap must be given back
  // too.
  const int32_t heapInUse = gBlockHeap->GetUsedBytes();
  VEnvironment& environment = Start();
  EXPECT_EQ(gFontRecordList, nullptr);
  environment.AddFontFamily(Family("Arial", w32::OUT_STROKE_PRECIS), false);
  ASSERT_NE(gFontRecordList, nullptr);
  EXPECT_EQ(gFontRecordList->Count(), 1);
  environment.LoadFontsAndPrinter();
  // The load adds to the family already recorded, 1 + 6 = 7, and does not start the list again.
  EXPECT_EQ(gFontRecordList->Count(), 7);

  // The records go with the list: the heap is as it was.
  delete gEnvironment;
  gEnvironment = nullptr;
  EXPECT_EQ(gFontRecordList, nullptr);
  EXPECT_EQ(gBlockHeap->GetUsedBytes(), heapInUse);
}

TEST_F(VEnvironmentFonts, AFailedEnumerationListsNothing) {
  // With enumeration failing, no family reaches AddFontFamily, so the record list is not even
  // created.
  w32::hooks::FailCalls("EnumFontFamiliesA");
  VEnvironment& environment = Start();
  environment.LoadFontsAndPrinter();
  EXPECT_EQ(environment.GetFontNames(true).Count(), 0);
  EXPECT_EQ(environment.GetFontNames(false).Count(), 0);
  EXPECT_EQ(gFontRecordList, nullptr);
}

// The porting layer's numbers: 0 the system face, 1 the application face,
// then the other faces; no environment object is needed.
TEST(VEnvironmentFontNames, FontNameFromIdAnswersThePortingLayersFaceName) {
  struct Case {
    int16_t number;
    std::u16string name;
  };
  // Numbers 0 to 5 belong to the six built-in faces, so 6 is the first without a face; it and a
  // negative number answer an empty name.
  const Case kCases[] = {
      {0, u"MS Sans Serif"}, {1, u"Arial"}, {2, u"Times New Roman"}, {6, u""}, {-3, u""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.number);
    VUniStr63 name;
    // The old text must not survive: a number without a face empties the string instead of leaving
    // it alone.
    name.SetFromWinCString("stale");
    VEnvironment::FontNameFromId(c.number, name);
    EXPECT_EQ(Text(name), c.name);
  }
  // Done by hand, since a plain TEST has no fixture tear-down to do it.
  tbport::hooks::ResetFontNumbers();
}

}  // namespace

}  // namespace venvironment_fonts_test
