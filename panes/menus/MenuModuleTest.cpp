/*
 * Tests the life of the command table: creation, registration, lookup, removal by menu and
 * teardown. Subclasses that count their destructions show what teardown frees, and the platform
 * hooks report bitmaps, memory blocks and native menus still alive. The table and marks are
 * globals shared by all the tests, so the fixture tears the module down after each one.
 */
#include "panes/menus/MenuModule.h"

#include <gtest/gtest.h>

#include "foundation/arrays/VLongArray.h"
#include "foundation/geometry/VShape.h"
#include "foundation/strings/VUniStr.h"
#include "panes/menus/VMenu.h"
#include "panes/menus/VMenuItem.h"
#include "panes/menus/VResourceMenu.h"
#include "platform/win32/Menus.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/GlobalMemory.h"

namespace {

int32_t gRecordsDeleted = 0;
int32_t gIconsDeleted = 0;

// Built through the default constructor, so it has a token but no native id, and its destructor
// leaves the table's slots untouched.
class CountedRecord : public MenuCommandId {
 public:
  ~CountedRecord() override { ++gRecordsDeleted; }
};

class CountedIcon : public VShape {
 public:
  ~CountedIcon() override { ++gIconsDeleted; }
};

class MenuModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gRecordsDeleted = 0;
    gIconsDeleted = 0;
    // Blocks are compared with this starting count, since some may be alive before the test
    // begins.
    blocksBefore_ = w32::hooks::LiveBlockCount();
  }
  void TearDown() override {
    // Runs even when a test has already torn down, which does no harm as the globals are null by
    // then; a test that stops early still leaves no table for the next.
    MenuModuleTeardown();
    EXPECT_EQ(w32::hooks::LiveObjectCount(), 0u);
    EXPECT_EQ(w32::hooks::LiveBlockCount(), blocksBefore_);
  }

  /// Puts the entry at the native id, growing the table as needed.
  static void Register(int32_t id, int32_t entry) {
    // Writes the token straight into the chosen slot, past the constructor's search for a free id,
    // so a test can leave gaps and stale entries.
    if (gMenuCommandTable->Count() < id) gMenuCommandTable->SetCount(id, false);
    gMenuCommandTable->SetLong(entry, id);
  }

  size_t blocksBefore_ = 0;
};

TEST_F(MenuModuleTest, InitMakesOneEmptyTableAndTeardownFreesIt) {
  EXPECT_EQ(gMenuCommandTable, nullptr);
  MenuModuleInit();
  ASSERT_NE(gMenuCommandTable, nullptr);
  EXPECT_EQ(gMenuCommandTable->Count(), 0);
  VLongArray* const table = gMenuCommandTable;
  MenuModuleInit();
  // A second start-up keeps the existing table, so records already registered would not be lost.
  EXPECT_EQ(gMenuCommandTable, table);

  gMenuCommandTable->SetCount(4, false);  // free slots only
  MenuModuleTeardown();
  EXPECT_EQ(gMenuCommandTable, nullptr);
  EXPECT_EQ(gRecordsDeleted, 0);
  MenuModuleTeardown();  // nothing left to free
}

TEST_F(MenuModuleTest, EntriesStandForLiveRecordsOnly) {
  auto* record = new MenuCommandId();
  const int32_t entry = record->GetEntry();
  EXPECT_NE(entry, 0);
  EXPECT_EQ(MenuCommandId::FromEntry(entry), record);
  EXPECT_EQ(MenuCommandId::FromEntry(0), nullptr);
  auto* other = new MenuCommandId();
  EXPECT_NE(other->GetEntry(), entry);
  delete record;
  EXPECT_EQ(MenuCommandId::FromEntry(entry), nullptr);
  // Withdrawing one token must not disturb another that is still in use.
  EXPECT_EQ(MenuCommandId::FromEntry(other->GetEntry()), other);
  delete other;
}

TEST_F(MenuModuleTest, TeardownFreesTheMarksAndEveryRecordLeftInTheTable) {
  MenuModuleInit();
  const uint8_t rows[14] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                            0xFF, 0xFF, 0xE0, 0xFF, 0xE0, 0xFF};
  gMixedMarkBitmap = w32::CreateBitmap(8, 7, 1, 1, rows);
  ASSERT_TRUE(gMixedMarkBitmap);
  gMenuMarkIcons[0] = new CountedIcon();
  gMenuMarkIcons[2] = new CountedIcon();  // the bullet was never loaded

  auto* first = new CountedRecord();
  auto* third = new CountedRecord();
  auto* gone = new CountedRecord();
  Register(1, first->GetEntry());
  Register(3, third->GetEntry());  // id 2 stays free
  Register(4, gone->GetEntry());
  const int32_t goneEntry = gone->GetEntry();
  delete gone;  // its entry left behind must not be freed again
  // Deleting the third record already raised the counter to 1; starting again from 0 counts
  // teardown's own deletions alone.
  gRecordsDeleted = 0;
  const int32_t entries[] = {first->GetEntry(), third->GetEntry(), goneEntry};

  MenuModuleTeardown();

  // Slots 1 and 3 lead to live records, slot 2 is free and slot 4 holds a withdrawn token, which
  // makes two deletions from four slots.
  EXPECT_EQ(gRecordsDeleted, 2);
  EXPECT_EQ(gIconsDeleted, 2);
  for (int32_t entry : entries) EXPECT_EQ(MenuCommandId::FromEntry(entry), nullptr);
  EXPECT_FALSE(gMixedMarkBitmap);
  for (VShape* icon : gMenuMarkIcons) EXPECT_EQ(icon, nullptr);
  EXPECT_EQ(gMenuCommandTable, nullptr);
}

TEST_F(MenuModuleTest, AfterTeardownNoMenuOrBitmapOfTheMenusIsLeft) {
  const size_t menusBefore = w32::hooks::LiveMenuCount();
  MenuModuleInit();
  {
    // The inner scope destroys the menu before teardown, so its native menu is gone while the
    // table still exists.
    VResourceMenu menu(static_cast<VPane*>(nullptr), nullptr, 0, nullptr, 0);
    VUniStr255 text;
    text.SetFromWinCString("Item");
    new VNamedMenuItem(&menu, 0, text, nullptr);
    menu.Build(nullptr, true, 0);
    // Building the menu is what creates the shared bitmap; it outlives the menu and is left for
    // teardown to delete.
    ASSERT_TRUE(gMixedMarkBitmap);
    EXPECT_EQ(w32::hooks::LiveMenuCount(), menusBefore + 1);
  }
  EXPECT_EQ(w32::hooks::LiveMenuCount(), menusBefore);
  MenuModuleTeardown();
  EXPECT_FALSE(gMixedMarkBitmap);
  EXPECT_EQ(w32::hooks::LiveObjectCount(w32::GdiKind::Bitmap), 0u);
}

// The marks can be loaded without a table, so teardown has to free them before it returns early
// for the missing table.
TEST_F(MenuModuleTest, TeardownWithoutInitFreesTheMarksAlone) {
  gMenuMarkIcons[1] = new CountedIcon();
  MenuModuleTeardown();
  EXPECT_EQ(gIconsDeleted, 1);
  EXPECT_EQ(gMenuMarkIcons[1], nullptr);
}

TEST_F(MenuModuleTest, RecordsTakeTheFirstFreeIdAndLeaveWithTheirMenu) {
  MenuModuleInit();
  // Made-up addresses are enough because records store the menu pointer and RemoveMenu compares
  // it, and neither reads through it.
  auto* menuA = reinterpret_cast<VMenu*>(uintptr_t{0x10});  // only compared
  auto* menuB = reinterpret_cast<VMenu*>(uintptr_t{0x20});
  auto* a1 = new MenuCommandId(menuA, 1);
  auto* b1 = new MenuCommandId(menuB, 1);
  auto* a2 = new MenuCommandId(menuA, 2);
  EXPECT_EQ(a1->GetNativeId(), 1);
  EXPECT_EQ(b1->GetNativeId(), 2);
  EXPECT_EQ(a2->GetNativeId(), 3);
  EXPECT_EQ(MenuCommandTable::Lookup(3), a2);
  EXPECT_EQ(a2->GetMenu(), menuA);
  EXPECT_EQ(a2->GetPosition(), 2);

  delete b1;  // its id is the first free one now
  EXPECT_EQ(gMenuCommandTable->GetLong(2), 0);
  // The gap at id 2 is taken before the table grows; with ids 1 to 3 full again, the next record
  // gets id 4.
  auto* b2 = new MenuCommandId(menuB, 4);
  EXPECT_EQ(b2->GetNativeId(), 2);
  auto* b3 = new MenuCommandId(menuB, 5);
  EXPECT_EQ(b3->GetNativeId(), 4);  // appended

  // Ids 1 and 3 become free but the table keeps its four slots, so the other menu's records stay
  // at ids 2 and 4.
  MenuCommandTable::RemoveMenu(menuA);
  for (int32_t id : {1, 3}) {
    EXPECT_EQ(MenuCommandTable::Lookup(id), nullptr) << id;
    EXPECT_EQ(gMenuCommandTable->GetLong(id), 0) << id;
  }
  EXPECT_EQ(MenuCommandTable::Lookup(2), b2);
  EXPECT_EQ(MenuCommandTable::Lookup(4), b3);
  // 0 and -1 lie below the first slot, 5 is one past the last, and 70000 is far beyond it.
  for (int32_t id : {0, -1, 5, 70000}) EXPECT_EQ(MenuCommandTable::Lookup(id), nullptr) << id;

  // Without a table a record gets no id, and looking up finds nothing.
  MenuModuleTeardown();
  // Teardown has already deleted the two remaining records. This one lives on the stack, and with
  // native id 0 its destructor just releases the token.
  MenuCommandId loose(menuA, 1);
  EXPECT_EQ(loose.GetNativeId(), 0);
  EXPECT_EQ(MenuCommandTable::Lookup(1), nullptr);
}

}  // namespace
