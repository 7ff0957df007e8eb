/*
 * Checks a graphics port against a memory device context by driving it through its public calls
 * and then asking GDI directly what the context holds. Tests attach a port to the context that
 * PortSurfaceTest makes, push origins, zooms or clips, and compare the results with literal
 * coordinates. ProbePort opens protected state where GDI has nothing to show, such as the
 * accumulated origin. The context outlives the ports, so what one case leaves in it reaches the
 * next, which is why cases set or clear the clip themselves. Live object counts catch regions and
 * handles that a port fails to release.
 */
#include "graphics/port/VGraphicsPort.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

#include "foundation/memory/VMemoryManager.h"
#include "graphics/port/PortPaneTestSupport.h"
#include "graphics/port/VGraphicsModule.h"
#include "graphics/port/VGraphicsPortTestFixture.h"
#include "graphics/shapes/VRectShape.h"
#include "graphics/shapes/VRegionShape.h"
#include "platform/tbport/Drawing.h"
#include "platform/win32/DcAttributes.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Regions.h"

namespace w32 {
// Must stay in the namespace of RECT: gtest finds PrintTo by argument-dependent lookup. Failed box
// comparisons then show four edges in the order left, top, right, bottom.
void PrintTo(const RECT& r, std::ostream* out) {
  *out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
}  // namespace w32

namespace vgraphics_port_test {

namespace {

using w32::RECT;

// A pane whose content scrolls.
class ScrollingPane : public port_test::TestPortPane {
 public:
  // The scroll offset is subtracted from content coordinates when a port clips to the pane. With
  // the frame at x = 100 and h = 10, content x = 20 lands on 100 + 20 - 10 = 110.
  ScrollingPane(const VRectShape& frame, int32_t h, int32_t v) : TestPortPane(frame) {
    ScrollTo(h, v);
  }
};

// The clip helpers go to GDI on dc_ and bypass the port, so an error in the port's own clip
// handling can't hide itself from them.
class VGraphicsPortTest : public PortSurfaceTest {
 protected:
  // Rectangles tested for visibility have to lie within this size. Clip boxes may exceed it,
  // because GetClipRgn returns the region as it was set, not trimmed to the bitmap: a scale 2 case
  // expects a right edge of 300.
  static constexpr int32_t kSurface = 200;

  VGraphicsPortTest() : PortSurfaceTest(kSurface) {}

  // 1 and the clip's box, or 0 when the context has no clip region.
  int32_t ClipBox(RECT* box) const {
    // GetClipRgn copies into an existing region, so an empty one is made first and deleted again
    // to keep the live object counts balanced. When the result is not 1, the box is left as the
    // caller had it.
    const w32::HRGN region = w32::CreateRectRgn(0, 0, 0, 0);
    const int32_t got = w32::GetClipRgn(dc_, region);
    if (got == 1) w32::GetRgnBox(region, box);
    w32::DeleteObject(region);
    return got;
  }

  // Selecting a clip region makes GDI copy it, so the handle can be deleted at once. Coordinates
  // are device units, with right and bottom exclusive.
  void SetClip(int32_t left, int32_t top, int32_t right, int32_t bottom) const {
    const w32::HRGN region = w32::CreateRectRgn(left, top, right, bottom);
    w32::SelectClipRgn(dc_, region);
    w32::DeleteObject(region);
  }

  // True as soon as part of the rectangle lies inside the clip, so a test for a single pixel needs
  // a 1 x 1 rectangle.
  bool Visible(int32_t left, int32_t top, int32_t right, int32_t bottom) const {
    const RECT rect{left, top, right, bottom};
    return w32::RectVisible(dc_, &rect) != 0;
  }
};

// --- Attaching and detaching ------------------------------------------------

struct ContextState {
  w32::UINT align;
  w32::COLORREF text;
  w32::COLORREF back;
  w32::HGDIOBJ pen;
  w32::HGDIOBJ brush;
  w32::HGDIOBJ font;
  w32::HGDIOBJ bitmap;
  w32::POINT viewport;
  w32::POINT window;
  bool operator==(const ContextState&) const = default;
};

ContextState StateOf(w32::HDC dc) {
  ContextState s{};
  s.align = w32::GetTextAlign(dc);
  s.text = w32::GetTextColor(dc);
  s.back = w32::GetBkColor(dc);
  s.pen = w32::GetCurrentObject(dc, w32::OBJ_PEN);
  s.brush = w32::GetCurrentObject(dc, w32::OBJ_BRUSH);
  s.font = w32::GetCurrentObject(dc, w32::OBJ_FONT);
  s.bitmap = w32::GetCurrentObject(dc, w32::OBJ_BITMAP);
  w32::GetViewportOrgEx(dc, &s.viewport);
  w32::GetWindowOrgEx(dc, &s.window);
  return s;
}

// Each way of releasing a context has to bring back the state from before the attachment. The
// values set here differ from those the port selects, so a context left as the port prepared it
// fails the comparison.
TEST_F(VGraphicsPortTest, GivingTheContextBackRestoresItsState) {
  enum class Release { Detach, Destroy, AttachAnother, AttachNone };
  struct Case {
    const char* name;
    Release release;
  };
  const Case kCases[] = {
      {"DetachDC", Release::Detach},
      {"destructor", Release::Destroy},
      {"AttachDC of another context", Release::AttachAnother},
      {"AttachDC of none", Release::AttachNone},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    w32::SetTextAlign(dc_, w32::TA_RIGHT | w32::TA_BOTTOM);
    w32::SetTextColor(dc_, w32::RGB(10, 20, 30));
    w32::SetBkColor(dc_, w32::RGB(40, 50, 60));
    w32::SelectObject(dc_, w32::GetStockObject(w32::WHITE_PEN));
    w32::SelectObject(dc_, w32::GetStockObject(w32::GRAY_BRUSH));
    w32::SelectObject(dc_, w32::GetStockObject(w32::ANSI_FIXED_FONT));
    w32::SetViewportOrgEx(dc_, 3, 4, nullptr);
    w32::SetWindowOrgEx(dc_, 1, 2, nullptr);
    SetClip(10, 10, 90, 80);
    const ContextState before = StateOf(dc_);
    // Counted before the second context is created and compared after it is deleted, so only
    // objects left behind by the port can make a difference.
    const size_t objects = w32::hooks::LiveObjectCount();
    const w32::HDC other = w32::CreateCompatibleDC(w32::HDC());

    auto* port = new VGraphicsPort(dc_);
    const ContextState attached = StateOf(dc_);
    // Baseline alignment with TA_UPDATECP makes GDI draw text from the current position and
    // advance it, so this state must not remain in a context that is given back.
    EXPECT_EQ(attached.align, w32::TA_BASELINE | w32::TA_UPDATECP);
    EXPECT_EQ(attached.pen, w32::GetStockObject(w32::BLACK_PEN));
    EXPECT_EQ(attached.brush, w32::GetStockObject(w32::BLACK_BRUSH));
    EXPECT_EQ(attached.font, w32::GetStockObject(w32::SYSTEM_FONT));

    switch (c.release) {
      case Release::Detach:
        port->DetachDC();
        EXPECT_FALSE(port->GetDC());
        EXPECT_FALSE(port->GetPortDC());
        break;
      case Release::Destroy:
        delete port;
        port = nullptr;
        break;
      case Release::AttachAnother:
        port->AttachDC(other);
        EXPECT_EQ(port->GetDC(), other);
        break;
      case Release::AttachNone:
        port->AttachDC(w32::HDC());
        EXPECT_FALSE(port->GetDC());
        break;
    }
    EXPECT_EQ(StateOf(dc_), before);
    RECT clip{};
    EXPECT_EQ(ClipBox(&clip), 1);
    EXPECT_EQ(clip, (RECT{10, 10, 90, 80}));
    // Does nothing in the destructor case, where the pointer is already null. In the AttachAnother
    // case the port still holds the second context, so it has to go before DeleteDC.
    delete port;
    w32::DeleteDC(other);
    EXPECT_EQ(w32::hooks::LiveObjectCount(), objects) << "the port leaked GDI objects";
    w32::SelectClipRgn(dc_, w32::HRGN());
  }
}

// TA_CENTER marks the second context, while the first keeps its default alignment. The swap must
// restore one context and prepare the other, and swapping back must bring TA_CENTER out again.
TEST_F(VGraphicsPortTest, AttachingAgainGivesTheFormerContextBackFirst) {
  const w32::HDC other = w32::CreateCompatibleDC(w32::HDC());
  w32::SetTextAlign(other, w32::TA_CENTER);
  VGraphicsPort port(dc_);
  port.AttachDC(other);
  EXPECT_EQ(w32::GetTextAlign(dc_), w32::TA_NOUPDATECP);
  EXPECT_EQ(w32::GetTextAlign(other), w32::TA_BASELINE | w32::TA_UPDATECP);
  port.AttachDC(dc_);
  EXPECT_EQ(w32::GetTextAlign(other), w32::TA_CENTER);
  port.DetachDC();
  w32::DeleteDC(other);
}

// DeviceX(7) giving 7 shows zoom 1 and origin 0 at work together, not just reported. The
// attachment at the end shows that a port made without a context can still take one later.
TEST_F(VGraphicsPortTest, PortWithoutContextStartsWithDefinedState) {
  ProbePort port{w32::HDC()};
  EXPECT_EQ(port.GetLookIndex(), kAppearanceWindowsSecond);
  EXPECT_EQ(port.GetLook(), GetLook(kAppearanceWindowsSecond));
  double zx = 0;
  double zy = 0;
  port.GetZoom(&zx, &zy);
  EXPECT_EQ(zx, 1.0);
  EXPECT_EQ(zy, 1.0);
  EXPECT_EQ(port.OriginX(), 0);
  EXPECT_EQ(port.OriginY(), 0);
  EXPECT_EQ(port.DeviceX(7), 7);
  EXPECT_EQ(port.GetMarkFlag(), 0);
  EXPECT_FALSE(port.IsRedirected());
  // Without a context nothing is drawn or clipped, and nothing breaks.
  port.SaveClip(true);
  port.RestoreClip();
  EXPECT_FALSE(port.IsRectVisible(VRectShape(0, 0, 10, 10)));
  port.AttachDC(dc_);
  EXPECT_EQ(port.GetDC(), dc_);
  EXPECT_TRUE(port.IsRectVisible(VRectShape(0, 0, 10, 10)));
}

// --- Look ------------------------------------------------------------------

TEST_F(VGraphicsPortTest, SetLookIndexUsesOnlyLooksTwoAndThree) {
  // Indices 0, 3 and 4 select look 3, while -1, 1, 2, 5 and 99 select look 2. For -2 and -7 the
  // look in use stays: 3 remains 3 and 2 remains 2. SetLookIndex returns the former index.
  struct Case {
    int32_t start;
    int32_t index;
    int32_t expected;
  };
  const Case kCases[] = {
      {2, 0, 3}, {2, 3, 3}, {2, 4, 3}, {3, 1, 2}, {3, -1, 2},
      {3, 2, 2}, {3, 5, 2}, {3, 99, 2}, {3, -2, 3}, {2, -7, 2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.start << " then " << c.index);
    VGraphicsPort port(dc_);
    port.SetLookIndex(c.start);
    EXPECT_EQ(port.SetLookIndex(c.index), c.start);
    EXPECT_EQ(port.GetLookIndex(), c.expected);
    EXPECT_EQ(port.GetLook(), GetLook(c.expected));
  }
}

// --- Origin, zoom and scale --------------------------------------------------

TEST_F(VGraphicsPortTest, PushOriginMovesByTheTruncatedFactor) {
  // The expected move is the offset times scale times zoom, truncated. With zoom 1.5, 3 becomes
  // 4.5 and moves by 4, and -5 becomes -7.5 and moves by -7; rounding down would give -8.
  struct Case {
    const char* name;
    double scale;
    double zoom;
    int32_t dx, dy;
    int32_t movedX, movedY;
  };
  const Case kCases[] = {
      {"plain", 1.0, 1.0, 10, 20, 10, 20},
      {"scale 2", 2.0, 1.0, 10, 20, 20, 40},
      {"zoom 1.5", 1.0, 1.5, 3, -3, 4, -4},
      {"zoom and scale multiply", 2.0, 1.5, 3, 5, 9, 15},
      {"negative moves truncate toward zero", 1.0, 1.5, -1, -5, -1, -7},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ProbePort port(dc_);
    port.SetPortScale(c.scale, c.scale);
    if (c.zoom != 1.0) port.PushZoom(c.zoom, c.zoom);
    port.PushOrigin(c.dx, c.dy);
    EXPECT_EQ(port.OriginX(), c.movedX);
    EXPECT_EQ(port.OriginY(), c.movedY);
    // A second push checks that pops unwind level by level and end at exactly 0, with no remainder
    // from the truncated moves.
    port.PushOrigin(7, 9);
    port.PopOrigin();
    port.PopOrigin();
    EXPECT_EQ(port.OriginX(), 0);
    EXPECT_EQ(port.OriginY(), 0);
  }
}

TEST_F(VGraphicsPortTest, PortCoordinatesMapWithTruncationTowardZero) {
  // The device coordinate is x times zoom plus the stored origin, truncated. In the last case the
  // pushed origin 3 is stored as 4, so x = -3 gives -4.5 + 4 = -0.5 and thus 0, where rounding
  // down would give -1.
  struct Case {
    const char* name;
    double zoom;
    int32_t origin;  // pushed after the zoom, so in zoomed units
    int32_t x;
    int32_t device;
  };
  const Case kCases[] = {
      {"unzoomed adds the origin", 1.0, 5, -8, -3},
      {"-1.5 gives -1, not -2", 1.5, 0, -1, -1},
      {"2.5 gives 2", 2.5, 0, 1, 2},
      {"-0.75 gives 0", 0.25, 0, -3, 0},
      {"origin joins before truncating: 4 - 4.5 gives 0", 1.5, 3, -3, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ProbePort port(dc_);
    if (c.zoom != 1.0) port.PushZoom(c.zoom, c.zoom);
    port.PushOrigin(c.origin, c.origin);
    EXPECT_EQ(port.DeviceX(c.x), c.device);
    EXPECT_EQ(port.DeviceY(c.x), c.device);
  }
}

TEST_F(VGraphicsPortTest, ClipRectangleEdgesTruncateTowardZero) {
  VGraphicsPort port(dc_);
  port.PushZoom(1.5, 1.5);
  port.SetClipRect(VRectShape(-1, -3, 3, 3), false);
  RECT box{};
  ASSERT_EQ(ClipBox(&box), 1);
  // left -1.5 -> -1, top -4.5 -> -4, right -1 + 4.5 -> 3, bottom -4 + 4.5 -> 0
  EXPECT_EQ(box, (RECT{-1, -4, 3, 0}));
}

// PushZoom(2, 2) rescales the stored origin from (5, 7) to (10, 14), which keeps it at (5, 7) in
// port units. PopZoom restores only the factors, so port x = 1 then maps to 1 + 10 = 11. Code that
// needs the old origin must restore it separately.
TEST_F(VGraphicsPortTest, PushZoomScalesTheOriginAndPopZoomLeavesIt) {
  ProbePort port(dc_);
  port.PushOrigin(5, 7);
  port.PushZoom(2, 2);
  EXPECT_EQ(port.OriginX(), 10);
  EXPECT_EQ(port.OriginY(), 14);
  int32_t x = 0;
  int32_t y = 0;
  port.GetOriginInPortUnits(&x, &y);
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 7);
  port.PopZoom();
  double zx = 0;
  double zy = 0;
  port.GetZoom(&zx, &zy);
  EXPECT_EQ(zx, 1.0);
  EXPECT_EQ(zy, 1.0);
  EXPECT_EQ(port.OriginX(), 10);
  EXPECT_EQ(port.OriginY(), 14);
  EXPECT_EQ(port.DeviceX(1), 11);  // unzoomed again
}

// Surplus pops are tried both before a push and after its matching pop. The first must not disturb
// the later push, and the last must leave the factors at 1.
TEST_F(VGraphicsPortTest, PopZoomOnEmptyStackDoesNothing) {
  ProbePort port(dc_);
  port.PopZoom();
  port.PushZoom(3, 0.5);
  port.PopZoom();
  port.PopZoom();
  double zx = 0;
  double zy = 0;
  port.GetZoom(&zx, &zy);
  EXPECT_EQ(zx, 1.0);
  EXPECT_EQ(zy, 1.0);
  EXPECT_EQ(port.DeviceX(4), 4);
}

// Factors multiply per axis: x is 2 * 0.5 = 1 and y is 4 * 3 = 12. One pop returns to the outer
// pair (2, 4).
TEST_F(VGraphicsPortTest, ZoomsNestAndUnwindInOrder) {
  VGraphicsPort port(dc_);
  port.PushZoom(2, 4);
  port.PushZoom(0.5, 3);
  double zx = 0;
  double zy = 0;
  port.GetZoom(&zx, &zy);
  EXPECT_EQ(zx, 1.0);
  EXPECT_EQ(zy, 12.0);
  port.PopZoom();
  port.GetZoom(&zx, &zy);
  EXPECT_EQ(zx, 2.0);
  EXPECT_EQ(zy, 4.0);
}

TEST_F(VGraphicsPortTest, MarkFlagStacks) {
  VGraphicsPort port(dc_);
  port.PushMarkFlag(1);
  port.PushMarkFlag(7);
  EXPECT_EQ(port.GetMarkFlag(), 7);
  port.PopMarkFlag();
  EXPECT_EQ(port.GetMarkFlag(), 1);
  port.PopMarkFlag();
  EXPECT_EQ(port.GetMarkFlag(), 0);
}

// --- Clip stack --------------------------------------------------------------

TEST_F(VGraphicsPortTest, SaveClipAndRestoreClip) {
  // Hiding must make even the area inside the former clip invisible, and restoring must bring back
  // the exact earlier state. A context that had no clip region must again have none, not a region
  // that merely covers everything.
  struct Case {
    const char* name;
    bool clipped;
    bool hide;
  };
  const Case kCases[] = {
      {"no clip, not hidden", false, false},
      {"no clip, hidden", false, true},
      {"clip, not hidden", true, false},
      {"clip, hidden", true, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    w32::SelectClipRgn(dc_, w32::HRGN());
    if (c.clipped) SetClip(20, 30, 120, 90);
    const size_t regions = w32::hooks::LiveObjectCount(w32::GdiKind::Region);
    VGraphicsPort port(dc_);
    port.SaveClip(c.hide);
    EXPECT_EQ(Visible(40, 40, 60, 60), !c.hide);
    EXPECT_EQ(Visible(150, 150, 160, 160), !c.clipped && !c.hide);
    // Hiding takes the whole box, its edge pixels included.
    for (const RECT& pixel : {RECT{20, 30, 21, 31}, RECT{119, 30, 120, 31}, RECT{20, 89, 21, 90},
                              RECT{119, 89, 120, 90}}) {
      EXPECT_EQ(Visible(pixel.left, pixel.top, pixel.right, pixel.bottom), !c.hide)
          << pixel.left << "," << pixel.top;
    }
    // Without this change in between, a RestoreClip that did nothing would still pass in the cases
    // that are not hidden.
    port.SetClipRect(VRectShape(0, 0, 5, 5), false);  // changed meanwhile
    port.RestoreClip();
    RECT box{};
    if (c.clipped) {
      ASSERT_EQ(ClipBox(&box), 1);
      EXPECT_EQ(box, (RECT{20, 30, 120, 90}));
    } else {
      EXPECT_EQ(ClipBox(&box), 0) << "the context had no clip region";
    }
    EXPECT_EQ(w32::hooks::LiveObjectCount(w32::GdiKind::Region), regions);
  }
  w32::SelectClipRgn(dc_, w32::HRGN());
}

// The first rectangle replaces the clip and the second intersects it: (5, 5) with size 10 x 10
// gives the box 5 to 15. The inner restore returns to 0 to 50, the outer one to no clip region.
TEST_F(VGraphicsPortTest, NestedSavesRestoreInReverseOrder) {
  VGraphicsPort port(dc_);
  port.SaveClip(false);
  port.SetClipRect(VRectShape(0, 0, 50, 50), false);
  port.SaveClip(false);
  port.SetClipRect(VRectShape(5, 5, 10, 10), true);
  RECT box{};
  ASSERT_EQ(ClipBox(&box), 1);
  EXPECT_EQ(box, (RECT{5, 5, 15, 15}));
  port.RestoreClip();
  ASSERT_EQ(ClipBox(&box), 1);
  EXPECT_EQ(box, (RECT{0, 0, 50, 50}));
  port.RestoreClip();
  EXPECT_EQ(ClipBox(&box), 0);
}

// Saved clips own GDI regions until they are restored, so Reset and the destructor must both free
// those still on the stack. Reset keeps the context attached.
TEST_F(VGraphicsPortTest, ResetAndDestructorDeleteSavedClips) {
  const size_t regions = w32::hooks::LiveObjectCount(w32::GdiKind::Region);
  SetClip(0, 0, 100, 100);
  {
    ProbePort port(dc_);
    port.SaveClip(false);
    port.SaveClip(true);
    port.PushOrigin(4, 4);
    port.PushZoom(2, 2);
    port.SetPortScale(3, 3);
    EXPECT_GT(w32::hooks::LiveObjectCount(w32::GdiKind::Region), regions);
    port.Reset();
    EXPECT_EQ(w32::hooks::LiveObjectCount(w32::GdiKind::Region), regions);
    EXPECT_EQ(port.GetDC(), dc_);
    EXPECT_EQ(port.OriginX(), 0);
    EXPECT_EQ(port.DeviceX(5), 5);
    // These two saves are left unrestored on purpose: the closing brace runs the destructor, and
    // the count after it shows whether they were freed.
    port.SaveClip(false);
    port.SaveClip(false);
  }
  EXPECT_EQ(w32::hooks::LiveObjectCount(w32::GdiKind::Region), regions);
  w32::SelectClipRgn(dc_, w32::HRGN());
}

// With no clip set, the region becomes the 16-bit coordinate range, from -32768 to -32768 + 65535
// = 32767. Starting from (1, 2, 3, 4) shows that the former contents are replaced.
TEST_F(VGraphicsPortTest, GetClipRegionCopiesTheClip) {
  VGraphicsPort port(dc_);
  VRegionShape region(1, 2, 3, 4);
  port.GetClipRegion(&region);
  EXPECT_EQ(region.GetLeft(), -32768);
  EXPECT_EQ(region.GetTop(), -32768);
  EXPECT_EQ(region.GetWidth(), 65535);
  EXPECT_EQ(region.GetHeight(), 65535);
  port.SetClipRect(VRectShape(10, 20, 30, 40), false);
  port.GetClipRegion(&region);
  EXPECT_EQ(region.GetLeft(), 10);
  EXPECT_EQ(region.GetTop(), 20);
  EXPECT_EQ(region.GetWidth(), 30);
  EXPECT_EQ(region.GetHeight(), 40);
}

TEST_F(VGraphicsPortTest, ClipToPanePlacesContentRectangles) {
  // A content rectangle is placed at (100 + 20 - 10, 50 + 30 - 5) = (110, 75), and scale 2 doubles
  // position and size. It isn't cut to the pane: its bottom is 125 though the pane ends at 90.
  // Only the intersecting case depends on the clip set beforehand, which lowers the bottom to 100.
  struct Case {
    const char* name;
    double scale;
    bool withRect;
    bool intersect;
    RECT expected;
  };
  // Pane at (100, 50), 60 x 40, scrolled by (10, 5); content rectangle
  // (20, 30, 40, 50).
  const Case kCases[] = {
      {"rectangle, scroll subtracted", 1.0, true, false, {110, 75, 150, 125}},
      {"rectangle at scale 2", 2.0, true, false, {220, 150, 300, 250}},
      {"whole pane, no scroll", 1.0, false, false, {100, 50, 160, 90}},
      {"whole pane at scale 2", 2.0, false, false, {200, 100, 320, 180}},
      {"intersect with the clip", 1.0, true, true, {110, 75, 150, 100}},
  };
  const ScrollingPane pane(VRectShape(100, 50, 60, 40), 10, 5);
  const VRectShape content(20, 30, 40, 50);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SetClip(0, 0, 200, 100);
    ProbePort port(dc_);
    port.SetPortScale(c.scale, c.scale);
    port.ClipToPane(pane, c.withRect ? &content : nullptr, c.intersect);
    RECT box{};
    ASSERT_EQ(ClipBox(&box), 1);
    EXPECT_EQ(box, c.expected);
  }
  w32::SelectClipRgn(dc_, w32::HRGN());
}

// The pane covers x 100 to 159 and y 50 to 89. A clip ending at (100, 50) only touches its corner
// and shares no pixel, as right and bottom are exclusive.
TEST_F(VGraphicsPortTest, PaneVisibility) {
  const VRectShape frame(100, 50, 60, 40);
  const port_test::TestPortPane pane(frame);
  VGraphicsPort port(dc_);
  EXPECT_TRUE(port.IsPaneVisible(pane));
  port.SetClipRectDevice(VRectShape(0, 0, 100, 50), false);  // just outside
  EXPECT_FALSE(port.IsPaneVisible(pane));
  port.SetClipRectDevice(VRectShape(159, 89, 5, 5), false);  // its last pixel
  EXPECT_TRUE(port.IsPaneVisible(pane));
  w32::SelectClipRgn(dc_, w32::HRGN());
}

// The port may shift the caller's region to place it, but must return it unmoved. Both the shape's
// coordinates and the GDI region behind it are checked, since they could drift apart.
TEST_F(VGraphicsPortTest, ClipToPaneRegionPutsTheRegionBack) {
  const ScrollingPane pane(VRectShape(100, 50, 60, 40), 10, 5);
  struct Case {
    const char* name;
    double scale;
    RECT expected;
  };
  const Case kCases[] = {
      {"unscaled", 1.0, {110, 75, 120, 95}},
      // moved to trunc((100 + 20 - 10) * 2), keeping its own size
      {"scale 2 moves without resizing", 2.0, {220, 150, 230, 170}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ProbePort port(dc_);
    port.SetPortScale(c.scale, c.scale);
    VRegionShape region(20, 30, 10, 20);
    port.ClipToPaneRegion(pane, &region, false);
    RECT box{};
    ASSERT_EQ(ClipBox(&box), 1);
    EXPECT_EQ(box, c.expected);
    EXPECT_EQ(region.GetLeft(), 20);
    EXPECT_EQ(region.GetTop(), 30);
    RECT own{};
    w32::GetRgnBox(region.GetHandle(false), &own);
    EXPECT_EQ(own, (RECT{20, 30, 30, 50}));
  }
  w32::SelectClipRgn(dc_, w32::HRGN());
}

// SetClipRegionScaled adds the origin, turning 5 to 35 into 15 to 45 across and 25 to 55 down.
// SetClipRegion takes device coordinates, so intersecting leaves (15, 25, 35, 35).
// SelectClipRegionDevice then replaces the clip and ignores the origin.
TEST_F(VGraphicsPortTest, RegionClipsInPortAndDeviceCoordinates) {
  ProbePort port(dc_);
  port.PushOrigin(10, 20);
  const VRegionShape region(5, 5, 30, 30);
  port.SetClipRegionScaled(region, false);
  RECT box{};
  ASSERT_EQ(ClipBox(&box), 1);
  EXPECT_EQ(box, (RECT{15, 25, 45, 55}));
  port.SetClipRegion(region, true);
  ASSERT_EQ(ClipBox(&box), 1);
  EXPECT_EQ(box, (RECT{15, 25, 35, 35}));
  EXPECT_EQ(port.SelectClipRegionDevice(region), w32::SIMPLEREGION);
  ASSERT_EQ(ClipBox(&box), 1);
  EXPECT_EQ(box, (RECT{5, 5, 35, 35}));
  RECT own{};
  w32::GetRgnBox(const_cast<VRegionShape&>(region).GetHandle(false), &own);
  EXPECT_EQ(own, (RECT{5, 5, 35, 35})) << "the caller's region is not moved";
  w32::SelectClipRgn(dc_, w32::HRGN());
}

// The clip's last visible pixel is 49. With the origin at 40, port x = 9 reaches that pixel, while
// x = 10 maps to 50 and is already outside.
TEST_F(VGraphicsPortTest, VisibilityFollowsTheClip) {
  ProbePort port(dc_);
  const VRegionShape region(50, 50, 10, 10);
  EXPECT_TRUE(port.RegionIntersectsClip(region));
  EXPECT_FALSE(port.RegionIntersectsClip(VRegionShape()));
  port.SetClipRectDevice(VRectShape(0, 0, 50, 50), false);
  EXPECT_FALSE(port.RegionIntersectsClip(region));
  EXPECT_TRUE(port.IsDeviceRectVisible(VRectShape(49, 49, 5, 5)));
  EXPECT_FALSE(port.IsDeviceRectVisible(VRectShape(50, 0, 5, 5)));
  port.PushOrigin(40, 40);
  EXPECT_TRUE(port.IsRectVisible(VRectShape(9, 9, 1, 1)));
  EXPECT_FALSE(port.IsRectVisible(VRectShape(10, 0, 5, 5)));
  w32::SelectClipRgn(dc_, w32::HRGN());
}

// --- Palette check -------------------------------------------------------------

TEST_F(VGraphicsPortTest, PaletteIsCheckedOncePerModuleRun) {
  w32::LOGPALETTE logical;
  logical.palNumEntries = 3;
  logical.palPalEntry[0] = {1, 2, 3, 0};
  logical.palPalEntry[1] = {4, 5, 6, 0};
  logical.palPalEntry[2] = {7, 8, 9, 0};
  const w32::HPALETTE palette = w32::CreatePalette(&logical);
  struct Case {
    const char* name;
    int32_t numColors;
    bool layerPalette;
    int16_t count;
    bool entries;
  };
  const Case kCases[] = {
      {"no palette device", -1, true, -1, false},
      {"palette device, no layer palette", 256, false, 256, false},
      {"palette device with the layer's palette", 256, true, 3, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // A count of 0 means not yet checked, so clearing it lets the next port query the device
    // again. The -1 stored when there is no palette device counts as an answer and isn't asked for
    // again.
    SetPaletteColorCount(0);
    SetPaletteEntries(0);
    w32::hooks::DeviceCaps caps;
    caps.numColors = c.numColors;
    w32::hooks::SetDeviceCaps(caps);
    tbport::hooks::SetLayerPalette(c.layerPalette ? palette : w32::HPALETTE());
    VGraphicsPort port(dc_);
    EXPECT_EQ(GetPaletteColorCount(), c.count);
    const VMemoryHandle block = GetPaletteEntries();
    ASSERT_EQ(block != 0, c.entries);
    if (c.entries) {
      // Three entries of four bytes each, stored as red, green, blue and flags in palette order.
      // The size must match before the bytes are read.
      ASSERT_EQ(gMemoryManager->GetHandleSize(block), 12u);
      const auto* bytes = static_cast<const uint8_t*>(gMemoryManager->LockHandle(block));
      const uint8_t kExpected[12] = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0};
      for (int i = 0; i < 12; ++i) EXPECT_EQ(bytes[i], kExpected[i]) << "byte " << i;
      gMemoryManager->UnlockHandle(block);
    }
    // Later contexts do not ask again.
    caps.numColors = 16;
    w32::hooks::SetDeviceCaps(caps);
    port.AttachDC(dc_);
    EXPECT_EQ(GetPaletteColorCount(), c.count);
  }
  SetPaletteEntries(0);
  // The layer lets go of the palette before it is deleted, so it never refers to a dead handle.
  tbport::hooks::SetLayerPalette(w32::HPALETTE());
  w32::DeleteObject(palette);
}

}  // namespace

}  // namespace vgraphics_port_test
