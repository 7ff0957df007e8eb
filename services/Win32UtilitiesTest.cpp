/*
 * Tests the default palette, the virtual key mapping, the window accessors and the font record
 * search. The palette and key tests compare results with tables of worked cases, and the window
 * tests create real handles and also use them after the window is destroyed. The font tests share
 * the global gFontRecordList: AddRecord makes the list on first use, Find searches it, and the
 * fixture's TearDown frees it so that the next test starts without one.
 */
#include "services/Win32Utilities.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>

#include "foundation/collections/PointerList.h"
#include "foundation/memory/VBlockHeap.h"
#include "foundation/strings/VUniStr.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/GlobalMemory.h"
#include "services/VEnvironment.h"

namespace {

w32::LRESULT FirstProc(w32::HWND, w32::UINT, w32::WPARAM, w32::LPARAM) { return 1; }
w32::LRESULT SecondProc(w32::HWND, w32::UINT, w32::WPARAM, w32::LPARAM) { return 2; }

TEST(Win32UtilitiesTest, TheDefaultPaletteIsTheStockColoursThenTheCube) {
  const w32::HPALETTE stock = w32::HPALETTE(w32::GetStockObject(w32::DEFAULT_PALETTE));
  // A null buffer asks for the number of entries only. The fixed arrays and case indices below
  // rely on exactly 20 stock colours.
  ASSERT_EQ(w32::GetPaletteEntries(stock, 0, 0, nullptr), 20u);
  w32::PALETTEENTRY stockEntries[20];
  w32::GetPaletteEntries(stock, 0, 20, stockEntries);

  const size_t blocks = w32::hooks::LiveBlockCount();
  const w32::HPALETTE palette = MakeDefaultPalette();
  ASSERT_TRUE(palette);
  EXPECT_EQ(w32::hooks::LiveBlockCount(), blocks) << "the LOGPALETTE block is kept";
  // 20 stock colours and 6 * 6 * 6 = 216 cube colours make 236.
  ASSERT_EQ(w32::GetPaletteEntries(palette, 0, 0, nullptr), 236u);
  w32::PALETTEENTRY entries[236];
  ASSERT_EQ(w32::GetPaletteEntries(palette, 0, 236, entries), 236u);
  for (int i = 0; i < 20; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(entries[i].peRed, stockEntries[i].peRed);
    EXPECT_EQ(entries[i].peGreen, stockEntries[i].peGreen);
    EXPECT_EQ(entries[i].peBlue, stockEntries[i].peBlue);
  }
  // A cube colour stands at 20 + 36 * red + 6 * green + blue, with levels from 0 to 5. Index 56 is
  // 20 + 36, so red is at level 1, which is 51; index 235 is 20 + 180 + 30 + 5, so each component
  // is at level 5, which is 255.
  struct Case {
    int index;
    uint8_t red, green, blue;
  };
  // Red outermost, blue innermost.
  const Case kCases[] = {
      {20, 0, 0, 0}, {21, 0, 0, 51}, {26, 0, 51, 0}, {56, 51, 0, 0}, {235, 255, 255, 255},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(entries[c.index].peRed, c.red);
    EXPECT_EQ(entries[c.index].peGreen, c.green);
    EXPECT_EQ(entries[c.index].peBlue, c.blue);
  }
  for (const w32::PALETTEENTRY& entry : entries) EXPECT_EQ(entry.peFlags, 0);
  w32::DeleteObject(palette);
}

TEST(Win32UtilitiesTest, VirtualKeysTakeTheFrameworksKeyCodes) {
  struct Case {
    int32_t virtualKey;
    int16_t code;
  };
  // Codes in a run are offsets from its first key: 101 gives 128 + (101 - 96) = 133, and 123 gives
  // 158 + (123 - 112) = 169. 91 and 124 lie just past the end of a run, and 108 falls in the gap
  // between keypad + and keypad -, so they give 0.
  const Case kCases[] = {
      {106, 42},  // keypad *
      {101, 133}, // keypad 5
      {96, 128},  // keypad 0
      {123, 169}, // F12
      {112, 158}, // F1
      {46, 150},  // delete
      {12, 150},  // clear, as delete
      {18, 0},    // alt
      {124, 0},   // F13
      {108, 0},   // separator
      {65, 65},   {90, 90},   {48, 48},   {57, 57},
      {163, 146}, // right control
      {160, 148}, // left shift
      {13, 13},   {9, 9},     {32, 32},   {8, 149},   {27, 153},
      {3, 156},   {19, 157},  {33, 140},  {34, 141},  {35, 139},  {36, 138},
      {37, 142},  {38, 144},  {39, 143},  {40, 145},  {42, 155},  {43, 152},
      {45, 151},  {47, 154},  {107, 43},  {109, 45},  {110, 46},  {111, 47},
      {0, 0},     {91, 0},    {255, 0},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(VirtualKeyToKeyCode(c.virtualKey), c.code) << "virtual key " << c.virtualKey;
  }
}

w32::LRESULT FirstProc(w32::HWND, w32::UINT, w32::WPARAM, w32::LPARAM);

TEST(Win32UtilitiesTest, WindowLongsRoundTrip) {
  const w32::HWND parent = w32::CreateWindowExA(0, "Test", "", w32::WS_POPUP, 0, 0, 10, 10, 0,
                                                0, 0, nullptr);
  // For a child window the menu argument carries the control id, which is why 7 is read back
  // below.
  const w32::HWND child = w32::CreateWindowExA(0, "Test", "", w32::WS_CHILD, 0, 0, 5, 5, parent,
                                               w32::HMENU(7), 0, nullptr);
  ASSERT_NE(child, 0u);
  EXPECT_EQ(GetWindowControlId(child), 7);
  EXPECT_EQ(SetWindowControlId(child, 1234), 7);
  EXPECT_EQ(GetWindowControlId(child), 1234);

  EXPECT_EQ(GetWindowUserData(child), 0);
  EXPECT_EQ(SetWindowUserData(child, 0x7654321), 0);
  EXPECT_EQ(SetWindowUserData(child, 99), 0x7654321);
  EXPECT_EQ(GetWindowUserData(child), 99);

  EXPECT_EQ(GetWindowProc(child), &w32::DefWindowProcA);
  SetWindowProc(child, FirstProc);
  EXPECT_EQ(GetWindowProc(child), &FirstProc);

  // Destroying the parent destroys its children too, so the child's handle is dead from here on
  // and the getters answer 0 and null.
  w32::DestroyWindow(parent);
  EXPECT_EQ(GetWindowUserData(child), 0);
  EXPECT_EQ(GetWindowProc(child), nullptr);
}

TEST(Win32UtilitiesTest, SetWindowProcAnswersTheProcedureItReplaced) {
  const w32::HWND window = w32::CreateWindowExA(0, "Test", "", w32::WS_POPUP, 0, 0, 10, 10, 0, 0,
                                                0, nullptr);
  ASSERT_NE(window, 0u);
  EXPECT_EQ(SetWindowProc(window, FirstProc), &w32::DefWindowProcA);
  EXPECT_EQ(SetWindowProc(window, SecondProc), &FirstProc);
  // The two procedures return different values, so the 2 shows that messages really reach
  // SecondProc and not just that its address was stored.
  EXPECT_EQ(w32::SendMessageA(window, w32::WM_USER, 0, 0), 2);
  EXPECT_EQ(SetWindowProc(window, nullptr), nullptr);  // refused: the window keeps its own
  EXPECT_EQ(w32::SendMessageA(window, w32::WM_USER, 0, 0), 2);

  w32::DestroyWindow(window);
  EXPECT_EQ(SetWindowProc(window, FirstProc), nullptr);
}

/// Records as the environment keeps them: heap blocks that begin with a
/// LOGFONTA.
class FindFontRecordTest : public ::testing::Test {
 protected:
  // The records are freed while the list can still give their addresses; its indices start at 1.
  // Setting the global to null matters as well, since AddRecord would otherwise append to a
  // deleted list.
  void TearDown() override {
    if (!gFontRecordList) return;
    for (int32_t i = 1; i <= gFontRecordList->Count(); ++i) {
      gBlockHeap->Free(gFontRecordList->GetAt(i));
    }
    gFontRecordList->RemoveAll(true);
    delete gFontRecordList;
    gFontRecordList = nullptr;
  }

  // Copies exactly faceBytes bytes, so the count includes the closing 0 when the name is to have
  // one: 6 for "Arial", but 32 for the name that fills the field. It must not exceed LF_FACESIZE.
  // The height plays no part in the search and only tells the records apart in failure traces.
  static w32::LOGFONTA* AddRecord(const char* face, int32_t height, int32_t faceBytes) {
    if (!gFontRecordList) gFontRecordList = new PointerList();
    auto* record = new (gBlockHeap->Allocate(sizeof(w32::LOGFONTA), 0)) w32::LOGFONTA{};
    std::memcpy(record->lfFaceName, face, static_cast<size_t>(faceBytes));
    record->lfHeight = height;
    void* item = record;
    gFontRecordList->Append(item);
    return record;
  }

  // FindFontRecord takes a non-const reference, so the name needs a named string object.
  static w32::LOGFONTA* Find(const char16_t* name) {
    VUniStr255 text;
    text.SetFromUniCString(name);
    return FindFontRecord(text);
  }
};

TEST_F(FindFontRecordTest, NothingBeforeTheListExists) {
  ASSERT_EQ(gFontRecordList, nullptr);
  EXPECT_EQ(Find(u"Arial"), nullptr);
}

TEST_F(FindFontRecordTest, FirstRecordOfTheNameWithoutRegardToCase) {
  AddRecord("Times New Roman", 1, 16);
  const w32::LOGFONTA* arial = AddRecord("Arial", 2, 6);
  // Differs from the record before it only in case, so a search that went on past the first match
  // would answer this one.
  AddRecord("ARIAL", 3, 6);
  // A name that fills the whole field, without its 0.
  const w32::LOGFONTA* full = AddRecord("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", 4, 32);
  // Windows characters: the name is compared as text, not as bytes.
  const w32::LOGFONTA* accented = AddRecord("Caf\xE9 Sans", 5, 10);
  struct Case {
    const char16_t* name;
    const w32::LOGFONTA* record;
  };
  // "Aria" and "Arial Black" show that the whole name must match, not just a common beginning.
  const Case kCases[] = {
      {u"Arial", arial},
      {u"arial", arial},
      {u"Arial Black", nullptr},
      {u"Aria", nullptr},
      {u"abcdefghijklmnopqrstuvwxyz012345", full},
      {u"Caf\u00E9 Sans", accented},
      {u"", nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(static_cast<int32_t>(c.record ? c.record->lfHeight : 0));
    EXPECT_EQ(Find(c.name), c.record);
  }
}

}  // namespace
