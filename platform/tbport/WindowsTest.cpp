/*
 * Checks the window layer from two sides: through its own calls, and through the win32 windows,
 * device contexts and regions that those calls create. A window is made from a content rectangle
 * and named by one number that also names its port, so drawing, coordinates and hit tests meet in
 * that number. Whatever a test creates it must dispose of, since the fixtures count live windows
 * and GDI objects afterwards. Mouse tracking reads a scripted timeline, so a script has to be
 * queued before the call that consumes it. The clock, screen, event queue and main window record
 * outlive a test and are reset by hand.
 */
#include "platform/tbport/Windows.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/core/Timeline.h"
#include "platform/tbport/Drawing.h"
#include "platform/tbport/Events.h"
#include "platform/win32/Brushes.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/GdiDrawing.h"
#include "platform/win32/InputMessages.h"
#include "platform/win32/Regions.h"
#include "platform/win32/SystemMetrics.h"
#include "platform/win32/Time.h"

namespace tbport {
namespace {

class TbportWindowsTest : public ::testing::Test {
 protected:
  // The layer hands back the very pointer it was given, and tests pass records from their own
  // stack. Unsetting it here, even after a failed ASSERT has left the test early, keeps a dead
  // pointer from reaching the next test.
  void TearDown() override { SetMainWindowRecord(nullptr); }
};

TEST_F(TbportWindowsTest, OnlyCode158AnswersTheHostsRecord) {
  EXPECT_EQ(GetSystemObject(kMainWindowRecordCode), nullptr);  // none set yet

  const MainWindowRecord record{0x1234, 77};
  SetMainWindowRecord(&record);
  // The code is written out as a number here, so a changed constant fails the test instead of
  // moving both sides together.
  const MainWindowRecord* answer = GetSystemObject(158);
  ASSERT_EQ(answer, &record);
  EXPECT_EQ(answer->instance, 0x1234u);
  EXPECT_EQ(answer->window, 77u);

  // Both neighbours, the negated code and the largest value catch a range check or a lost sign
  // where an exact match is needed.
  for (int16_t code : {int16_t{0}, int16_t{157}, int16_t{159}, int16_t{-158}, int16_t{INT16_MAX}}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(GetSystemObject(code), nullptr);
  }

  SetMainWindowRecord(nullptr);
  EXPECT_EQ(GetSystemObject(158), nullptr);
}

// Each test disposes of its windows: no window, port or GDI object stays.
class ToolboxWindowTest : public ::testing::Test {
 protected:
  // GDI objects are compared with a starting count because some may already exist, while windows
  // must come down to zero.
  void SetUp() override { objectsBefore_ = w32::hooks::LiveObjectCount(); }
  void TearDown() override {
    EXPECT_EQ(hooks::LiveToolboxWindowCount(), 0u);
    EXPECT_EQ(w32::hooks::LiveWindowCount(), 0u);
    EXPECT_EQ(w32::hooks::LiveObjectCount(), objectsBefore_);
  }

  // ToolboxRect lists top, left, bottom, right, unlike the arguments here: Bounds(100, 120, 200,
  // 100) gives {120, 100, 220, 300}. The sums are computed as int, and braces refuse to narrow
  // them without the casts.
  static ToolboxRect Bounds(int16_t left, int16_t top, int16_t width, int16_t height) {
    return {top, left, static_cast<int16_t>(top + height), static_cast<int16_t>(left + width)};
  }
  // Maps the client area's own corner to the screen, so the answer is where the content begins,
  // whatever frame surrounds it.
  static w32::POINT ClientOrigin(w32::HWND hwnd) {
    w32::POINT origin;
    w32::ClientToScreen(hwnd, &origin);
    return origin;
  }

  size_t objectsBefore_ = 0;
};

TEST_F(ToolboxWindowTest, OneNumberIsTheWindowAndItsPortOnTheClientArea) {
  const ToolboxWindow window = NewWindow(Bounds(100, 100, 640, 480), "Sums", true,
                                         kDocumentWindow, 1234);
  ASSERT_NE(window, 0u);
  const w32::HWND hwnd = GetWindowHwnd(window);
  ASSERT_NE(hwnd, 0u);
  EXPECT_EQ(GetHwndWindow(hwnd), window);
  EXPECT_EQ(GetHwndWindow(0), 0u);
  // Adding 1000 gives a number that belongs to no window; the lookup answers 0 for it.
  EXPECT_EQ(GetWindowHwnd(window + 1000), 0u);

  // The port draws into the HWND's client area.
  const w32::HDC dc = GetPortDC(window);
  ASSERT_TRUE(dc);
  // (639, 479) is the last pixel of a 640 x 480 content. Writing through the port and reading
  // through a separately obtained context shows that both reach the same surface at its full size.
  w32::SetPixel(dc, 639, 479, w32::RGB(9, 8, 7));
  const w32::HDC windowDC = w32::GetDC(hwnd);
  EXPECT_EQ(w32::GetPixel(windowDC, 639, 479), w32::RGB(9, 8, 7));
  w32::ReleaseDC(hwnd, windowDC);
  SetPort(window);
  EXPECT_EQ(GetPort(), window) << "a window is a port of the layer";

  EXPECT_EQ(ClientOrigin(hwnd), (w32::POINT{100, 100}));
  // The port rectangle is in local coordinates: its corner stays at (0, 0) wherever the window is,
  // and {0, 0, 480, 640} means bottom 480, right 640.
  EXPECT_EQ(GetPortRect(window), (ToolboxRect{0, 0, 480, 640}));
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_EQ(GetWTitle(window), "Sums");
  EXPECT_EQ(GetWRefCon(window), 1234);
  EXPECT_EQ(w32::GetTopWindow(0), hwnd) << "in front";
  DisposeWindow(window);
}

TEST_F(ToolboxWindowTest, ThePortRectangleFollowsMovesAndSizes) {
  const ToolboxWindow window = NewWindow(Bounds(10, 20, 200, 100), "", false, kPlainBox, 0);
  const w32::HWND hwnd = GetWindowHwnd(window);
  EXPECT_FALSE(IsWindowVisible(window));

  MoveWindow(window, 300, 250, false);
  EXPECT_EQ(ClientOrigin(hwnd), (w32::POINT{300, 250}));
  EXPECT_EQ(GetPortRect(window), (ToolboxRect{0, 0, 100, 200})) << "moving keeps the size";

  SizeWindow(window, 50, 60, false);
  EXPECT_EQ(ClientOrigin(hwnd), (w32::POINT{300, 250})) << "sizing keeps the place";
  EXPECT_EQ(GetPortRect(window), (ToolboxRect{0, 0, 60, 50}));
  // With false as the last argument, sizing marks nothing for repainting. With true, the whole 70
  // x 60 content is marked, not just the 20 columns gained over the width of 50.
  EXPECT_TRUE(w32::hooks::UpdateRegionRects(hwnd).empty());
  SizeWindow(window, 70, 60, true);
  EXPECT_EQ(w32::hooks::UpdateRegionRects(hwnd), (std::vector<w32::RECT>{{0, 0, 70, 60}}));

  // The port's context draws at the new size.
  const w32::HDC dc = GetPortDC(window);
  // At a width of 70 the last column is 69. SetPixel returns the colour it set there, and
  // CLR_INVALID one column further, outside the clip.
  EXPECT_EQ(w32::SetPixel(dc, 69, 59, w32::RGB(1, 1, 1)), w32::RGB(1, 1, 1));
  EXPECT_EQ(w32::SetPixel(dc, 70, 59, w32::RGB(1, 1, 1)), w32::CLR_INVALID);
  DisposeWindow(window);
}

TEST_F(ToolboxWindowTest, EveryFrameKeepsTheContentAtTheBounds) {
  const int16_t kDefinitions[] = {kDocumentWindow, kDialogBox,     kPlainBox,     kShadowBox,
                                  kNoGrowDocument, kMovableDialog, kZoomDocument, kZoomNoGrow};
  for (int16_t definition : kDefinitions) {
    SCOPED_TRACE(definition);
    // The bounds describe the content, so a frame of any thickness has to lie outside them.
    // Negative coordinates check that the frame arithmetic keeps its sign.
    const ToolboxWindow window = NewWindow(Bounds(-500, -500, 100, 100), "", true, definition, 0);
    EXPECT_EQ(ClientOrigin(GetWindowHwnd(window)), (w32::POINT{-500, -500}));
    EXPECT_EQ(GetPortRect(window), (ToolboxRect{0, 0, 100, 100}));
    MoveWindow(window, 5, 6, false);
    // Going through 0 shows that the next size is worked out afresh: 30 x 40 must come out
    // exactly, with no remainder of a frame or minimum size.
    SizeWindow(window, 0, 0, false);
    SizeWindow(window, 30, 40, false);
    EXPECT_EQ(ClientOrigin(GetWindowHwnd(window)), (w32::POINT{5, 6}));
    EXPECT_EQ(GetPortRect(window), (ToolboxRect{0, 0, 40, 30})) << "even after a size of 0";
    DisposeWindow(window);
  }
}

TEST_F(ToolboxWindowTest, ShowHideFrontTitleAndReferenceValue) {
  const ToolboxWindow back = NewWindow(Bounds(0, 0, 10, 10), "back", true, kPlainBox, 0);
  const ToolboxWindow front = NewWindow(Bounds(0, 0, 10, 10), "front", true, kPlainBox, 0);
  EXPECT_EQ(w32::GetTopWindow(0), GetWindowHwnd(front));
  BringToFront(back);
  EXPECT_EQ(w32::GetTopWindow(0), GetWindowHwnd(back));
  // The last argument asks for the window to come to the front as it moves; the earlier moves pass
  // false.
  MoveWindow(front, 1, 1, true);
  EXPECT_EQ(w32::GetTopWindow(0), GetWindowHwnd(front)) << "moved to the front";

  HideWindow(front);
  EXPECT_FALSE(IsWindowVisible(front));
  EXPECT_EQ(w32::IsWindowVisible(GetWindowHwnd(front)), 0);
  ShowWindow(front);
  EXPECT_TRUE(IsWindowVisible(front));

  // A Pascal string keeps its length in one byte, so 255 of the 300 characters remain.
  SetWTitle(front, std::string(300, 'x'));
  EXPECT_EQ(GetWTitle(front), std::string(255, 'x')) << "at most a Pascal string";
  SetWTitle(front, "Table 1");
  EXPECT_EQ(GetWTitle(front), "Table 1");

  SetWRefCon(front, -7);
  EXPECT_EQ(GetWRefCon(front), -7);
  // Setting one window's reference value must leave the other's alone.
  EXPECT_EQ(GetWRefCon(back), 0);
  DisposeWindow(back);
  DisposeWindow(front);
}

TEST_F(ToolboxWindowTest, NothingIsLeftAfterDisposal) {
  const ToolboxWindow window = NewWindow(Bounds(0, 0, 40, 30), "gone", true, kDialogBox, 5);
  const w32::HWND hwnd = GetWindowHwnd(window);
  // Making the window's port current first forces disposal to clear the current port as well, or
  // GetPort would go on naming a port that is gone.
  SetPort(window);
  DisposeWindow(window);

  EXPECT_EQ(w32::IsWindow(hwnd), 0);
  EXPECT_EQ(GetHwndWindow(hwnd), 0u);
  // From here on, the old number gets the same empty answers as one never handed out: 0, an empty
  // rectangle, an empty title, false.
  EXPECT_EQ(GetWindowHwnd(window), 0u);
  EXPECT_FALSE(GetPortDC(window));
  EXPECT_EQ(GetPort(), 0u) << "the current port went with it";
  EXPECT_EQ(GetPortRect(window), ToolboxRect());
  EXPECT_EQ(GetWRefCon(window), 0);
  EXPECT_EQ(GetWTitle(window), "");
  EXPECT_FALSE(IsWindowVisible(window));
  // What a stale number is asked to do changes nothing.
  MoveWindow(window, 1, 1, true);
  SizeWindow(window, 5, 5, true);
  ShowWindow(window);
  BringToFront(window);
  SetWTitle(window, "x");
  SetWRefCon(window, 1);
  DisposeWindow(window);
  EXPECT_EQ(NewWindow(Bounds(0, 0, 10, 10), "", true, kPlainBox, 0) == window, false)
      << "numbers are not reused";
  // The last window's number was compared but not kept, so it is found again as the topmost HWND.
  // Without this, the teardown would count a live window.
  DisposeWindow(GetHwndWindow(w32::GetTopWindow(0)));
}

// A screen point and the part and window FindWindow answers there.
struct PartCase {
  int16_t h;
  int16_t v;
  int16_t part;
  ToolboxWindow window;
};

template <size_t N>
void ExpectParts(const PartCase (&cases)[N]) {
  for (const PartCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "(" << c.h << ", " << c.v << ")");
    // Starts at a nonzero value, so a FindWindow that left it untouched would fail the cases that
    // expect 0.
    ToolboxWindow found = 77;
    // ToolboxPoint takes v first, while PartCase lists h first, hence the swap.
    EXPECT_EQ(FindWindow(ToolboxPoint{c.v, c.h}, &found), c.part);
    EXPECT_EQ(found, c.window);
  }
}

// Two document windows (sizing frame 4, caption 19): the back one's content
// at (100, 100) 200 x 100, the front one's at (250, 150) 100 x 100, so the
// front frame spans (246, 127) to (354, 254).
TEST_F(ToolboxWindowTest, FindWindowWalksTheVisibleWindowsFrontToBack) {
  const ToolboxWindow back = NewWindow(Bounds(100, 100, 200, 100), "back", true, kDocumentWindow, 0);
  const ToolboxWindow front =
      NewWindow(Bounds(250, 150, 100, 100), "front", true, kDocumentWindow, 0);
  const ToolboxWindow hidden =
      NewWindow(Bounds(0, 0, 400, 400), "hidden", false, kDocumentWindow, 0);
  // The hidden window covers (0, 0) to (400, 400), which contains each point below. Placed in
  // front, it would claim them all if the walk did not test visibility.
  BringToFront(hidden);
  const PartCase kCases[] = {
      {100, 100, kInContent, back},   // the content's first pixel
      {299, 120, kInContent, back},   // its last column, above the front window
      {300, 120, kInGrow, back},      // the back window's right (sizing) frame
      {120, 90, kInDrag, back},       // its caption
      {250, 150, kInContent, front},  // the front window covers the back one
      {248, 180, kInGrow, front},     // its frame covers the back content too
      {260, 240, kInContent, front},  // below the back window
      {50, 50, kInNoWindow, 0},       // the desk; the hidden window is skipped
  };
  ExpectParts(kCases);

  // Bringing the back window forward uncovers it.
  BringToFront(back);
  ToolboxWindow found = 0;
  // The point is v 180, h 260, inside both contents: the back one's reaches to (300, 200), the
  // front one's starts at (250, 150). Only the stacking order decides the answer.
  EXPECT_EQ(FindWindow(ToolboxPoint{180, 260}, &found), kInContent);
  EXPECT_EQ(found, back);
  for (const ToolboxWindow window : {back, front, hidden}) DisposeWindow(window);
}

TEST_F(ToolboxWindowTest, PointsConvertThroughTheCurrentPort) {
  const ToolboxWindow window =
      NewWindow(Bounds(100, 120, 200, 100), "local", true, kDocumentWindow, 0);
  const ToolboxPort desktop = OpenDesktopPort();
  ASSERT_NE(desktop, 0u);
  const ToolboxPort saved = GetPort();
  struct Case {
    const char* what;
    ToolboxPort port;
    ToolboxPoint global;
    ToolboxPoint local;
  };
  // Points are written v first. The content starts at h 100, v 120, so {125, 110} becomes {5, 10},
  // and an h of 90 becomes -10: points outside the window convert too. The desktop port and no
  // port at all leave a point as it is.
  const Case kCases[] = {
      {"window", window, {125, 110}, {5, 10}},
      {"window, left of it", window, {120, 90}, {0, -10}},
      {"desktop", desktop, {125, 110}, {125, 110}},
      {"none", 0, {125, 110}, {125, 110}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    SetPort(c.port);
    ToolboxPoint point = c.global;
    GlobalToLocal(&point);
    EXPECT_EQ(point, c.local);
    LocalToGlobal(&point);
    EXPECT_EQ(point, c.global);
  }

  // The mouse, in the window's coordinates; reading it takes no step.
  w32::hooks::SetTickCount(0);
  standin::Timeline timeline;
  {
    // The inner block uninstalls the timeline before the timeline itself is destroyed.
    const standin::ScopedTimeline installed(timeline);
    standin::InputState state;
    state.mouseX = 130;
    state.mouseY = 150;
    timeline.SetState(state);
    timeline.Release();
    SetPort(window);
    ToolboxPoint mouse;
    GetMouse(&mouse);
    // 130 - 100 and 150 - 120 both give 30. The queued release is still pending afterwards, so
    // polling the mouse cannot use up a script.
    EXPECT_EQ(mouse, (ToolboxPoint{30, 30}));
    EXPECT_EQ(timeline.PendingSteps(), 1u);
  }
  w32::hooks::ResetClock();
  SetPort(saved);
  CloseDesktopPort(desktop);
  DisposeWindow(window);
}

TEST_F(ToolboxWindowTest, DesktopPortsDrawOnTheScreenAndGiveItBack) {
  w32::hooks::ResetScreen();
  const ToolboxPort first = OpenDesktopPort();
  const ToolboxPort second = OpenDesktopPort();
  ASSERT_NE(first, 0u);
  ASSERT_NE(second, first);
  const w32::HDC screen = GetPortDC(first);
  EXPECT_EQ(GetPortDC(second), screen);  // one screen context, counted
  const w32::COLORREF ink = w32::RGB(1, 2, 3);
  w32::SetPixel(screen, 10, 20, ink);

  CloseDesktopPort(first);
  // The closed number loses its context at once, while the other port keeps drawing on the shared
  // one until it is closed too.
  EXPECT_EQ(GetPortDC(first), w32::HDC());
  CloseDesktopPort(first);  // a second close changes nothing
  EXPECT_EQ(w32::GetPixel(GetPortDC(second), 10, 20), ink);
  CloseDesktopPort(second);
  EXPECT_EQ(w32::hooks::LiveObjectCount(), objectsBefore_);

  // A port that is no desktop port is not closed as one.
  const ToolboxWindow window = NewWindow(Bounds(0, 0, 10, 10), "w", true, kDocumentWindow, 0);
  // A window's number is also a port number, so CloseDesktopPort has to tell the two kinds apart;
  // the window keeps its context.
  CloseDesktopPort(window);
  EXPECT_NE(GetPortDC(window), w32::HDC());
  DisposeWindow(window);
  w32::hooks::ResetScreen();
}

// --- Update events ---

TEST_F(ToolboxWindowTest, PaintQueuesOneUpdateEventAndTheUpdateDrawsOnlyInsideItsRegion) {
  hooks::ResetEvents();
  const ToolboxWindow window = NewWindow(Bounds(10, 10, 40, 30), "", true, kPlainBox, 0);
  const w32::HWND hwnd = GetWindowHwnd(window);
  // WM_PAINT is delivered to the window procedure, so the queue checks below depend on this one
  // being installed.
  ASSERT_EQ(w32::GetWindowLongPtrA(hwnd, w32::GWLP_WNDPROC),
            reinterpret_cast<w32::LONG_PTR>(&LayerWindowProc));
  // A null rectangle validates the whole client area, so nothing marked during creation joins the
  // rectangle marked next.
  w32::ValidateRect(hwnd, nullptr);
  const w32::RECT marked{10, 10, 20, 20};
  w32::InvalidateRect(hwnd, &marked, 0);
  // Two dispatches, two WM_PAINTs: one event waits for the window.
  w32::DispatchTimelineMessages();
  w32::DispatchTimelineMessages();
  const std::vector<ToolboxEventRecord> queued = hooks::QueuedEvents();
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].What(), kUpdateEvent);
  EXPECT_EQ(queued[0].Message(), static_cast<int32_t>(window));
  EXPECT_EQ(w32::hooks::UpdateRegionRects(hwnd), std::vector<w32::RECT>{marked})
      << "the region waits for the update";

  const w32::HDC dc = GetPortDC(window);
  const w32::HBRUSH red = w32::CreateSolidBrush(w32::RGB(255, 0, 0));
  const w32::HBRUSH blue = w32::CreateSolidBrush(w32::RGB(0, 0, 255));
  const w32::RECT all{0, 0, 40, 30};
  const w32::RECT later{30, 0, 40, 5};
  // BeginUpdate limits drawing to the marked region. The fill covers all 40 x 30 pixels, yet (15,
  // 15) turns red and (5, 5) does not, as only 10 to 19 was marked in each direction.
  BeginUpdate(window);
  w32::FillRect(dc, &all, red);
  // Marked while the update runs: not the update's to take.
  w32::InvalidateRect(hwnd, &later, 0);
  EndUpdate(window);
  EXPECT_EQ(w32::GetPixel(dc, 15, 15), w32::RGB(255, 0, 0));
  EXPECT_NE(w32::GetPixel(dc, 5, 5), w32::RGB(255, 0, 0)) << "outside the update region";
  // Only the region the update began with is used up. If EndUpdate validated the whole window, the
  // rectangle marked in between would never be painted.
  EXPECT_EQ(w32::hooks::UpdateRegionRects(hwnd), std::vector<w32::RECT>{later});
  // The clip is back as it was: everything can be drawn again.
  w32::FillRect(dc, &all, blue);
  EXPECT_EQ(w32::GetPixel(dc, 5, 5), w32::RGB(0, 0, 255));
  EndUpdate(window);  // without a BeginUpdate: nothing

  w32::DeleteObject(red);
  w32::DeleteObject(blue);
  DisposeWindow(window);
  hooks::ResetEvents();
}

TEST_F(ToolboxWindowTest, TheHiliteByteIsTheWindowsOwn) {
  const ToolboxWindow window = NewWindow(Bounds(10, 10, 40, 30), "", false, kPlainBox, 0);
  EXPECT_FALSE(GetWindowHilite(window));
  HiliteWindow(window, true);
  EXPECT_TRUE(GetWindowHilite(window));
  EXPECT_FALSE(GetWindowHilite(window + 1000));
  DisposeWindow(window);
}

// --- Window parts and their tracking ---

// A zoomable document window with a close box: content (100, 100) to
// (300, 200), sizing frame 4, caption 19 rows (81 to 99), the close box at
// 281 to 299 and the zoom box at 262 to 280 along it.
class WindowPartsTest : public ToolboxWindowTest {
 protected:
  // The base goes first so that its object count predates the document window. The timeline is
  // installed next, before there is a window to track.
  void SetUp() override {
    ToolboxWindowTest::SetUp();
    w32::hooks::SetTickCount(0);
    installed_ = std::make_unique<standin::ScopedTimeline>(input_);
    document_ = NewWindow(Bounds(100, 100, 200, 100), "doc", true, kZoomDocument, 0, true);
  }
  // The reverse of SetUp: the base teardown has to come last because it counts what is still
  // alive.
  void TearDown() override {
    DisposeWindow(document_);
    installed_.reset();
    w32::hooks::ResetClock();
    SetMainWindowRecord(nullptr);
    ToolboxWindowTest::TearDown();
  }
  // Gives tests a point to press without repeating the frame arithmetic. EXPECT is used because
  // ASSERT cannot return from a function with a result; after a failure the default point comes
  // back.
  ToolboxPoint Center(int16_t part) {
    ToolboxPoint point;
    EXPECT_TRUE(hooks::PointInPart(document_, part, &point)) << part;
    return point;
  }

  standin::Timeline input_;
  std::unique_ptr<standin::ScopedTimeline> installed_;
  ToolboxWindow document_ = 0;
};

TEST_F(WindowPartsTest, EveryPartOfTheFramesAndTheMenuBar) {
  const ToolboxWindow dialog = NewWindow(Bounds(400, 100, 100, 50), "", true, kMovableDialog, 0);
  const ToolboxWindow box = NewWindow(Bounds(600, 100, 100, 50), "", true, kPlainBox, 0, true);
  // The host's main window at (0, 300): its client area, and the menu bar
  // along its top, start at (4, 323).
  const w32::HWND main = w32::CreateWindowExA(0, "NorvoMain", "Norvo", w32::WS_OVERLAPPEDWINDOW,
                                              0, 300, 800, 200, 0, 0, 0, nullptr);
  // The record's second field is the main window's HWND, from which the menu bar's place on the
  // screen is found.
  const MainWindowRecord record{0, main};
  SetMainWindowRecord(&record);
  // Many cases sit on either side of an edge. The grow box is the last 16 pixels each way, from
  // 300 - 16 = 284 and 200 - 16 = 184, so (283, 183) is still content. The menu bar has 19 rows,
  // 323 to 341, so 342 is below it. A frame answers by the window's kind: grow where it sizes,
  // drag on the movable dialog, nothing on the plain box.
  const PartCase kCases[] = {
      {150, 150, kInContent, document_},
      {283, 183, kInContent, document_},  // just outside the grow box
      {284, 184, kInGrow, document_},     // the grow box, in the content's corner
      {299, 199, kInGrow, document_},
      {98, 150, kInGrow, document_},   // the sizing frame
      {150, 78, kInGrow, document_},   // above the caption
      {150, 90, kInDrag, document_},   // the caption
      {261, 90, kInDrag, document_},   // left of the zoom box
      {262, 81, kInZoomOut, document_},
      {280, 99, kInZoomOut, document_},
      {281, 90, kInGoAway, document_},
      {299, 99, kInGoAway, document_},
      {450, 90, kInDrag, dialog},  // a caption without boxes
      {490, 90, kInDrag, dialog},
      {398, 120, kInDrag, dialog},  // the frame of a window that does not size
      {650, 120, kInContent, box},
      {599, 120, kInNoWindow, 0},  // a frame without a caption is no part
      {10, 330, kInMenuBar, 0},
      {10, 341, kInMenuBar, 0},
      {10, 342, kInNoWindow, 0},  // the main window's content below the bar
      {10, 310, kInNoWindow, 0},  // its caption is the host's
  };
  ExpectParts(kCases);

  // The helper finds a point of each part, and only of parts a window has.
  for (int16_t part : {kInContent, kInDrag, kInGrow, kInGoAway, kInZoomOut}) {
    SCOPED_TRACE(part);
    ToolboxPoint point;
    ASSERT_TRUE(hooks::PointInPart(document_, part, &point));
    ToolboxWindow found = 0;
    EXPECT_EQ(FindWindow(point, &found), part);
    EXPECT_EQ(found, document_);
  }
  ToolboxPoint point;
  EXPECT_FALSE(hooks::PointInPart(dialog, kInGoAway, &point));
  EXPECT_FALSE(hooks::PointInPart(dialog, kInGrow, &point));
  EXPECT_FALSE(hooks::PointInPart(box, kInDrag, &point));
  ASSERT_TRUE(hooks::PointInPart(0, kInMenuBar, &point));
  // Halfway between the bar's first row, 323, and its last, 341.
  EXPECT_EQ(point.v, 332);
  // Covered by a window in front: no point.
  const ToolboxWindow cover = NewWindow(Bounds(250, 60, 100, 100), "", true, kPlainBox, 0);
  // The cover spans 250 to 350 across and 60 to 160 down, which takes in the entire close box at
  // 281 to 299 by 81 to 99.
  EXPECT_FALSE(hooks::PointInPart(document_, kInGoAway, &point));

  for (const ToolboxWindow window : {dialog, box, cover}) DisposeWindow(window);
  // This window came straight from CreateWindowExA, so it is ended with DestroyWindow rather than
  // DisposeWindow.
  w32::DestroyWindow(main);
}

TEST_F(WindowPartsTest, TheWindowsInFrontAndTheirFrames) {
  const ToolboxWindow front = NewWindow(Bounds(10, 10, 40, 30), "", true, kPlainBox, 0);
  const ToolboxWindow hidden = NewWindow(Bounds(10, 10, 40, 30), "", false, kPlainBox, 0);
  EXPECT_EQ(FrontWindow(), front);
  EXPECT_EQ(NextWindow(front), document_) << "the hidden window is skipped";
  EXPECT_EQ(NextWindow(document_), 0u);
  // An empty region to be filled: the calls below replace its contents and leave its ownership
  // here, so one handle serves all three and is deleted once.
  const w32::HRGN region = w32::CreateRectRgn(0, 0, 0, 0);
  w32::RECT box{};
  GetWindowStructureRgn(document_, region);
  w32::GetRgnBox(region, &box);
  // The content (100, 100) to (300, 200) grows by the frame's 4 on each side and by the caption's
  // 19 on top: 100 - 19 - 4 = 77.
  EXPECT_EQ(box, (w32::RECT{96, 77, 304, 204}));
  GetWindowStructureRgn(hidden, region);
  // The region still held the document's frame, so NULLREGION also shows that it was emptied and
  // not merely left alone.
  EXPECT_EQ(w32::GetRgnBox(region, &box), w32::NULLREGION);
  GetDesktopRgn(region);
  w32::GetRgnBox(region, &box);
  EXPECT_EQ(box, (w32::RECT{0, 0, w32::GetSystemMetrics(w32::SM_CXSCREEN),
                            w32::GetSystemMetrics(w32::SM_CYSCREEN)}));
  w32::DeleteObject(region);
  for (const ToolboxWindow window : {front, hidden}) DisposeWindow(window);
}

TEST_F(WindowPartsTest, ABoxCountsOnlyWhenTheButtonGoesUpInsideIt) {
  const ToolboxPoint close = Center(kInGoAway);
  const ToolboxPoint zoom = Center(kInZoomOut);
  struct Case {
    const char* what;
    ToolboxPoint start;
    int16_t part;
    int32_t releaseH, releaseV;
    bool inside;
  };
  // The close box covers 281 to 299 and the zoom box 262 to 280, rows 81 to 99. Both zoom codes
  // track the same box, while a part without a box answers false even where the close box is.
  const Case kCases[] = {
      {"close box, released in it", close, kInGoAway, 282, 82, true},
      {"close box, released on the zoom box", close, kInGoAway, zoom.h, zoom.v, false},
      {"zoom box, back in after leaving", zoom, kInZoomOut, 270, 90, true},
      {"zoom box as zoom in", zoom, kInZoomIn, 270, 90, true},
      {"zoom box, released in the caption", zoom, kInZoomOut, 150, 90, false},
      {"no box", close, kInDrag, 290, 90, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // Each script leaves for (10, 10) before its last move, so an answer of true comes from the
    // place of release and not from never having left.
    input_.Press(c.start.h, c.start.v).MoveTo(10, 10).MoveTo(c.releaseH, c.releaseV).Release();
    EXPECT_EQ(TrackBox(document_, c.start, c.part), c.inside);
    // A step left over would also run into the next case's script.
    EXPECT_EQ(input_.PendingSteps(), 0u) << "tracked until the button went up";
  }
}

TEST_F(WindowPartsTest, GrowingKeepsTheCornerWithinTheLimit) {
  const ToolboxRect limit{0, 0, 400, 500};  // top, left, bottom, right
  struct Case {
    const char* what;
    int32_t dh, dv;
    int32_t answer;
  };
  // Height is in the high word, width in the low one. The mouse's movement is added to the 200 x
  // 100 content: 30 and 20 give 230 and 120. The limit holds the corner at h 500, v 400, so at
  // most 500 - 100 = 400 wide and 400 - 100 = 300 high; the least is 1 x 1. No change answers 0,
  // not the old size.
  const Case kCases[] = {
      {"wider and taller", 30, 20, (120 << 16) | 230},
      {"narrower", -50, 0, (100 << 16) | 150},
      {"past the limit", 400, 400, (300 << 16) | 400},
      {"past the top-left", -400, -400, (1 << 16) | 1},
      {"unchanged", 0, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // Five pixels short of the corner (300, 200) on purpose: a width taken from the mouse's
    // position instead of its movement would come out as 225, not 230.
    const ToolboxPoint start{195, 295};
    input_.Press(start.h, start.v).MoveTo(start.h + c.dh, start.v + c.dv, 3).Release();
    EXPECT_EQ(GrowWindow(document_, start, limit), c.answer);
    // GrowWindow only reports a size; applying it is left to the caller. That is also why each
    // case starts again from 200 x 100.
    EXPECT_EQ(GetPortRect(document_), (ToolboxRect{0, 0, 100, 200})) << "only the answer";
  }
}

TEST_F(WindowPartsTest, TheOutlineDragAnswersTheOffsetAndLeavesTheScreenAsItWas) {
  w32::hooks::ResetScreen();
  const ToolboxPort desktop = OpenDesktopPort();
  const ToolboxPort saved = GetPort();
  // In the desktop port local and global coordinates agree, so the region, the start point and the
  // limit can all be given in screen numbers.
  SetPort(desktop);
  const w32::HDC screen = GetPortDC(desktop);
  // The same box as the document window's structure region, frame and caption included.
  const w32::HRGN region = w32::CreateRectRgn(96, 77, 304, 204);
  const ToolboxRect limit = GetPortRect(desktop);
  EXPECT_EQ(limit.right, w32::GetSystemMetrics(w32::SM_CXSCREEN));
  struct Case {
    const char* what;
    int32_t toH, toV;
    int32_t answer;
  };
  // The vertical offset is in the high word, the horizontal in the low one: 110 - 90 = 20 and 180
  // - 150 = 30. Moving by -10 both ways gives FFF6 twice. An h of -5 lies outside the limit, which
  // has an answer of its own, distinct from the 0 for no movement.
  const Case kCases[] = {
      {"right and down", 180, 110, (20 << 16) | 30},
      {"left and up", 140, 80, static_cast<int32_t>(0xFFF6FFF6u)},
      {"back where it began", 150, 90, 0},
      {"released off the screen", -5, 90, kDragOutside},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // A pixel of the outline's top edge where the mouse goes last.
    const int32_t x = 200 + c.toH - 150;
    // The top edge is at row 77, and column 200 is well inside it. Dragging to (180, 110) puts the
    // pixel at (230, 97); the release off the screen still leaves it visible, at (45, 77).
    const int32_t y = 77 + c.toV - 90;
    const w32::COLORREF before = w32::GetPixel(screen, x, y);
    bool outlineSeen = false;
    input_.Press(150, 90).MoveTo(c.toH, c.toV, 2);
    // The outline exists only while DragGrayRgn runs, so this step looks at the screen from within
    // the script, after the last move and before the release. It captures locals by reference,
    // which holds because the call consumes it within the same pass.
    input_.Then({"look", [&](standin::InputState&) {
                   outlineSeen = w32::GetPixel(screen, x, y) != before;
                 }});
    input_.Release();
    EXPECT_EQ(DragGrayRgn(region, ToolboxPoint{90, 150}, limit), c.answer);
    EXPECT_TRUE(outlineSeen) << "the outline follows the mouse";
    EXPECT_EQ(w32::GetPixel(screen, x, y), before) << "the outline is gone";
  }
  w32::DeleteObject(region);
  SetPort(saved);
  CloseDesktopPort(desktop);
  w32::hooks::ResetScreen();
}

TEST_F(WindowPartsTest, TheMenuBarTracksToNoChoice) {
  input_.Press(10, 5).MoveTo(40, 5).Hold(2).Release();
  // The answer is 0, no choice, but the call must still follow the mouse to the release, or the
  // steps would be left for whoever reads next.
  EXPECT_EQ(MenuSelect(ToolboxPoint{5, 10}), 0);
  EXPECT_EQ(input_.PendingSteps(), 0u);
  HiliteMenu(3);
  EXPECT_EQ(hooks::HilitedMenu(), 3);
  HiliteMenu(0);
  EXPECT_EQ(hooks::HilitedMenu(), 0);
}

}  // namespace
}  // namespace tbport
