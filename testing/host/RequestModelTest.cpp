/*
 * Drives the request model through a live StandInHost, with blocks laid out byte by byte as a
 * caller would send them. The fixture fills one small table, and its teardown compares the count
 * of live memory blocks with the one taken before the host was made, so each test must free the
 * handles it made or was given.
 */
#include "testing/host/RequestModel.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/tbport/Memory.h"
#include "platform/win32/GlobalMemory.h"
#include "testing/host/BlockImage.h"
#include "testing/host/StandInHost.h"

namespace standin {

namespace request_model_test {
namespace {

// The field-list request spells this number out in its bytes; change both together.
constexpr int16_t kTable = 3;

// Copies the bytes because words in the answers may lie at unaligned offsets, such as 18. The
// caller makes sure that four bytes are there.
uint32_t Word(const std::vector<uint8_t>& bytes, size_t at) {
  uint32_t value = 0;
  std::memcpy(&value, bytes.data() + at, sizeof value);
  return value;
}

class RequestModelTest : public ::testing::Test {
 protected:
  // Table 3: field 1 a string, field 2 a long; records 0 to 2 hold "a",
  // "b", "c" and 3, 1, 2; the selection is 2, 0, 1.
  void SetUp() override {
    TableModel& tables = host_->Tables();
    tables.AddField(kTable, 1, HostKind::kString);
    tables.AddField(kTable, 2, HostKind::kLong);
    const char* names[] = {"a", "b", "c"};
    const int32_t counts[] = {3, 1, 2};
    for (int32_t i = 0; i < 3; ++i) {
      const int32_t record = tables.AddRecord(kTable);
      tables.SetRecordField(kTable, record, 1, HostValue::String(names[i]));
      tables.SetRecordField(kTable, record, 2, HostValue::Long(counts[i]));
    }
    // Shuffled, so that a position in the selection and a record number are not the same thing.
    tables.SetSelection(kTable, {2, 0, 1});
  }
  void TearDown() override {
    // The host goes first, so that what it holds itself is not counted as left behind.
    host_.reset();
    EXPECT_EQ(w32::hooks::LiveBlockCount(), blocks_) << "the model left a handle behind";
  }

  // Must stay above host_: members are initialised in order, and the count has to precede the
  // host.
  const size_t blocks_ = w32::hooks::LiveBlockCount();
  std::optional<StandInHost> host_{std::in_place};
};

TEST_F(RequestModelTest, AFieldListIsAnsweredWithArraysInWireForm) {
  // First record 2, two records, table 3, fields (3, 1) and (3, 2).
  const std::vector<uint8_t> request = {2, 0, 0, 0, 2, 0, 0, 0, 3, 0, 2, 0,
                                        3, 0, 1, 0, 3, 0, 2, 0};
  const uint32_t handle = NewHandleWith(request.data(), request.size());
  BlockImage block;
  block.Put32(266, handle);
  block.Send(504);
  tbport::DisposeHandle(handle);

  const auto results = static_cast<uint32_t>(block.Get32(266));
  const std::vector<uint8_t> answer = HandleBytes(results);
  ASSERT_EQ(answer.size(), 22u);
  EXPECT_EQ(answer[0], 2);
  EXPECT_EQ(answer[1], 0);
  // A text array: kind 18 as 16 bits, last 2, then the element handle with
  // element 0 and the texts of records 0 and 1 as handles.
  EXPECT_EQ(std::vector<uint8_t>(answer.begin() + 2, answer.begin() + 8),
            (std::vector<uint8_t>{18, 0, 2, 0, 0, 0}));
  const std::vector<uint8_t> texts = HandleBytes(Word(answer, 8));
  ASSERT_EQ(texts.size(), 18u);
  // Each text element takes 6 bytes, a 16-bit length and a handle, so element 1 starts at 6.
  const std::vector<uint8_t> first = HandleBytes(Word(texts, 6 + 2));
  EXPECT_EQ(texts[6], 1);
  EXPECT_EQ(std::string(first.begin(), first.end()), "a");
  const std::vector<uint8_t> second = HandleBytes(Word(texts, 12 + 2));
  EXPECT_EQ(std::string(second.begin(), second.end()), "b");
  // A long array: kind 16, last 2, elements 0, 3, 1.
  EXPECT_EQ(std::vector<uint8_t>(answer.begin() + 12, answer.begin() + 18),
            (std::vector<uint8_t>{16, 0, 2, 0, 0, 0}));
  EXPECT_EQ(HandleBytes(Word(answer, 18)), (std::vector<uint8_t>{0, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0}));

  // Freeing the array does not free its texts, so each element's handle is freed too, element 0's
  // included.
  for (size_t i = 0; i < 3; ++i) tbport::DisposeHandle(Word(texts, i * 6 + 2));
  tbport::DisposeHandle(Word(answer, 8));
  tbport::DisposeHandle(Word(answer, 18));
  tbport::DisposeHandle(results);
}

TEST_F(RequestModelTest, SortsReadTheirItemsAtTheirOwnSize) {
  // Two items of table 3: field 1 ascending, then field 2 descending; the
  // block is 502 bytes.
  std::vector<uint8_t> block(502, 0);
  block[0] = kTable;
  block[400] = 2;
  // The item at 402 is field 2 descending. Its values 3, 1, 2 all differ, so it alone gives
  // records 0, 2, 1 and the second item is not consulted.
  const uint8_t items[][7] = {{0, 0, 2, 0, kTable, 0, 5}, {0, 0, 1, 0, kTable, 0, 3}};
  std::memcpy(block.data() + 402, items[0], 7);
  std::memcpy(block.data() + 452, items[1], 7);
  CallBack(13, reinterpret_cast<VHostCallBlock*>(block.data()));
  EXPECT_EQ(host_->Tables().Selection(kTable), (std::vector<int32_t>{0, 2, 1}));
  EXPECT_EQ(host_->Requests().LastSortBlock(), block);
}

TEST_F(RequestModelTest, AReportRefusesAReferenceItDoesNotKnow) {
  BlockImage block;
  block.Put32(266, 0x1234);
  // Catches the strict host's failure, and fails itself if none with this text is raised.
  EXPECT_NONFATAL_FAILURE(block.Send(521), "names no live report");
  EXPECT_EQ(block.Get16(270), kHostFailed);
}

}  // namespace

}  // namespace request_model_test
}  // namespace standin
