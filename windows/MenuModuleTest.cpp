/*
 * Checks the life of the command table, the command records and the mark images that shut-down
 * frees. Records are reached through their 32-bit entries, so a test can delete one and see that
 * its entry finds nothing. Counting subclasses show how many records and icons shut-down deleted,
 * and the fixture compares GDI objects and memory blocks after it.
 */
#include "windows/MenuModule.h"

#include <gtest/gtest.h>

#include "foundation/arrays/VLongArray.h"
#include "graphics/shapes/VShape.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/GlobalMemory.h"

namespace {

int32_t gRecordsDeleted = 0;
int32_t gIconsDeleted = 0;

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
    // Taken before the test allocates, so TearDown can demand the same number instead of zero.
    blocksBefore_ = w32::hooks::LiveBlockCount();
  }
  void TearDown() override {
    MenuModuleTeardown();
    EXPECT_EQ(w32::hooks::LiveObjectCount(), 0u);
    EXPECT_EQ(w32::hooks::LiveBlockCount(), blocksBefore_);
  }

  /// Puts the entry at the native id, growing the table as needed.
  static void Register(int32_t id, int32_t entry) {
    // Ids count from 1, so a table of Count() n already holds id n. Registering id 3 in a table of
    // one grows it to 3 and leaves id 2 free.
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
  // The second start-up must keep the existing table, or the entries in it would be lost.
  MenuModuleInit();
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
  EXPECT_EQ(MenuCommandId::FromEntry(other->GetEntry()), other);
  delete other;
}

TEST_F(MenuModuleTest, TeardownFreesTheMarksAndEveryRecordLeftInTheTable) {
  MenuModuleInit();
  // Rows of a bitmap given to CreateBitmap are padded to 16 bits, so 7 rows of 8 pixels take 14
  // bytes.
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
  // Deleting the record above already counted one, so the count restarts to cover shut-down alone.
  gRecordsDeleted = 0;
  const int32_t entries[] = {first->GetEntry(), third->GetEntry(), goneEntry};

  MenuModuleTeardown();

  // Two, not three: the entry at id 4 is withdrawn and finds no record, and id 2 holds none.
  EXPECT_EQ(gRecordsDeleted, 2);
  EXPECT_EQ(gIconsDeleted, 2);
  for (int32_t entry : entries) EXPECT_EQ(MenuCommandId::FromEntry(entry), nullptr);
  EXPECT_FALSE(gMixedMarkBitmap);
  for (VShape* icon : gMenuMarkIcons) EXPECT_EQ(icon, nullptr);
  EXPECT_EQ(gMenuCommandTable, nullptr);
}

TEST_F(MenuModuleTest, TeardownWithoutInitFreesTheMarksAlone) {
  // Set without a command table, so shut-down must cope with a null table and still free the
  // icons.
  gMenuMarkIcons[1] = new CountedIcon();
  MenuModuleTeardown();
  EXPECT_EQ(gIconsDeleted, 1);
  EXPECT_EQ(gMenuMarkIcons[1], nullptr);
}

}  // namespace
