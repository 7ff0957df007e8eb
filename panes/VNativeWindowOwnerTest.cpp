// The owned and adopted forms of native windows, and how a window passes
// clicks, the wheel and the mouse on to its panes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VUniStr.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/shapes/VRectShape.h"
#include "graphics/shapes/VRegionShape.h"
#include "panes/VEventState.h"
#include "panes/VNativeWindow.h"
#include "panes/VNativeWindowOwner.h"
#include "panes/VPaneMessage.h"
#include "platform/core/Timeline.h"
#include "platform/tbport/Drawing.h"
#include "platform/tbport/Windows.h"
#include "platform/win32/Brushes.h"
#include "platform/win32/DcAttributes.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/GdiDrawing.h"
#include "platform/win32/GdiObjects.h"
#include "platform/win32/SystemMetrics.h"
#include "platform/win32/Time.h"
#include "platform/win32/Windows.h"
#include "services/VEnvironment.h"
#include "testing/HostSession.h"
#include "testing/host/StandInHost.h"

namespace vnative_window_owner_test {

namespace {

using Log = std::vector<std::string>;

// A code the window has no handling of its own for, so it travels on to the supervisor and the
// owner, which is the route these tests watch.
constexpr int32_t kUnknownMessage = 4242;
// The background a drawing test fills in first; a pixel that differs from it afterwards was
// painted through the port.
constexpr w32::COLORREF kWhite = 0x00FFFFFF;

// Writes a line for each call from a window, led by its own name, so that two owners can share one
// log and the order between them stays visible. A window calls its owner again when it detaches,
// on SetOwner or on deletion, so the owner and its log must outlive that.
class RecordingOwner : public VNativeWindowOwner {
 public:
  explicit RecordingOwner(std::string name, Log* log) : name_(std::move(name)), log_(log) {}
  void AttachWindow(VNativeWindow*) override { log_->push_back(name_ + " attach"); }
  void DetachWindow(VNativeWindow*) override { log_->push_back(name_ + " detach"); }
  // Null means no command found here, which sends a window with a supervisor on to ask that next.
  VCommand* FindWindowCommand(VNativeWindow*, int32_t command) override {
    log_->push_back(name_ + " command " + std::to_string(command));
    return nullptr;
  }
  bool HandleWindowMessage(VNativeWindow*, VStreamable*, int32_t code, intptr_t) override {
    log_->push_back(name_ + " message " + std::to_string(code));
    return handles;
  }
  // The answer to a window message: true ends it here, false makes the window report it unhandled
  // when nobody else took it.
  bool handles = true;

 private:
  std::string name_;
  Log* log_;
};

// A parentless container that stands above the windows and logs what they pass up. It is not their
// owner in the VNativeWindowOwner sense, so a test can give a window both and compare who is asked
// first.
class RecordingSupervisor : public VContainerPane {
 public:
  explicit RecordingSupervisor(Log* log) : VContainerPane(nullptr, nullptr), log_(log) {}
  bool HandleMessage(VStreamable*, int32_t code, intptr_t) override {
    log_->push_back("supervisor message " + std::to_string(code));
    return handles;
  }
  VCommand* FindCommand(int32_t command) override {
    log_->push_back("supervisor command " + std::to_string(command));
    return nullptr;
  }
  // False by default, so that an unhandled message goes on to the window's owner; true stops it at
  // the supervisor.
  bool handles = false;

 private:
  Log* log_;
};

/// A pane that logs what the window gives it; it can refuse to lose the
/// focus and can delete the window it lives in.
class LoggingPane : public VPane {
 public:
  // The parent deletes the pane with its tree, so tests create panes with new and do not delete
  // them. The position is in the parent's coordinates.
  LoggingPane(VContainerPane* parent, const char* name, int32_t x, int32_t y, int32_t width,
              int32_t height, Log* log)
      : VPane(parent, nullptr), name_(name), log_(log) {
    MoveTo(x, y, kRedrawNone);
    SetSize(width, height, kRedrawNone);
  }
  // The line is logged before the delete, because deleting the window destroys this pane with its
  // name and log pointer. After that only a constant is returned; the log itself belongs to the
  // fixture and survives.
  bool MouseDown(VEventState& event) override {
    Add("down", event);
    if (deleteOnClick) delete deleteOnClick;
    return true;
  }
  bool MouseUp(VEventState& event) override {
    Add("up", event);
    return true;
  }
  void MouseWheel(VEventState& event) override { Add("wheel", event); }
  // The flag tells the first event over the pane from the later ones, which the log shows as
  // "enter" and "over".
  void MouseOver(VEventState& event, bool entering) override {
    Add(entering ? "enter" : "over", event);
  }
  void MouseLeave(VEventState&) override { log_->push_back(name_ + " leave"); }
  bool WantsMouseMoved() override { return wantsMoves; }
  void MouseMoved(VEventState& event) override { Add("moved", event); }
  // The window asks this when a press lands outside the pane that has the focus. The question is
  // logged first, since the name is gone once the window has been deleted.
  bool CanLoseFocus() override {
    log_->push_back(name_ + " may lose focus");
    // Deleting the window deletes this pane: nothing of it is read after.
    const bool gives = givesFocus;
    if (deleteOnAsk) delete deleteOnAsk;
    return gives;
  }

  // The answer of CanLoseFocus; false makes the window swallow presses on other panes.
  bool givesFocus = true;
  bool wantsMoves = false;
  // The window to delete from inside MouseDown; null for none. The next field does the same from
  // inside CanLoseFocus, at an earlier point of the same click.
  VNativeWindow* deleteOnClick = nullptr;
  VNativeWindow* deleteOnAsk = nullptr;

 private:
  // Reads the position the event carries on arrival, so the log also proves the translation into
  // pane coordinates: a click at (150, 50) in the window reaches a pane placed at x 100 as
  // "50,50".
  void Add(const char* what, VEventState& event) {
    int32_t x = 0, y = 0;
    event.Get(&x, &y);
    log_->push_back(name_ + " " + what + " " + std::to_string(x) + "," + std::to_string(y));
  }
  std::string name_;
  Log* log_;
};

/// A window that logs the wheel it keeps for itself.
class WheelWindow : public VNativeWindow {
 public:
  // A plain box without a supervisor. The override below would log a wheel event that the window
  // handed to itself, so its absence from the log can be tested.
  explicit WheelWindow(Log* log)
      : VNativeWindow(nullptr, kPlainBox, false, false, false), log_(log) {}
  void MouseWheel(VEventState&) override { log_->push_back("window wheel"); }

 private:
  Log* log_;
};

// Runs each test in a host session with an environment of its own, and checks at the end that no
// porting-layer window is left over. Tests that adopt a window must therefore dispose of it
// themselves, after deleting the pane.
class NativeWindowFormsTest : public ::testing::Test {
 protected:
  NativeWindowFormsTest() {
    session_ = std::make_unique<HostSession>(host_);
    // Counted before the test body makes any window; the destructor expects the same number again.
    windowsBefore_ = tbport::hooks::LiveToolboxWindowCount();
    environment_ = std::make_unique<VEnvironment>();
    previousEnvironment_ = gEnvironment;
    gEnvironment = environment_.get();
  }
  ~NativeWindowFormsTest() override {
    // The global goes back to the earlier environment before this one is deleted, so it does not
    // point at a dead object. The session goes last, after the window count has been compared.
    gEnvironment = previousEnvironment_;
    environment_.reset();
    EXPECT_EQ(tbport::hooks::LiveToolboxWindowCount(), windowsBefore_);
    session_.reset();
  }

  // Builds an event from a record that is zero except for its kind, then sets the position in
  // window coordinates. Kind 0 is neither press nor release and serves for the wheel and for mouse
  // moves; only a release sets the button-up flag.
  static VEventState Event(int16_t what, int32_t x, int32_t y) {
    tbport::ToolboxEventRecord record{};
    record.SetWhat(what);
    VEventState event(record);
    event.Set(x, y);
    event.SetButtonUp(what == kMouseUp);
    return event;
  }
  static constexpr int16_t kMouseDown = 1;
  static constexpr int16_t kMouseUp = 2;

  // The focusable flags the host was told, oldest first: it keeps the calls with selector -418 and
  // takes the flag from element 8 of what arrived, 1 for focusable and 0 for not.
  std::vector<int32_t> FocusCalls() const {
    std::vector<int32_t> flags;
    for (const auto& call : host_.Calls()) {
      if (call.selector == -418) flags.push_back(call.arrived[8]);
    }
    return flags;
  }

  // Declared before the members that use it, and the host before its session, since members are
  // destroyed in reverse order.
  Log log_;
  standin::StandInHost host_;
  std::unique_ptr<HostSession> session_;
  std::unique_ptr<VEnvironment> environment_;
  VEnvironment* previousEnvironment_ = nullptr;
  size_t windowsBefore_ = 0;
};

// Without a supervisor the owner is the one asked. The log shows both answers passed back
// unchanged, and that kMsgMayShowTip leaves no line with the owner.
TEST_F(NativeWindowFormsTest, AnOwnedWindowTellsItsOwnerWhatNobodyElseHandles) {
  RecordingOwner first("first", &log_);
  RecordingOwner second("second", &log_);
  // On the heap, so that it can be deleted while both owners still exist and its last detach lands
  // in the log.
  auto* window = new VNativeWindow(first, VNativeWindow::kDocument, true, true, true);
  EXPECT_EQ(window->GetOwner(), &first);
  EXPECT_EQ(window->GetSupervisor(), nullptr);
  EXPECT_TRUE(window->HandleMessage(nullptr, kUnknownMessage, 0));
  EXPECT_EQ(window->FindCommand(7), nullptr);
  first.handles = false;
  EXPECT_FALSE(window->HandleMessage(nullptr, kUnknownMessage, 0));
  // The window's own messages stay with it.
  EXPECT_FALSE(window->HandleMessage(nullptr, kMsgMayShowTip, 0));
  // The old owner hears of the detach before the new one hears of the attach; the deletion below
  // then reaches the second owner alone.
  window->SetOwner(&second);
  delete window;
  EXPECT_EQ(log_, (Log{"first attach", "first message 4242", "first command 7",
                       "first message 4242", "first detach", "second attach",
                       "second detach"}));
}

// The two routes run in opposite order: a message goes to the supervisor and then the owner, a
// command to the owner and then the supervisor.
TEST_F(NativeWindowFormsTest, AnAdoptedWindowAsksItsSupervisorFirstAndItsOwnerForCommandsFirst) {
  // The rectangle is given as top, left, bottom, right, so this window is 200 wide and 100 high.
  const tbport::ToolboxWindow made =
      tbport::NewWindow(ToolboxRect{100, 100, 200, 300}, "Made", true, 8, 0, true);
  RecordingSupervisor supervisor(&log_);
  RecordingOwner owner("owner", &log_);
  auto* window = new VNativeWindow(&supervisor, made);
  window->SetOwner(&owner);
  EXPECT_TRUE(window->HandleMessage(nullptr, kUnknownMessage, 0)) << "the owner handled it";
  // From here the supervisor takes the message, so the second call adds no owner line to the log.
  supervisor.handles = true;
  EXPECT_TRUE(window->HandleMessage(nullptr, kUnknownMessage, 0));
  window->FindCommand(9);
  // Null only detaches. Command 10 then goes straight to the supervisor.
  window->SetOwner(nullptr);
  window->FindCommand(10);
  delete window;
  EXPECT_EQ(log_, (Log{"owner attach", "supervisor message 4242", "owner message 4242",
                       "supervisor message 4242", "owner command 9", "supervisor command 9",
                       "owner detach", "supervisor command 10"}));
  // Deleting the pane left this window open, so the test closes it; otherwise the fixture's count
  // would be off by one.
  tbport::DisposeWindow(made);
}

TEST_F(NativeWindowFormsTest, AnAdoptedWindowTakesItsKindFromItsDefinitionAndStaysOpen) {
  struct Case {
    int16_t definition;
    int16_t kind;
    bool caption;
  };
  // Definitions 0, 4, 8 and 12 all give kDocument and differ in their boxes: 8 and 12 can zoom, 0
  // and 8 can be sized. 720 matches no kind and gives 0, yet it still has a caption.
  const Case kCases[] = {
      {0, 5, true}, {4, 5, true}, {8, 5, true},    {12, 5, true},  {1, 1, false},
      {2, 3, false}, {3, 4, false}, {5, 2, true}, {720, 0, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.definition);
    // "Café" in the Mac character set.
    const tbport::ToolboxWindow made = tbport::NewWindow(
        ToolboxRect{100, 120, 200, 320}, "Caf\x8E", true, c.definition, 0, true);
    ASSERT_NE(made, 0u);
    // Kept apart from the pane, because the checks after the delete need it.
    const w32::HWND hwnd = tbport::GetWindowHwnd(made);
    auto* window = new VNativeWindow(nullptr, made);
    EXPECT_TRUE(window->IsAdopted());
    EXPECT_EQ(window->GetWindowKind(), c.kind);
    EXPECT_EQ(window->HasCaption(), c.caption);
    // The flag is checked twice: against the real window's sizing frame, which it is read from,
    // and against the definitions expected to have one.
    const bool sizing = (w32::GetWindowLongPtrA(hwnd, w32::GWL_STYLE) & w32::WS_THICKFRAME) != 0;
    EXPECT_EQ(window->IsResizable(), sizing);
    EXPECT_EQ(window->IsResizable(), c.definition == 0 || c.definition == 8);
    EXPECT_EQ(window->IsZoomable(), c.definition == 8 || c.definition == 12);
    EXPECT_EQ(window->GetHwnd(), hwnd);
    EXPECT_EQ(VNativeWindow::FindByHwnd(hwnd), window);
    ASSERT_NE(window->GetTitle(), nullptr);
    // The byte 0x8E is an e with acute accent in the Mac character set, U+00E9 in Unicode. The
    // comparison fails if the title was read in the Windows character set instead.
    VUniStr255 expected;
    expected.SetFromUniCString(u"Caf\u00E9");
    EXPECT_EQ(window->GetTitle()->Compare(expected, 1), 0);
    int32_t x = 0, y = 0, width = 0, height = 0;
    window->GetPosition(&x, &y);
    window->GetSize(&width, &height);
    // The rectangle {100, 120, 200, 320} becomes x 120, y 100, width 320 - 120 = 200 and height
    // 200 - 100 = 100.
    EXPECT_EQ((std::vector<int32_t>{x, y, width, height}),
              (std::vector<int32_t>{120, 100, 200, 100}));
    // It only re-reads where the maker put it.
    window->MoveTo(10, 10, kRedrawNone);
    window->GetPosition(&x, &y);
    EXPECT_EQ((std::vector<int32_t>{x, y}), (std::vector<int32_t>{120, 100}));

    delete window;
    EXPECT_TRUE(w32::IsWindow(hwnd)) << "the maker's window was closed";
    EXPECT_EQ(VNativeWindow::FindByHwnd(hwnd), nullptr);
    tbport::DisposeWindow(made);
  }
}

// The device context is the maker's: a port on it selects its own state
// (text alignment, brushes) into it, and deleting the port gives the
// maker's state back. So the maker's setting reappearing after a flush
// shows the port went, and the GDI objects it made went with it.
TEST_F(NativeWindowFormsTest, AnAdoptedWindowDeletesItsPortAtEachFlushAndMakesANewOneToDraw) {
  const tbport::ToolboxWindow made =
      tbport::NewWindow(ToolboxRect{100, 100, 200, 300}, "Made", true, 8, 0, true);
  const w32::HWND hwnd = tbport::GetWindowHwnd(made);
  const w32::HDC dc = tbport::GetPortDC(made);
  ASSERT_TRUE(dc);
  // A setting that a port does not use, so reading it back tells whether the context is in the
  // maker's state or the port's.
  w32::SetTextAlign(dc, w32::TA_CENTER);
  auto* window = new VNativeWindow(nullptr, made);
  // Counted before the white brush is made, hence the objects + 1 expected after each flush.
  const size_t objects = w32::hooks::LiveObjectCount();
  const w32::HBRUSH white = w32::CreateSolidBrush(kWhite);
  const w32::RECT all{0, 0, 200, 100};

  for (int32_t round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    // Wipes what the round before painted, while no port is out.
    w32::FillRect(dc, &all, white);
    VGraphicsPort* port = window->GetPort();
    ASSERT_NE(port, nullptr) << "a new port once the last was flushed";
    EXPECT_EQ(window->GetPortUseCount(), 1);
    EXPECT_EQ(w32::GetTextAlign(dc), w32::TA_BASELINE | w32::TA_UPDATECP);
    // The squares start at x 10, 30 and 50, and the pixel read after the flush, at x 15, 35 and
    // 55, lies inside the one just painted.
    port->PaintRect(10 + round * 20, 10, 10, 10);
    window->Flush();
    EXPECT_NE(w32::GetPixel(dc, 15 + round * 20, 15), kWhite) << "drawn into the maker's window";
    EXPECT_EQ(window->GetPortUseCount(), 0);
    EXPECT_EQ(w32::GetTextAlign(dc), w32::TA_CENTER) << "the port outlived the flush";
    EXPECT_EQ(w32::hooks::LiveObjectCount(), objects + 1) << "the port's objects outlived it";
  }

  // Deleted with its port out, the window still leaves the maker's window
  // open and its context as the maker had it.
  ASSERT_NE(window->GetPort(), nullptr);
  // The port is still counted out here, so the destructor has to delete it without a flush before
  // it.
  delete window;
  EXPECT_TRUE(w32::IsWindow(hwnd));
  EXPECT_EQ(tbport::GetPortDC(made), dc);
  EXPECT_EQ(w32::GetTextAlign(dc), w32::TA_CENTER);
  w32::DeleteObject(white);
  tbport::DisposeWindow(made);
}

// The window starts out not focusable, so of the four calls only the second and the last change
// anything, and the host hears 1 and then 0.
TEST_F(NativeWindowFormsTest, FocusabilityReachesTheHostOnlyOnAChangeAndTitlesAreCut) {
  VNativeWindow window(nullptr, VNativeWindow::kDocument, false, false, false);
  // Drops whatever the host was told while the window was being made.
  host_.ClearCalls();
  window.SetFocusable(false);
  window.SetFocusable(true);
  window.SetFocusable(true);
  window.SetFocusable(false);
  EXPECT_EQ(FocusCalls(), (std::vector<int32_t>{1, 0}));
  EXPECT_FALSE(window.IsFocusable());

  VUniStr255 shortTitle;
  shortTitle.SetFromUniCString(u"Sheet 1");
  window.SetTitle(shortTitle);
  char read[400] = {};
  EXPECT_EQ(w32::GetWindowTextA(window.GetHwnd(), read, sizeof read), 7);
  EXPECT_EQ(std::string(read), "Sheet 1");

  // 300 characters are more than the 255 a title may have, and more than a VUniStr255 holds, so
  // the title goes into a handle string.
  const std::u16string longText(300, u'x');
  VUniHandleString longTitle;
  longTitle.SetFromUniCString(longText.c_str());
  ASSERT_EQ(longTitle.GetLength(), 300);
  window.SetTitle(longTitle);
  // The cut shows both in the real window's text and in the porting layer's title.
  EXPECT_EQ(w32::GetWindowTextA(window.GetHwnd(), read, sizeof read), 255);
  EXPECT_EQ(tbport::GetWTitle(window.GetMacPort()).size(), 255u);
}

// Panes A (left half) and B (right half) of a shown 200 x 100 window; A
// has the focus. The supervisor lets the focus move, as windows' do.
class NativeWindowClickTest : public NativeWindowFormsTest {
 protected:
  // The supervisor writes to a log of its own, so that log_ holds nothing but what the panes hear.
  // Showing the window takes the focus for it, and after that pane A asks for it.
  NativeWindowClickTest() : supervisor_(&supervisorLog_) {
    supervisor_.handles = true;
    window_ = new VNativeWindow(&supervisor_, VNativeWindow::kPlainBox, false, false, false);
    window_->SetSize(200, 100, kRedrawNone);
    a_ = new LoggingPane(window_, "A", 0, 0, 100, 100, &log_);
    b_ = new LoggingPane(window_, "B", 100, 0, 100, 100, &log_);
    a_->SetFocusable(true);
    b_->SetFocusable(true);
    window_->Show(true);
    a_->RequestFocus();
  }
  // Runs before the supervisor is destroyed and before the base fixture counts windows. A test
  // that has deleted the window itself must set window_ to null first.
  ~NativeWindowClickTest() override { delete window_; }

  Log supervisorLog_;
  RecordingSupervisor supervisor_;
  VNativeWindow* window_;
  LoggingPane* a_;
  LoggingPane* b_;
};

TEST_F(NativeWindowClickTest, APressOutsideAFocusPaneThatKeepsTheFocusIsSwallowed) {
  ASSERT_TRUE(a_->HasFocus());
  struct Case {
    const char* what;
    int16_t kind;
    int32_t x, y;
    bool givesFocus;
    Log heard;
  };
  // The cases run in order on one window. Only a press outside A asks A for the focus: a release
  // on B and a press on A go through although A would refuse. The last case shows the same press
  // reaching B once A agrees.
  const Case kCases[] = {
      {"a press on B while A keeps the focus", kMouseDown, 150, 50, false, {"A may lose focus"}},
      {"a release on B passes", kMouseUp, 150, 50, false, {"B up 50,50"}},
      {"a press on A itself", kMouseDown, 30, 40, false, {"A down 30,40"}},
      {"a press on B once A lets go", kMouseDown, 150, 50, true,
       {"A may lose focus", "B down 50,50"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    log_.clear();
    a_->givesFocus = c.givesFocus;
    VEventState event = Event(c.kind, c.x, c.y);
    // True in each case: a swallowed press counts as handled too.
    EXPECT_TRUE(window_->HandleClick(event));
    EXPECT_EQ(log_, c.heard);
  }
}

// The window goes away at two different points of a click: first inside the pane's MouseDown, then
// earlier, while the focus pane is being asked. Both times HandleClick must still return true
// without touching the window again.
TEST_F(NativeWindowClickTest, AWindowDeletedByItsOwnClickStopsThere) {
  b_->deleteOnClick = window_;
  VEventState release = Event(kMouseUp, 150, 50);
  // A release does not trigger the deletion, so the window is still there for the press that
  // follows.
  window_->HandleClick(release);
  VEventState press = Event(kMouseDown, 150, 50);
  EXPECT_TRUE(window_->HandleClick(press));
  window_ = nullptr;  // gone: ASan tells of any touch after

  // The first window took its panes with it, so the second part builds a new set.
  window_ = new VNativeWindow(&supervisor_, VNativeWindow::kPlainBox, false, false, false);
  window_->SetSize(200, 100, kRedrawNone);
  a_ = new LoggingPane(window_, "A", 0, 0, 100, 100, &log_);
  new LoggingPane(window_, "B", 100, 0, 100, 100, &log_);
  a_->SetFocusable(true);
  window_->Show(true);
  a_->RequestFocus();
  ASSERT_TRUE(a_->HasFocus());
  a_->deleteOnAsk = window_;
  VEventState again = Event(kMouseDown, 150, 50);
  EXPECT_TRUE(window_->HandleClick(again));
  // Keeps the fixture's destructor from deleting the window a second time.
  window_ = nullptr;
}

TEST_F(NativeWindowClickTest, TheWheelGoesToTheFrontPaneUnderThePointOnly) {
  // Created last, so it lies in front. It covers x 80 to 120 and y 0 to 50, overlapping both A and
  // B; the window owns it.
  auto* front = new LoggingPane(window_, "front", 80, 0, 40, 50, &log_);
  (void)front;
  struct Case {
    int32_t x, y;
    Log heard;
  };
  // At (90, 10) the front pane hears 90 - 80 = 10. At (90, 70) the point is below its 50 rows, so
  // A hears it. B, at x 100, turns (150, 60) into (50, 60).
  const Case kCases[] = {
      {90, 10, {"front wheel 10,10"}},
      {90, 70, {"A wheel 90,70"}},
      {150, 60, {"B wheel 50,60"}},
  };
  for (const Case& c : kCases) {
    log_.clear();
    VEventState event = Event(0, c.x, c.y);
    window_->HandleMouseWheel(event);
    EXPECT_EQ(log_, c.heard);
  }
  // Off every pane nobody hears it.
  b_->Show(false);
  log_.clear();
  VEventState off = Event(0, 150, 60);
  window_->HandleMouseWheel(off);
  EXPECT_TRUE(log_.empty());
}

TEST_F(NativeWindowClickTest, TrackingTheMouseEntersAndLeavesPanes) {
  struct Step {
    const char* what;
    int32_t x, y;
    Log heard;
    VPane* mousePane;
  };
  // Each step starts from the mouse pane the one before left behind, so their order matters. In
  // passing from A to B, A hears the leave before B hears the enter. Outside the 200 x 100 window
  // the pane is left once, and a further move outside is silent.
  const Step kSteps[] = {
      {"onto A", 10, 10, {"A enter 10,10"}, a_},
      {"within A", 20, 30, {"A over 20,30"}, a_},
      {"A for B", 120, 30, {"A leave", "B enter 20,30"}, b_},
      {"outside the window", 250, 30, {"B leave"}, nullptr},
      {"still outside", -5, 30, {}, nullptr},
  };
  for (const Step& step : kSteps) {
    SCOPED_TRACE(step.what);
    log_.clear();
    VEventState event = Event(0, step.x, step.y);
    window_->TrackMouse(event);
    EXPECT_EQ(log_, step.heard);
    EXPECT_EQ(window_->GetMousePane(), step.mousePane);
  }
}

TEST_F(NativeWindowClickTest, WhileTheButtonIsDownTheMousePaneMovesFirst) {
  // Fixes the clock at 0, so that the scripted input starts from a known time; ResetClock at the
  // end undoes it.
  w32::hooks::SetTickCount(0);
  standin::Timeline input;
  const standin::ScopedTimeline installed(input);
  // The window's client area on the screen, and the mouse over B there.
  w32::POINT origin{0, 0};
  w32::ClientToScreen(window_->GetHwnd(), &origin);
  b_->wantsMoves = true;
  // Enters B and leaves (110, 20) behind as the last position, which the later move is sent from.
  VEventState first = Event(0, 110, 20);
  window_->TrackMouse(first);
  log_.clear();

  // Input is scripted in screen coordinates, so the client origin is added; in the window the
  // mouse is at (130, 40).
  input.Press(origin.x + 130, origin.y + 40).Hold(20);
  // The position given here lies over A on purpose. That B hears (30, 40) shows the real mouse
  // position was read again after the move.
  VEventState event = Event(0, 0, 0);
  window_->TrackMouse(event);
  // The move from the last place, in B's coordinates, then B again at the
  // mouse's present place.
  EXPECT_EQ(log_, (Log{"B moved 10,20", "B over 30,40"}));

  // A pane that wants no moves hears only the bookkeeping.
  b_->wantsMoves = false;
  log_.clear();
  // With no move sent, the event's own position counts: (140, 10) in the window is (40, 10) in B.
  VEventState still = Event(0, 140, 10);
  window_->TrackMouse(still);
  EXPECT_EQ(log_, (Log{"B over 40,10"}));
  w32::hooks::ResetClock();
}

// The pane covers only the left half, so (150, 60) lies on the window alone. The window's own
// MouseWheel must stay uncalled; the second event shows that the pane is still reached.
TEST_F(NativeWindowFormsTest, TheWheelOffEveryPaneStaysUnheard) {
  WheelWindow window(&log_);
  window.SetSize(200, 100, kRedrawNone);
  new LoggingPane(&window, "A", 0, 0, 100, 100, &log_);
  window.Show(true);
  VEventState off = Event(0, 150, 60);
  window.HandleMouseWheel(off);
  VEventState on = Event(0, 50, 60);
  window.HandleMouseWheel(on);
  EXPECT_EQ(log_, (Log{"A wheel 50,60"}));
}

TEST_F(NativeWindowClickTest, IdlingWithoutAButtonGivesSomePaneTheFocus) {
  // Takes the focus from the pane directly, so the window keeps its own, which IdleTree needs
  // before it gives a pane the focus.
  a_->LoseFocus(nullptr);
  ASSERT_TRUE(window_->HasFocus());
  window_->IdleTree(true);
  EXPECT_FALSE(a_->HasFocus() || b_->HasFocus()) << "a button is down";
  window_->IdleTree(false);
  // Either pane will do; the test leaves open which one the window picks.
  EXPECT_TRUE(a_->HasFocus() || b_->HasFocus());
}

TEST_F(NativeWindowFormsTest, TheLimitQueriesKeepSizesInSixteenBitsAndTenPixelsOnScreen) {
  VNativeWindow window(nullptr, VNativeWindow::kPlainBox, false, false, false);
  window.SetSize(120, 60, kRedrawNone);
  w32::RECT limits{};
  window.GetSizeLimits(&limits);
  // 32767 is the largest signed 16-bit value.
  EXPECT_EQ((std::vector<int32_t>{limits.left, limits.top, limits.right, limits.bottom}),
            (std::vector<int32_t>{0, 0, 32767, 32767}));
  const int32_t screenWidth = w32::GetSystemMetrics(w32::SM_CXSCREEN) - 1;
  const int32_t screenHeight = w32::GetSystemMetrics(w32::SM_CYSCREEN) - 1;
  window.GetDragLimits(&limits);
  EXPECT_EQ((std::vector<int32_t>{limits.left, limits.top, limits.right, limits.bottom}),
            (std::vector<int32_t>{10 - 120, 10 - 60, screenWidth + 120 - 10,
                                  screenHeight + 60 - 10}));
}

// Uses a bare window and no host session, since the functions under test need just an HWND.
TEST(InvalidateWindowRgnTest, MarksExactlyTheRegionsPixelsOrTheWholeClientArea) {
  // The one-pixel border on each side takes 2 off both measures, so the client area is 100 x 80.
  const w32::HWND window = w32::CreateWindowExA(0, "Test", "", w32::WS_POPUP | w32::WS_BORDER,
                                                0, 0, 102, 82, 0, 0, 0, nullptr);
  VRegionShape region;
  region.UnionRectLTWH(10, 20, 30, 5);
  region.UnionRectLTWH(50, 60, 10, 10);
  // Two rectangles that do not touch must stay two in the update region; their bounding box would
  // be one larger one. Left 10, top 20, width 30 and height 5 come back as {10, 20, 40, 25}.
  InvalidateWindowRgn(window, &region, false);
  EXPECT_EQ(w32::hooks::UpdateRegionRects(window),
            (std::vector<w32::RECT>{{10, 20, 40, 25}, {50, 60, 60, 70}}));
  VRegionShape part;
  part.UnionRectLTWH(50, 60, 10, 10);
  // Validating the second rectangle alone must leave the first one marked.
  InvalidateWindowRgn(window, &part, true);
  EXPECT_EQ(w32::hooks::UpdateRegionRects(window), (std::vector<w32::RECT>{{10, 20, 40, 25}}));
  InvalidateWindowRgn(window, nullptr, false);
  EXPECT_EQ(w32::hooks::UpdateRegionRects(window), (std::vector<w32::RECT>{{0, 0, 100, 80}}));
  InvalidateWindowRgn(window, nullptr, true);
  EXPECT_TRUE(w32::hooks::UpdateRegionRects(window).empty());
  w32::DestroyWindow(window);
}

}  // namespace

}  // namespace vnative_window_owner_test
