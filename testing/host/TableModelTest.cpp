/*
 * Exercises the table model the way a plug-in reaches it: a test fills a block's offsets, sends a
 * selector, and reads the answer back from the same block. The model's direct accessors set up the
 * state beforehand and confirm it afterwards, so a call's answer is checked against what is really
 * stored. All tests share one table with a text and a blob field, made anew for each test.
 * Teardown compares the number of live memory blocks with the count from before the host existed,
 * so each test also checks who owns which handle.
 */
#include "testing/host/TableModel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/tbport/Memory.h"
#include "platform/win32/GlobalMemory.h"
#include "testing/host/BlockImage.h"
#include "testing/host/StandInHost.h"

namespace standin {

namespace table_model_test {
namespace {

constexpr int16_t kTable = 2;
constexpr int16_t kTextField = 1;
constexpr int16_t kBlobField = 2;

// The handle comes back unlocked and belongs to the caller until a write that answers no error
// takes it over.
uint32_t HandleWith(const std::string& bytes) {
  const uint32_t handle = tbport::NewHandle(static_cast<int32_t>(bytes.size()));
  std::memcpy(tbport::HLock(handle), bytes.data(), bytes.size());
  tbport::HUnlock(handle);
  return handle;
}

// Field 0 serves the calls that look only at the table.
BlockImage FieldBlock(int16_t field) {
  BlockImage block;
  block.Put16(0, kTable);
  block.Put16(2, field);
  return block;
}

class TableModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_->Tables().AddField(kTable, kTextField, HostKind::kText);
    host_->Tables().AddField(kTable, kBlobField, HostKind::kBlob);
  }
  void TearDown() override {
    // The host has to go before the count is taken, because the model frees the handles it still
    // keeps when it is destroyed. Counted earlier, they would look like leaks.
    host_.reset();
    EXPECT_EQ(w32::hooks::LiveBlockCount(), blocks_) << "the model left a handle behind";
  }
  TableModel& Tables() { return host_->Tables(); }

  // Members are initialised in the order of their declaration, so this count is taken before the
  // host below allocates anything. Declared after the host, it would include the host's own blocks
  // and no longer match once the host is gone.
  const size_t blocks_ = w32::hooks::LiveBlockCount();
  std::optional<StandInHost> host_{std::in_place};
};

TEST_F(TableModelTest, AWriteTakesTheHandleAtItsLength) {
  struct Case {
    int16_t length;
    std::string kept;
  };
  // The handle holds 6 bytes: 3 keeps the first three, -1 keeps all, 50 is cut to the 6 there are,
  // and a negative length other than -1 keeps nothing, though the handle is still taken.
  const Case kCases[] = {{3, "abc"}, {-1, "abcdef"}, {50, "abcdef"}, {-4, ""}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.length);
    // Each pass gives away a new handle, so from the second pass on the write also has to free the
    // one before it; teardown would count a forgotten one.
    const uint32_t handle = HandleWith("abcdef");
    BlockImage write = FieldBlock(kTextField);
    write.Put16(392, c.length);
    write.Put32(394, handle);
    write.Send(TableModel::kWriteField);
    EXPECT_EQ(write.Get16(270), 0);
    EXPECT_EQ(Tables().FieldHandle(kTable, kTextField), handle);
    EXPECT_EQ(Tables().Field(kTable, kTextField).text, c.kept);
  }
}

TEST_F(TableModelTest, AWriteToAFieldThatIsNotThereTakesNothing) {
  const uint32_t handle = HandleWith("x");
  BlockImage write = FieldBlock(9);
  write.Put16(392, 1);
  write.Put32(394, handle);
  write.Send(TableModel::kWriteField);
  EXPECT_EQ(write.Get16(270), -1);
  // The failed write left the handle with the caller, who has to free it here. Had the model taken
  // it, this would be a second release.
  tbport::DisposeHandle(handle);
}

TEST_F(TableModelTest, AReadLendsTheHandleWithALengthThatFits16Bits) {
  Tables().SetField(kTable, kTextField, HostValue::Text("ten chars!"));
  // 40000 bytes do not fit the signed 16-bit length, whose largest value is 32767, so the blob is
  // expected to go out as -1 while the 10 characters of the text go out as 10.
  Tables().SetField(kTable, kBlobField, HostValue::Blob(std::vector<uint8_t>(40000, 1)));
  for (auto [field, length, kind] :
       {std::tuple{kTextField, 10, 2}, std::tuple{kBlobField, -1, 30}}) {
    BlockImage read = FieldBlock(field);
    read.Send(TableModel::kReadField);
    EXPECT_EQ(read.Get32(272), kind);
    EXPECT_EQ(read.Get16(392), length);
    EXPECT_EQ(static_cast<uint32_t>(read.Get32(394)), Tables().FieldHandle(kTable, field));
  }
  BlockImage info = FieldBlock(kBlobField);
  info.Send(TableModel::kFieldInfo);
  EXPECT_EQ(info.Get32(272), 30);
}

TEST_F(TableModelTest, AnEmptyFieldIsLentInAHandleOfSizeZeroWhenAsked) {
  BlockImage read = FieldBlock(kTextField);
  read.Send(TableModel::kReadField);
  EXPECT_EQ(read.Get32(394), 0) << "no handle unless asked";

  Tables().KeepEmptyInHandle(kTable, kTextField);
  // The three passes cover a field that starts empty, one that is filled, and one that is emptied
  // again; the last shows that the setting outlives a value in between.
  for (const char* text : {"", "ab", ""}) {
    SCOPED_TRACE(text);
    Tables().SetField(kTable, kTextField, HostValue::Text(text));
    BlockImage again = FieldBlock(kTextField);
    again.Send(TableModel::kReadField);
    const auto handle = static_cast<uint32_t>(again.Get32(394));
    // Stops the test here, since the size asked for below means nothing without a handle.
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(handle, Tables().FieldHandle(kTable, kTextField));
    EXPECT_EQ(again.Get16(392), static_cast<int16_t>(std::strlen(text)));
    EXPECT_EQ(tbport::GetHandleSize(handle), static_cast<int32_t>(std::strlen(text)));
  }
}

// Going from record to record keeps each record's values, handles and
// all: the buffer is stored and loaded, and no handle is left behind.
TEST_F(TableModelTest, GoingToARecordStoresTheBufferAndLoadsTheRecord) {
  const int32_t first = Tables().AddRecord(kTable);
  const int32_t second = Tables().AddRecord(kTable);
  Tables().SetRecordField(kTable, first, kTextField, HostValue::Text("one"));
  Tables().SetRecordField(kTable, second, kTextField, HostValue::Text("two"));
  // The order is reversed on purpose: position 0 holds record 1 and position 1 holds record 0, so
  // a position mistaken for a record number leads to the wrong record.
  Tables().SetSelection(kTable, {second, first});

  BlockImage go = FieldBlock(0);
  go.Put32(4, 1);
  go.Send(TableModel::kGotoSelected);
  EXPECT_EQ(go.Get16(270), 0);
  EXPECT_EQ(Tables().CurrentRecord(kTable), first);
  EXPECT_EQ(Tables().Field(kTable, kTextField).text, "one");

  // This changes the buffer alone. Record 0 gets "uno" only when the next line leaves it, which is
  // what the last check of this group reads back from the record.
  Tables().SetField(kTable, kTextField, HostValue::Text("uno"));
  Tables().SetCurrentRecord(kTable, second);
  EXPECT_EQ(Tables().Field(kTable, kTextField).text, "two");
  EXPECT_EQ(Tables().RecordField(kTable, first, kTextField).text, "uno");

  BlockImage number = FieldBlock(0);
  number.Send(TableModel::kRecordNumber);
  EXPECT_EQ(number.Get32(4), second);
  BlockImage beyond = FieldBlock(0);
  // Positions count from 0, so 2 is the first one past a selection of two. The failed call must
  // leave the current record as it was.
  beyond.Put32(4, 2);
  beyond.Send(TableModel::kGotoSelected);
  EXPECT_EQ(beyond.Get16(270), -1);
  EXPECT_EQ(Tables().CurrentRecord(kTable), second);
}

// The numbering stays a bijection: a new pair drops the old pairs that
// used either number.
TEST_F(TableModelTest, TheNumberingStaysABijection) {
  Tables().SetNumberingActive(true);
  Tables().MapTable(1, 5);
  // Takes the shown number 5 away from table 1, which is left without a pair.
  Tables().MapTable(2, 5);
  struct Case {
    int32_t selector;
    int16_t table;
    int16_t error;
    int16_t answer;
  };
  // A number without a pair fails and stays in the block as it was sent. Going back, 5 leads to
  // table 2, but 2 itself fails because it is a stored number that no table is shown as.
  const Case kCases[] = {{TableModel::kMapTableNumber, 2, 0, 5},
                         {TableModel::kMapTableNumber, 1, -1, 1},
                         {TableModel::kMapTableNumberBack, 5, 0, 2},
                         {TableModel::kMapTableNumberBack, 2, -1, 2}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.selector << " " << c.table);
    BlockImage block;
    block.Put16(0, c.table);
    block.Send(c.selector);
    EXPECT_EQ(block.Get16(270), c.error);
    EXPECT_EQ(block.Get16(0), c.answer);
  }
}

// With 911 at 284 a read names the field by its shown numbers.
TEST_F(TableModelTest, TheFlagMakesNumbersShownOnes) {
  Tables().SetField(kTable, kTextField, HostValue::Text("x"));
  Tables().MapTable(kTable, 7);
  Tables().MapField(kTable, kTextField, 9);
  struct Case {
    bool active;
    int16_t table, field;
    int32_t flag;
    int16_t error;
  };
  // Shown numbers count only with both the flag and the numbering on: then 7,9 is found and the
  // stored pair 2,1 is not. With either one missing, the stored pair works and the shown pair
  // names nothing.
  const Case kCases[] = {{true, 7, 9, 911, 0},
                         {true, kTable, kTextField, 911, -1},
                         {true, kTable, kTextField, 0, 0},
                         {false, kTable, kTextField, 911, 0},
                         {false, 7, 9, 911, -1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.active << " " << c.table << "," << c.field);
    Tables().SetNumberingActive(c.active);
    BlockImage read;
    read.Put16(0, c.table);
    read.Put16(2, c.field);
    read.Put32(284, static_cast<uint32_t>(c.flag));
    read.Send(TableModel::kReadField);
    EXPECT_EQ(read.Get16(270), c.error);
  }
}

// -510 over the selection, integers and reals alike; the current record's
// value comes from the buffer.
TEST_F(TableModelTest, FieldQueriesRunOverTheSelection) {
  constexpr int16_t kNumber = 3;
  Tables().AddField(kTable, kNumber, HostKind::kLong);
  for (int32_t value : {4, -6, 9}) {
    const int32_t record = Tables().AddRecord(kTable);
    Tables().SetRecordField(kTable, record, kNumber, HostValue::Long(value));
  }
  Tables().SetCurrentRecord(kTable, 1);
  // Record 1 was stored with -6; from here its value is -8 in the buffer.
  Tables().SetField(kTable, kNumber, HostValue::Long(-8));
  Tables().SetSelection(kTable, {0, 1});
  struct Case {
    int32_t code;
    int16_t error;
    double answer;
  };
  // The selection holds records 0 and 1, so the values are 4 and -8: sum -4, maximum 4, minimum
  // -8. Using the stored -6 would give a sum of -2, and counting record 2 would give a maximum of
  // 9. Code 2 is no known query, so it fails and the real at 288 still reads 0.
  const Case kCases[] = {{1, 0, -4.0}, {3, 0, 4.0}, {4, 0, -8.0}, {2, -1, 0.0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.code);
    BlockImage query;
    query.Put16(0, kTable);
    query.Put16(2, kNumber);
    query.Put32(272, static_cast<uint32_t>(c.code));
    query.Send(TableModel::kFieldQuery510);
    EXPECT_EQ(query.Get16(270), c.error);
    EXPECT_EQ(ReadReal(query.bytes.data() + 288), c.answer);
  }
}

}  // namespace

}  // namespace table_model_test
}  // namespace standin
