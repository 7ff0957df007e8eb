#include "graphics/port/VGraphicsModule.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "foundation/memory/VBlockHeap.h"
#include "foundation/memory/VMemoryManager.h"
#include "graphics/looks/VCopLook.h"
#include "graphics/looks/VMacLook.h"
#include "graphics/looks/VWinLook.h"
#include "host/VHostBridge.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/GlobalMemory.h"
#include "platform/win32/Modules.h"
#include "testing/HostSession.h"
#include "testing/host/StandInHost.h"

namespace {

// What the module may hold of each platform resource between runs.
struct Holdings {
  // The member initialisers do the counting, so merely constructing a Holdings takes a snapshot of
  // that moment.
  size_t gdiObjects = w32::hooks::LiveObjectCount();
  size_t globalBlocks = w32::hooks::LiveBlockCount();
  size_t modules = w32::hooks::LoadedModuleCount();
  int32_t heapBytes = gBlockHeap->GetUsedBytes();
};

void ExpectSameHoldings(const Holdings& before, const char* when) {
  SCOPED_TRACE(when);
  const Holdings now;
  EXPECT_EQ(now.gdiObjects, before.gdiObjects) << "GDI objects";
  EXPECT_EQ(now.globalBlocks, before.globalBlocks) << "global memory blocks";
  EXPECT_EQ(now.modules, before.modules) << "loaded modules";
  EXPECT_EQ(now.heapBytes, before.heapBytes) << "block heap";
}

class VGraphicsModuleTest : public ::testing::Test {
 protected:
  // Some tests have released the module already; a second release finds null pointers and zero
  // handles and does no harm. The hooks are reset so that a missing library, a failing call or
  // changed device values do not reach the next test.
  void TearDown() override {
    ReleaseGraphics();
    w32::hooks::SetMsimg32Present(true);
    w32::hooks::ResetGdi();
  }

  // The session is built from the host, so the host is declared first: it is constructed earlier
  // and destroyed later.
  standin::StandInHost host_;
  HostSession session_{host_};
};

TEST_F(VGraphicsModuleTest, TwoRunsInARowLeaveNothingBehind) {
  // Taken after the fixture has opened its session, so what the session itself holds is already in
  // the counts.
  const Holdings before;
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    InitGraphics();
    EXPECT_GT(gBlockHeap->GetUsedBytes(), before.heapBytes) << "the looks come from the heap";
    EXPECT_EQ(w32::hooks::LoadedModuleCount(), before.modules + 1);
    EXPECT_NE(GetTransparentBlt(), nullptr);
    EXPECT_NE(GetLook(kAppearanceMac), nullptr);

    // What the ports leave in the module while it runs goes with it.
    SetPaletteColorCount(16);
    // Sixteen entries of 4 bytes make 64. The block is not disposed of here, since the module owns
    // it from now on; ReleaseGraphics has to free it for the counts to match.
    SetPaletteEntries(gMemoryManager->NewHandleClear(16 * 4, 0));

    ReleaseGraphics();
    ExpectSameHoldings(before, "after ReleaseGraphics");
    EXPECT_EQ(GetTransparentBlt(), nullptr);
    EXPECT_EQ(GetPaletteEntries(), 0u);
    EXPECT_EQ(GetPaletteColorCount(), 0) << "the next run must read the palette afresh";
    for (int32_t index = 0; index < kAppearanceCount; ++index) EXPECT_EQ(GetLook(index), nullptr);
  }
}

TEST_F(VGraphicsModuleTest, TheTableHoldsFiveSeparateLooksOfTheirKinds) {
  InitGraphics();
  EXPECT_NE(dynamic_cast<VMacLook*>(GetLook(0)), nullptr);
  EXPECT_NE(dynamic_cast<VWinLook*>(GetLook(1)), nullptr);
  EXPECT_NE(dynamic_cast<VWinLook*>(GetLook(2)), nullptr);
  EXPECT_NE(dynamic_cast<VCopLook*>(GetLook(3)), nullptr);
  EXPECT_NE(dynamic_cast<VCopLook*>(GetLook(4)), nullptr);
  // A set drops duplicates, so a size of 5 proves that no two entries share an object.
  std::set<VLook*> looks;
  for (int32_t index = 0; index < kAppearanceCount; ++index) looks.insert(GetLook(index));
  EXPECT_EQ(looks.size(), 5u);
  for (VLook* look : looks) EXPECT_TRUE(look->IsOnHeap());
}

TEST_F(VGraphicsModuleTest, AnIndexOutsideTheTableGivesLookTwo) {
  InitGraphics();
  // The two nearest indexes outside 0 to 4 and the two extremes of the type cover both bounds of
  // the check.
  for (int32_t index : {-1, 5, INT32_MIN, INT32_MAX}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(GetLook(index), GetLook(2));
  }
}

TEST_F(VGraphicsModuleTest, TheCurrentLookIsTheOneTheHostAsksForAtEachCall) {
  InitGraphics();
  struct Case {
    int32_t hostIndex;
    int32_t look;
  };
  const Case kCases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {-1, 2}, {5, 2}, {INT32_MIN, 2}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.hostIndex);
    host_.SetLookIndex(c.hostIndex);
    // Clearing the record first lets the count below prove that one GetCurrentLook makes exactly
    // one host call. GetLook adds none.
    host_.ClearCalls();
    EXPECT_EQ(GetCurrentLook(), GetLook(c.look));
    ASSERT_EQ(host_.Calls().size(), 1u);
    EXPECT_EQ(host_.LastCall().selector, -164);
  }

  // The host is set to 0 before it is made to fail, so an answer of look 2 can only come from the
  // failure and not from the index.
  host_.SetLookIndex(0);
  host_.FailSelector(-164, 5);
  EXPECT_EQ(GetCurrentLook(), GetLook(2)) << "a failing host";
}

TEST_F(VGraphicsModuleTest, ReadsTheResolutionThroughAScreenContextItDeletes) {
  struct Case {
    int32_t x;
    int32_t y;
  };
  // The second case has different values for x and y, which would reveal swapped axes.
  const Case kCases[] = {{96, 96}, {120, 144}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.x);
    w32::hooks::DeviceCaps caps;
    caps.logPixelsX = c.x;
    caps.logPixelsY = c.y;
    w32::hooks::SetDeviceCaps(caps);
    // The count before start-up is compared with the one after it, to show that the context
    // created for reading is gone again.
    const size_t contexts = w32::hooks::LiveObjectCount(w32::GdiKind::DC);
    w32::hooks::GdiCallCapture capture;

    InitGraphics();
    EXPECT_EQ(GetScreenResolutionX(), c.x);
    EXPECT_EQ(GetScreenResolutionY(), c.y);
    const auto created = capture.Calls("CreateCompatibleDC");
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].args.at(0), 0) << "not compatible with the screen";
    EXPECT_EQ(capture.Count("DeleteDC"), 1u);
    EXPECT_EQ(w32::hooks::LiveObjectCount(w32::GdiKind::DC), contexts);
    ReleaseGraphics();
  }
}

TEST_F(VGraphicsModuleTest, WithoutAScreenContextTheResolutionStaysAsItWas) {
  w32::hooks::DeviceCaps caps;
  caps.logPixelsX = 120;
  caps.logPixelsY = 144;
  w32::hooks::SetDeviceCaps(caps);
  InitGraphics();
  // The release keeps the resolution, so 120 by 144 is still there when the second start-up fails
  // to get a context. The values of 72 set next would show up if it were read after all.
  ReleaseGraphics();

  caps.logPixelsX = 72;
  caps.logPixelsY = 72;
  w32::hooks::SetDeviceCaps(caps);
  w32::hooks::FailCalls("CreateCompatibleDC");
  w32::hooks::GdiCallCapture capture;
  InitGraphics();
  EXPECT_EQ(GetScreenResolutionX(), 120);
  EXPECT_EQ(GetScreenResolutionY(), 144);
  // With no context, nothing may be asked of it or deleted; a call with the null handle would also
  // show in the invalid handle count.
  EXPECT_EQ(capture.Count("GetDeviceCaps"), 0u);
  EXPECT_EQ(capture.Count("DeleteDC"), 0u);
  EXPECT_EQ(w32::hooks::InvalidHandleCount(), 0u);
}

TEST_F(VGraphicsModuleTest, TransparentBltIsThereOnlyWhenMsimg32Is) {
  struct Case {
    const char* name;
    bool present;
    w32::TransparentBltProc expected;
  };
  const Case kCases[] = {{"present", true, &w32::TransparentBlt}, {"missing", false, nullptr}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    w32::hooks::SetMsimg32Present(c.present);
    const size_t modules = w32::hooks::LoadedModuleCount();
    InitGraphics();
    EXPECT_EQ(GetTransparentBlt(), c.expected);
    // The library adds one loaded module when present and none when missing; after the release the
    // count is back in both cases.
    EXPECT_EQ(w32::hooks::LoadedModuleCount(), modules + (c.present ? 1 : 0));
    EXPECT_NE(GetLook(0), nullptr) << "the rest of start-up goes on";
    ReleaseGraphics();
    EXPECT_EQ(GetTransparentBlt(), nullptr);
    EXPECT_EQ(w32::hooks::LoadedModuleCount(), modules);
  }
}

TEST_F(VGraphicsModuleTest, ANewPaletteBlockReplacesAndDisposesOfTheFormer) {
  // This test never calls InitGraphics: the palette setters work on the module's record alone.
  const size_t blocks = w32::hooks::LiveBlockCount();
  const VMemoryHandle first = gMemoryManager->NewHandleClear(8, 0);
  const VMemoryHandle second = gMemoryManager->NewHandleClear(8, 0);
  SetPaletteEntries(first);
  // The repeated call must change nothing. Both blocks are still alive after it, hence the count
  // of two more than at the start.
  SetPaletteEntries(first);
  EXPECT_EQ(w32::hooks::LiveBlockCount(), blocks + 2) << "setting the same block disposed of it";
  SetPaletteEntries(second);
  EXPECT_EQ(GetPaletteEntries(), second);
  EXPECT_EQ(w32::hooks::LiveBlockCount(), blocks + 1);
  // Zero stands for no block, so this disposes of the second one and brings the count back to its
  // start.
  SetPaletteEntries(0);
  EXPECT_EQ(w32::hooks::LiveBlockCount(), blocks);
}

// Before start-up and without a host: the table answers alone.
TEST(StandardColor, TheTableAnswersBeforeStartUp) {
  // A precondition: with a look in the entry, the colours below would come from that look and not
  // from the static table.
  ASSERT_EQ(GetLook(2), nullptr);
  struct Case {
    int32_t code;
    uint32_t color;
  };
  // Codes 0 to 16 have a colour; 17, -1 and the extremes check that codes on either side answer
  // 0xFFFFFFFF. Red is the lowest byte, so code 11, 0x0000FF, is pure red.
  const Case kCases[] = {
      {0, 0xFFFFFF},  {1, 0xE6E6E6},  {2, 0xCCCCCC},  {3, 0xB3B3B3},  {4, 0x999999},
      {5, 0x808080},  {6, 0x686868},  {7, 0x4D4D4D},  {8, 0x343434},  {9, 0x1A1A1A},
      {10, 0x000000}, {11, 0x0000FF}, {12, 0x00FF00}, {13, 0xFF0000}, {14, 0x00FFFF},
      {15, 0xFF0FFF}, {16, 0xFFFF00}, {17, 0xFFFFFFFF}, {-1, 0xFFFFFFFF},
      {INT32_MIN, 0xFFFFFFFF}, {INT32_MAX, 0xFFFFFFFF},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(StandardColor(c.code), c.color);
  }
}

TEST(StandardColor, SplitGivesRedGreenAndBlueFromTheLowBytes) {
  struct Case {
    const char* name;
    uint32_t color;
    uint8_t red, green, blue;
  };
  // Traced for the first case: 0x00FF8040 has 0x40 in the lowest byte, which is red, then 0x80 for
  // green and 0xFF for blue.
  const Case kCases[] = {
      {"distinct bytes", 0x00FF8040, 0x40, 0x80, 0xFF},
      {"top byte ignored", 0xAB123456, 0x56, 0x34, 0x12},
      {"no colour", 0xFFFFFFFF, 0xFF, 0xFF, 0xFF},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    uint8_t red = 0, green = 0, blue = 0;
    SplitRgb(c.color, &red, &green, &blue);
    EXPECT_EQ(red, c.red);
    EXPECT_EQ(green, c.green);
    EXPECT_EQ(blue, c.blue);
  }

  uint8_t red = 0, green = 0, blue = 0;
  // Code 15 is 0xFF0FFF in the table above. Its green byte, 0x0F or 15, differs from the other two
  // and so shows that green lands in its own place.
  SplitStandardColor(15, &red, &green, &blue);
  EXPECT_EQ(red, 255);
  EXPECT_EQ(green, 15);
  EXPECT_EQ(blue, 255);
}

}  // namespace
