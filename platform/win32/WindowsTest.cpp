/*
 * Checks how the windows of this Win32 layer are created, destroyed, ordered, subclassed and
 * measured, and how window and screen device contexts give access to pixels. The message tests put
 * a recording procedure on a window and compare what it appends to a global list with the expected
 * sequence. The fixture empties that list and drops the kept screen before a test, then counts
 * live windows and GDI objects after it. A test must therefore destroy its windows and release its
 * contexts before it ends. Tables of cases hold the expected numbers, and a trace names the
 * failing row.
 */
#include "platform/win32/Windows.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/win32/ErrorCodes.h"
#include "platform/win32/Gdi.h"

namespace w32 {
namespace {

// One message as one procedure saw it. The two parameters are not kept, so deliveries are told
// apart by receiver, window, message and order.
struct Delivery {
  const char* procedure;
  HWND window;
  UINT message;
  friend bool operator==(const Delivery&, const Delivery&) = default;
};

// Window procedures are plain functions, so what they see goes to globals.
std::vector<Delivery> gDeliveries;
// ChainingProc calls through this pointer, so a test must store the procedure that Subclass
// returned here before it sends a message.
WNDPROC gChainedTo = nullptr;

// Ends the message here without passing it on. The answer 7 differs from the default procedure's
// 0, so a result alone shows which procedure ran.
LRESULT RecordingProc(HWND window, UINT message, WPARAM, LPARAM) {
  gDeliveries.push_back({"recording", window, message});
  return 7;
}

/// Subclasses: records, then hands the message on and adds one to the answer.
LRESULT ChainingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  gDeliveries.push_back({"chaining", window, message});
  return CallWindowProcA(gChainedTo, window, message, wParam, lParam) + 1;
}

// Calls DestroyWindow on a window whose destruction is already under way, and expects that inner
// call to answer 0 instead of starting a second round of messages.
LRESULT SelfDestroyingProc(HWND window, UINT message, WPARAM, LPARAM) {
  gDeliveries.push_back({"self-destroying", window, message});
  if (message == WM_DESTROY) {
    EXPECT_EQ(DestroyWindow(window), 0);
  }
  return 0;
}

WNDPROC ProcOf(HWND window) {
  return reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC));
}

// Returns the procedure that was in place before, which is what a chaining procedure must call and
// what a test puts back later.
WNDPROC Subclass(HWND window, WNDPROC procedure) {
  return reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure)));
}

/// Every test leaves no window and no GDI object behind.
class Win32WindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gDeliveries.clear();
    gChainedTo = nullptr;
    // The screen's context lives for the process: start from none.
    hooks::ResetScreen();
  }
  void TearDown() override {
    // The counts come before the resets, so they see what the test itself left behind.
    EXPECT_EQ(hooks::LiveWindowCount(), 0u);
    EXPECT_EQ(hooks::LiveObjectCount(), 0u);
    hooks::ResetGdi();
    hooks::ResetScreen();
  }

  static HWND TopLevel(DWORD style = WS_OVERLAPPEDWINDOW, HWND owner = 0) {
    // The geometry tests rely on this fixed frame: position (10, 20), size 300 x 200, hence right
    // and bottom edges at 310 and 220.
    return CreateWindowExA(0, "Test", "top", style, 10, 20, 300, 200, owner, 0, 0, nullptr);
  }
  static HWND Child(HWND parent, int32_t x = 5, int32_t y = 6, HMENU id = 0) {
    // For a child window the menu argument carries the child's id, so an id of 42 reads back
    // through GWLP_ID.
    return CreateWindowExA(0, "Test", "child", WS_CHILD | WS_VISIBLE, x, y, 50, 40, parent, id,
                           0, nullptr);
  }
};

TEST_F(Win32WindowsTest, DestroyingAParentDestroysItsChildrenInOrder) {
  const HWND parent = TopLevel();
  const HWND child = Child(parent);
  ASSERT_NE(parent, 0u);
  ASSERT_NE(child, 0u);
  EXPECT_EQ(hooks::LiveWindowCount(), 2u);
  // Subclassing only after both windows exist keeps anything sent during creation out of the
  // recorded list.
  Subclass(parent, RecordingProc);
  Subclass(child, RecordingProc);

  EXPECT_EQ(DestroyWindow(parent), 1);

  // The parent hears WM_DESTROY while its child still exists. The child then gets both of its
  // messages, and the parent's WM_NCDESTROY comes last.
  const std::vector<Delivery> expected = {
      {"recording", parent, WM_DESTROY},
      {"recording", child, WM_DESTROY},
      {"recording", child, WM_NCDESTROY},
      {"recording", parent, WM_NCDESTROY},
  };
  EXPECT_EQ(gDeliveries, expected);
  EXPECT_EQ(IsWindow(parent), 0);
  EXPECT_EQ(IsWindow(child), 0);
  // A stale number finds nothing, and no new window takes it.
  EXPECT_EQ(DestroyWindow(parent), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  const HWND next = TopLevel();
  EXPECT_NE(next, parent);
  EXPECT_NE(next, child);
  // RecordingProc would have answered 7, so 0 shows that the message did not reach the dead
  // window's old procedure.
  EXPECT_EQ(SendMessageA(parent, WM_USER, 0, 0), 0);
  DestroyWindow(next);
}

TEST_F(Win32WindowsTest, AProcedureDestroyingItsWindowAgainFreesItOnce) {
  const HWND window = TopLevel();
  Subclass(window, SelfDestroyingProc);
  EXPECT_EQ(DestroyWindow(window), 1);
  // The inner DestroyWindow adds no deliveries: two messages arrive, not four.
  EXPECT_EQ(gDeliveries.size(), 2u);  // WM_DESTROY, WM_NCDESTROY
  EXPECT_EQ(IsWindow(window), 0);
}

TEST_F(Win32WindowsTest, CreationRefusesAMissingOrDeadParent) {
  const HWND dead = TopLevel();
  DestroyWindow(dead);
  struct Case {
    const char* name;
    DWORD style;
    HWND parent;
    DWORD error;
  };
  const Case kCases[] = {
      {"child without a parent", WS_CHILD, 0, ERROR_TLW_WITH_WSCHILD},
      {"child of a destroyed window", WS_CHILD, dead, ERROR_INVALID_WINDOW_HANDLE},
      {"popup owned by a destroyed window", WS_POPUP, dead, ERROR_INVALID_WINDOW_HANDLE},
      {"child of a number never issued", WS_CHILD, 0xFFFFFF, ERROR_INVALID_WINDOW_HANDLE},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Clearing the error first keeps a code left by the previous row from passing for this row's
    // result.
    SetLastError(0);
    EXPECT_EQ(CreateWindowExA(0, "Test", "", c.style, 0, 0, 10, 10, c.parent, 0, 0, nullptr), 0u);
    EXPECT_EQ(GetLastError(), c.error);
  }
}

TEST_F(Win32WindowsTest, ZOrderPutsNewWindowsAndTheForegroundOnTop) {
  EXPECT_EQ(GetTopWindow(0), 0u);
  EXPECT_EQ(GetForegroundWindow(), 0u);
  const HWND first = TopLevel();
  const HWND second = TopLevel();
  EXPECT_EQ(GetTopWindow(0), second);
  // GW_HWNDNEXT walks downwards, from the newest window to the older one, and ends with 0 at the
  // bottom.
  EXPECT_EQ(GetWindow(second, GW_HWNDNEXT), first);
  EXPECT_EQ(GetWindow(first, GW_HWNDNEXT), 0u);

  const HWND older = Child(first);
  const HWND newer = Child(first);
  EXPECT_EQ(GetTopWindow(first), newer);
  EXPECT_EQ(GetWindow(newer, GW_HWNDNEXT), older);
  EXPECT_EQ(GetWindow(older, GW_HWNDNEXT), 0u);
  EXPECT_EQ(GetTopWindow(second), 0u);
  EXPECT_EQ(GetTopWindow(newer), 0u);

  // A child's top-level window comes to the foreground.
  EXPECT_EQ(SetForegroundWindow(older), 1);
  // Here older is a child of first, so first is the window that becomes foreground. It also rises
  // above second, which had been on top since it was created later.
  EXPECT_EQ(GetForegroundWindow(), first);
  EXPECT_EQ(GetTopWindow(0), first);

  // When the foreground window goes, the next window on top takes over.
  DestroyWindow(first);
  // Destroying first also took its two children, so second is the one window left to inherit the
  // foreground.
  EXPECT_EQ(GetForegroundWindow(), second);
  EXPECT_EQ(GetTopWindow(0), second);
  DestroyWindow(second);
  EXPECT_EQ(GetForegroundWindow(), 0u);
  EXPECT_EQ(GetTopWindow(0), 0u);
  EXPECT_EQ(SetForegroundWindow(second), 0);
}

TEST_F(Win32WindowsTest, ParentIsTheParentOfAChildAndTheOwnerOfAPopup) {
  const HWND main = TopLevel();
  const HWND child = Child(main);
  const HWND grandchild = Child(child);
  const HWND popup = TopLevel(WS_POPUP, main);
  const HWND ownedOverlapped = TopLevel(WS_OVERLAPPEDWINDOW, main);
  struct Case {
    const char* name;
    HWND window;
    HWND parent;
  };
  // GetParent names an owner only for the popup. The owned overlapped window answers 0 although it
  // has the same owner, and its going down with main below shows that the ownership is real.
  const Case kCases[] = {
      {"top-level", main, 0},           {"child", child, main},
      {"grandchild", grandchild, child}, {"owned popup", popup, main},
      {"owned overlapped", ownedOverlapped, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GetParent(c.window), c.parent);
  }
  // Owned windows go with their owner.
  DestroyWindow(main);
  EXPECT_EQ(IsWindow(popup), 0);
  EXPECT_EQ(IsWindow(ownedOverlapped), 0);
}

TEST_F(Win32WindowsTest, SubclassingChainsToTheExactPreviousProcedure) {
  const HWND window = TopLevel();
  EXPECT_EQ(ProcOf(window), &DefWindowProcA);
  EXPECT_EQ(SendMessageA(window, WM_USER, 1, 2), 0);  // the default answers 0

  EXPECT_EQ(Subclass(window, RecordingProc), &DefWindowProcA);
  gChainedTo = Subclass(window, ChainingProc);
  EXPECT_EQ(gChainedTo, &RecordingProc);
  // RecordingProc answers 7 and ChainingProc adds one, hence 8. Without the chain the answer could
  // not be built on 7.
  EXPECT_EQ(SendMessageA(window, WM_USER, 0, 0), 8);
  const std::vector<Delivery> chained = {{"chaining", window, WM_USER},
                                         {"recording", window, WM_USER}};
  EXPECT_EQ(gDeliveries, chained);

  // Putting the saved procedure back answers the subclass, and the chain is gone.
  EXPECT_EQ(Subclass(window, gChainedTo), &ChainingProc);
  gDeliveries.clear();
  EXPECT_EQ(SendMessageA(window, WM_USER, 0, 0), 7);
  EXPECT_EQ(gDeliveries.size(), 1u);

  // A null procedure is refused and changes nothing.
  EXPECT_EQ(SetWindowLongPtrA(window, GWLP_WNDPROC, 0), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(ProcOf(window), &RecordingProc);
  // The window still has RecordingProc, which would answer 7. The 0 shows that a null procedure is
  // not replaced by the window's own.
  EXPECT_EQ(CallWindowProcA(nullptr, window, WM_USER, 0, 0), 0);
  DestroyWindow(window);
}

TEST_F(Win32WindowsTest, WindowLongsKeepTheirValues) {
  const HWND parent = TopLevel();
  const HWND child = Child(parent, 0, 0, 42);
  EXPECT_EQ(GetWindowLongPtrA(child, GWLP_ID), 42);
  EXPECT_EQ(GetWindowLongPtrA(child, GWLP_USERDATA), 0);
  // This value needs 45 bits, so it comes back whole only if user data is kept at pointer width.
  // Each write answers the value it replaces: first 0, then this one.
  const LONG_PTR wide = static_cast<LONG_PTR>(0x123456789ABCll);
  EXPECT_EQ(SetWindowLongPtrA(child, GWLP_USERDATA, wide), 0);
  EXPECT_EQ(SetWindowLongPtrA(child, GWLP_USERDATA, 5), wide);
  EXPECT_EQ(GetWindowLongPtrA(child, GWLP_USERDATA), 5);

  // The style reads back as the window was made; it is not written here.
  EXPECT_EQ(GetWindowLongPtrA(parent, GWL_STYLE), static_cast<LONG_PTR>(WS_OVERLAPPEDWINDOW));
  EXPECT_EQ(GetWindowLongPtrA(child, GWL_STYLE), static_cast<LONG_PTR>(WS_CHILD | WS_VISIBLE));
  // A read that answers 0 is ambiguous, since unset user data is 0 as well. The error code,
  // cleared beforehand, is what tells a bad index from a stored zero.
  SetLastError(0);
  EXPECT_EQ(GetWindowLongPtrA(child, 5), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
  EXPECT_EQ(SetWindowLongPtrA(child, 3, 1), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
  DestroyWindow(parent);
  EXPECT_EQ(GetWindowLongPtrA(child, GWLP_USERDATA), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(Win32WindowsTest, ClientAreasSitInsideTheFrameOnTheScreen) {
  struct Case {
    const char* name;
    DWORD style;
    RECT client;
    POINT origin;  // client (0, 0) on the screen
  };
  // Top-level windows at (10, 20), 300 x 200.
  const Case kCases[] = {
      {"overlapped window", WS_OVERLAPPEDWINDOW, {0, 0, 292, 173}, {14, 43}},
      {"caption without sizing frame", WS_CAPTION, {0, 0, 294, 175}, {13, 42}},
      {"popup with border", WS_POPUP | WS_BORDER, {0, 0, 298, 198}, {11, 21}},
      {"bare popup", WS_POPUP, {0, 0, 300, 200}, {10, 20}},
  };
  // The frame is taken off the window's size. For the overlapped window it is 4 pixels left, right
  // and below and 23 above: the client origin is (10 + 4, 20 + 23) = (14, 43) and its size 300 - 8
  // by 200 - 27, or 292 x 173. The bare popup loses nothing, so its client area is the whole
  // window.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const HWND window = TopLevel(c.style);
    RECT client;
    EXPECT_EQ(GetClientRect(window, &client), 1);
    EXPECT_EQ(client, c.client);
    POINT point{2, 3};
    EXPECT_EQ(ClientToScreen(window, &point), 1);
    EXPECT_EQ(point, (POINT{c.origin.x + 2, c.origin.y + 3}));
    RECT frame;
    EXPECT_EQ(GetWindowRect(window, &frame), 1);
    EXPECT_EQ(frame, (RECT{10, 20, 310, 220}));
    DestroyWindow(window);
  }
}

TEST_F(Win32WindowsTest, ChildrenAreMeasuredFromTheirParentsClientArea) {
  const HWND main = TopLevel();  // client origin (14, 43)
  const HWND child = Child(main, 5, 6);
  const HWND grandchild = Child(child, 1, 2);
  RECT frame;
  EXPECT_EQ(GetWindowRect(child, &frame), 1);
  // The child's offset counts from the client origin, not the frame: (14 + 5, 43 + 6) = (19, 49),
  // and its 50 x 40 size gives (69, 89). The child has no border, so the grandchild at (1, 2)
  // lands on (20, 51).
  EXPECT_EQ(frame, (RECT{19, 49, 69, 89}));
  POINT point{};
  EXPECT_EQ(ClientToScreen(grandchild, &point), 1);
  EXPECT_EQ(point, (POINT{20, 51}));
  EXPECT_EQ(GetClientRect(0, &frame), 0);
  EXPECT_EQ(ClientToScreen(main, nullptr), 0);
  DestroyWindow(main);
}

TEST_F(Win32WindowsTest, DeviceContextsDrawIntoTheWindowsOwnPixels) {
  const HWND first = TopLevel();
  const HWND second = TopLevel();
  const HDC dc = GetDC(first);
  ASSERT_TRUE(dc);
  const HBITMAP bitmap(GetCurrentObject(dc, OBJ_BITMAP));
  EXPECT_NE(bitmap, HBITMAP(GetStockObject(STANDIN_DEFAULT_BITMAP)));
  // The client area is 292 pixels wide, so 291 is the last column that can be drawn and 292 the
  // first that is refused.
  EXPECT_EQ(SetPixel(dc, 291, 168, RGB(200, 10, 20)), RGB(200, 10, 20));
  EXPECT_EQ(SetPixel(dc, 292, 168, RGB(1, 2, 3)), CLR_INVALID);  // outside the client area
  EXPECT_EQ(ReleaseDC(first, dc), 1);
  EXPECT_EQ(hooks::LiveObjectCount(GdiKind::DC), 0u);

  // The window keeps its pixels between device contexts; the other window has its own.
  const HDC again = GetDC(first);
  EXPECT_EQ(GetPixel(again, 291, 168), RGB(200, 10, 20));
  const HDC other = GetDC(second);
  EXPECT_EQ(GetPixel(other, 291, 168), RGB(0, 0, 0));
  // A context must go back with the window it came from. The refused call leaves it out, which is
  // why the matching release on the next line still succeeds.
  EXPECT_EQ(ReleaseDC(first, other), 0);  // not this window's
  EXPECT_EQ(ReleaseDC(second, other), 1);
  EXPECT_EQ(ReleaseDC(first, again), 1);
  EXPECT_EQ(ReleaseDC(first, again), 0);  // already released
  EXPECT_EQ(hooks::LiveObjectCount(GdiKind::DC), 0u);
  // Releasing a context frees the context but not the window's bitmap. The bitmaps go when the
  // windows are destroyed, or TearDown would count them.
  EXPECT_EQ(hooks::LiveObjectCount(GdiKind::Bitmap), 2u);  // one per window

  DestroyWindow(first);
  DestroyWindow(second);
  EXPECT_EQ(GetDC(first), HDC());
}

TEST_F(Win32WindowsTest, NestedDeviceContextsAreCountedAndGoWithTheWindow) {
  const HWND window = TopLevel();
  const HDC outer = GetDC(window);
  const HDC inner = GetDC(window);
  // A second GetDC answers the same handle and raises a count, so the context stays valid until
  // two releases have been made.
  EXPECT_EQ(inner, outer);
  EXPECT_EQ(ReleaseDC(window, inner), 1);
  EXPECT_EQ(GetObjectType(outer), OBJ_MEMDC);  // still out
  EXPECT_EQ(ReleaseDC(window, outer), 1);
  EXPECT_EQ(GetObjectType(outer), 0u);

  // A device context still out when the window goes is freed with it.
  const HDC forgotten = GetDC(window);
  ASSERT_TRUE(forgotten);
  DestroyWindow(window);
  EXPECT_EQ(GetObjectType(forgotten), 0u);
  EXPECT_EQ(ReleaseDC(window, forgotten), 0);
}

TEST_F(Win32WindowsTest, TheScreenContextCoversTheConfiguredScreen) {
  hooks::DeviceCaps caps;
  caps.horzRes = 640;
  caps.vertRes = 480;
  // The size must be set before GetDC, because the screen's context and bitmap are made to fit the
  // configured size.
  hooks::SetDeviceCaps(caps);
  const HDC screen = GetDC(0);
  ASSERT_TRUE(screen);
  EXPECT_EQ(GetDC(0), screen);
  EXPECT_EQ(SetPixel(screen, 639, 479, RGB(9, 9, 9)), RGB(9, 9, 9));
  EXPECT_EQ(SetPixel(screen, 640, 0, RGB(9, 9, 9)), CLR_INVALID);
  EXPECT_EQ(ReleaseDC(0, screen), 1);
  EXPECT_EQ(ReleaseDC(0, screen), 1);
  // Two GetDC calls allow two releases, and the third finds nothing left to release.
  EXPECT_EQ(ReleaseDC(0, screen), 0);
  EXPECT_EQ(hooks::LiveObjectCount(), 0u);
}

TEST_F(Win32WindowsTest, TheScreensPixelsOutliveItsContextUntilTheSizeChanges) {
  hooks::DeviceCaps caps;
  caps.horzRes = 64;
  caps.vertRes = 48;
  hooks::SetDeviceCaps(caps);
  const COLORREF ink = RGB(9, 8, 7);
  HDC screen = GetDC(0);
  ASSERT_TRUE(screen);
  const COLORREF blank = GetPixel(screen, 5, 6);
  SetPixel(screen, 5, 6, ink);
  EXPECT_EQ(ReleaseDC(0, screen), 1);
  EXPECT_EQ(hooks::LiveObjectCount(), 0u);  // the kept pixels are no GDI object

  screen = GetDC(0);
  EXPECT_EQ(GetPixel(screen, 5, 6), ink);
  EXPECT_EQ(GetPixel(screen, 6, 6), blank);
  ReleaseDC(0, screen);

  // Another size starts afresh, and so does a reset.
  caps.horzRes = 65;
  // The wider screen still contains (5, 6), so a blank pixel there shows that the bitmap was
  // replaced, not that the point was cut off.
  hooks::SetDeviceCaps(caps);
  screen = GetDC(0);
  EXPECT_EQ(GetPixel(screen, 5, 6), blank);
  SetPixel(screen, 5, 6, ink);
  ReleaseDC(0, screen);
  hooks::ResetScreen();
  screen = GetDC(0);
  EXPECT_EQ(GetPixel(screen, 5, 6), blank);
  ReleaseDC(0, screen);
}

// A look-up on the screen costs no screen-sized bitmap: the screen keeps
// one context and one bitmap for the process, and each caller still finds
// the context as a fresh one.
TEST_F(Win32WindowsTest, TheScreenKeepsOneContextAndBitmapFromCallerToCaller) {
  hooks::DeviceCaps caps;
  caps.horzRes = 64;
  caps.vertRes = 48;
  hooks::SetDeviceCaps(caps);
  // The capture starts before the first GetDC. SetUp left no kept screen, so the one creation of
  // context and bitmap falls inside the counted span.
  hooks::GdiCallCapture capture;
  const HDC first = GetDC(0);
  ASSERT_TRUE(first);
  const HGDIOBJ bitmap = GetCurrentObject(first, OBJ_BITMAP);
  const HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
  const HGDIOBJ defaultBrush = SelectObject(first, brush);
  SetTextColor(first, RGB(1, 2, 3));
  EXPECT_EQ(ReleaseDC(0, first), 1);
  // The brush was still selected at the release. Deleting it works because the release put the
  // default brush back.
  EXPECT_EQ(DeleteObject(brush), 1) << "the released screen holds nothing of the caller's";

  for (int32_t round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    const HDC screen = GetDC(0);
    ASSERT_TRUE(screen);
    EXPECT_EQ(GetCurrentObject(screen, OBJ_BITMAP), bitmap);
    EXPECT_EQ(GetCurrentObject(screen, OBJ_BRUSH), defaultBrush);
    EXPECT_EQ(GetTextColor(screen), RGB(0, 0, 0));
    EXPECT_EQ(ReleaseDC(0, screen), 1);
    EXPECT_EQ(ReleaseDC(0, screen), 0) << "releases still pair with GetDC";
  }
  // Four GetDC calls have been made by now, one before the loop and three in it, yet each creating
  // call was counted once.
  EXPECT_EQ(capture.Count("CreateCompatibleBitmap"), 1u);
  EXPECT_EQ(capture.Count("CreateCompatibleDC"), 1u);
  EXPECT_EQ(hooks::LiveObjectCount(), 0u);
}

TEST_F(Win32WindowsTest, FailingGdiLeavesNoDeviceContextBehind) {
  const HWND window = TopLevel();
  struct Case {
    const char* failing;
    HWND window;
  };
  // The bitmap row comes first because a window keeps its bitmap once made, and a later row would
  // not need to create one. The screen rows likewise depend on SetUp having dropped any kept
  // screen, so that GetDC has something to create.
  const Case kCases[] = {
      {"CreateCompatibleBitmap", window},
      {"CreateCompatibleDC", window},  // the bitmap is made by now
      {"CreateCompatibleDC", 0},
      {"CreateCompatibleBitmap", 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.failing);
    hooks::FailCalls(c.failing);
    EXPECT_EQ(GetDC(c.window), HDC());
    EXPECT_EQ(hooks::LiveObjectCount(GdiKind::DC), 0u);
    // A count of 0 lifts the failure, so one row's fault does not reach the next row or the final
    // GetDC.
    hooks::FailCalls(c.failing, 0);
  }
  // After the failures the window draws as usual.
  const HDC dc = GetDC(window);
  EXPECT_TRUE(dc);
  EXPECT_EQ(ReleaseDC(window, dc), 1);
  DestroyWindow(window);
}

}  // namespace
}  // namespace w32
