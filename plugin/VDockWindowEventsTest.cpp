#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/resources/PlugInResourceFile.h"
#include "graphics/shapes/VRectShape.h"
#include "panes/VCommand.h"
#include "panes/VDragTypeList.h"
#include "panes/VEventState.h"
#include "panes/VKeyStroke.h"
#include "platform/tbport/Drawing.h"
#include "platform/tbport/Events.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Regions.h"
#include "plugin/VDockWindow.h"
#include "plugin/VHostAreaBlock.h"
#include "testing/host/StandInHost.h"
#include "testing/panes/DockWindowFixture.h"

namespace dock_window_events_test {

namespace {

using pane_testing::DockWindowFixture;
using pane_testing::LoggingDockWindow;
using pane_testing::WindowResources;
using standin::AreaAnswer;
using standin::AreaEvent;
using standin::AreaRect;
using Lines = std::vector<std::string>;
using Bytes = std::vector<uint8_t>;

constexpr AreaRect kArea{10, 20, 110, 220};
constexpr int32_t kWindowId = DockWindowFixture::kFixtureWindowId;
// The area's screen origin: the form's client area at (150, 120), the area
// at (20, 10) in it.
constexpr int32_t kScreenX = DockWindowFixture::kFormX + 20;
constexpr int32_t kScreenY = DockWindowFixture::kFormY + 10;
constexpr uint16_t kHostWord = 0x1234;

// A stored document's head: "NVLU" and version 0x10000, little-endian as
// documents are written here, and the same bytes reversed.
const Bytes kStoredHead{'U', 'L', 'V', 'N', 0x00, 0x00, 0x01, 0x00};
const Bytes kReversedHead{'N', 'V', 'L', 'U', 0x00, 0x01, 0x00, 0x00};
const Bytes kNewerHead{'U', 'L', 'V', 'N', 0x01, 0x00, 0x01, 0x00};

/// A pane that notes what reaches it.
class LoggingPane : public VPane {
 public:
  LoggingPane(VContainerPane* parent, const VRectShape& box, Lines& log)
      : VPane(parent, &box), log_(log) {}
  void MouseOver(VEventState& event, bool entering) override {
    int32_t x = 0, y = 0;
    event.Get(&x, &y);
    log_.push_back((entering ? "enter " : "over ") + std::to_string(x) + "," + std::to_string(y));
  }
  void MouseLeave(VEventState&) override { log_.push_back("leave"); }
  bool MouseDown(VEventState& event) override {
    int32_t x = 0, y = 0;
    event.Get(&x, &y);
    log_.push_back("down " + std::to_string(x) + "," + std::to_string(y) + " clicks " +
                   std::to_string(event.GetClickCount()));
    return true;
  }
  void MouseWheel(VEventState& event) override {
    int32_t x = 0, y = 0;
    event.Get(&x, &y);
    log_.push_back("wheel " + std::to_string(x) + "," + std::to_string(y));
  }
  bool HandleMessage(VStreamable* sender, int32_t code, intptr_t argument) override {
    if (code > 0) {
      log_.push_back("pane command " + std::to_string(code));
      return true;
    }
    return VPane::HandleMessage(sender, code, argument);
  }
  bool CanLoseFocus() override { return givesFocus; }
  bool IsModified() override { return modified; }

  bool givesFocus = true;
  bool modified = false;

 private:
  Lines& log_;
};

/// A window of the dock fixtures in an area at (20, 10), 200 x 100,
/// opened with event 16 for `table` (or with the test's own opening
/// event), with the drag types it accepts.
struct OpenWindow {
  explicit OpenWindow(int32_t table = 0, std::function<void(DockWindowFixture&)> before = {},
                      const AreaEvent* opening = nullptr)
      : fixture(WindowResources::kDockFixtures, kWindowId, kArea) {
    if (before) before(fixture);
    fixture.Send(opening != nullptr ? *opening : AreaEvent::OpenArea(table, 1));
    window = fixture.Window();
    if (window != nullptr) window->dropSpec = std::make_unique<VDragTypeList>();
    fixture.log.clear();
    fixture.Host().ClearCalls();
  }
  DockWindowFixture fixture;
  LoggingDockWindow* window = nullptr;
};

/// The event with the host's word at 14 before the window answers.
AreaEvent WithHostWord(AreaEvent event) { return event.WithWord(kHostWord); }

// --- The answers of the event table ----------------------------------------------------

/// Each event's answer goes where the host reads it: the word at 14 or the
/// message. The stored document of 602 passes the binding's check in either
/// byte order and only then reaches OnAreaOpened; the host's version picks
/// the answer.
TEST(DockWindowEvents, EachEventAnswersInTheWordOrTheMessageTheHostExpects) {
  struct Case {
    const char* name;
    uint32_t hostVersion;
    // Sent first; null opens an area without table with 16.
    std::function<AreaEvent()> opening;
    // Sent next and answered; none when the opening's answer counts.
    std::optional<AreaEvent> event;
    uint16_t word;
    int32_t message;
    Lines log;
    Bytes opened;
  };
  const auto record = [](int16_t table, const Bytes& data, int32_t length = -1) {
    return [=] {
      return WithHostWord(
          AreaEvent::OpenWindowWithRecord(0x606, table, 1, 4).WithStoredData(data, length));
    };
  };
  Bytes document = kStoredHead;
  document.push_back(0x2A);
  const Case kCases[] = {
      {"unknown code", 0x673, nullptr, WithHostWord(AreaEvent::Other(99, 7)), 0x70, 7, {}, {}},
      {"update of value 3", 0x673, nullptr, WithHostWord(AreaEvent::Update(3)), 0x70, 0, {}, {}},
      {"update of value 1", 0x673, nullptr, WithHostWord(AreaEvent::Update(1)), kHostWord, 0, {},
       {}},
      {"602 with its document, old host", 0x682, record(5, document), std::nullopt, 0x600, 0,
       {"opened 9", "load from field"}, document},
      {"602 with its document, new host", 0x683, record(5, document), std::nullopt, 0x900, 0,
       {"opened 9"}, document},
      {"602 with 7 bytes", 0x682, record(5, kStoredHead, 7), std::nullopt, 0x600, 0,
       {"opened 0", "load from field"}, {}},
      {"602 of a newer version", 0x682, record(5, kNewerHead), std::nullopt, 0x600, 0,
       {"opened 0", "load from field"}, {}},
      {"602 byte-reversed", 0x682, record(0, kReversedHead), std::nullopt, 0x600, 0,
       {"opened 8"}, kReversedHead},
      {"602 without a record", 0x682, [] { return WithHostWord(AreaEvent::OpenWithoutRecord()); },
       std::nullopt, 0x600, 0, {"opened 0"}, {}},
      {"69 loads an accepted field", 0x682, record(5, {}), AreaEvent::LoadField(), 1, 0,
       {"load from field"}, {}},
      {"607 loads", 0x682, nullptr, AreaEvent::Other(607), 0x600, 0, {"load from field"}, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    DockWindowFixture fixture(WindowResources::kDockFixtures, kWindowId, kArea);
    // Table 5 keeps the document in its picture field "Grid_".
    fixture.Host().Tables().AddTable(5, "People");
    fixture.Host().Tables().AddField(5, 1, standin::HostKind::kFieldPicture, "Grid_");
    fixture.SetHostVersion(c.hostVersion);
    AreaAnswer answer =
        fixture.Send(c.opening ? c.opening() : AreaEvent::OpenArea(0));
    ASSERT_NE(fixture.Window(), nullptr);
    if (c.event) {
      fixture.log.clear();
      answer = fixture.Send(*c.event);
    }
    EXPECT_EQ(answer.modifiers, c.word);
    EXPECT_EQ(answer.message, c.event ? c.message : answer.message);
    EXPECT_EQ(fixture.log, c.log);
    EXPECT_EQ(fixture.Window()->openedData, c.opened);
  }
}

/// 602's look: the record's, less 1, from format level 0x606 on; 2 for an
/// older record or none.
TEST(DockWindowEvents, The602RecordGivesTheLookFromItsFormatLevel) {
  struct Case {
    AreaEvent event;
    int16_t look;
  };
  const Case kCases[] = {
      {AreaEvent::OpenWindowWithRecord(0x606, 0, 1, 4), 3},
      {AreaEvent::OpenWindowWithRecord(0x605, 0, 1, 4), 2},
      {AreaEvent::OpenWithoutRecord(), 2},
  };
  for (const Case& c : kCases) {
    OpenWindow open(0, nullptr, &c.event);
    EXPECT_EQ(open.window->GetAppearance(), c.look);
  }
}

/// Event 17: the window closes when it may, or when the host forces it
/// (130), and then the fixture deletes it as the package does; a refusal
/// answers 122. A window away from its area refuses any close.
TEST(DockWindowEvents, ClosingFollowsCanCloseUnlessForcedAndWaitsForADetachedWindow) {
  struct Case {
    int32_t message;
    int16_t state;
    bool mayClose;
    bool closed;
    int32_t answer;
    Lines log;
  };
  const Case kCases[] = {
      {130, VDockWindow::kLive, false, true, 130, {"may close? (forced)", "closing"}},
      {0, VDockWindow::kLive, false, false, kCloseRefused, {"may close?"}},
      {0, VDockWindow::kLive, true, true, 0, {"may close?", "closing"}},
      // The end of the event detaches it, and it is live again.
      {130, VDockWindow::kDetachRequested, true, false, kCloseRefused, {"detach from 2"}},
      {130, VDockWindow::kReattachRequested, true, false, kCloseRefused, {}},
      {0, VDockWindow::kDetached, true, false, kCloseRefused, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.message << " " << c.state << " " << c.mayClose);
    OpenWindow open;
    open.window->mayClose = c.mayClose;
    open.window->SetState(c.state);
    const AreaAnswer answer = open.fixture.Send(AreaEvent::Close(c.message));
    EXPECT_EQ(answer.message, c.answer);
    EXPECT_EQ(open.fixture.Window() == nullptr, c.closed);
    EXPECT_EQ(open.fixture.log, c.log);
  }
}

// --- Drags ---------------------------------------------------------------------------

/// The drag events need host 0x671 and the drag types the window accepts; their points
/// come from the screen into the window; 83's rectangle goes back moved
/// as the window left it, unless the phase keeps it.
TEST(DockWindowEvents, DragEventsReachTheWindowInItsCoordinates) {
  struct Case {
    const char* name;
    uint32_t hostVersion;
    bool dropSpec;
    bool accepts;
    AreaEvent event;
    uint16_t word;
    Lines log;
  };
  const std::vector<std::string> types{"LUMD", "TEXT"};
  const int32_t h = kScreenX + 30;
  const int32_t v = kScreenY + 20;
  const Case kCases[] = {
      {"80 accepted", 0x671, true, true, WithHostWord(AreaEvent::DragOver(v, h, 6, types)),
       0x4F4B, {"accepts? 2 kind 6 at 30,20"}},
      {"80 refused", 0x671, true, false, WithHostWord(AreaEvent::DragOver(v, h, 6, types)),
       0x4E4F, {"accepts? 2 kind 6 at 30,20"}},
      {"80 of an older host", 0x670, true, true,
       WithHostWord(AreaEvent::DragOver(v, h, 6, types)), kHostWord, {}},
      {"80 to a window taking no drops", 0x671, false, true,
       WithHostWord(AreaEvent::DragOver(v, h, 6, types)), kHostWord, {}},
      {"81", 0x671, true, true, WithHostWord(AreaEvent::DragLeft()), kHostWord, {}},
      {"82", 0x671, true, true, WithHostWord(AreaEvent::Drop(v, h, 6, types)), kHostWord,
       {"prepare drop", "receive 2 kind 6 at 30,20"}},
      {"83", 0x671, true, true,
       WithHostWord(AreaEvent::DragFeedback(
           {static_cast<int16_t>(v), static_cast<int16_t>(h), static_cast<int16_t>(v + 10),
            static_cast<int16_t>(h + 40)},
           static_cast<int16_t>(v + 1), static_cast<int16_t>(h + 2), 0, 6, types)),
       0x4F4B, {"feedback kind 6 at 32,21 rect 30,20 40x10 mode 0"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    OpenWindow open(0, [&](DockWindowFixture& fixture) { fixture.SetHostVersion(c.hostVersion); });
    if (!c.dropSpec) open.window->dropSpec.reset();
    open.window->acceptsDrops = c.accepts;
    open.window->feedbackShift = 5;
    const AreaAnswer answer = open.fixture.Send(c.event);
    EXPECT_EQ(answer.modifiers, c.word);
    EXPECT_EQ(open.fixture.log, c.log);
  }
}

/// 83 writes the window's rectangle back to the record, on the screen,
/// unless the phase is 1.
TEST(DockWindowEvents, DragFeedbackWritesTheRectangleBackUnlessThePhaseKeepsIt) {
  for (const int16_t phase : {0, 1}) {
    SCOPED_TRACE(phase);
    OpenWindow open(0, [](DockWindowFixture& fixture) { fixture.SetHostVersion(0x671); });
    open.window->feedbackShift = 5;
    const std::array<int16_t, 4> rect{200, 300, 210, 340};
    open.fixture.Send(AreaEvent::DragFeedback(rect, 201, 302, phase, 6, {"TEXT"}));
    const Bytes& back = open.fixture.Host().Areas().LastDragRecord();
    ASSERT_EQ(back.size(), 22u);
    const int16_t shift = phase == 1 ? 0 : 5;
    for (size_t i = 0; i < rect.size(); ++i) {
      EXPECT_EQ(static_cast<int16_t>(back[8 + 2 * i] | back[9 + 2 * i] << 8), rect[i] + shift) << i;
    }
  }
}

/// A type list that claims more types than its block holds is read as far
/// as the block goes (AddressSanitizer watches the rest).
TEST(DockWindowEvents, ADragTypeListIsReadOnlyAsFarAsItsBlock) {
  OpenWindow open(0, [](DockWindowFixture& fixture) { fixture.SetHostVersion(0x671); });
  for (const uint16_t code : {80, 82, 83}) {
    SCOPED_TRACE(code);
    AreaEvent event = code == 80   ? AreaEvent::DragOver(kScreenY, kScreenX, 1, {"TEXT"})
                      : code == 82 ? AreaEvent::Drop(kScreenY, kScreenX, 1, {"TEXT"})
                                   : AreaEvent::DragFeedback({0, 0, 0, 0}, 0, 0, 1, 1, {"TEXT"});
    event.dragTypeClaim = 300;
    open.fixture.log.clear();
    open.fixture.Send(event);
    ASSERT_FALSE(open.fixture.log.empty());
    const std::string& last = open.fixture.log.back();
    if (code != 83) {
      EXPECT_NE(last.find(" 1 kind 1"), std::string::npos) << last;
    }
  }
}

// --- Keys ----------------------------------------------------------------------------

/// The porting layer's code of a framework key code.
uint8_t MacKeyOf(int16_t key) {
  for (int32_t mac = 0; mac < 128; ++mac) {
    if (MacKeyCodeToKeyCode(mac) == key) return static_cast<uint8_t>(mac);
  }
  ADD_FAILURE() << "no key gives " << key;
  return 0;
}

constexpr int32_t kToggleCommand = 700;

/// A key bound to a toggle flips the command's value before the command
/// runs; a key whose command is disabled goes to the host only in mode 2
/// and when the window's hook agrees, else it is consumed.
TEST(DockWindowKeys, BoundKeysRunTheirCommandsAndToggleFirst) {
  struct Case {
    const char* name;
    bool enabled;
    int32_t value;
    int32_t mode;
    bool hookGives;
    int32_t message;
    Lines log;
    int32_t valueAfter;
  };
  const Case kCases[] = {
      {"toggle from 0", true, 0, 0, false, 301, {"command 700 value 1"}, 1},
      {"toggle from 1", true, 1, 0, false, 301, {"command 700 value 0"}, 0},
      {"disabled, mode 2, hook gives", false, 0, 2, true, 0x70, {"unbound 700"}, 0},
      {"disabled, mode 2, hook keeps", false, 0, 2, false, 301, {"unbound 700"}, 0},
      {"disabled, mode 1", false, 0, 1, true, 301, {}, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    OpenWindow open;
    VResourceFile* fixtures = GetPlugInResourceFile();
    open.window->LoadCommands(fixtures, kWindowId);
    open.window->LoadKeyBindings(fixtures, kWindowId);
    open.window->SetCommandValue(kToggleCommand, c.value, kRedrawNone);
    open.window->SetCommandEnabled(kToggleCommand, c.enabled, kRedrawNone);
    open.window->unboundGivesToHost = c.hookGives;
    open.fixture.Host().Interface().SetMode(c.mode);
    const AreaAnswer answer = open.fixture.Send(
        AreaEvent::KeyDown('g', MacKeyOf(kKeyCodeLetterA + 6), tbport::kCommandKey));
    EXPECT_EQ(answer.message, c.message);
    EXPECT_EQ(open.fixture.log, c.log);
    EXPECT_EQ(open.window->GetCommandValue(kToggleCommand), c.valueAfter);
  }
}

/// A key nobody takes goes back to the host; a key event whose message is
/// 0 is only noted as held.
TEST(DockWindowKeys, UnboundKeysGoBackToTheHost) {
  OpenWindow open;
  const AreaAnswer answer = open.fixture.Send(AreaEvent::KeyDown('q', MacKeyOf(kKeyCodeLetterA + 16)));
  EXPECT_EQ(answer.message, 0x70);
  EXPECT_TRUE(open.fixture.log.empty());
}

// --- Mouse ----------------------------------------------------------------------------

/// A mouse move where the last one was does nothing; one that leaves every
/// pane makes the pane under the mouse hear it once.
TEST(DockWindowMouse, MovesEnterAndLeavePanesOnceEach) {
  OpenWindow open;
  new LoggingPane(open.window, VRectShape(10, 10, 50, 30), open.fixture.log);
  const int16_t insideV = 10 + 20;
  const int16_t insideH = 20 + 30;
  open.fixture.Send(AreaEvent::MouseMoved(insideV, insideH));
  open.fixture.Send(AreaEvent::MouseMoved(insideV, insideH));
  open.fixture.Send(AreaEvent::MouseMoved(insideV, insideH + 1));
  open.fixture.Send(AreaEvent::MouseMoved(300, 400));
  open.fixture.Send(AreaEvent::MouseMoved(301, 400));
  EXPECT_EQ(open.fixture.log, (Lines{"enter 20,10", "over 21,10", "leave"}));
  VPane* under = reinterpret_cast<VPane*>(1);
  open.window->HandleMessage(nullptr, kMsgGetCurrentPane, reinterpret_cast<intptr_t>(&under));
  EXPECT_EQ(under, nullptr);
}

/// A click reaches the pane under it in the pane's coordinates and is
/// answered 301; the wheel too.
TEST(DockWindowMouse, ClicksAndTheWheelReachThePaneUnderThem) {
  OpenWindow open;
  new LoggingPane(open.window, VRectShape(10, 10, 50, 30), open.fixture.log);
  const AreaAnswer answer = open.fixture.Send(AreaEvent::Click(10 + 15, 20 + 12));
  open.fixture.Send(AreaEvent::Wheel(10 + 16, 20 + 13));
  EXPECT_EQ(answer.message, 301);
  EXPECT_EQ(open.fixture.log, (Lines{"down 2,5 clicks 1", "wheel 3,6"}));
}

// --- Focus ---------------------------------------------------------------------------

/// The focus events: 20 asks whether the window takes the focus, 21 gives
/// it and 22 and 38 take it away unless the focused pane keeps it (103); in
/// placeholder state 21 and 22 go back to the host.
TEST(DockWindowFocus, FocusEventsMoveTheFocusOrAnswerThatItStays) {
  struct Case {
    const char* name;
    bool focusable;
    bool focused;
    bool paneGives;
    bool placeholder;
    AreaEvent event;
    int32_t message;
    uint16_t word;
    bool focusAfter;
    Lines log;
  };
  const Case kCases[] = {
      {"20 focusable", true, false, true, false, AreaEvent::FocusQuery(), 0x65, 0, false, {}},
      {"20 not focusable", false, false, true, false, AreaEvent::FocusQuery(), 0, 0, false, {}},
      {"21 takes", true, false, true, false, AreaEvent::FocusGained(), 0, 0, true, {}},
      {"21 cannot take", false, false, true, false, AreaEvent::FocusGained(), 0, 0x70, false, {}},
      {"21 placeholder", true, false, true, true, AreaEvent::FocusGained(), 0, 0x70, false, {}},
      {"22 loses", true, true, true, false, AreaEvent::FocusLost(), 0, 0, false, {}},
      {"22 ends editing", true, true, true, false, AreaEvent::FocusLost(1), 1, 0, true,
       {"end editing"}},
      {"22 kept", true, true, false, false, AreaEvent::FocusLost(), 103, 0, true, {}},
      {"22 placeholder", true, true, true, true, AreaEvent::FocusLost(), 0, 0x70, true, {}},
      {"38 takes", true, false, true, false, AreaEvent::FocusWord(1), 0, 1, true, {}},
      {"38 loses", true, true, true, false, AreaEvent::FocusWord(0), 0, 0, false, {}},
      {"38 kept", true, true, false, false, AreaEvent::FocusWord(0), 103, 0, true, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    OpenWindow open(5);
    LoggingDockWindow& window = *open.window;
    auto* pane = new LoggingPane(&window, VRectShape(10, 10, 50, 30), open.fixture.log);
    pane->givesFocus = c.paneGives;
    pane->SetFocusable(true);
    window.SetFocusable(c.focusable);
    if (c.focused) {
      window.TakeFocus();
      ASSERT_TRUE(pane->RequestFocus());
    }
    if (c.placeholder) window.SetState(VDockWindow::kPlaceholder);
    open.fixture.log.clear();
    const AreaAnswer answer = open.fixture.Send(c.event);
    EXPECT_EQ(answer.message, c.message);
    EXPECT_EQ(answer.modifiers, c.word);
    EXPECT_EQ(window.HasFocus(), c.focusAfter);
    EXPECT_EQ(open.fixture.log, c.log);
  }
}

// --- Edit events --------------------------------------------------------------------

/// 30 to 35 run the Edit commands on the focused pane while the window's
/// list has them enabled; undo falls back to the window, which has nothing
/// to undo.
TEST(DockWindowEdit, EditEventsRunTheirCommandOnTheFocusedPane) {
  struct Case {
    uint16_t code;
    bool enabled;
    bool modified;
    Lines log;
  };
  const Case kCases[] = {
      {31, true, false, {"pane command 3"}}, {32, true, false, {"pane command 4"}},
      {33, true, false, {"pane command 5"}}, {34, true, false, {"pane command 6"}},
      {35, true, false, {"pane command 7"}}, {35, false, false, {}},
      {30, true, true, {"pane command 1"}},  {30, true, false, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.code << " " << c.enabled << " " << c.modified);
    OpenWindow open;
    LoggingDockWindow& window = *open.window;
    window.LoadCommands(GetPlugInResourceFile(), kWindowId);
    auto* pane = new LoggingPane(&window, VRectShape(10, 10, 50, 30), open.fixture.log);
    pane->modified = c.modified;
    pane->SetFocusable(true);
    window.TakeFocus();
    ASSERT_TRUE(pane->RequestFocus());
    const int32_t command = c.code == 30 ? 1 : c.code - 28;
    window.SetCommandEnabled(command, c.enabled, kRedrawNone);
    open.fixture.log.clear();
    open.fixture.Send(AreaEvent::Other(c.code));
    EXPECT_EQ(open.fixture.log, c.log);
  }
}

// --- Fields, pages, the area's place ------------------------------------------------

/// 70 saves an accepted field: from host 0x653 on always, before only when
/// the value at 6 is 0.
TEST(DockWindowEvents, Event70SavesTheFieldByTheHostsVersion) {
  struct Case {
    uint32_t hostVersion;
    int32_t value;
    bool saves;
  };
  const Case kCases[] = {{0x652, 0, true}, {0x652, 1, false}, {0x653, 1, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.hostVersion << " " << c.value);
    OpenWindow open(5, [&](DockWindowFixture& fixture) {
      fixture.Host().Tables().AddTable(5, "People");
      fixture.Host().Tables().AddField(5, 1, standin::HostKind::kFieldPicture, "Grid_");
      fixture.SetHostVersion(c.hostVersion);
    });
    open.fixture.Send(AreaEvent::SaveField(c.value));
    EXPECT_EQ(open.fixture.log, c.saves ? Lines{"save to field"} : Lines{});
  }
}

/// 71 shows a table area's window on its form page only.
TEST(DockWindowEvents, Event71ShowsTheWindowOnItsPageOnly) {
  OpenWindow open(5);
  open.fixture.Send(AreaEvent::Other(71).WithValue(2));
  EXPECT_FALSE(open.window->IsShown());
  open.fixture.Send(AreaEvent::Other(71).WithValue(1));
  EXPECT_TRUE(open.window->IsShown());
}

/// 25 follows the area to its new place and size, a pixel more each way
/// for an area without table.
/// The area's new place and size, a pixel more each way for an area
/// without table or for a detached window, as the update's geometry.
TEST(DockWindowEvents, Event25FollowsTheArea) {
  struct Case {
    int32_t table;
    bool detached;
    int32_t extra;
  };
  for (const Case& c : {Case{0, false, 1}, Case{5, false, 0}, Case{5, true, 1}}) {
    SCOPED_TRACE(testing::Message() << "table " << c.table << (c.detached ? ", detached" : ""));
    OpenWindow open(c.table);
    if (c.detached) open.window->SetState(VDockWindow::kDetached);
    open.fixture.Area().SetRect({30, 40, 90, 140});
    open.fixture.Send(AreaEvent::Resized());
    int32_t x = 0, y = 0, width = 0, height = 0;
    open.window->GetPosition(&x, &y);
    open.window->GetSize(&width, &height);
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 30);
    EXPECT_EQ(width, 100 + c.extra);
    EXPECT_EQ(height, 60 + c.extra);
    open.window->SetState(VDockWindow::kLive);
  }
}

// --- Update drawing -----------------------------------------------------------------

/// An update draws clipped to the host's clip and what was pending; a
/// window of an area without table draws through its own port, then tells
/// its native window (-973), and takes the extra pixel each way.
TEST(DockWindowUpdate, AnUpdateDrawsTheHostsClipAndWhatWasPending) {
  for (const int32_t table : {0, 5}) {
    SCOPED_TRACE(table);
    OpenWindow open(table);
    LoggingDockWindow& window = *open.window;
    auto* pane = new LoggingPane(&window, VRectShape(100, 60, 30, 20), open.fixture.log);
    pane->Invalidate(kRedrawByRoot);
    const w32::HDC dc = tbport::GetPortDC(open.fixture.FormWindow());
    const w32::HRGN clip = w32::CreateRectRgn(25, 15, 45, 35);
    w32::SelectClipRgn(dc, clip);
    w32::DeleteObject(clip);

    open.fixture.Send(AreaEvent::Update(0));
    w32::SelectClipRgn(dc, w32::HRGN());
    ASSERT_EQ(window.drawnClips.size(), 1u);
    EXPECT_TRUE(window.GetPendingRegion().IsEmpty());
    EXPECT_EQ(window.GetRedrawDeadline(), 0u);
    int32_t width = 0, height = 0;
    window.GetSize(&width, &height);
    if (table == 0) {
      EXPECT_EQ(window.growBoxPorts.size(), 1u);
      EXPECT_EQ(width, 201);
      EXPECT_EQ(height, 101);
      continue;
    }
    EXPECT_TRUE(window.growBoxPorts.empty());
    EXPECT_EQ(width, 200);
    EXPECT_EQ(height, 100);
    // The pane's box (120, 70, 150, 90) and the host's clip, in the host's
    // window, on the window's own device context.
    const VRectShape drawn = window.drawnClips[0];
    EXPECT_EQ(drawn.GetLeft(), 25);
    EXPECT_EQ(drawn.GetTop(), 15);
    EXPECT_EQ(drawn.GetRight(), 150);
    EXPECT_EQ(drawn.GetBottom(), 90);
  }
}

}  // namespace

}  // namespace dock_window_events_test
