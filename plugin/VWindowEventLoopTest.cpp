/*
 * Runs window event loops as processes of a simulated host and checks how they start, deliver
 * events, answer requests and end. The fixture owns the host and a trace. A test builds a loop,
 * starts it, posts events to the loop's process and lets the process model run until it is
 * quiescent or the process has ended. The test loop and test window record what reaches them, and
 * the checks compare those records with the calls the host received. The host process works on the
 * loop object itself, so a loop on the stack has to outlive its process, which is why tests finish
 * with a quit or RequestClose.
 */
#include "plugin/VWindowEventLoop.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "foundation/strings/VHandleString.h"
#include "graphics/port/VGraphicsPort.h"
#include "host/VHelpTipState.h"
#include "host/VHostBridge.h"
#include "host/VHostBridgeTestSupport.h"
#include "host/VProcessHandOver.h"
#include "host/VProcessRequest.h"
#include "panes/VEventState.h"
#include "panes/VKeyStroke.h"
#include "panes/VNativeWindow.h"
#include "panes/VPaneMessage.h"
#include "platform/tbport/Drawing.h"
#include "platform/tbport/Resources.h"
#include "platform/win32/Gdi.h"
#include "plugin/VDockWindow.h"
#include "testing/host/StandInHost.h"
#include "testing/panes/PaneHarness.h"

namespace vwindow_event_loop_test {

namespace {

using host_bridge_test::Entry;
using host_bridge_test::Selectors;
using pane_testing::PaneHarness;
using standin::ProcessModel;

// Rounds a test lets the loops run before it calls them stuck.
constexpr int32_t kRounds = 50;

// What the loops saw, in order; only the baton's holder writes.
std::vector<std::string>* gTrace = nullptr;
// Does nothing while no fixture is alive, because gTrace is set in the fixture's constructor and
// cleared in its destructor.
void Note(const std::string& what) {
  if (gTrace) gTrace->push_back(what);
}

// A loop that notes its start and end, and whose idle answers requests.
class TestLoop : public VProcessWindow {
 public:
  // The flag behind deleted must outlive the loop, since the destructor writes through it. The
  // owner is null in these loops.
  TestLoop(VString* name, int32_t stackSize, bool local, bool* deleted = nullptr)
      : VProcessWindow(nullptr, name, stackSize, local), deleted_(deleted) {}
  ~TestLoop() override {
    if (deleted_) *deleted_ = true;
  }
  // Runs in the new process, so the process number and resource file read here are those the loop
  // itself works with, not the starter's.
  void OnProcessStart() override {
    startedIn = VHostBridge::GetCurrentProcess();
    startFile = tbport::CurResFile();
    Note("start " + std::to_string(startedIn));
  }
  void OnProcessEnd() override { Note("end"); }
  // Called from the loop's own process, so RequestClose sets the state and does not wait. One
  // request is taken per idle, and its result is true for code 42 alone. SetDone comes last
  // because the sender may delete the request as soon as it is done.
  void OnIdle() override {
    ++idles;
    if (closeFromIdle) RequestClose();
    if (VProcessRequest* request = TakeRequest()) request->SetDone(request->GetCode() == 42);
  }
  // Goes through OnIdle so that an idle-only loop closes and answers requests like one with
  // events. With moreSteps false the first step already ends the loop.
  bool IdleStep() override {
    ++steps;
    OnIdle();
    return moreSteps;
  }
  // Writes the base class's flag directly, because the VProcessWindow constructor has no argument
  // for it. The tests call it before Start.
  void MakeIdleOnly() { eventLoop_ = false; }

  int32_t startedIn = 0;
  int16_t startFile = -1;
  int32_t idles = 0;
  int32_t steps = 0;
  bool closeFromIdle = false;
  bool moreSteps = true;

 private:
  bool* deleted_;
};

// A window that notes the clicks, keys and idles it gets.
class LoopWindow : public VNativeWindow {
 public:
  // A borderless popup, or with a frame of the kind and every box it takes.
  LoopWindow(int16_t x, int16_t y, int16_t kind = kPopup)
      : VNativeWindow(nullptr, kind, true, true, true) {
    MoveTo(x, y, kRedrawNone);
    SetSize(200, 100, kRedrawNone);
    Show(true);
    // Gives up the focus and resets the counter, so that a test begins with an unfocused window
    // and focusTaken counts nothing from the set-up.
    LoseFocus(nullptr);
    focusTaken = 0;
  }
  // Records presses and releases alike, told apart by the up field. The point is in the window's
  // coordinates: a click at screen (320, 330) on a window at (300, 300) is stored as (20, 30).
  bool HandleClick(VEventState& event) override {
    int32_t x = 0;
    int32_t y = 0;
    event.Get(&x, &y);
    clicks.push_back({x, y, event.GetClickCount(), event.IsButtonUp()});
    return true;
  }
  // Still lets the base class take the focus, so that a later click meets a window that really has
  // it.
  void TakeFocus() override {
    ++focusTaken;
    VNativeWindow::TakeFocus();
  }
  int32_t KeyDown(VKeyStroke& key) override {
    keys.push_back(key.GetCharacter());
    return 1;
  }
  // Reuses the Click record with a count of 0, as a move has no click count.
  void DispatchMouseMoved(VEventState& event) override {
    int32_t x = 0;
    int32_t y = 0;
    event.Get(&x, &y);
    moves.push_back({x, y, 0, event.IsButtonUp()});
  }
  // The flag is kept because it tells the two sources apart: an ordinary idle passes false, an
  // update passes true. The base class still idles the tree.
  void IdleTree(bool mouseDown) override {
    idleTrees.push_back(mouseDown);
    VNativeWindow::IdleTree(mouseDown);
  }
  // Notes the sender even when it is null, so the list's length is the number of close requests.
  // Every message is passed on to the base class.
  bool HandleMessage(VStreamable* sender, int32_t code, intptr_t argument) override {
    if (code == kMsgCloseRequest) closeSenders.push_back(sender);
    return VNativeWindow::HandleMessage(sender, code, argument);
  }

  struct Click {
    int32_t x, y;
    int16_t count;
    bool up;
  };
  std::vector<Click> clicks;
  std::vector<Click> moves;
  std::vector<char16_t> keys;
  std::vector<bool> idleTrees;
  std::vector<VStreamable*> closeSenders;
  int32_t focusTaken = 0;
};

// A pane that paints itself red and notes the look it was drawn with.
class PaintedPane : public VPane {
 public:
  explicit PaintedPane(VContainerPane* parent) : VPane(parent, nullptr) {
    SetSize(200, 100, kRedrawNone);
  }
  // Adds one entry per drawing, so the list shows how often the pane was drawn as well as with
  // which look.
  void DrawContent(VGraphicsPort* port) override {
    looks.push_back(port->GetLookIndex());
    port->SetPaintColorRGB(kRed);
    port->PaintRect(0, 0, 200, 100);
  }
  // Windows colour values keep red in the lowest byte, so the same constant serves for painting
  // and for comparing with GetPixel.
  static constexpr uint32_t kRed = 0x000000FF;
  std::vector<int32_t> looks;
};

class VWindowEventLoopTest : public ::testing::Test {
 protected:
  // The body runs after all members are built, so trace_ exists when its address is taken. host_
  // refers into harness_, which therefore has to be declared before it.
  VWindowEventLoopTest() : host_(harness_.Host()) { gTrace = &trace_; }
  // Ends the processes a test left behind while the host and the trace still exist, since the
  // members are destroyed only after this body.
  ~VWindowEventLoopTest() override {
    host_.Processes().EndAll();
    gTrace = nullptr;
  }
  ProcessModel& Procs() { return host_.Processes(); }

  PaneHarness harness_;
  standin::StandInHost& host_;
  std::vector<std::string> trace_;
};

TEST_F(VWindowEventLoopTest, StartHandsTheLoopToANewProcessAndReturnsAfterItsStart) {
  VUniHandleString name;
  name.SetFromCString8("Bars", 0);
  TestLoop loop(&name, 0, true);
  EXPECT_EQ(loop.GetStackSize(), VProcessWindow::kDefaultStackSize);
  // Read before Start, to be compared with the file that was current inside the new process.
  const int16_t file = tbport::CurResFile();
  loop.Start();
  // This note fixes the order in the trace: it must land after the loop's "start" entry, which
  // shows that Start waited for OnProcessStart.
  Note("started");
  const int32_t process = loop.GetProcess();
  ASSERT_NE(process, 0);
  EXPECT_EQ(loop.startedIn, process);
  EXPECT_EQ(loop.startFile, file) << "the starter's resource file is current in the new process";
  EXPECT_EQ(VProcessHandOver::GetSlot(), nullptr);
  // The host gets the loop's name with a dollar sign in front.
  EXPECT_EQ(Procs().Name(process), "$Bars");
  EXPECT_EQ(Procs().AskedStackSize(process), VProcessWindow::kDefaultStackSize);

  Procs().PostQuit(process);
  ASSERT_TRUE(Procs().RunUntilEnded(process));
  EXPECT_EQ(loop.GetProcess(), 0);
  EXPECT_EQ(trace_, (std::vector<std::string>{"start " + std::to_string(process), "started", "end"}));
  EXPECT_EQ(Selectors(host_).back(), -86);
}

// A second starter in its own process, while the test's Start is pending.
TestLoop* gSecond = nullptr;
// A process entry takes no arguments, so the loop to start comes through gSecond. The two notes
// show when Start was entered and when it came back.
void StartSecond() {
  Note("second starts");
  gSecond->Start();
  Note("second started");
}

TEST_F(VWindowEventLoopTest, ASecondStartWaitsForTheFirstHandOver) {
  TestLoop first(nullptr, 0, false);
  TestLoop second(nullptr, 0, false);
  gSecond = &second;
  Entry entry(&StartSecond);
  VUniHandleString none;
  const int32_t starter = VHostBridge::StartProcess(entry.Token(), none, 16000, false);
  first.Start();
  ASSERT_TRUE(Procs().RunUntilEnded(starter));
  // Cleared only now, because the starter process reads the pointer until it ends.
  gSecond = nullptr;
  ASSERT_NE(second.GetProcess(), 0);
  // The second starter gets its turn while first.Start() is waiting, so its note comes first. Its
  // loop still starts after the first one, and its Start returns last.
  EXPECT_EQ(trace_, (std::vector<std::string>{"second starts", "start " + std::to_string(first.GetProcess()),
                                              "start " + std::to_string(second.GetProcess()),
                                              "second started"}));
  EXPECT_EQ(VProcessHandOver::GetSlot(), nullptr);
  // A close from another process comes back only when the loop has ended, so GetProcess is 0 right
  // afterwards without running the model again.
  first.RequestClose();
  second.RequestClose();
  EXPECT_EQ(first.GetProcess(), 0);
  EXPECT_EQ(second.GetProcess(), 0);
}

TEST_F(VWindowEventLoopTest, ClicksFocusFirstThenReachTheWindowWithTheirCount) {
  TestLoop loop(nullptr, 0, false);
  LoopWindow window(300, 300);
  loop.Start();
  const int32_t process = loop.GetProcess();
  loop.AddWindow(&window);
  EXPECT_EQ(Procs().WindowProcess(window.GetMacPort()), process);
  // Cleared first, so that the true found below must come from the click.
  harness_.TipState().SetDelayNextTip(false);

  Procs().PostMouse(process, true, 320, 330);
  ASSERT_TRUE(Procs().RunUntilQuiescent(kRounds));
  EXPECT_EQ(window.focusTaken, 1);
  EXPECT_TRUE(window.clicks.empty()) << "the first click only takes the focus";
  EXPECT_TRUE(harness_.TipState().IsDelayNextTip());

  // The press that took the focus does not show in the counts: the next press at the same point
  // arrives as 1, and the one after the release as 2.
  Procs().PostMouse(process, true, 320, 330);
  Procs().PostMouse(process, false, 321, 331);
  Procs().PostMouse(process, true, 320, 330);
  ASSERT_TRUE(Procs().RunUntilQuiescent(kRounds));
  ASSERT_EQ(window.clicks.size(), 3u);
  EXPECT_EQ(window.clicks[0].x, 20);
  EXPECT_EQ(window.clicks[0].y, 30);
  EXPECT_EQ(window.clicks[0].count, 1);
  EXPECT_FALSE(window.clicks[0].up);
  EXPECT_EQ(window.clicks[1].x, 21);
  EXPECT_EQ(window.clicks[1].y, 31);
  EXPECT_TRUE(window.clicks[1].up);
  EXPECT_EQ(window.clicks[2].count, 2) << "the next click within the double-click time";

  // A click outside every window of the loop reaches none.
  Procs().PostMouse(process, true, 10, 10);
  ASSERT_TRUE(Procs().RunUntilQuiescent(kRounds));
  EXPECT_EQ(window.clicks.size(), 3u);
  loop.RequestClose();
}

// A document window with every box, content at (300, 300), 200 x 100,
// inside the host's main window (client area (4, 23) to (1004, 723)). Each
// press is posted to the loop with the timeline's steps that the tracking
// reads while the button stays down.
TEST_F(VWindowEventLoopTest, TheFramesPartsCloseGrowDragAndZoomTheWindow) {
  harness_.HostWithMainWindow(1000, 700);
  TestLoop loop(nullptr, 0, false);
  LoopWindow window(300, 300, VNativeWindow::kDocument);
  loop.Start();
  const int32_t process = loop.GetProcess();
  loop.AddWindow(&window);
  const ToolboxPort port = window.GetMacPort();
  // Posts a press in the given part of the frame and queues the mouse movement the tracking will
  // read. The offsets are relative to the pressed point, so (0, 0) releases where it was pressed.
  // The movement must be queued before the loop runs.
  auto press = [&](int16_t part, int32_t dh, int32_t dv) {
    const ToolboxPoint at = Procs().PostClickInPart(process, port, part);
    harness_.input.Press(at.h, at.v).MoveTo(at.h + dh, at.v + dv, 2).Release();
    EXPECT_TRUE(Procs().RunUntilQuiescent(kRounds));
  };
  // Answers x, y, width and height as the pane knows them, after checking that the real window has
  // the same size.
  auto place = [&] {
    int32_t x = 0, y = 0, width = 0, height = 0;
    window.GetPosition(&x, &y);
    window.GetSize(&width, &height);
    const ToolboxRect real = tbport::GetPortRect(port);
    EXPECT_EQ(real.right, width) << "the real window took the size";
    EXPECT_EQ(real.bottom, height);
    return std::vector<int32_t>{x, y, width, height};
  };

  // The close box: only a release inside it asks, with no pane as sender.
  press(tbport::kInGoAway, 0, 0);
  // The braces hold one null pointer, so this expects exactly one request, without a sender, and
  // not an empty list.
  EXPECT_EQ(window.closeSenders, std::vector<VStreamable*>{nullptr});
  press(tbport::kInGoAway, -60, 0);
  EXPECT_EQ(window.closeSenders.size(), 1u) << "released outside the box";

  // The grow box: the answer's low half is the width, the high the height.
  press(tbport::kInGrow, 30, 20);
  // 200 + 30 wide and 100 + 20 high; the position stays.
  EXPECT_EQ(place(), (std::vector<int32_t>{300, 300, 230, 120}));
  press(tbport::kInGrow, 2000, 2000);
  // The client area ends at (1004, 723) and the content begins at (300, 300), which leaves 1004 -
  // 300 = 704 by 723 - 300 = 423.
  EXPECT_EQ(place(), (std::vector<int32_t>{300, 300, 704, 423})) << "up to the main client's corner";
  press(tbport::kInGrow, -474, -323);
  // Shrinks from the limited size, not from the one asked for: 704 - 474 = 230 and 423 - 323 =
  // 100.
  EXPECT_EQ(place(), (std::vector<int32_t>{300, 300, 230, 100}));

  // The caption drags by the outline's offset.
  press(tbport::kInDrag, -40, 15);
  // 300 - 40 = 260 and 300 + 15 = 315, with the size unchanged.
  EXPECT_EQ(place(), (std::vector<int32_t>{260, 315, 230, 100}));

  // The zoom box toggles, when released inside it.
  press(tbport::kInZoomOut, 0, 0);
  EXPECT_TRUE(window.IsZoomed());
  press(tbport::kInZoomOut, 0, 0);
  EXPECT_FALSE(window.IsZoomed());
  // The second click brings back the position and size from before the zoom.
  EXPECT_EQ(place(), (std::vector<int32_t>{260, 315, 230, 100}));
  press(tbport::kInZoomOut, 0, 60);
  EXPECT_FALSE(window.IsZoomed()) << "released outside the box";

  // The menu bar is tracked to no choice and its title unhighlighted; no
  // window hears of it.
  tbport::HiliteMenu(5);
  // The port is 0 because the menu bar belongs to none of the loop's windows.
  const ToolboxPoint bar = Procs().PostClickInPart(process, 0, tbport::kInMenuBar);
  harness_.input.Press(bar.h, bar.v).MoveTo(bar.h + 40, bar.v).Release();
  ASSERT_TRUE(Procs().RunUntilQuiescent(kRounds));
  EXPECT_EQ(tbport::hooks::HilitedMenu(), 0);
  EXPECT_EQ(harness_.input.PendingSteps(), 0u) << "tracked until the button went up";
  EXPECT_TRUE(window.clicks.empty()) << "no part reached the content's click handling";
  EXPECT_EQ(window.closeSenders.size(), 1u);
  loop.RequestClose();
}

TEST_F(VWindowEventLoopTest, KeysGoToTheFirstWindowTheHostApprovesAndAreDroppedWithoutOne) {
  TestLoop loop(nullptr, 0, false);
  LoopWindow first(300, 300);
  LoopWindow second(520, 300);
  loop.Start();
  const int32_t process = loop.GetProcess();
  loop.AddWindow(&first);
  loop.AddWindow(&second);

  // Neither window has the host's flag yet, so this key is dropped and not kept for later: 'a'
  // turns up in neither list below.
  Procs().PostKey(process, 'a', 0);
  ASSERT_TRUE(Procs().RunUntilQuiescent(kRounds));
  EXPECT_TRUE(first.keys.empty());
  EXPECT_TRUE(second.keys.empty());

  host_.Interface().SetWindowFlag(second.GetMacPort(), true);
  Procs().PostKey(process, 'b', 0);
  ASSERT_TRUE(Procs().RunUntilQuiescent(kRounds));
  // Now both windows have the flag, and 'c' goes to the one added first. The order of the list
  // decides, not which window was approved first.
  host_.Interface().SetWindowFlag(first.GetMacPort(), true);
  Procs().PostKey(process, 'c', 0, 0, true);
  ASSERT_TRUE(Procs().RunUntilQuiescent(kRounds));
  EXPECT_EQ(first.keys, std::vector<char16_t>{u'c'});
  EXPECT_EQ(second.keys, std::vector<char16_t>{u'b'});
  loop.RequestClose();
}

TEST_F(VWindowEventLoopTest, IdleReachesEveryWindowAndUpdatesOnlyTheLoopsOwn) {
  TestLoop loop(nullptr, 0, false);
  LoopWindow window(300, 300);
  LoopWindow foreign(520, 300);
  loop.Start();
  const int32_t process = loop.GetProcess();
  loop.AddWindow(&window);
  // No event was posted, so what the window records here comes from the loop's idle turns.
  ASSERT_TRUE(Procs().RunUntilQuiescent(kRounds));
  EXPECT_GT(loop.idles, 0);
  ASSERT_FALSE(window.idleTrees.empty());
  EXPECT_FALSE(window.idleTrees.back());
  EXPECT_TRUE(foreign.idleTrees.empty());

  window.idleTrees.clear();
  host_.ClearCalls();
  // The window exists but was not added to this loop, so its update must cause neither an idle nor
  // a -164 call.
  Procs().PostUpdate(process, foreign.GetMacPort());
  ASSERT_TRUE(Procs().RunUntilQuiescent(kRounds));
  EXPECT_TRUE(foreign.idleTrees.empty());
  for (int32_t selector : Selectors(host_)) EXPECT_NE(selector, -164);

  host_.ClearCalls();
  auto* painted = new PaintedPane(&window);
  host_.SetLookIndex(3);
  const w32::HDC dc = tbport::GetPortDC(window.GetMacPort());
  // Checked before the update, so that the red pixel found later proves that the update drew it.
  EXPECT_NE(w32::GetPixel(dc, 10, 10), PaintedPane::kRed);
  Procs().PostUpdate(process, window.GetMacPort());
  ASSERT_TRUE(Procs().RunUntilQuiescent(kRounds));
  EXPECT_EQ(painted->looks, std::vector<int32_t>{3});
  EXPECT_EQ(w32::GetPixel(dc, 10, 10), PaintedPane::kRed) << "drawn and copied to the window";
  // Ordinary idles in the same run add false entries, so true is looked for anywhere in the list
  // and not just at its end.
  EXPECT_NE(std::find(window.idleTrees.begin(), window.idleTrees.end(), true),
            window.idleTrees.end())
      << "an update idles the tree with the button down";
  const auto selectors = Selectors(host_);
  EXPECT_NE(std::find(selectors.begin(), selectors.end(), -164), selectors.end());
  loop.RequestClose();
}

TEST_F(VWindowEventLoopTest, TheWindowUnderTheMouseGetsItsMovesAndOneLastOnLeaving) {
  TestLoop loop(nullptr, 0, false);
  LoopWindow window(300, 300);
  loop.Start();
  loop.AddWindow(&window);
  // Copies the whole input state and changes the mouse position alone, so that the rest of the
  // input stays as it was.
  standin::InputState at = harness_.input.State();
  at.mouseX = 350;
  at.mouseY = 340;
  harness_.input.SetState(at);
  ASSERT_TRUE(Procs().RunUntilQuiescent(kRounds));
  ASSERT_EQ(window.moves.size(), 1u) << "a move only when the mouse moved";
  // Window coordinates: 350 - 300 = 50 and 340 - 300 = 40.
  EXPECT_EQ(window.moves[0].x, 50);
  EXPECT_EQ(window.moves[0].y, 40);

  at.mouseX = 20;
  at.mouseY = 20;
  harness_.input.SetState(at);
  ASSERT_TRUE(Procs().RunUntilQuiescent(kRounds));
  ASSERT_EQ(window.moves.size(), 2u) << "one last event on leaving, then none";
  // The last move still uses the coordinates of the window being left, so it lies outside it: 20 -
  // 300 = -280.
  EXPECT_EQ(window.moves[1].x, -280);
  loop.RequestClose();
}

TEST_F(VWindowEventLoopTest, TheEventRequestLendsItsRecordAndSkipsWhatTheHostConsumed) {
  TestLoop loop(nullptr, 0, false);
  LoopWindow window(300, 300);
  loop.Start();
  const int32_t process = loop.GetProcess();
  loop.AddWindow(&window);
  // Without the flag no key would reach the window, and the absence of 'x' would prove nothing.
  host_.Interface().SetWindowFlag(window.GetMacPort(), true);
  standin::HostEvent consumed;
  consumed.what = ProcessModel::kPostedKeyDown;
  consumed.message = 'x';
  consumed.consumed = true;
  Procs().Post(process, consumed);
  Procs().PostKey(process, 'y', 0);
  ASSERT_TRUE(Procs().RunUntilQuiescent(kRounds));
  EXPECT_EQ(window.keys, std::vector<char16_t>{u'y'});

  const auto& calls = host_.Calls();
  auto request = std::find_if(calls.begin(), calls.end(),
                              [](const standin::HostCall& c) { return c.selector == -361; });
  ASSERT_NE(request, calls.end());
  // Views the block as it was when the call arrived. The cast is needed because the view takes a
  // writable pointer; the test just reads.
  standin::BlockView block(const_cast<uint8_t*>(request->arrived.data()));
  EXPECT_EQ(block.I32(272), 0xFFFF);
  EXPECT_EQ(block.I32(276), 0) << "a plain process window";
  EXPECT_EQ(block.I32(280), 0);
  // Both checks belong together: the token was set during the call, and it no longer resolves to a
  // record now.
  EXPECT_NE(block.U32(266), 0u);
  EXPECT_EQ(standin::Tokens().Resolve(block.U32(266), standin::TokenKind::kHostEventRecord), nullptr)
      << "the record is lent for the call only";
  loop.RequestClose();
}

TEST_F(VWindowEventLoopTest, EndingByQuitByRequestAndByDeleteAtEnd) {
  // From its own process: only the state.
  {
    TestLoop loop(nullptr, 0, false);
    // Set before Start, so the loop closes itself from one of its own idles.
    loop.closeFromIdle = true;
    loop.Start();
    const int32_t process = loop.GetProcess();
    ASSERT_TRUE(Procs().RunUntilEnded(process));
    EXPECT_EQ(loop.GetState(), VWindowEventLoop::kClosing);
    // A loop that closes itself is already running and needs no -88 to wake it.
    for (int32_t selector : Selectors(host_)) EXPECT_NE(selector, -88);
  }
  // From another: -88, and back only once the process ended.
  {
    TestLoop loop(nullptr, 0, false);
    loop.Start();
    const int32_t process = loop.GetProcess();
    // Leaves only the calls made by RequestClose and by the ending loop to be examined.
    host_.ClearCalls();
    loop.RequestClose();
    EXPECT_EQ(loop.GetProcess(), 0);
    EXPECT_TRUE(Procs().HasEnded(process));
    const auto selectors = Selectors(host_);
    ASSERT_FALSE(selectors.empty());
    EXPECT_EQ(selectors.front(), -91);
    EXPECT_NE(std::find(selectors.begin(), selectors.end(), -88), selectors.end());
    EXPECT_NE(std::find(selectors.begin(), selectors.end(), -86), selectors.end());
  }
  // Quit after the current turn, and the loop frees itself.
  {
    bool deleted = false;
    // Allocated with new because the loop deletes itself. The process number is copied and the
    // flag kept outside, since the pointer is dead once the process has ended.
    auto* loop = new TestLoop(nullptr, 0, false, &deleted);
    loop->SetDeleteAtEnd(true);
    loop->Start();
    const int32_t process = loop->GetProcess();
    Procs().PostQuit(process);
    // Cleared after the quit is posted, so the true read below was set during the loop's remaining
    // run.
    harness_.TipState().SetDelayNextTip(false);
    ASSERT_TRUE(Procs().RunUntilEnded(process));
    EXPECT_TRUE(deleted);
    EXPECT_TRUE(harness_.TipState().IsDelayNextTip());
  }
}

TEST_F(VWindowEventLoopTest, TheIdleOnlyLoopEndsWhenItsStepSaysSoOrTheHostAsks) {
  {
    TestLoop loop(nullptr, 0, false);
    loop.MakeIdleOnly();
    loop.moreSteps = false;
    loop.Start();
    // The single step may already have ended the process within Start. GetProcess is then 0 and
    // the second condition passes whatever RunUntilEnded answers.
    ASSERT_TRUE(Procs().RunUntilEnded(loop.GetProcess() ? loop.GetProcess() : 0) ||
                loop.GetProcess() == 0);
    EXPECT_EQ(loop.steps, 1);
    EXPECT_EQ(loop.GetProcess(), 0);
  }
  {
    TestLoop loop(nullptr, 0, false);
    loop.MakeIdleOnly();
    loop.Start();
    const int32_t process = loop.GetProcess();
    // Gives the loop's process time for some steps; the test's process must yield for that.
    VHostBridge::Yield(3);
    EXPECT_FALSE(Procs().HasEnded(process));
    const int32_t before = loop.steps;
    EXPECT_GT(before, 0);
    Procs().AskToEnd(process);
    ASSERT_TRUE(Procs().RunUntilEnded(process));
    // The ask does not cut in before the next step: that step still runs, which makes it before +
    // 1.
    EXPECT_EQ(loop.steps, before + 1) << "the step after the ask is the last";
  }
}

// A loop whose idle never returns: asked to close from another process it
// never ends, and the stand-in's watchdog fails the test instead of hanging.
class StuckLoop : public TestLoop {
 public:
  StuckLoop() : TestLoop(nullptr, 0, false) {}
  // Once stuck it yields without end, so other processes still get their turns but the loop does
  // not get back to look at its state. Until then it does nothing and answers no requests.
  void OnIdle() override {
    if (stuck) {
      for (;;) VHostBridge::Yield(1);
    }
  }
  bool stuck = false;
};

TEST_F(VWindowEventLoopTest, ARequestCloseThatNeverEndsIsStoppedByTheWatchdog) {
  StuckLoop loop;
  loop.Start();
  // Waiting in its event request, it takes the next null event to its idle.
  ASSERT_TRUE(Procs().RunUntilQuiescent(kRounds));
  loop.stuck = true;
  // A low limit keeps the wait in RequestClose short.
  Procs().SetWatchdogLimit(200);
  bool unwound = false;
  ::testing::TestPartResultArray results;
  {
    ::testing::ScopedFakeTestPartResultReporter reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &results);
    // The fake reporter collects the watchdog's failure, so that it does not fail this test.
    // Catching everything avoids depending on the type that is thrown.
    try {
      loop.RequestClose();
    } catch (...) {
      unwound = true;
    }
  }
  EXPECT_TRUE(unwound) << "RequestClose came back only through the watchdog";
  // Asserted, because the next line reads entry 0.
  ASSERT_EQ(results.size(), 1);
  EXPECT_NE(std::string(results.GetTestPartResult(0).message()).find("without progress"),
            std::string::npos);
}

// The sender side of a request: another process posts and waits.
struct RequestRun {
  VWindowEventLoop* loop = nullptr;
  bool result = false;
  bool done = false;
};
RequestRun* gRequest = nullptr;
// The sender owns the request and must not delete it while it is posted, as the loop's list still
// refers to it. TakeRequest removes it from the list before SetDone, so the delete after IsDone
// leaves nothing behind there. The result is read before the delete.
void SendRequest() {
  auto* request = new VProcessRequest(VHostBridge::GetCurrentProcess(), 42, 7, false);
  gRequest->loop->PostRequest(request);
  while (!request->IsDone()) VHostBridge::Yield(-1);
  gRequest->result = request->GetResult();
  gRequest->done = true;
  delete request;
}

TEST_F(VWindowEventLoopTest, ARequestFromAnotherProcessIsAnsweredByTheLoopsIdle) {
  TestLoop loop(nullptr, 0, false);
  loop.Start();
  RequestRun run;
  run.loop = &loop;
  gRequest = &run;
  Entry entry(&SendRequest);
  VUniHandleString none;
  const int32_t sender = VHostBridge::StartProcess(entry.Token(), none, 16000, false);
  ASSERT_TRUE(Procs().RunUntilEnded(sender));
  gRequest = nullptr;
  EXPECT_TRUE(run.done);
  // True because SendRequest posts code 42.
  EXPECT_TRUE(run.result);
  // The idle took the request out of the list and did not just mark it done.
  EXPECT_EQ(loop.TakeRequest(), nullptr);
  loop.RequestClose();
}

TEST(VProcessRequestTest, FieldsAndDone) {
  // The arguments are sender, code, argument and flag, in that order; done begins as false.
  VProcessRequest request(3, -994, 12, true);
  int32_t sender = 0, code = 0, argument = 0;
  request.GetFields(&sender, &code, &argument);
  EXPECT_EQ(sender, 3);
  EXPECT_EQ(code, -994);
  EXPECT_EQ(argument, 12);
  EXPECT_TRUE(request.GetFlag());
  EXPECT_FALSE(request.IsDone());
  request.SetDone(true);
  EXPECT_TRUE(request.IsDone());
  EXPECT_TRUE(request.GetResult());
}

// An owner that notes the commands asked of it.
class OwnerPane : public VPane {
 public:
  explicit OwnerPane(uint32_t kind) : VPane(nullptr, nullptr), kind_(kind) {}
  uint32_t GetKind() const override { return kind_; }
  // Answers null in any case, so the test looks at the list of commands asked and not at the
  // result.
  VCommand* FindCommand(int32_t command) override {
    asked.push_back(command);
    return nullptr;
  }
  std::vector<int32_t> asked;

 private:
  uint32_t kind_;
};

TEST_F(VWindowEventLoopTest, CommandsAreLookedUpOnlyInAPlugInOwner) {
  OwnerPane plugIn(VDockWindow::kPlugInKind);
  OwnerPane other(0);
  // Neither loop is started: looking up a command depends on the owner's kind and needs no
  // process.
  VProcessWindow fromPlugIn(&plugIn, nullptr, 0, false);
  VProcessWindow fromOther(&other, nullptr, 0, false);
  fromPlugIn.FindCommand(17);
  fromOther.FindCommand(17);
  EXPECT_EQ(plugIn.asked, std::vector<int32_t>{17});
  EXPECT_TRUE(other.asked.empty());
}

TEST_F(VWindowEventLoopTest, ShowWindowsAndSleepActOnTheLoopsOwnWindowsAndProcess) {
  TestLoop loop(nullptr, 0, false);
  LoopWindow shown(300, 300);
  LoopWindow hidden(520, 300);
  hidden.Show(false);
  loop.Start();
  const int32_t process = loop.GetProcess();
  loop.AddWindow(&shown);
  loop.AddWindow(&hidden);

  loop.ShowWindows(false);
  EXPECT_FALSE(tbport::IsWindowVisible(shown.GetMacPort()));
  // Shows the real window behind the pane's back, so that the real state and the pane's differ.
  tbport::ShowWindow(hidden.GetMacPort());
  loop.ShowWindows(true);
  EXPECT_TRUE(tbport::IsWindowVisible(shown.GetMacPort()));
  // The real window is hidden again directly while its pane is hidden too. Had ShowWindows gone by
  // the list alone, the next call would bring it up.
  tbport::HideWindow(hidden.GetMacPort());
  loop.ShowWindows(true);
  EXPECT_FALSE(tbport::IsWindowVisible(hidden.GetMacPort())) << "a hidden pane's window stays hidden";

  host_.ClearCalls();
  // Called from the test's process, yet the block must name the loop's process as the one to wait.
  loop.Sleep(500);
  const auto& calls = host_.Calls();
  auto delay = std::find_if(calls.begin(), calls.end(),
                            [](const standin::HostCall& c) { return c.selector == -89; });
  ASSERT_NE(delay, calls.end());
  standin::BlockView block(const_cast<uint8_t*>(delay->arrived.data()));
  EXPECT_EQ(block.I32(272), process);
  // 500 x 6 / 100 = 30.
  EXPECT_EQ(block.I32(276), 30) << "500 ms are 30 ticks";
  loop.RequestClose();
}

}  // namespace

}  // namespace vwindow_event_loop_test
