#include "host/VSortRequest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "foundation/arrays/VLongArray.h"
#include "foundation/strings/VHandleString.h"
#include "host/VHostBridge.h"
#include "host/VHostValueTestSupport.h"
#include "testing/HostSession.h"
#include "testing/host/StandInHost.h"

namespace vsort_request_test {

namespace {

using host_value_test::LiveHandles;
using host_value_test::Put;
using standin::HostKind;
using standin::HostValue;

constexpr int16_t kTable = 1;

// Overwrites bytes in place; the image must already be long enough, as it is never grown.
void PutBytes(std::vector<uint8_t>& image, size_t at, std::vector<uint8_t> bytes) {
  std::copy(bytes.begin(), bytes.end(), image.begin() + static_cast<ptrdiff_t>(at));
}

class VSortRequestTest : public ::testing::Test {
 protected:
  // Table 1: field 2 a long, records 0 to 2 holding 30, 10 and 20, all
  // selected in record order.
  void MakeTable() {
    auto& tables = host_.Tables();
    tables.AddField(kTable, 2, HostKind::kLong, "Count");
    const int32_t values[] = {30, 10, 20};
    for (int32_t value : values)
      tables.SetRecordField(kTable, tables.AddRecord(kTable), 2, HostValue::Long(value));
    tables.SetSelection(kTable, {0, 1, 2});
  }

  standin::StandInHost host_;
  HostSession session_{host_};
};

TEST_F(VSortRequestTest, AnEmptyListMakesNoCall) {
  VSortRequest sort(kTable);
  sort.Send();
  VExpressionSortRequest expression;
  VLongArray order;
  expression.Send(&order);
  EXPECT_TRUE(host_.Calls().empty());

  // A cleared list must behave like one that was never filled.
  sort.AddItem(kTable, 2, true);
  sort.Clear();
  sort.Send();
  EXPECT_TRUE(host_.Calls().empty());
}

TEST_F(VSortRequestTest, TheBlockHoldsTheItemsAtTheirOffsets) {
  MakeTable();
  VSortRequest sort(kTable);
  sort.AddItem(kTable, 2, true);
  sort.AddItem(3, 5, false);
  // Counted after the items are added, so a difference later can only come from Send.
  const size_t before = LiveHandles();
  sort.Send();

  ASSERT_EQ(host_.Calls().size(), 1u);
  EXPECT_EQ(host_.LastCall().selector, 13);
  std::vector<uint8_t> image(502, 0);
  PutBytes(image, 0, {1, 0});
  image[8] = 1;  // the second item is of table 3
  PutBytes(image, 400, {2, 0});
  // From byte 402: the mark 0, field 2, table 1, then direction 3 for ascending. The second item,
  // at 402 + 50 = 452, has field 5, table 3 and direction 5.
  PutBytes(image, 402, {0, 0, 2, 0, 1, 0, 3});
  PutBytes(image, 452, {0, 0, 5, 0, 3, 0, 5});
  EXPECT_EQ(host_.Requests().LastSortBlock(), image);
  // Ascending by value the records are 1 (10), 2 (20) and 0 (30).
  EXPECT_EQ(host_.Tables().Selection(kTable), (std::vector<int32_t>{1, 2, 0}));
  EXPECT_EQ(LiveHandles(), before) << "the block is freed after the call";

  // Items of the request's own table leave byte 8 clear.
  host_.ClearCalls();
  VSortRequest own(kTable);
  own.AddItem(kTable, 2, false);
  own.Send();
  const std::vector<uint8_t>& block = host_.Requests().LastSortBlock();
  ASSERT_EQ(block.size(), 452u) << "one item is 452 bytes, the least a block has";
  EXPECT_EQ(block[8], 0);
  EXPECT_EQ(block[408], 5);
  // Descending turns that round: 30, 20, 10.
  EXPECT_EQ(host_.Tables().Selection(kTable), (std::vector<int32_t>{0, 2, 1}));
}

TEST_F(VSortRequestTest, AnExpressionSortCarriesTheBracedValuesAndFillsTheResultArray) {
  MakeTable();
  host_.Variables().Set(standin::VariableModel::Scope::kProcess, "arKeys",
                        HostValue::Longs({30, 10, 20}));
  host_.Variables().Set(standin::VariableModel::Scope::kInterprocess, "arBy",
                        HostValue::Longs({1, 1, 1}));
  VExpressionSortRequest sort;
  VUniHandleString first;
  Put(first, u"arKeys{7}");
  // Only the sign of -5 is kept, which makes this item ascending.
  sort.AddItem(first, kScopeFromPrefix, -5);
  VUniHandleString second;
  Put(second, u"<>arBy");
  sort.AddItem(second, kScopeFromPrefix, 1);
  // More elements than the answer has: the array is cut to the answer.
  VLongArray order(10);
  const size_t before = LiveHandles();
  sort.Send(&order);

  const std::vector<uint8_t>& block = host_.Requests().LastSortBlock();
  ASSERT_EQ(block.size(), 552u) << "two items and the result item";
  // The value 7 fills bytes 4 to 7 of its item as 7, 0, 0, 0, and the direction 3 then replaces
  // the third of them, giving 7, 0, 3, 0. In the same way -1 becomes FF, FF, 5, FF.
  std::vector<uint8_t> expected(552, 0);
  PutBytes(expected, 400, {3, 0});
  // Process scope, the braced value 7, ascending over the value's byte 6,
  // the cut name.
  PutBytes(expected, 402, {0, 0, 1, 0, 7, 0, 3, 0, 6, 'a', 'r', 'K', 'e', 'y', 's'});
  // Interprocess, no braces (-1), descending.
  PutBytes(expected, 452, {0, 0, 2, 0, 0xFF, 0xFF, 5, 0xFF, 4, 'a', 'r', 'B', 'y'});
  // The result item: scope -1 and the host's handle at 8.
  PutBytes(expected, 502, {0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0});
  std::vector<uint8_t> got = block;
  // The handle's value is not known beforehand, so its four bytes at 502 + 8 are blanked before
  // the comparison and only checked for not being zero.
  std::fill(got.begin() + 510, got.begin() + 514, 0);
  EXPECT_NE(std::memcmp(block.data() + 510, "\0\0\0\0", 4), 0) << "a handle for the result";
  EXPECT_EQ(got, expected);

  // The elements are zero-based positions in the sorted order, 1, 2, 0 for the keys 30, 10, 20,
  // though the array itself is read from index 1.
  ASSERT_EQ(order.Count(), 3);
  EXPECT_EQ(order.GetLong(1), 1);
  EXPECT_EQ(order.GetLong(2), 2);
  EXPECT_EQ(order.GetLong(3), 0);
  EXPECT_EQ(LiveHandles(), before) << "the block and the result handle are freed";
}

}  // namespace

}  // namespace vsort_request_test
