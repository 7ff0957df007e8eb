/*
 * Tests which cursor is recorded as shown and how often the cursor is hidden. Standard cursors are
 * fetched as blocks, copied out and set again from the plain bytes, so the record has to recognise
 * them by content. The fixture resets the shared cursor record around each test and compares the
 * number of live memory blocks, so a test that fetches a cursor must also dispose of it.
 */
#include "platform/tbport/Cursors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/tbport/Memory.h"
#include "platform/win32/GlobalMemory.h"

namespace tbport {
namespace {

class TbportCursorsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hooks::ResetCursors();
    liveBlocks_ = w32::hooks::LiveBlockCount();
  }
  void TearDown() override {
    EXPECT_EQ(w32::hooks::LiveBlockCount(), liveBlocks_) << "a cursor block leaked";
    hooks::ResetCursors();
  }

  /// The standard cursor's bytes, its block disposed of.
  static std::array<uint8_t, kCursorDataSize> StandardBytes(int16_t id) {
    // The bytes are copied while the block is locked and before it is disposed of, so the result
    // stays valid without the handle.
    std::array<uint8_t, kCursorDataSize> bytes{};
    const ToolboxHandle handle = GetCursor(id);
    EXPECT_EQ(GetHandleSize(handle), kCursorDataSize);
    const auto* data = static_cast<const uint8_t*>(HLock(handle));
    std::copy(data, data + kCursorDataSize, bytes.begin());
    HUnlock(handle);
    DisposeHandle(handle);
    return bytes;
  }

 private:
  size_t liveBlocks_ = 0;
};

TEST_F(TbportCursorsTest, StandardCursorsAreDistinctAndKnownByTheirBytes) {
  std::set<std::array<uint8_t, kCursorDataSize>> seen;
  for (int16_t id = kIBeamCursor; id <= kWatchCursor; ++id) {
    SCOPED_TRACE(id);
    const auto bytes = StandardBytes(id);
    // The insert reports false when equal bytes are already in the set.
    EXPECT_TRUE(seen.insert(bytes).second) << "two standard cursors look the same";
    SetCursor(bytes.data());
    const hooks::CursorRecord shown = hooks::ShownCursor();
    EXPECT_EQ(shown.shape, hooks::CursorShape::kData);
    // SetCursor gets a copy whose handle is gone, so the number can come only from the bytes.
    EXPECT_EQ(shown.standard, id);
    EXPECT_EQ(shown.data, bytes);
    // The hot spot lies inside the 16 x 16 image.
    const int16_t v = static_cast<int16_t>(bytes[64] << 8 | bytes[65]);
    // Both coordinates are stored high byte first, the vertical one before the horizontal: bytes 0
    // and 7 give 7.
    const int16_t h = static_cast<int16_t>(bytes[66] << 8 | bytes[67]);
    EXPECT_TRUE(v >= 0 && v < 16 && h >= 0 && h < 16);
  }
}

TEST_F(TbportCursorsTest, OnlyTheFourStandardNumbersGiveACursor) {
  for (const int16_t id : {int16_t{0}, int16_t{5}, int16_t{-2}, int16_t{9001}}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(GetCursor(id), 0u);
  }
}

TEST_F(TbportCursorsTest, TheRecordFollowsEachChange) {
  EXPECT_EQ(hooks::ShownCursor().shape, hooks::CursorShape::kNone);

  std::array<uint8_t, kCursorDataSize> own{};
  // Neighbouring bytes differ, so a shifted copy would show. Index 36 gives 253; index 37 gives
  // 260, stored as 4.
  for (size_t i = 0; i < own.size(); ++i) own[i] = static_cast<uint8_t>(i * 7 + 1);
  SetCursor(own.data());
  EXPECT_EQ(hooks::ShownCursor().shape, hooks::CursorShape::kData);
  EXPECT_EQ(hooks::ShownCursor().data, own);
  EXPECT_EQ(hooks::ShownCursor().standard, 0);

  SetCursor(nullptr);
  EXPECT_EQ(hooks::ShownCursor().data, own) << "null data changed the cursor";

  SetArrowCursor();
  EXPECT_EQ(hooks::ShownCursor().shape, hooks::CursorShape::kArrow);
  EXPECT_EQ(hooks::ShownCursor().standard, 0);
  // The own cursor and the arrow count as changes; the null call does not.
  EXPECT_EQ(hooks::CursorChangeCount(), 2);
}

// Shows match the hides before them; a show at level 0 is not saved up.
TEST_F(TbportCursorsTest, ShowsAndHidesCountALevelThatNeverRisesAboveZero) {
  ShowCursor();
  EXPECT_EQ(hooks::CursorLevel(), 0);
  HideCursor();
  HideCursor();
  EXPECT_EQ(hooks::CursorLevel(), -2);
  ShowCursor();
  EXPECT_EQ(hooks::CursorLevel(), -1);
  // From -1 the first show reaches 0 and the second is dropped, so the next hide gives -1, not 0.
  ShowCursor();
  ShowCursor();
  EXPECT_EQ(hooks::CursorLevel(), 0);
  HideCursor();
  EXPECT_EQ(hooks::CursorLevel(), -1) << "an extra show was saved up";

  EXPECT_FALSE(hooks::IsCursorObscured());
  ObscureCursor();
  EXPECT_TRUE(hooks::IsCursorObscured());
  EXPECT_EQ(hooks::CursorLevel(), -1);
  // Hiding, showing and obscuring leave the count of shape changes alone.
  EXPECT_EQ(hooks::CursorChangeCount(), 0);
  hooks::ResetCursors();
  EXPECT_EQ(hooks::CursorLevel(), 0);
  EXPECT_FALSE(hooks::IsCursorObscured());
}

}  // namespace
}  // namespace tbport
