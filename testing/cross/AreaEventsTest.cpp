#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/DocumentWindow.h"
#include "document/FormulaField.h"
#include "foundation/memory/VBlockHeap.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VUniStr.h"
#include "platform/core/Timeline.h"
#include "plugin/VHostAreaBlock.h"
#include "sheet/SheetArea.h"
#include "testing/SheetSession.h"
#include "testing/host/AreaDriver.h"
#include "testing/host/MethodModel.h"
#include "testing/host/StandInHost.h"
#include "testing/panes/PaneHarness.h"

namespace {

using standin::AreaEvent;

/// One call of an area-event method: its type and its six arguments.
struct Heard {
  int32_t type;
  std::vector<int32_t> arguments;
  bool operator==(const Heard&) const = default;
};

VUniStr31 Name(const std::string& text) {
  VUniStr31 name;
  name.SetFromCString8(text.c_str(), 1);
  return name;
}

std::string MethodName(const char* who, int32_t type) { return who + std::to_string(type); }

/// A window that, asked whether it may close, raises the area's click
/// flag and refuses: something that happens during the window's own
/// handling of a host event.
class RefusingWindow : public DocumentWindow {
 public:
  using DocumentWindow::DocumentWindow;
  bool CanClose(bool) override {
    if (SheetArea* area = GetArea()) area->SetEventFlag(2, true);
    ++asked;
    return false;
  }
  int32_t asked = 0;
};

/// A Talo area in a document window over the pane world's timeline; host
/// methods "Area0".."Area6" and "Package0".."Package6" note their calls.
class AreaEventsTest : public ::testing::Test {
 protected:
  void SetUp() override { Open(SheetArea::kTaloWindowId); }

  void Open(int32_t windowId) {
    session_.reset();
    session_ = std::make_unique<SheetSession>(host_, 10, 10, InDocumentWindow(windowId));
    for (int32_t type = 0; type < SheetArea::kAreaEventTypeCount; ++type) {
      for (const char* who : {"Area", "Package"}) {
        const bool own = std::string(who) == "Area";
        host_.Methods().Define(MethodName(who, type), [this, type, own](standin::MethodCall& call) {
          Heard heard{own ? type : 100 + type, {}};
          for (size_t i = 1; i <= 6; ++i) heard.arguments.push_back(call.Arg(i).number);
          heard_.push_back(heard);
        });
      }
    }
    host_.Areas().SetDelivery([this](int32_t, void* block) { target_->HandleAreaEvent(block); });
    target_ = session_->GetWindow();
  }

  SheetArea& Area() { return session_->GetArea(); }
  DocumentWindow& Window() { return *session_->GetWindow(); }
  uint32_t WindowToken() { return Window().GetPaneToken(); }

  void InstallPackage(int32_t type) {
    VUniStr31 name = Name(MethodName("Package", type));
    session_->Package().SetAreaEventMethod(type, name);
  }
  void InstallAll() {
    for (int32_t type = 0; type < SheetArea::kAreaEventTypeCount; ++type) InstallPackage(type);
  }
  void Raise(std::initializer_list<int32_t> flags) {
    for (int32_t flag : flags) Area().SetEventFlag(flag, true);
  }
  void Send(uint16_t code, int32_t message = 0) {
    host_.Areas().Send(hostArea_, AreaEvent::Other(code, message));
  }

  pane_testing::PaneHarness harness_;
  standin::StandInHost host_;
  std::unique_ptr<SheetSession> session_;
  standin::PlugInArea& hostArea_ = host_.Areas().Add(1);
  DocumentWindow* target_ = nullptr;
  std::vector<Heard> heard_;
};

// --- Dispatch ---

// Each flag calls the method of its type; the flags never dispatched call
// nothing. Several flags call in flag order, each once.
TEST_F(AreaEventsTest, EachFlagCallsTheMethodOfItsType) {
  InstallAll();
  const int32_t types[] = {5, 5, 2, 2, 1, 6, 3, 4, 4, 0, -1, -1};
  for (int32_t flag = 0; flag < SheetArea::kEventFlagCount; ++flag) {
    SCOPED_TRACE(flag);
    EXPECT_EQ(SheetArea::EventTypeOfFlag(flag), types[flag]);
    Area().ClearEventFlags();
    heard_.clear();
    Raise({flag});
    EXPECT_EQ(Area().DispatchEventMethods(), types[flag] >= 0);
    ASSERT_EQ(heard_.size(), types[flag] >= 0 ? 1u : 0u);
    if (!heard_.empty()) {
      EXPECT_EQ(heard_[0].type, 100 + types[flag]);
    }
  }

  Area().ClearEventFlags();
  heard_.clear();
  Raise({9, 11, 2, 7, 0, 8});
  EXPECT_TRUE(Area().DispatchEventMethods());
  std::vector<int32_t> order;
  for (const Heard& heard : heard_) order.push_back(heard.type - 100);
  EXPECT_EQ(order, (std::vector<int32_t>{5, 2, 4, 4, 0})) << "flags 7 and 8 both call type 4";
  EXPECT_TRUE(Area().GetEventFlag(9)) << "the flags stay raised";
}

// The area's own method wins over the package's; an empty name takes it
// away again, and with neither nothing is called.
TEST_F(AreaEventsTest, TheAreasOwnMethodWinsOverThePackages) {
  Raise({6});
  EXPECT_FALSE(Area().DispatchEventMethods()) << "no method anywhere";
  InstallPackage(3);
  VUniStr31 own = Name(MethodName("Area", 3));
  Area().SetAreaEventMethod(3, own);
  ASSERT_TRUE(Area().DispatchEventMethods());
  VUniStr31 none;
  Area().SetAreaEventMethod(3, none);
  EXPECT_EQ(Area().GetAreaEventMethod(3), nullptr);
  ASSERT_TRUE(Area().DispatchEventMethods());
  ASSERT_EQ(heard_.size(), 2u);
  EXPECT_EQ(heard_[0].type, 3);
  EXPECT_EQ(heard_[1].type, 103);
  Area().SetAreaEventMethod(7, own);  // no such type: ignored
  EXPECT_EQ(Area().GetAreaEventMethod(7), nullptr);

  const int32_t used = gBlockHeap->GetUsedBytes();
  Area().SetAreaEventMethod(1, own);
  Area().SetAreaEventMethod(1, own);
  Area().SetAreaEventMethod(1, none);
  EXPECT_EQ(gBlockHeap->GetUsedBytes(), used) << "a replaced method was kept";
}

// A click with only the package's click method: the window's token, the
// modifier keys held now and the current cell.
TEST_F(AreaEventsTest, APackageClickMethodGetsTheWindowModifiersAndCurrentCell) {
  InstallPackage(2);
  Area().SetCurrentCell(3, 4, false, 0);
  struct Case {
    const char* name;
    bool shift, alt, control;
  };
  const Case cases[] = {
      {"no key", false, false, false},
      {"shift and control", true, false, true},
      {"alt", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standin::InputState state;
    state.shift = c.shift;
    state.alt = c.alt;
    state.control = c.control;
    harness_.input.SetState(state);
    heard_.clear();
    Area().ClearEventFlags();
    Raise({2});
    ASSERT_TRUE(Area().DispatchEventMethods());
    ASSERT_EQ(heard_.size(), 1u);
    EXPECT_EQ(heard_[0], (Heard{102, {static_cast<int32_t>(WindowToken()), c.shift, c.alt,
                                      c.control, 3, 4}}));
  }
}

// The entry's method hears of the cell entered, not of the cell the
// current cell moved on to; the focus method hears of the focus and the
// window's activation instead of a cell.
TEST_F(AreaEventsTest, EntryAndFocusMethodsGetTheirOwnLastTwoArguments) {
  InstallPackage(0);
  InstallPackage(5);
  Area().SetCurrentCell(2, 2, false, 0);
  auto* typed = new VUniHandleString();
  typed->SetFromCString8("5", 1);
  ASSERT_TRUE(Area().EnterCell(2, 2, typed));
  ASSERT_TRUE(Area().GetEventFlag(SheetArea::kCellEnteredFlag));
  Area().SetCurrentCell(2, 3, false, 0);  // where Return moves it
  Window().activation = 1;
  Raise({1});
  ASSERT_TRUE(Area().DispatchEventMethods());
  const int32_t token = static_cast<int32_t>(WindowToken());
  EXPECT_EQ(heard_, (std::vector<Heard>{{105, {token, 0, 0, 0, 0, 1}},
                                        {100, {token, 0, 0, 0, 2, 2}}}));
}

// Outside a Talo window nothing is dispatched, whatever is raised.
TEST_F(AreaEventsTest, AnAreaOfAnotherWindowKindCallsNothing) {
  Open(2);
  InstallAll();
  auto* typed = new VUniHandleString();
  typed->SetFromCString8("5", 1);
  ASSERT_TRUE(Area().EnterCell(1, 1, typed));
  EXPECT_FALSE(Area().GetEventFlag(SheetArea::kCellEnteredFlag));
  Raise({0, 2, 4, 6, 8});
  EXPECT_FALSE(Area().DispatchEventMethods());
  Send(1);
  EXPECT_TRUE(heard_.empty());
  EXPECT_TRUE(host_.Methods().Calls().empty()) << "the host was asked";
}

// --- Host events through the document window ---

// Flags raised before a host event are cleared before the window handles
// it; flags its handling raises are dispatched after. Events 0 and 6 do
// neither. The window here raises the click flag when asked to close.
TEST_F(AreaEventsTest, AHostEventClearsTheFlagsBeforeAndDispatchesAfter) {
  InstallAll();
  RefusingWindow window(SheetArea::kTaloWindowId);
  window.InitWithoutArea();
  target_ = &window;
  SheetArea& area = *window.GetArea();
  struct Case {
    const char* name;
    uint16_t code;
    std::vector<int32_t> heardTypes;
    bool doubleClickFlagLeft;
  };
  const Case cases[] = {
      {"closing refused", standin::kAreaCloseEvent, {102}, false},
      {"null event", 0, {}, true},
      {"update event", 6, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    heard_.clear();
    area.ClearEventFlags();
    area.SetEventFlag(4, true);
    Send(c.code);
    std::vector<int32_t> types;
    for (const Heard& heard : heard_) types.push_back(heard.type);
    EXPECT_EQ(types, c.heardTypes);
    EXPECT_EQ(area.GetEventFlag(4), c.doubleClickFlagLeft);
  }
  EXPECT_EQ(window.asked, 1);
  target_ = session_->GetWindow();
}

// While tracking is suppressed only the null and update events pass: the
// others are not handled at all, the update still redraws the changed
// area and shows the current cell in the formula bar.
TEST_F(AreaEventsTest, WhileTrackingIsSuppressedOnlyNullAndUpdatePass) {
  InstallAll();
  RefusingWindow window(SheetArea::kTaloWindowId);
  window.InitWithoutArea();
  target_ = &window;
  SheetArea& area = *window.GetArea();
  area.SetColumnCount(5, false);
  area.SetRowCount(5, false);
  auto* field = new FormulaField(&window);
  window.SetFormulaField(field);
  auto* typed = new VUniHandleString();
  typed->SetFromCString8("=1+2", 1);
  ASSERT_TRUE(area.EnterCell(1, 1, typed));
  area.SetCurrentCell(1, 1, false, 0);
  // The move itself filled the field; only the update event may now.
  field->Clear();
  window.trackingSuppression = 1;

  area.ClearEventFlags();
  area.SetEventFlag(4, true);
  area.SetModified();
  for (const uint16_t code : {uint16_t{standin::kAreaCloseEvent}, uint16_t{1}, uint16_t{22}}) {
    Send(code);
  }
  EXPECT_EQ(window.asked, 0) << "a held-back event reached the window";
  EXPECT_TRUE(area.GetEventFlag(4)) << "a held-back event cleared the flags";
  EXPECT_TRUE(heard_.empty());
  EXPECT_TRUE(area.IsChanged());
  VUniHandleString shown;
  field->GetFieldText(shown);
  EXPECT_EQ(shown.GetLength(), 0);

  Send(6);
  EXPECT_FALSE(area.IsChanged()) << "the update did not draw the changed area";
  field->GetFieldText(shown);
  EXPECT_EQ(shown.GetLength(), 4) << "the update did not show the current cell";
  EXPECT_TRUE(heard_.empty());
  target_ = session_->GetWindow();
}

// A changed area is drawn after the event; the flag stays only for an area
// the window does not wholly show. Nothing is drawn, and the formula bar is
// left alone, while a routine runs in the window.
TEST_F(AreaEventsTest, AChangedAreaIsDrawnAfterTheEventUnlessARoutineRuns) {
  auto* field = new FormulaField(&Window());
  Window().SetFormulaField(field);
  auto* typed = new VUniHandleString();
  typed->SetFromCString8("x", 1);
  ASSERT_TRUE(Area().EnterCell(1, 1, typed));
  Area().SetCurrentCell(1, 1, false, 0);
  Window().SetSize(400, 300, kRedrawNone);
  struct Case {
    const char* name;
    int32_t areaWidth;
    int32_t routines;
    bool changedAfter;
    int32_t shownLength;
  };
  const Case cases[] = {
      {"inside the window", 400, 0, false, 1},
      {"wider than the window", 500, 0, true, 1},
      {"a routine runs", 400, 1, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Area().SetSize(c.areaWidth, 300, kRedrawNone);
    Window().runningRoutines = c.routines;
    VUniHandleString empty;
    field->ShowText(empty);
    Area().SetModified();
    // An event the window handles without idling: an idle draws a changed
    // area itself.
    Send(kAreaEditUpdate);
    EXPECT_EQ(Area().IsChanged(), c.changedAfter);
    VUniHandleString shown;
    field->GetFieldText(shown);
    EXPECT_EQ(shown.GetLength(), c.shownLength);
  }
  Window().runningRoutines = 0;
}

// Closing through the window deletes the area within the event: nothing
// is drawn or dispatched after, and the window is left to be deleted.
TEST_F(AreaEventsTest, AClosingEventDrawsAndDispatchesNothing) {
  InstallAll();
  Area().SetModified();
  Raise({2, 9});
  Send(standin::kAreaCloseEvent);
  EXPECT_TRUE(Window().IsDeleteAfterClose());
  EXPECT_EQ(Window().GetArea(), nullptr);
  EXPECT_TRUE(heard_.empty());
  EXPECT_TRUE(host_.Methods().Calls().empty());
  session_->DeleteWindow();
}

}  // namespace
