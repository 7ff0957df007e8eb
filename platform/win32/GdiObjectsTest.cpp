/*
 * Checks the handle table through ordinary entry points such as CreateRectRgn, SaveDC and
 * DeleteObject, along with the hooks for failure injection, refusal counts and call capture. Live
 * objects and refusals are counted for the whole process, so a test deletes what it creates and
 * the one that provokes refusals resets the count. Without that, exact counts expected elsewhere
 * would be off.
 */
#include "platform/win32/GdiObjects.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/win32/Gdi.h"
#include "platform/win32/Regions.h"

namespace w32 {
namespace {

TEST(Win32GdiObjectsTest, HandlesCarryTheirKind) {
  const HDC dc = CreateCompatibleDC(HDC());
  const HRGN region = CreateRectRgn(0, 0, 1, 1);
  const HBITMAP bitmap = CreateCompatibleBitmap(HDC(), 2, 2);
  EXPECT_EQ(KindOfHandle(dc.value), GdiKind::DC);
  EXPECT_EQ(KindOfHandle(region.value), GdiKind::Region);
  EXPECT_EQ(KindOfHandle(bitmap.value), GdiKind::Bitmap);
  EXPECT_EQ(KindOfHandle(GetStockObject(BLACK_PEN).value), GdiKind::Pen);
  EXPECT_EQ(hooks::LiveObjectCount(GdiKind::Region), 1u);
  // The context, the region and the bitmap; the stock pen fetched above is left out.
  EXPECT_EQ(hooks::LiveObjectCount(), 3u);
  DeleteObject(bitmap);
  DeleteObject(region);
  DeleteDC(dc);
  EXPECT_EQ(hooks::LiveObjectCount(), 0u);
}

TEST(Win32GdiObjectsTest, StaleAndWrongKindHandlesFailSoftly) {
  const HRGN first = CreateRectRgn(0, 0, 4, 4);
  ASSERT_EQ(DeleteObject(first), 1);
  // Freed slots are reused oldest first: slots that earlier tests freed come
  // round before this one.
  std::vector<HRGN> older;
  HRGN second = CreateRectRgn(0, 0, 4, 4);
  // The regions in `older` stay alive during the search. Deleting them here would put their slots
  // back in the queue and could keep the loop going round.
  while (second && (second.value & 0xFFFF) != (first.value & 0xFFFF)) {
    older.push_back(second);
    second = CreateRectRgn(0, 0, 4, 4);
  }
  ASSERT_TRUE(second);
  for (const HRGN region : older) DeleteObject(region);
  // Same slot, later generation: the numbers differ only in bits 16-27.
  EXPECT_NE(second, first);
  EXPECT_EQ(second.value & 0xFFFF, first.value & 0xFFFF);

  hooks::GdiCallCapture capture;
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(PtInRegion(first, 1, 1), 0);  // stale generation
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(PtInRegion(second, 1, 1), 1);
  EXPECT_EQ(SaveDC(HDC(second.value)), 0);  // a region is no device context
  EXPECT_EQ(DeleteObject(first), 0);
  EXPECT_EQ(DeleteObject(HGDIOBJ()), 0);
  // Two refusals for the stale `first`, one for the region passed as a context, one for the null
  // handle; the PtInRegion on `second` succeeds and adds none.
  EXPECT_EQ(hooks::InvalidHandleCount(), 4u);
  const auto refused = capture.Calls("PtInRegion");
  ASSERT_EQ(refused.size(), 2u);
  EXPECT_EQ(refused[0].note, "invalid handle");
  EXPECT_EQ(refused[0].args.at(0), int64_t{first.value});
  EXPECT_EQ(refused[1].note, "");
  EXPECT_EQ(refused[1].result, 1);
  DeleteObject(second);
  // The count of refused handles is process-wide: the next test starts at 0.
  hooks::ResetGdi();
}

TEST(Win32GdiObjectsTest, InjectedFailuresHitTheNamedCallOnly) {
  hooks::GdiCallCapture capture;
  hooks::FailCalls("CreateCompatibleBitmap", 2);
  EXPECT_FALSE(CreateCompatibleBitmap(HDC(), 4, 4));
  const HDC dc = CreateCompatibleDC(HDC());
  EXPECT_TRUE(dc);
  // Uses up the second failure; the CreateCompatibleDC between the two has another name and leaves
  // the count alone.
  EXPECT_FALSE(CreateCompatibleBitmap(dc, 4, 4));
  const HBITMAP bitmap = CreateCompatibleBitmap(dc, 4, 4);
  EXPECT_TRUE(bitmap);
  const auto calls = capture.Calls("CreateCompatibleBitmap");
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].note, "injected failure");
  EXPECT_EQ(calls[1].note, "injected failure");
  EXPECT_EQ(calls[2].note, "");
  EXPECT_EQ(hooks::InvalidHandleCount(), 0u);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

TEST(Win32GdiObjectsTest, CapturesNest) {
  hooks::GdiCallCapture outer;
  const HRGN region = CreateRectRgn(0, 0, 1, 1);
  {
    hooks::GdiCallCapture inner;
    OffsetRgn(region, 1, 1);
    EXPECT_EQ(inner.Calls().size(), 1u);
  }
  // `inner` has ended, so this call lands in `outer` again, while OffsetRgn went to `inner` alone.
  DeleteObject(region);
  EXPECT_EQ(outer.Count("CreateRectRgn"), 1u);
  EXPECT_EQ(outer.Count("OffsetRgn"), 0u);
  EXPECT_EQ(outer.Count("DeleteObject"), 1u);
}

}  // namespace
}  // namespace w32
