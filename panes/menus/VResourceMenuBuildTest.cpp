/*
 * Checks what Build leaves in a native menu: the command ids handed out by gMenuCommandTable, the
 * column breaks of long menus, the mixed mark and the check marks. A test makes a menu in code or
 * from a template, builds it and reads the native items back with NativeAt. The table is shared by
 * the menus, so a test has to release what it built; the id test expects numbering to begin at 1
 * and would fail on leftovers.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/arrays/VLongArray.h"
#include "foundation/strings/VUniStr.h"
#include "panes/VCommand.h"
#include "panes/menus/MenuModule.h"
#include "panes/menus/MenuTestSupportPrivate.h"
#include "panes/menus/VMenuItem.h"
#include "panes/menus/VResourceMenu.h"
#include "platform/win32/Blit.h"
#include "platform/win32/Menus.h"
#include "platform/win32/SystemMetrics.h"
#include "testing/panes/TemplateFile.h"

namespace vresource_menu_build_test {

namespace {

using namespace menu_testing;
using pane_testing::TemplateFile;

// The Win32 headers give both names the value 3, so the two together equal either one alone. Tests
// compare it with the whole state, so a stray check mark fails them too.
constexpr w32::UINT kGrayed = w32::MFS_GRAYED | w32::MFS_DISABLED;

// A screen of 768 rows: with rows of 25, 30 items a column.
constexpr int32_t kScreenHeight = 768;

/// SM_CYMENU as a test wants it on a screen of 768 rows, the fixed metrics
/// again afterwards.
class ScopedMenuRowHeight {
 public:
  explicit ScopedMenuRowHeight(int32_t height) {
    w32::hooks::SetSystemMetric(w32::SM_CYMENU, height);
    // The screen height is set as well, so the rows of a column depend on the row height alone:
    // (768 - 1) / 25 gives 30.
    w32::hooks::SetSystemMetric(w32::SM_CYSCREEN, kScreenHeight);
  }
  // Both settings go at once, so two of these objects must not overlap: the end of the inner one
  // would undo the outer one.
  ~ScopedMenuRowHeight() { w32::hooks::ResetSystemMetrics(); }
  ScopedMenuRowHeight(const ScopedMenuRowHeight&) = delete;
  ScopedMenuRowHeight& operator=(const ScopedMenuRowHeight&) = delete;
};

using MenuBuildTest = MenuTest;

/// A menu of `count` items of command 41 made by code.
std::unique_ptr<VResourceMenu> CodeMenu(VPane* owner, int32_t count) {
  auto menu = std::make_unique<VResourceMenu>(owner, nullptr, kMenuCommand, nullptr, 0);
  for (int32_t i = 1; i <= count; ++i) {
    VUniStr255 text;
    text.SetFromWinCString(std::to_string(i).c_str());
    // The item's constructor puts it into the menu, which owns it from then on, so nothing here
    // keeps or deletes the pointer.
    new VNamedMenuItem(menu.get(), kCut, text, nullptr);
  }
  return menu;
}

// The menu must be built. Native positions count from 0, whereas ItemAt and ChooseItem count from
// 1.
std::vector<w32::UINT> IdsOf(VMenu& menu) {
  std::vector<w32::UINT> ids;
  for (int32_t position = 0; position < w32::GetMenuItemCount(menu.GetNativeMenu()); ++position)
    ids.push_back(NativeAt(menu.GetNativeMenu(), position).id);
  return ids;
}

// p1 holds ids 1 to 3 and p2 holds 4 and 5. Once p1 is released, the four items of p3 take 1, 2
// and 3 again and then 6, as p2 still has 4 and 5.
TEST_F(MenuBuildTest, IdsAreTakenLowestFreeFirstAndFreedWithTheMenu) {
  auto p1 = CodeMenu(&h_.Window(), 3);
  auto p2 = CodeMenu(&h_.Window(), 2);
  auto p3 = CodeMenu(&h_.Window(), 4);
  p1->Build(nullptr, true, 0);
  p2->Build(nullptr, true, 0);
  EXPECT_EQ(IdsOf(*p1), (std::vector<w32::UINT>{1, 2, 3}));
  EXPECT_EQ(IdsOf(*p2), (std::vector<w32::UINT>{4, 5}));
  p1->ReleaseNative(1);
  p3->Build(nullptr, true, 0);
  EXPECT_EQ(IdsOf(*p3), (std::vector<w32::UINT>{1, 2, 3, 6}));
  ASSERT_NE(MenuCommandTable::Lookup(2), nullptr);
  // Id 2 was p1's before; a record left over from then would still name p1.
  EXPECT_EQ(MenuCommandTable::Lookup(2)->GetMenu(), p3.get());
  EXPECT_EQ(MenuCommandTable::Lookup(2)->GetPosition(), 2);
  EXPECT_EQ(MenuCommandTable::Lookup(0), nullptr);
  EXPECT_EQ(MenuCommandTable::Lookup(99), nullptr);
  p2->ReleaseNative(1);
  p3->ReleaseNative(1);
  EXPECT_TRUE(TableIsFree());
}

TEST_F(MenuBuildTest, AnItemPastTheLastIdIsBuiltWithoutAnIdAndDisabled) {
  // Every id but the last is taken; entries that stand for no record.
  constexpr int32_t kTaken = -1;
  const int32_t before = gMenuCommandTable->Count();
  // This leaves one id to hand out: the first item gets kLastMenuCommandId, the second gets 0 and
  // is grayed although it shows the same enabled command.
  gMenuCommandTable->SetCount(kLastMenuCommandId - 1, false);
  // Entries count from 1, and SetLong takes the value before the index. The filler -1 is no
  // pointer to a record, so these ids must not be looked up.
  for (int32_t id = 1; id <= kLastMenuCommandId - 1; ++id) gMenuCommandTable->SetLong(kTaken, id);

  auto menu = CodeMenu(&h_.Window(), 2);
  menu->Build(nullptr, true, 0);
  const Native last = NativeAt(menu->GetNativeMenu(), 0);
  const Native past = NativeAt(menu->GetNativeMenu(), 1);
  EXPECT_EQ(last.id, static_cast<w32::UINT>(kLastMenuCommandId));
  EXPECT_EQ(last.state, 0u);
  EXPECT_EQ(past.id, 0u);
  EXPECT_EQ(past.state, kGrayed);
  EXPECT_EQ(gMenuCommandTable->Count(), kLastMenuCommandId);
  // The menu gives its id back while the table still has that entry. The fillers are cut off
  // afterwards, or later tests would find those ids taken.
  menu->ReleaseNative(1);

  gMenuCommandTable->SetCount(before, false);
}

TEST_F(MenuBuildTest, LongMenusAreBalancedOverColumnsOfTheScreensHeight) {
  struct Case {
    const char* name;
    int32_t rowHeight;  // SM_CYMENU; -1 keeps the fixed metric
    bool separator25;
    std::vector<int32_t> breaks;  // items from 1
  };
  // 70 items at 30 a column need 3 columns, and 70 / 3 rounded up is 24, so columns start at items
  // 1, 25 and 49 and the last one holds 22. Filling each column to 30 first would put the breaks
  // at 31 and 61 instead.
  const Case cases[] = {
      {"rows of 25: 30 a column, 3 columns of 24", 25, false, {25, 49}},
      {"the 25th a separator", 25, true, {25, 49}},
      {"the fixed metrics: 2 columns of 35", -1, false, {36}},
      {"no row height: one column", 0, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Lives for one pass, so a case with -1 sees the fixed metrics even after a case that set its
    // own. A height of 0 is set like any other and must not end in a division.
    std::optional<ScopedMenuRowHeight> metric;
    if (c.rowHeight >= 0) metric.emplace(c.rowHeight);
    std::unique_ptr<VResourceMenu> menu;
    if (c.separator25) {
      // 24 items, the separator as the 25th, then 26 to the end: the total stays the same, but the
      // second column now begins with a separator.
      menu = CodeMenu(&h_.Window(), 24);
      new VSeparatorMenuItem(menu.get());
      for (int32_t i = 26; i <= kLongMenuItems; ++i) {
        VUniStr255 text;
        text.SetFromWinCString(std::to_string(i).c_str());
        new VNamedMenuItem(menu.get(), kCut, text, nullptr);
      }
    } else {
      menu = Menu(kLongMenu);
    }
    ASSERT_EQ(menu->ItemCount(), kLongMenuItems);
    menu->Build(nullptr, true, 0);
    std::vector<int32_t> breaks;
    for (int32_t position = 0; position < kLongMenuItems; ++position) {
      if (NativeAt(menu->GetNativeMenu(), position).type & w32::MFT_MENUBARBREAK)
        breaks.push_back(position + 1);
    }
    EXPECT_EQ(breaks, c.breaks);
    menu->ReleaseNative(1);
  }
}

TEST_F(MenuBuildTest, ARebuildRefreshesTheFirstItemOfAColumnAndKeepsItsBreak) {
  ScopedMenuRowHeight metric(25);
  auto menu = Menu(kLongMenu);
  menu->Build(nullptr, false, 0);
  ASSERT_NE(NativeAt(menu->GetNativeMenu(), 24).type & w32::MFT_MENUBARBREAK, 0u);
  EXPECT_EQ(NativeAt(menu->GetNativeMenu(), 24).state, 0u);

  Command(kCut)->SetEnabled(false, 1);  // the menu follows it: a rebuild
  // The break belongs to the native item's type, so a refresh that wrote a plain type would merge
  // the columns. Position 24 is item 25, the head of the second column; position 23 ends the first
  // and must gain no break.
  const Native first = NativeAt(menu->GetNativeMenu(), 24);
  EXPECT_EQ(first.state, kGrayed);
  EXPECT_NE(first.type & w32::MFT_MENUBARBREAK, 0u);
  EXPECT_EQ(first.text, "Item 25");
  EXPECT_EQ(NativeAt(menu->GetNativeMenu(), 23).type & w32::MFT_MENUBARBREAK, 0u);
  menu->ReleaseNative(1);
}

TEST_F(MenuBuildTest, TheMixedMarkIsAnEightBySevenBitmapOfTheListedRows) {
  auto menu = Menu(kSidesMenu);
  // The value has to be there before Build, because a popup does not listen for later changes.
  Command(kSides)->SetLongValue(nullptr, kMixedGroupChoice, 1);
  menu->Build(nullptr, true, 0);
  ASSERT_TRUE(gMixedMarkBitmap);
  EXPECT_EQ(NativeAt(menu->GetNativeMenu(), 0).checked, gMixedMarkBitmap);
  // Rows of two bytes (FF FF five times, then E0 FF twice); the second
  // byte of a row holds no pixel and reads 0 from the stand-in.
  uint8_t bits[14] = {};
  // GDI pads a bitmap row to 16 bits, so 8 pixels take two bytes and 7 rows take 14.
  ASSERT_EQ(w32::GetBitmapBits(gMixedMarkBitmap, sizeof bits, bits), 14);
  std::vector<uint8_t> pixels;
  for (int32_t row = 0; row < 7; ++row) pixels.push_back(bits[2 * row]);
  EXPECT_EQ(pixels, (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xE0, 0xE0}));
  // A popup follows no command.
  EXPECT_EQ(Command(kSides)->GetListenerList().Count(), 0);
  EXPECT_EQ(Command(kLeft)->GetListenerList().Count(), 0);
  menu->ReleaseNative(1);
}

TEST_F(MenuBuildTest, AMarkedMenuChecksOnlyTheFirstItemOfTheValue) {
  const Bytes image = MenuImage("Widths", kLineWidth, 3,
                                {{"Thin", 0, kLineWidth, "TEXT", 0, 2},
                                 {"Also thin", 0, kLineWidth, "TEXT", 0, 2},
                                 {"Thick", 0, kLineWidth, "TEXT", 0, 4}});
  TemplateFile file(kMenuTemplateResource, {{300, image}});
  VResourceMenu menu(&h_.Window(), nullptr, 0, file.File(), 300);
  menu.SetMarked(true);
  // Two items carry the argument 2, so both match the value; the mark goes to the first and the
  // search ends there.
  Command(kLineWidth)->SetLongValue(nullptr, 2, 1);
  menu.Build(nullptr, true, 0);
  std::vector<bool> checked;
  for (int32_t position = 0; position < 3; ++position)
    checked.push_back((NativeAt(menu.GetNativeMenu(), position).state & w32::MFS_CHECKED) != 0);
  EXPECT_EQ(checked, (std::vector<bool>{true, false, false}));
  menu.ReleaseNative(1);
}

}  // namespace

}  // namespace vresource_menu_build_test
