#include "host/VFieldListRequest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "foundation/memory/VGlobalMemoryManager.h"
#include "foundation/memory/VMemoryManager.h"
#include "host/VHostValue.h"
#include "host/VHostValueTestSupport.h"
#include "platform/tbport/Memory.h"
#include "platform/win32/GlobalMemory.h"
#include "testing/AllocationSweep.h"
#include "testing/HostSession.h"
#include "testing/host/HostValueCodec.h"
#include "testing/host/StandInHost.h"

namespace vfield_list_request_test {

namespace {

using host_value_test::HandleBytes;
using host_value_test::LiveHandles;
using standin::HostKind;
using standin::HostValue;

constexpr int16_t kTable = 1;
constexpr int16_t kOtherTable = 2;

std::vector<uint8_t> ManagerBytes(VMemoryHandle handle) {
  const auto size = gMemoryManager->GetHandleSize(handle);
  const auto* data = static_cast<const uint8_t*>(gMemoryManager->LockHandle(handle));
  std::vector<uint8_t> bytes(data, data + size);
  gMemoryManager->UnlockHandle(handle);
  return bytes;
}

void PutWord(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  std::memcpy(bytes.data() + at, &value, sizeof value);
}

// Allocations a new handle costs: its block, and the manager's table of
// handles when that has to grow.
constexpr uint64_t kAttemptsWhenTheTableGrows = 2;
constexpr int32_t kMostHandlesTried = 100000;

// A new handle of the manager; whether the manager's table grew for it.
bool NewHandleGrows(VMemoryManager& manager, std::vector<VMemoryHandle>& made) {
  const uint64_t before = w32::hooks::AllocationAttempts();
  made.push_back(manager.NewHandle(0, 0));
  return w32::hooks::AllocationAttempts() - before == kAttemptsWhenTheTableGrows;
}

// How many entries the memory manager's table of handles grows by, seen on
// a manager of its own: it grows for its first handle and again once that
// step is used up.
int32_t HandleTableStep() {
  VGlobalMemoryManager probe;
  std::vector<VMemoryHandle> made;
  NewHandleGrows(probe, made);
  while (!NewHandleGrows(probe, made) && made.size() < kMostHandlesTried) {
  }
  return static_cast<int32_t>(made.size()) - 1;
}

// Handles that leave the global manager's table without a free entry, so
// that the next handle has to grow it.
std::vector<VMemoryHandle> FillHandleTable(int32_t step) {
  std::vector<VMemoryHandle> fillers;
  while (!NewHandleGrows(*gMemoryManager, fillers) && fillers.size() < kMostHandlesTried) {
  }
  for (int32_t i = 1; i < step; ++i) fillers.push_back(gMemoryManager->NewHandle(0, 0));
  return fillers;
}

class VFieldListRequestTest : public ::testing::Test {
 protected:
  standin::StandInHost host_;
  HostSession session_{host_};
};

TEST_F(VFieldListRequestTest, FieldsAndRecordsAreWrittenInTheRequestData) {
  VFieldListRequest request(kTable);
  EXPECT_EQ(request.GetCount(), 0);
  EXPECT_EQ(request.GetRequestHandle(), 0u);
  request.AddField(kTable, 2);
  request.AddField(kTable, 3);
  request.AddField(kOtherTable, 4);
  EXPECT_EQ(request.GetCount(), 3);
  const std::vector<uint8_t> expected = {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 3, 0,
                                         1, 0, 2, 0, 1, 0, 3, 0, 2, 0, 4, 0};
  EXPECT_EQ(ManagerBytes(request.GetRequestHandle()), expected);

  // The host sees the data in a porting-layer handle at 266; it answers
  // none, which is no result.
  std::vector<uint8_t> sent;
  host_.Override(VFieldListRequest::kSelector, [&](standin::BlockView b) {
    sent = HandleBytes(b.U32(266));
    b.SetU32(266, 0);
  });
  EXPECT_EQ(request.Send(5, 10), 0u);
  ASSERT_EQ(sent.size(), expected.size());
  EXPECT_EQ(std::vector<uint8_t>(sent.begin(), sent.begin() + 8),
            (std::vector<uint8_t>{5, 0, 0, 0, 10, 0, 0, 0}));
  EXPECT_EQ(std::vector<uint8_t>(sent.begin() + 8, sent.end()),
            std::vector<uint8_t>(expected.begin() + 8, expected.end()));
  EXPECT_EQ(request.GetCount(), 3) << "the request is the plug-in's again after the call";

  // A failed call answers nothing, whatever the host left at 266.
  host_.Override(VFieldListRequest::kSelector, {});
  host_.FailSelector(VFieldListRequest::kSelector, 1);
  EXPECT_EQ(request.Send(1, 1), 0u);
  host_.FailSelector(VFieldListRequest::kSelector, 0);

  request.Reset(kOtherTable);
  EXPECT_EQ(request.GetCount(), 0);
  EXPECT_EQ(request.GetRequestHandle(), 0u);
}

TEST_F(VFieldListRequestTest, TheHostsArraysComeBackColumnByColumnAndAreFreed) {
  auto& tables = host_.Tables();
  tables.AddField(kTable, 1, HostKind::kString, "Name");
  tables.AddField(kTable, 2, HostKind::kLong, "Count");
  tables.AddField(kTable, 3, HostKind::kReal, "Rate");
  const char* names[] = {"Ann", "Bob", "Cy", "Di"};
  for (int32_t i = 0; i < 4; ++i) {
    const int32_t record = tables.AddRecord(kTable);
    tables.SetRecordField(kTable, record, 1, HostValue::String(names[i]));
    tables.SetRecordField(kTable, record, 2, HostValue::Long(10 * i));
    tables.SetRecordField(kTable, record, 3, HostValue::Real(0.5 * i));
  }
  tables.SetSelection(kTable, {3, 0, 2, 1});

  VFieldListRequest request(kTable);
  request.AddField(kTable, 1);
  request.AddField(kTable, 2);
  request.AddField(kTable, 3);
  const size_t before = LiveHandles();
  // Positions 2 and 3 of the selection: records 0 and 2.
  const VMemoryHandle results = request.Send(2, 2);
  ASSERT_NE(results, 0u);

  struct Column {
    int32_t index;
    int16_t kind;
    HostValue value;
  };
  const Column kColumns[] = {
      {1, 18, HostValue::Texts({"Ann", "Cy"})},
      {2, 16, HostValue::Longs({0, 20})},
      {3, 14, HostValue::Reals({0.0, 1.0})},
  };
  for (const Column& c : kColumns) {
    int16_t kind = -1;
    uint8_t array[12];
    std::memset(array, 0xEE, sizeof array);
    VFieldListRequest::GetResult(results, c.index, &kind, array);
    EXPECT_EQ(kind, c.kind) << "column " << c.index;
    EXPECT_EQ(array[10], 0) << "the current element";
    EXPECT_EQ(array[11], 0);
    EXPECT_EQ(standin::DecodeRecord(array), c.value) << "column " << c.index;
  }
  VFieldListRequest::FreeResults(results);
  EXPECT_EQ(LiveHandles(), before) << "every handle of the results is freed";
}

TEST_F(VFieldListRequestTest, GetResultRefusesABadIndexAndShortResults) {
  // Two arrays {kind, last, handle}: a long array and a real array.
  std::vector<uint8_t> bytes(2 + 2 * 10, 0);
  bytes[0] = 2;
  bytes[2] = 16;
  PutWord(bytes, 4, 7);
  PutWord(bytes, 8, 0x1234);
  bytes[12] = 14;
  PutWord(bytes, 14, 3);
  PutWord(bytes, 18, 0x5678);
  const VMemoryHandle good = gMemoryManager->NewHandleFromData(bytes.data(), bytes.size());
  // The count says two, the handle holds one and a half.
  const VMemoryHandle shortResults = gMemoryManager->NewHandleFromData(bytes.data(), 17);

  struct Case {
    VMemoryHandle results;
    int32_t index;
    int16_t kind;
    int32_t last;
    uint32_t handle;
  };
  const Case kCases[] = {
      {good, 1, 16, 7, 0x1234}, {good, 2, 14, 3, 0x5678}, {good, 0, 0, 0, 0},
      {good, 3, 0, 0, 0},       {good, -1, 0, 0, 0},      {shortResults, 1, 0, 0, 0},
      {0, 1, 0, 0, 0},
  };
  for (const Case& c : kCases) {
    int16_t kind = -1;
    uint8_t array[12];
    std::memset(array, 0xEE, sizeof array);
    VFieldListRequest::GetResult(c.results, c.index, &kind, array);
    uint8_t expected[12] = {};
    expected[0] = static_cast<uint8_t>(c.kind);
    std::memcpy(expected + 2, &c.last, 4);
    std::memcpy(expected + 6, &c.handle, 4);
    EXPECT_EQ(kind, c.kind) << "index " << c.index;
    EXPECT_EQ(std::vector<uint8_t>(array, array + 12), std::vector<uint8_t>(expected, expected + 12))
        << "index " << c.index;
  }
  gMemoryManager->DisposeHandle(good);
  gMemoryManager->DisposeHandle(shortResults);
}

TEST_F(VFieldListRequestTest, FreeResultsFreesOnlyTheElementsTheHandlesHold) {
  const size_t before = LiveHandles();
  // A text array with last index 2 (three element handles) and a picture
  // array that claims ten elements but holds two.
  std::vector<uint8_t> texts(3 * 6, 0);
  for (size_t i = 0; i < 3; ++i) PutWord(texts, i * 6 + 2, standin::NewHandleWith("ab", 2));
  std::vector<uint8_t> pictures(2 * 4, 0);
  for (size_t i = 0; i < 2; ++i) PutWord(pictures, i * 4, standin::NewHandleWith("pict", 4));
  std::vector<uint8_t> bytes(2 + 2 * 10, 0);
  bytes[0] = 2;
  bytes[2] = 18;
  PutWord(bytes, 4, 2);
  PutWord(bytes, 8, standin::NewHandleWith(texts.data(), texts.size()));
  bytes[12] = 19;
  PutWord(bytes, 14, 9);
  PutWord(bytes, 18, standin::NewHandleWith(pictures.data(), pictures.size()));
  const uint32_t porting = standin::NewHandleWith(bytes.data(), bytes.size());
  const VMemoryHandle results = gMemoryManager->FromPortingHandle(porting, false);
  ASSERT_NE(results, 0u);

  VFieldListRequest::FreeResults(results);
  VFieldListRequest::FreeResults(0);
  EXPECT_EQ(LiveHandles(), before);
}

// The request crosses to the host as a porting-layer handle and comes back
// into the manager's table, and the host's answer comes into it after the
// request; either may find the table full by then. When it cannot grow, the
// handle left out is freed, not left behind: the request, or the answer with
// its arrays' handles.
TEST_F(VFieldListRequestTest, AHandleTheTableCannotTakeBackIsFreed) {
  struct Case {
    const char* what;
    // Another process takes the request's entry while the host runs it.
    bool entryTaken;
  };
  const Case kCases[] = {
      {"the request, its entry taken meanwhile", true},
      {"the answer, after the request took its own entry back", false},
  };
  const int32_t step = HandleTableStep();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const allocsweep::Attempt attempt = [&] {
      VFieldListRequest request(kTable);
      request.AddField(kTable, 1);
      request.AddField(kTable, 2);
      // The host's answer, made beforehand so that it takes no memory while
      // the request is out: a long array (kind 16) without a handle and a
      // text array (kind 18) of one element.
      std::vector<uint8_t> answer(2 + 2 * 10, 0);
      answer[0] = 2;
      answer[2] = 16;
      answer[12] = 18;
      std::vector<uint8_t> element(VHostValue::kTextElementSize, 0);
      PutWord(element, VHostValue::kTextSlotHandle, standin::NewHandleWith("x", 1));
      PutWord(answer, 12 + 6, standin::NewHandleWith(element.data(), element.size()));
      const uint32_t results = standin::NewHandleWith(answer.data(), answer.size());
      const uint32_t elsewhere = tbport::NewHandle(0);
      VMemoryHandle taken = 0;
      host_.Override(VFieldListRequest::kSelector, [&](standin::BlockView block) {
        if (c.entryTaken) taken = gMemoryManager->FromPortingHandle(elsewhere, false);
        block.SetU32(266, results);
      });
      const std::vector<VMemoryHandle> fillers = FillHandleTable(step);

      allocsweep::Begin();
      const VMemoryHandle answered = request.Send(1, 1);
      allocsweep::End();

      host_.Override(VFieldListRequest::kSelector, {});
      int16_t kind = 0;
      uint8_t array[12];
      VFieldListRequest::GetResult(answered, 2, &kind, array);
      EXPECT_EQ(kind, answered ? 18 : 0);
      VFieldListRequest::FreeResults(answered);
      if (taken) {
        gMemoryManager->DisposeHandle(taken);
      } else {
        tbport::DisposeHandle(elsewhere);
      }
      for (VMemoryHandle filler : fillers) gMemoryManager->DisposeHandle(filler);
      return answered != 0;
    };
    const allocsweep::SweepResult result = allocsweep::Sweep(attempt);
    EXPECT_GT(result.allocations, 0u) << "taking a handle back grew the table";
  }
}

}  // namespace

}  // namespace vfield_list_request_test
