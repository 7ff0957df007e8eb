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
namespace {

constexpr int16_t kTable = 2;
constexpr int16_t kTextField = 1;
constexpr int16_t kBlobField = 2;

uint32_t HandleWith(const std::string& bytes) {
  const uint32_t handle = tbport::NewHandle(static_cast<int32_t>(bytes.size()));
  std::memcpy(tbport::HLock(handle), bytes.data(), bytes.size());
  tbport::HUnlock(handle);
  return handle;
}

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
    host_.reset();
    EXPECT_EQ(w32::hooks::LiveBlockCount(), blocks_) << "the model left a handle behind";
  }
  TableModel& Tables() { return host_->Tables(); }

  const size_t blocks_ = w32::hooks::LiveBlockCount();
  std::optional<StandInHost> host_{std::in_place};
};

TEST_F(TableModelTest, AWriteTakesTheHandleAtItsLength) {
  struct Case {
    int16_t length;
    std::string kept;
  };
  const Case kCases[] = {{3, "abc"}, {-1, "abcdef"}, {50, "abcdef"}, {-4, ""}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.length);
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
  tbport::DisposeHandle(handle);
}

TEST_F(TableModelTest, AReadLendsTheHandleWithALengthThatFits16Bits) {
  Tables().SetField(kTable, kTextField, HostValue::Text("ten chars!"));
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

}  // namespace
}  // namespace standin
