#include "panes/VNativeWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "foundation/resources/PlugInResourceFile.h"
#include "graphics/shapes/VRectShape.h"
#include "panes/VCommandTarget.h"
#include "panes/VContainerPane.h"
#include "panes/VPaneMessage.h"
#include "platform/tbport/Drawing.h"
#include "platform/tbport/Windows.h"
#include "platform/win32/Brushes.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/GdiDrawing.h"
#include "testing/HostSession.h"
#include "testing/host/StandInHost.h"

namespace vnative_window_test {

namespace {

using Rects = std::vector<w32::RECT>;

constexpr w32::COLORREF kWhite = 0x00FFFFFF;

// The outer size is 102 x 82; one border pixel on each side leaves the 100 x 80 that the last step
// expects as {0, 0, 100, 80}.
TEST(InvalidateWindowRectTest, MarksOrValidatesTheShapeOrTheWholeClientArea) {
  // A plain border: a 100 x 80 client area.
  const w32::HWND window = w32::CreateWindowExA(0, "Test", "", w32::WS_POPUP | w32::WS_BORDER,
                                                0, 0, 102, 82, 0, 0, 0, nullptr);
  // The shape takes left, top, width and height, while the expected rectangles hold edges: 10 + 30
  // = 40 and 20 + 5 = 25 give {10, 20, 40, 25}.
  const VRectShape box(10, 20, 30, 5);
  // This lies inside the box at its full height, from x 15 to 25, so validating it cuts the marked
  // area into two pieces, 10 to 15 and 25 to 40.
  const VRectShape inner(15, 20, 10, 5);
  struct Step {
    const char* what;
    const VRectShape* shape;
    bool validate;
    Rects expected;
  };
  // The steps build on each other: each starts from the update region the one before it left, so
  // they cannot be reordered or run alone. A null shape stands for the whole client area.
  const Step kSteps[] = {
      {"the shape", &box, false, {{10, 20, 40, 25}}},
      {"less a part of it", &inner, true, {{10, 20, 15, 25}, {25, 20, 40, 25}}},
      {"validating all", nullptr, true, {}},
      {"marking all", nullptr, false, {{0, 0, 100, 80}}},
  };
  for (const Step& step : kSteps) {
    SCOPED_TRACE(step.what);
    InvalidateWindowRect(window, step.shape, step.validate);
    EXPECT_EQ(w32::hooks::UpdateRegionRects(window), step.expected);
  }
  w32::DestroyWindow(window);
}

// The window's reference value holds a pane token, not a pointer. A stale or foreign number can
// therefore be answered with null instead of being followed to memory that is no pane.
TEST(FindByWindowTest, AnswersTheLiveWindowPaneWhoseTokenTheWindowHolds) {
  const tbport::ToolboxWindow window =
      tbport::NewWindow(ToolboxRect{10, 10, 50, 50}, "", true, tbport::kPlainBox, 0);
  auto* root = new VContainerPane(nullptr, nullptr);
  auto* leaf = new VPane(root, nullptr);
  auto* gone = new VContainerPane(nullptr, nullptr);
  // The token has to be read while the pane lives. Its destructor releases the token, so from then
  // on the number names nothing.
  const uint32_t goneToken = gone->GetPaneToken();
  delete gone;
  struct Case {
    const char* what;
    uint32_t refCon;
    tbport::ToolboxWindow window;
    VContainerPane* expected;
  };
  // Each case stores its value in the one real window and then looks up the window named in the
  // case. The last case stores a valid token but asks about window 0, which shows that the
  // argument counts and not only the stored value.
  const Case kCases[] = {
      {"the window pane", root->GetPaneToken(), window, root},
      {"no reference value", 0, window, nullptr},
      {"a pane that is no container", leaf->GetPaneToken(), window, nullptr},
      {"a deleted pane", goneToken, window, nullptr},
      {"any other number", 0x7FFF1234, window, nullptr},
      {"no window", root->GetPaneToken(), 0, nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // The reference value is signed and the token unsigned; the cast carries the same 32 bits
    // across.
    tbport::SetWRefCon(window, static_cast<int32_t>(c.refCon));
    EXPECT_EQ(VNativeWindow::FindByWindow(c.window), c.expected);
  }
  root->Close();
  delete root;
  tbport::DisposeWindow(window);
}

// --- Kind 7: the borderless popup ---

int16_t I16At(const standin::HostCall& call, int32_t offset) {
  // The offset counts bytes and the low byte comes first: 08 00 reads as 8. The cast to 16 bits
  // turns values from 0x8000 up into negative ones.
  return static_cast<int16_t>(call.arrived[offset] | call.arrived[offset + 1] << 8);
}

// Goes from the highest byte down, so each pass shifts the bytes already read up by eight: 78 56
// 34 12 in memory gives 0x12345678.
uint32_t U32At(const standin::HostCall& call, int32_t offset) {
  uint32_t value = 0;
  for (int32_t i = 3; i >= 0; --i) value = value << 8 | call.arrived[offset + i];
  return value;
}

// A pane that records the messages that reach it.
class Supervisor : public VContainerPane {
 public:
  Supervisor() : VContainerPane(nullptr, nullptr) {}
  // The true answer lets a test tell a message that was passed on to the supervisor from one that
  // nobody handled.
  bool HandleMessage(VStreamable*, int32_t code, intptr_t) override {
    codes.push_back(code);
    return true;
  }
  // Notes the question but finds nothing, so a test proves the forwarding by the list and not by
  // the result, which is null either way.
  VCommand* FindCommand(int32_t command) override {
    asked.push_back(command);
    return nullptr;
  }
  std::vector<int32_t> codes;
  std::vector<int32_t> asked;
};

// Windows made on the stand-in host with the bridge over it; each test
// deletes its windows, so no porting-layer window is left.
class NativeWindowTest : public ::testing::Test {
 protected:
  // The current resource file is read before the session opens, so the destructor can put back the
  // one that was in place before the test.
  NativeWindowTest() : resources_(GetPlugInResourceFile()) {
    session_ = std::make_unique<HostSession>(host_);
    // Taken once the session is open, so the check at the end is against the windows present at
    // this point and not against zero.
    windowsBefore_ = tbport::hooks::LiveToolboxWindowCount();
  }
  // The count is compared while the session is still open, as it was when first taken. The session
  // then closes before the resource file is put back, so the restored file is the last one set.
  ~NativeWindowTest() override {
    EXPECT_EQ(tbport::hooks::LiveToolboxWindowCount(), windowsBefore_);
    session_.reset();
    SetPlugInResourceFile(resources_);
  }

  // All three flags, resizable, zoomable and close box, are passed as true, so a popup that
  // honoured any of them would fail the first popup test.
  static VNativeWindow* NewPopup(VPane* supervisor = nullptr) {
    return new VNativeWindow(supervisor, VNativeWindow::kPopup, true, true, true);
  }
  static void Delete(VNativeWindow* window) { delete window; }

  VResourceFile* resources_;
  // Declared before the session that is built over it, so the session would be destroyed first
  // even without the explicit reset.
  standin::StandInHost host_;
  std::unique_ptr<HostSession> session_;
  size_t windowsBefore_ = 0;
};

// The class value goes to 8 before the window is created and back to 0 afterwards. The call
// between them already carries the window's port, so the window exists before the value is put
// back.
TEST_F(NativeWindowTest, APopupIsMadeHiddenOffScreenWithTheHostsWindowClassCalls) {
  VNativeWindow* window = NewPopup();
  const auto& calls = host_.Calls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].selector, -357);
  EXPECT_EQ(I16At(calls[0], 272), 8);
  EXPECT_EQ(calls[1].selector, -418);
  EXPECT_EQ(U32At(calls[1], 266), window->GetMacPort()) << "the window's port";
  EXPECT_EQ(calls[1].arrived[8], 0) << "not focusable";
  EXPECT_EQ(calls[2].selector, -357);
  EXPECT_EQ(I16At(calls[2], 272), 0);

  ASSERT_NE(window->GetMacPort(), 0u);
  EXPECT_EQ(window->GetHwnd(), tbport::GetWindowHwnd(window->GetMacPort()));
  EXPECT_FALSE(window->IsShown());
  EXPECT_FALSE(tbport::IsWindowVisible(window->GetMacPort()));
  EXPECT_FALSE(window->IsResizable()) << "kind 7 takes none of the flags asked for";
  EXPECT_FALSE(window->IsZoomable());
  EXPECT_FALSE(window->HasCloseBox());
  int32_t x = 0, y = 0, width = 0, height = 0;
  window->GetPosition(&x, &y);
  window->GetSize(&width, &height);
  // A 100 x 100 box at -500 ends at -400, so even its far corner stays left of and above the
  // screen's origin.
  EXPECT_EQ(x, -500);
  EXPECT_EQ(y, -500);
  EXPECT_EQ(width, 100);
  EXPECT_EQ(height, 100);
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  window->GetFrameInsets(&left, &top, &right, &bottom);
  EXPECT_EQ((std::vector<int32_t>{left, top, right, bottom}), (std::vector<int32_t>{1, 1, 1, 1}))
      << "the plain box's one-pixel border";
  EXPECT_EQ(window->GetWindow(), window);
  EXPECT_EQ(VNativeWindow::FindByWindow(window->GetMacPort()), window);
  Delete(window);
}

// Each kind takes its row of the table: the definition shows in the frame
// (the insets, a zoom box for 8 and 12, a sizing frame for 0 and 8), the
// flags as the row takes them, and the window-class calls around creating.
TEST_F(NativeWindowTest, EveryKindTakesItsRowOfTheKindTable) {
  // The first group of flags is what the constructor is asked for, the expect group what the
  // window must report afterwards. The side inset also serves as the bottom inset.
  struct Case {
    const char* what;
    int16_t kind;
    bool resizable, zoomable, closeBox;  // asked for
    int32_t sideInset, topInset;
    bool expectResizable, expectZoomable, expectCloseBox, caption;
    int16_t windowClass;  // 0: no -357 calls
  };
  // Kind 5 chooses its definition from two flags: both give 8, zoomable alone 12, resizable alone
  // 0, neither 4. In rows with a caption the top inset is the side inset plus 19: 3 + 19 = 22, or
  // 4 + 19 = 23 with a sizing frame. Kind 7 is absent because the test above covers it.
  const Case kCases[] = {
      {"1: modal dialog", 1, true, true, true, 3, 3, false, false, false, false, 0},
      {"2: movable modal", 2, true, true, true, 3, 22, false, false, true, true, 0},
      {"2: without a close box", 2, true, true, false, 3, 22, false, false, false, true, 0},
      {"3: plain box", 3, true, true, true, 1, 1, false, false, false, false, 0},
      {"4: shadowed box", 4, true, true, true, 1, 1, false, false, false, false, 0},
      {"5: resizable and zoomable (8)", 5, true, true, true, 4, 23, true, true, true, true, 0},
      {"5: zoomable only (12)", 5, false, true, false, 3, 22, false, true, false, true, 0},
      {"5: resizable only (0)", 5, true, false, true, 4, 23, true, false, true, true, 0},
      {"5: neither (4)", 5, false, false, false, 3, 22, false, false, false, true, 0},
      {"6: floating", 6, true, true, true, 3, 22, true, true, true, true, 2},
      {"8: the other popup", 8, true, true, true, 1, 1, false, false, false, false, 8},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // The whole list of selectors is compared below, so calls left from the previous case would
    // make this one fail.
    host_.ClearCalls();
    auto* window = new VNativeWindow(nullptr, c.kind, c.resizable, c.zoomable, c.closeBox);
    const ToolboxPort port = window->GetMacPort();
    ASSERT_NE(port, 0u);
    EXPECT_EQ(window->GetWindowKind(), c.kind);
    EXPECT_EQ(window->IsResizable(), c.expectResizable);
    EXPECT_EQ(window->IsZoomable(), c.expectZoomable);
    EXPECT_EQ(window->HasCloseBox(), c.expectCloseBox);
    EXPECT_EQ(window->HasCaption(), c.caption);
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    window->GetFrameInsets(&left, &top, &right, &bottom);
    EXPECT_EQ((std::vector<int32_t>{left, top, right, bottom}),
              (std::vector<int32_t>{c.sideInset, c.topInset, c.sideInset, c.sideInset}));
    // The boxes are the porting-layer window's own; shown to be found.
    window->MoveTo(200, 200, kRedrawNone);
    window->Show(true);
    ToolboxPoint point;
    EXPECT_EQ(tbport::hooks::PointInPart(port, tbport::kInGoAway, &point), c.expectCloseBox);
    // Kind 6 reports itself zoomable when asked to be, yet its frame has no zoom box, so the kind
    // has to be part of the test.
    const bool zoomBox = c.kind == 5 && c.zoomable;  // definitions 8 and 12
    EXPECT_EQ(tbport::hooks::PointInPart(port, tbport::kInZoomOut, &point), zoomBox);
    EXPECT_EQ(tbport::hooks::PointInPart(port, tbport::kInDrag, &point), c.caption);

    // Collected after the window was moved and shown, so an exact match also proves that neither
    // step calls the host.
    std::vector<int32_t> selectors;
    for (const auto& call : host_.Calls()) selectors.push_back(call.selector);
    if (c.windowClass == 0) {
      EXPECT_EQ(selectors, (std::vector<int32_t>{-418})) << "only the focusability";
    } else {
      ASSERT_EQ(selectors, (std::vector<int32_t>{-357, -418, -357}));
      EXPECT_EQ(I16At(host_.Calls()[0], 272), c.windowClass);
      EXPECT_EQ(I16At(host_.Calls()[2], 272), 0);
    }
    delete window;
  }
}

// The table runs from 1 to 8: 0 and 9 sit just outside its ends, and -1 checks a negative index.
// Such a pane has no window behind it, but its getters must still answer and its deletion must
// still work.
TEST_F(NativeWindowTest, KindsOutsideTheTableMakeNoWindowAndCallNobody) {
  for (int16_t kind : {0, 9, -1}) {
    SCOPED_TRACE(kind);
    auto* window = new VNativeWindow(nullptr, kind, true, true, true);
    EXPECT_EQ(window->GetMacPort(), 0u);
    EXPECT_EQ(window->GetPort(), nullptr);
    delete window;
  }
  EXPECT_TRUE(host_.Calls().empty());
}

TEST_F(NativeWindowTest, MovesAndSizesReachTheRealWindowFirst) {
  VNativeWindow* window = NewPopup();
  auto* only = new VContainerPane(window, nullptr);
  window->MoveTo(200, 150, kRedrawNone);
  window->SetSize(120, 80, kRedrawNone);
  w32::RECT client{};
  w32::POINT origin{0, 0};
  w32::GetClientRect(window->GetHwnd(), &client);
  w32::ClientToScreen(window->GetHwnd(), &origin);
  // The pane's position names the client area's corner, not the frame's. A result of (199, 149)
  // would mean that the border was left out of the sum.
  EXPECT_EQ(origin, (w32::POINT{200, 150}));
  EXPECT_EQ(client.right, 120);
  EXPECT_EQ(client.bottom, 80);
  int32_t x = 0, y = 0, width = 0, height = 0;
  window->GetPosition(&x, &y);
  window->GetSize(&width, &height);
  EXPECT_EQ((std::vector<int32_t>{x, y, width, height}), (std::vector<int32_t>{200, 150, 120, 80}));
  only->GetPosition(&x, &y);
  only->GetSize(&width, &height);
  // The child keeps (0, 0) while the window sits at (200, 150), because a pane's position is
  // relative to its parent.
  EXPECT_EQ((std::vector<int32_t>{x, y, width, height}), (std::vector<int32_t>{0, 0, 120, 80}))
      << "the one child fills the window";

  // With two children the window leaves them where they are.
  const VRectShape frame(5, 6, 10, 10);
  // A second child ends the automatic fill, so the first keeps the 120 x 80 it had although the
  // window shrinks to 60 x 40.
  auto* second = new VContainerPane(window, &frame);
  window->SetSize(60, 40, kRedrawNone);
  only->GetSize(&width, &height);
  EXPECT_EQ((std::vector<int32_t>{width, height}), (std::vector<int32_t>{120, 80}));
  second->GetSize(&width, &height);
  EXPECT_EQ((std::vector<int32_t>{width, height}), (std::vector<int32_t>{10, 10}));

  // Moved behind its back, the window reads its bounds again.
  w32::MoveWindow(window->GetHwnd(), 10, 20, 52, 32, 0);
  window->UpdateOrigin(false);
  window->GetPosition(&x, &y);
  window->GetSize(&width, &height);
  EXPECT_EQ((std::vector<int32_t>{x, y, width, height}), (std::vector<int32_t>{11, 21, 50, 30}));
  Delete(window);
}

TEST_F(NativeWindowTest, FindByHwndAnswersOnlyLiveRegisteredWindows) {
  VNativeWindow* first = NewPopup();
  VNativeWindow* second = NewPopup();
  // The handle is kept apart because it is looked up once more after its pane is gone.
  const w32::HWND firstHwnd = first->GetHwnd();
  EXPECT_EQ(VNativeWindow::FindByHwnd(firstHwnd), first);
  EXPECT_EQ(VNativeWindow::FindByHwnd(second->GetHwnd()), second);
  EXPECT_EQ(VNativeWindow::FindByHwnd(0), nullptr);
  Delete(first);
  EXPECT_EQ(VNativeWindow::FindByHwnd(firstHwnd), nullptr);
  // Removing one window from the register must leave the entries of the others intact.
  EXPECT_EQ(VNativeWindow::FindByHwnd(second->GetHwnd()), second);
  Delete(second);
}

TEST_F(NativeWindowTest, ThePortIsACheckoutWithTheHostsLook) {
  VNativeWindow* window = NewPopup();
  auto* child = new VContainerPane(window, nullptr);
  // Drops the calls made while creating the window, so the log holds only what taking the port
  // causes.
  host_.ClearCalls();
  VGraphicsPort* port = window->GetPort();
  ASSERT_NE(port, nullptr);
  ASSERT_FALSE(host_.Calls().empty());
  EXPECT_EQ(host_.Calls().back().selector, -164) << "the host's look index";
  EXPECT_EQ(window->GetPort(), nullptr) << "out already";
  EXPECT_EQ(child->GetPort(), nullptr) << "the panes draw through the window's port";
  EXPECT_EQ(window->GetPortUseCount(), 1);
  // Each successful GetPort needs one Flush. Until then a second request gets null, from the
  // window and its children alike.
  window->Flush();
  EXPECT_EQ(window->GetPortUseCount(), 0);
  // An extra Flush must not take the count below zero; an unguarded decrement would show -1 here.
  window->Flush();
  EXPECT_EQ(window->GetPortUseCount(), 0) << "nothing to give back";
  EXPECT_EQ(window->GetPort(), port) << "kept for the next use";
  window->Flush();
  Delete(window);
}

TEST_F(NativeWindowTest, ShowingTakesTheFocusAndTheActivationMessagesMoveIt) {
  VNativeWindow* window = NewPopup();
  // The same group must be current again after the window loses and regains the focus, so its
  // pointer is kept for the comparisons.
  VCommandTarget* group = window->GetWindowFocusGroup();
  EXPECT_FALSE(window->HandleMessage(window, kMsgMayShowTip, 0)) << "no focus yet";
  window->Show(true);
  EXPECT_TRUE(tbport::IsWindowVisible(window->GetMacPort()));
  EXPECT_TRUE(window->HasFocus());
  EXPECT_TRUE(window->IsActiveWindow());
  EXPECT_EQ(VCommandTarget::GetCurrent(), group);
  EXPECT_TRUE(window->HandleMessage(window, kMsgMayShowTip, 0));

  // Deactivation takes away the focus, the active state and the current command target together,
  // and the tip question turns to false with them.
  EXPECT_TRUE(window->HandleMessage(window, kMsgDeactivate, 0));
  EXPECT_FALSE(window->HasFocus());
  EXPECT_FALSE(window->IsActiveWindow());
  EXPECT_EQ(VCommandTarget::GetCurrent(), nullptr);
  EXPECT_FALSE(window->HandleMessage(window, kMsgMayShowTip, 0));

  EXPECT_TRUE(window->HandleMessage(window, kMsgActivate, 0));
  EXPECT_TRUE(window->HasFocus());
  EXPECT_TRUE(window->IsActiveWindow());
  EXPECT_EQ(VCommandTarget::GetCurrent(), group);

  // Hiding must clear the focus by itself, since no deactivation message is sent before it.
  window->Show(false);
  EXPECT_FALSE(window->HasFocus());
  EXPECT_FALSE(tbport::IsWindowVisible(window->GetMacPort()));
  EXPECT_EQ(VCommandTarget::GetCurrent(), nullptr);
  Delete(window);
}

TEST_F(NativeWindowTest, MessagesGoToTheGroupTheWindowOrTheSupervisor) {
  // Lives on the stack and is the window's supervisor, so the window has to be deleted before this
  // scope ends.
  Supervisor supervisor;
  VNativeWindow* window = NewPopup(&supervisor);
  VCommandTarget* group = nullptr;
  // Answers come back through the argument, which carries the address of the caller's variable as
  // an integer.
  EXPECT_TRUE(window->HandleMessage(window, kMsgGetFocusGroup, reinterpret_cast<intptr_t>(&group)));
  EXPECT_EQ(group, window->GetWindowFocusGroup());
  auto* child = new VContainerPane(window, nullptr);
  EXPECT_EQ(child->GetFocusGroup(), group) << "the panes reach it through the window";
  // Starts out non-null, so finding null afterwards proves that the window wrote an answer and did
  // not merely return true.
  VPane* current = child;
  EXPECT_TRUE(window->HandleMessage(window, kMsgGetCurrentPane, reinterpret_cast<intptr_t>(&current)));
  EXPECT_EQ(current, nullptr) << "no pane seen under the mouse";
  EXPECT_TRUE(window->HandleMessage(window, kMsgDrawGrowBox, 0));
  EXPECT_TRUE(window->HandleMessage(window, 4711, 0));
  // The list is compared as a whole, so it also shows that the focus, current-pane and grow-box
  // messages were not passed on.
  EXPECT_EQ(supervisor.codes, std::vector<int32_t>{4711});
  // The child has no answer of its own. The question climbs from parent to parent and leaves the
  // window through its supervisor.
  EXPECT_EQ(child->FindCommand(12), nullptr);
  EXPECT_EQ(supervisor.asked, std::vector<int32_t>{12}) << "commands are the supervisor's too";
  Delete(window);

  VNativeWindow* alone = NewPopup();
  EXPECT_FALSE(alone->HandleMessage(alone, 4711, 0)) << "nobody answers";
  EXPECT_EQ(alone->FindCommand(12), nullptr);
  Delete(alone);
}

TEST_F(NativeWindowTest, ASharedFocusGroupGoesWithItsLastWindow) {
  VNativeWindow* first = NewPopup();
  VNativeWindow* second = NewPopup();
  VCommandTarget* shared = first->GetWindowFocusGroup();
  auto* member = new VContainerPane(second, nullptr);
  // Becoming focusable sends the join message, which enters the pane in the second window's own
  // group before the groups are exchanged.
  member->SetFocusable(true);
  // The second window's own group goes; its member joins the shared one.
  second->SetFocusGroup(shared);
  EXPECT_EQ(second->GetWindowFocusGroup(), shared);
  // The references count the windows that use the group, one each, not its members.
  EXPECT_EQ(shared->GetReferenceCount(), 2);
  EXPECT_EQ(shared->CountMembers(), 1);
  // Members are numbered from 1.
  EXPECT_EQ(shared->GetMember(1), member);
  Delete(second);
  EXPECT_EQ(shared->GetReferenceCount(), 1) << "one reference dropped";
  // The first window deletes the group with its last reference: the
  // sanitizers tell a leak or a second deletion.
  Delete(first);
}

// The grow box: the 16 x 16 corner of a resizable window, drawn into its
// own port (given back) or into the port the message brings.
TEST_F(NativeWindowTest, AResizableWindowDrawsItsGrowBoxInTheCorner) {
  // Counts the pixels that are not exactly white. Right and bottom are exclusive, so neighbouring
  // rectangles can share an edge without counting a pixel twice.
  auto inkIn = [](VNativeWindow* window, int32_t left, int32_t top, int32_t right,
                  int32_t bottom) {
    const w32::HDC dc = tbport::GetPortDC(window->GetMacPort());
    int32_t inked = 0;
    for (int32_t y = top; y < bottom; ++y) {
      for (int32_t x = left; x < right; ++x) inked += w32::GetPixel(dc, x, y) != kWhite;
    }
    return inked;
  };
  // Gives the client area a known background, since any other colour would count as ink. The 100 x
  // 80 fill matches the size the test sets.
  auto whiten = [](VNativeWindow* window) {
    const w32::HDC dc = tbport::GetPortDC(window->GetMacPort());
    const w32::HBRUSH white = w32::CreateSolidBrush(kWhite);
    const w32::RECT all{0, 0, 100, 80};
    w32::FillRect(dc, &all, white);
    w32::DeleteObject(white);
  };
  auto* window = new VNativeWindow(nullptr, VNativeWindow::kDocument, true, false, false);
  window->SetSize(100, 80, kRedrawNone);
  whiten(window);
  EXPECT_TRUE(window->HandleMessage(window, kMsgDrawGrowBox, 0));
  // The corner starts at 100 - 16 = 84 and 80 - 16 = 64.
  EXPECT_GT(inkIn(window, 84, 64, 100, 80), 0);
  // Two rectangles cover all the rest: the full-width band above the corner and the strip to its
  // left.
  EXPECT_EQ(inkIn(window, 0, 0, 100, 64) + inkIn(window, 0, 64, 84, 80), 0) << "only the corner";
  EXPECT_EQ(window->GetPortUseCount(), 0) << "its own port is given back";

  whiten(window);
  VGraphicsPort* port = window->GetPort();
  ASSERT_NE(port, nullptr);
  // A port in the argument is drawn into and left checked out. A zero argument, as in the first
  // call, makes the window take its own port and return it.
  EXPECT_TRUE(window->HandleMessage(window, kMsgDrawGrowBox, reinterpret_cast<intptr_t>(port)));
  EXPECT_EQ(window->GetPortUseCount(), 1) << "the caller's port stays out";
  window->Flush();
  EXPECT_GT(inkIn(window, 84, 64, 100, 80), 0);
  delete window;

  auto* fixed = new VNativeWindow(nullptr, VNativeWindow::kDocument, false, false, false);
  fixed->SetSize(100, 80, kRedrawNone);
  whiten(fixed);
  // The message counts as handled even when there is nothing to draw.
  EXPECT_TRUE(fixed->HandleMessage(fixed, kMsgDrawGrowBox, 0));
  EXPECT_EQ(inkIn(fixed, 0, 0, 100, 80), 0) << "a window that does not size has none";
  delete fixed;
}

}  // namespace

}  // namespace vnative_window_test
