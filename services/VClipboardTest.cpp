#include "services/VClipboard.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "foundation/memory/VBlockHeap.h"
#include "foundation/memory/VMemoryManager.h"
#include "platform/tbport/Scrap.h"
#include "platform/win32/GlobalMemory.h"

namespace {

constexpr uint32_t kText = 0x54455854;  // 'TEXT'
constexpr uint32_t kPict = 0x50494354;  // 'PICT'
constexpr uint32_t kLumd = 0x4C554D44;  // 'LUMD'

class VClipboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    usedBytes_ = gBlockHeap->GetUsedBytes();
    liveBlocks_ = w32::hooks::LiveBlockCount();
  }
  void TearDown() override {
    EXPECT_EQ(gBlockHeap->GetUsedBytes(), usedBytes_) << "a flavour record leaked";
    EXPECT_EQ(w32::hooks::LiveBlockCount(), liveBlocks_);
  }

 private:
  int32_t usedBytes_ = 0;
  size_t liveBlocks_ = 0;
};

// The first record is the only one visible before a refresh (index 0), so
// the list is read by taking records away from the front.
TEST_F(VClipboardTest, StartsWithTextThenPictureEachUsedOnce) {
  VClipboard clipboard;
  EXPECT_EQ(clipboard.FlavorAt(0), kText);
  EXPECT_EQ(clipboard.FlavorAt(1), 0u) << "nothing is available before a refresh";

  clipboard.RemoveFlavor(kText);
  EXPECT_EQ(clipboard.FlavorAt(0), kPict) << "'TEXT' was used more than once";
  clipboard.RemoveFlavor(kPict);
  EXPECT_EQ(clipboard.FlavorAt(0), 0u) << "'PICT' was used more than once";
}

TEST_F(VClipboardTest, UseCountsDecideWhenARecordGoes) {
  VClipboard clipboard;
  clipboard.AddFlavor(kPict);
  clipboard.AddFlavor(kLumd);
  clipboard.RemoveFlavor(0x3F3F3F3F);  // not in the list: nothing changes
  clipboard.RemoveFlavor(kText);
  clipboard.RemoveFlavor(kPict);
  EXPECT_EQ(clipboard.FlavorAt(0), kPict) << "a record used twice went after one removal";
  clipboard.RemoveFlavor(kPict);
  EXPECT_EQ(clipboard.FlavorAt(0), kLumd) << "an added type was not appended at the end";
}

TEST_F(VClipboardTest, DeletingTheClipboardFreesEveryRecord) {
  auto* clipboard = new VClipboard();
  clipboard->AddFlavor(kLumd);
  clipboard->AddFlavor(kLumd);
  delete clipboard;
  // The fixture checks the heap is back where it was.
}

// --- Availability ---

// Refresh marks what the scrap holds now, in list order, and FlavorAt
// counts only those; an empty item is nothing to paste.
TEST_F(VClipboardTest, RefreshFollowsWhatTheScrapHolds) {
  struct Case {
    const char* name;
    std::vector<std::pair<uint32_t, size_t>> items;
    int32_t available;
    uint32_t first;
    uint32_t second;
  };
  const Case cases[] = {
      {"nothing", {}, 0, 0, 0},
      {"text only", {{kText, 3}}, 1, kText, 0},
      {"both, in list order", {{kPict, 10}, {kText, 2}}, 2, kText, kPict},
      {"an empty text item", {{kText, 0}, {kPict, 4}}, 1, kPict, 0},
      {"a type nobody asked for", {{kLumd, 8}}, 0, 0, 0},
  };
  VClipboard clipboard;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tbport::ZeroScrap();
    for (const auto& [type, size] : c.items) {
      const std::vector<uint8_t> bytes(size, 'x');
      tbport::PutScrap(type, size ? bytes.data() : nullptr, size);
    }
    EXPECT_EQ(clipboard.Refresh(), c.available);
    EXPECT_EQ(clipboard.FlavorAt(1), c.first);
    EXPECT_EQ(clipboard.FlavorAt(2), c.second);
    for (const uint32_t type : {kText, kPict, kLumd}) {
      bool held = false;
      for (const auto& [itemType, size] : c.items) held |= itemType == type && size > 0;
      EXPECT_EQ(clipboard.HasFlavor(type), held) << type;
    }
  }
  tbport::hooks::ResetScrap();
}

// --- Data ---

// GetData hands back a framework handle of its own: the scrap keeps its
// item, and an absent or empty item gives no handle at all.
TEST_F(VClipboardTest, GetDataCopiesTheItemIntoAFrameworkHandle) {
  tbport::ZeroScrap();
  const std::vector<uint8_t> picture = {0x00, 0x0A, 0x11, 0x22, 0x33};
  tbport::PutScrap(kPict, picture.data(), picture.size());
  tbport::PutScrap(kLumd, nullptr, 0);

  EXPECT_EQ(VClipboard::GetData(kText), 0u) << "no item";
  EXPECT_EQ(VClipboard::GetData(kLumd), 0u) << "an empty item";

  const VMemoryHandle data = VClipboard::GetData(kPict);
  ASSERT_NE(data, 0u);
  ASSERT_EQ(gMemoryManager->GetHandleSize(data), picture.size());
  const auto* bytes = static_cast<const uint8_t*>(gMemoryManager->LockHandle(data));
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + picture.size()), picture);
  gMemoryManager->UnlockHandle(data);
  gMemoryManager->DisposeHandle(data);
  EXPECT_EQ(tbport::GetScrap(kPict), picture) << "the scrap keeps its item";
  tbport::hooks::ResetScrap();
}

// Whichever allocation fails, nothing is left behind.
TEST_F(VClipboardTest, GetDataLeavesNoBlockWhenMemoryFails) {
  tbport::ZeroScrap();
  const std::vector<uint8_t> picture(40, 0x5A);
  tbport::PutScrap(kPict, picture.data(), picture.size());
  // Fails the first allocation, then the second, ... until one call makes
  // them all.
  for (int32_t nth = 1;; ++nth) {
    SCOPED_TRACE(nth);
    ASSERT_LT(nth, 8) << "GetData never succeeded";
    const size_t before = w32::hooks::LiveBlockCount();
    w32::hooks::FailAllocations(nth);
    const VMemoryHandle data = VClipboard::GetData(kPict);
    w32::hooks::FailAllocations(0);
    if (data != 0) {
      gMemoryManager->DisposeHandle(data);
      EXPECT_GT(nth, 1) << "the first allocation failed";
      break;
    }
    EXPECT_EQ(w32::hooks::LiveBlockCount(), before);
  }
  tbport::hooks::ResetScrap();
}

}  // namespace
