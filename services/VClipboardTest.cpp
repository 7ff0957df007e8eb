#include "services/VClipboard.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/memory/VBlockHeap.h"
#include "foundation/memory/VMemoryManager.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VMacStr.h"
#include "foundation/strings/VUniStr.h"
#include "platform/tbport/Scrap.h"
#include "platform/win32/GlobalMemory.h"
#include "services/pictures/VEmfData.h"
#include "services/pictures/VPictData.h"
#include "testing/PictBuilder.h"

namespace vclipboard_test {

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

// --- Raw items ---

// The size is the item's, whatever its bytes; a put replaces the type's
// item alone, and Clear takes every type.
TEST_F(VClipboardTest, PutDataReplacesOneTypeAndClearEmptiesAll) {
  VClipboard::Clear();
  EXPECT_EQ(VClipboard::GetDataSize(kLumd), 0) << "nothing put yet";
  const uint8_t block[] = {0x44, 0x4D, 0x55, 0x4C, 0x00, 0x07, 0xFF};
  ASSERT_TRUE(VClipboard::PutData(kLumd, block, 7));
  ASSERT_TRUE(VClipboard::PutData(kText, "ab", 2));
  EXPECT_EQ(VClipboard::GetDataSize(kLumd), 7);
  ASSERT_TRUE(VClipboard::PutData(kLumd, block, 3));
  EXPECT_EQ(VClipboard::GetDataSize(kLumd), 3) << "a second put did not replace the first";
  EXPECT_EQ(tbport::GetScrap(kLumd), std::vector<uint8_t>(block, block + 3));
  EXPECT_EQ(VClipboard::GetDataSize(kText), 2) << "another type's item changed";

  ASSERT_TRUE(VClipboard::PutData(kPict, nullptr, 0)) << "an empty item is data too";
  EXPECT_TRUE(tbport::ScrapHas(kPict));
  EXPECT_EQ(VClipboard::GetDataSize(kPict), 0);

  VClipboard::Clear();
  for (const uint32_t type : {kText, kPict, kLumd}) {
    EXPECT_FALSE(tbport::ScrapHas(type)) << type;
  }
  tbport::hooks::ResetScrap();
}

// A length without bytes behind it, or a negative one, is refused and the
// item before stays.
TEST_F(VClipboardTest, PutDataRefusesBytesThatAreNotThere) {
  VClipboard::Clear();
  ASSERT_TRUE(VClipboard::PutData(kLumd, "xyz", 3));
  EXPECT_FALSE(VClipboard::PutData(kLumd, nullptr, 5));
  EXPECT_FALSE(VClipboard::PutData(kLumd, "xyz", -1));
  EXPECT_EQ(VClipboard::GetDataSize(kLumd), 3);
  tbport::hooks::ResetScrap();
}

// --- Text ---

std::vector<uint8_t> TextItem() {
  const auto item = tbport::GetScrap(kText);
  return item ? *item : std::vector<uint8_t>{0xEE};
}

// Text goes out as Mac bytes without a terminator and comes back the same,
// through both readers.
TEST_F(VClipboardTest, TextRoundTripsInTheMacSet) {
  struct Case {
    const char* name;
    std::u16string text;
    std::vector<uint8_t> macBytes;
  };
  const Case cases[] = {
      {"plain", u"Cell", {'C', 'e', 'l', 'l'}},
      {"one character", u"x", {'x'}},
      {"accents and a bullet", u"\u00e9\u00fc\u2022", {0x8E, 0x9F, 0xA5}},
      {"lines and a tab", u"a\tb\rc", {'a', 9, 'b', 13, 'c'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VClipboard::Clear();
    VUniHandleString text;
    text.SetFromUniChars(c.text.data(), 0, static_cast<int32_t>(c.text.size()));
    ASSERT_TRUE(VClipboard::PutText(text));
    EXPECT_EQ(TextItem(), c.macBytes);

    std::unique_ptr<VMacHandleString> back(VClipboard::GetText());
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->IsMacCharset());
    ASSERT_EQ(back->GetLength(), static_cast<int32_t>(c.text.size()));
    VUniHandleString into;
    ASSERT_TRUE(VClipboard::GetTextInto(into));
    ASSERT_EQ(into.GetLength(), static_cast<int32_t>(c.text.size()));
    for (int32_t i = 1; i <= into.GetLength(); ++i) {
      EXPECT_EQ(back->GetCharAt(i), c.text[i - 1]) << i;
      EXPECT_EQ(into.GetCharAt(i), c.text[i - 1]) << i;
    }
  }
  tbport::hooks::ResetScrap();
}

// Without text the readers answer nothing and leave the string alone; an
// empty text is put all the same, as an item of length 0.
TEST_F(VClipboardTest, EmptyScrapAndEmptyText) {
  VClipboard::Clear();
  EXPECT_EQ(VClipboard::GetText(), nullptr);
  VMacStr255 kept;
  kept.SetFromCString8("kept", 0);
  EXPECT_FALSE(VClipboard::GetTextInto(kept));
  EXPECT_EQ(kept.GetLength(), 4);

  VUniHandleString empty;
  EXPECT_TRUE(VClipboard::PutText(empty));
  EXPECT_TRUE(tbport::ScrapHas(kText));
  EXPECT_EQ(VClipboard::GetDataSize(kText), 0);
  EXPECT_EQ(VClipboard::GetText(), nullptr) << "an empty item is nothing to paste";
  EXPECT_FALSE(VClipboard::GetTextInto(kept));
  EXPECT_EQ(kept.GetLength(), 4);
  tbport::hooks::ResetScrap();
}

// Every byte of the item is text, a 0 byte too, also at the end.
TEST_F(VClipboardTest, TextReadersTakeTheWholeItem) {
  VClipboard::Clear();
  const uint8_t item[] = {'a', 0, 'b', 0};
  ASSERT_TRUE(VClipboard::PutData(kText, item, 4));
  std::unique_ptr<VMacHandleString> text(VClipboard::GetText());
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetLength(), 4);
  VUniHandleString into;
  ASSERT_TRUE(VClipboard::GetTextInto(into));
  ASSERT_EQ(into.GetLength(), 4);
  EXPECT_EQ(into.GetCharAt(3), u'b');
  EXPECT_EQ(into.GetCharAt(4), u'\0');
  tbport::hooks::ResetScrap();
}

// A fixed string takes what fits of a longer text.
TEST_F(VClipboardTest, GetTextIntoCutsToTheStringsCapacity) {
  VClipboard::Clear();
  const std::string longText(300, 'q');
  ASSERT_TRUE(VClipboard::PutData(kText, longText.data(), 300));
  VMacStr255 fixed;
  ASSERT_TRUE(VClipboard::GetTextInto(fixed));
  EXPECT_EQ(fixed.GetLength(), fixed.GetCapacity());
  std::unique_ptr<VMacHandleString> whole(VClipboard::GetText());
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(whole->GetLength(), 300);
  tbport::hooks::ResetScrap();
}

// --- Pictures ---

// The picture goes out as the holder keeps it and comes back with the
// same frame; the scrap keeps its own copy.
TEST_F(VClipboardTest, PictureRoundTripsWithItsFrame) {
  const std::vector<uint8_t> bytes = pict_test::StartedPicture(10, 20, 70, 120).End().HostOrder();
  VClipboard::Clear();
  {
    VPictData picture(bytes.data(), static_cast<int32_t>(bytes.size()));
    ASSERT_TRUE(VClipboard::PutPicture(picture));
  }
  EXPECT_EQ(tbport::GetScrap(kPict), bytes);
  std::unique_ptr<VPictData> back(VClipboard::GetPicture());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Width(), 100);
  EXPECT_EQ(back->Height(), 60);
  EXPECT_EQ(gMemoryManager->GetHandleSize(back->NativeHandle()), bytes.size());
  EXPECT_EQ(tbport::GetScrap(kPict), bytes) << "reading took the item away";
  tbport::hooks::ResetScrap();
}

// A holder without a picture, of either format, puts nothing.
TEST_F(VClipboardTest, PuttingNoPictureAnswersFalse) {
  VClipboard::Clear();
  VPictData noPict;
  VEmfData noMetafile;
  EXPECT_FALSE(VClipboard::PutPicture(noPict));
  EXPECT_FALSE(VClipboard::PutPicture(noMetafile));
  EXPECT_FALSE(tbport::ScrapHas(kPict));
  tbport::hooks::ResetScrap();
}

// Whatever other program put there: bytes too few for the head are no
// picture; a head whose frame runs backwards, or opcodes cut short, still
// come back as the bytes they are, sized from the head.
TEST_F(VClipboardTest, GetPictureOverOddOrDamagedItems) {
  const std::vector<uint8_t> whole = pict_test::StartedPicture().End().HostOrder();
  std::vector<uint8_t> backwards = pict_test::StartedPicture(50, 50, 10, 10).End().HostOrder();
  struct Case {
    const char* name;
    std::vector<uint8_t> item;
    bool picture;
    int32_t width;
    int32_t height;
  };
  const Case cases[] = {
      {"no item", {}, false, 0, 0},
      {"one byte", {0x2A}, false, 0, 0},
      {"one byte short of the head", std::vector<uint8_t>(whole.begin(), whole.begin() + 9), false,
       0, 0},
      {"the head alone", std::vector<uint8_t>(whole.begin(), whole.begin() + 10), true, 200, 100},
      {"an odd length, cut in the opcodes", std::vector<uint8_t>(whole.begin(), whole.begin() + 17),
       true, 200, 100},
      {"a frame running backwards", backwards, true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VClipboard::Clear();
    if (!c.item.empty()) tbport::PutScrap(kPict, c.item.data(), c.item.size());
    std::unique_ptr<VPictData> picture(VClipboard::GetPicture());
    ASSERT_EQ(picture != nullptr, c.picture);
    if (!picture) continue;
    EXPECT_EQ(picture->Width(), c.width);
    EXPECT_EQ(picture->Height(), c.height);
    EXPECT_EQ(gMemoryManager->GetHandleSize(picture->NativeHandle()), c.item.size());
  }
  tbport::hooks::ResetScrap();
}

}  // namespace

}  // namespace vclipboard_test
