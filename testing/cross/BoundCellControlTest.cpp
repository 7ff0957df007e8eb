#include "cells/BoundCellControl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/arrays/VValueArray.h"
#include "foundation/streams/StreamTestSupport.h"
#include "foundation/values/VValue.h"
#include "panes/VControl.h"
#include "panes/VDropDownList.h"
#include "panes/VEventState.h"
#include "testing/SheetSession.h"
#include "testing/host/StandInHost.h"
#include "testing/panes/PaneHarness.h"

namespace bound_cell_control_test {

namespace {

using standin::HostKind;
using standin::HostValue;
using stream_test::Bytes;
using stream_test::Reading;
using Scope = standin::VariableModel::Scope;

constexpr int32_t kColumn = 3;
constexpr int32_t kRow = 4;

// Character positions count from 1, so the loop includes GetLength() itself. The cast keeps the
// low byte of a character, which is enough for the ASCII texts used here.
std::string Narrow(VString& text) {
  std::string out;
  for (int32_t i = 1; i <= text.GetLength(); ++i)
    out.push_back(static_cast<char>(text.GetCharAt(i)));
  return out;
}

// Lowest byte first: the value 0x0102 with width 2 appends 02 and then 01. The width must not
// exceed 4, since shifting a 32-bit value by 32 bits or more is undefined.
void PutLE(Bytes& bytes, uint32_t value, int32_t width) {
  for (int32_t i = 0; i < width; ++i) bytes.push_back(static_cast<uint8_t>(value >> (i * 8)));
}

// The length counts characters, not bytes, and leaves out the closing zero. "ab" gives the length
// 2, the second four-byte number, 61 00, 62 00 and 00 00: 14 bytes together. The cast to uint8_t
// keeps a char above 127 from being sign-extended into its second byte.
void PutText(Bytes& bytes, const std::string& text) {
  PutLE(bytes, static_cast<uint32_t>(text.size()), 4);
  PutLE(bytes, 2, 4);
  for (char c : text) PutLE(bytes, static_cast<uint8_t>(c), 2);
  PutLE(bytes, 0, 2);
}

/// The body of a control's record (after tag and kind), little-endian, in
/// the process scope, without a title.
Bytes Body(const std::string& reference, const std::string& method) {
  // The fields carry no names, so their order and widths are what tells the reader which is which.
  // A change here has to match what the control reads.
  Bytes bytes;
  PutLE(bytes, 2, 2);
  PutLE(bytes, 1, 2);
  PutText(bytes, reference);
  PutText(bytes, method);
  PutLE(bytes, BoundCellControl::kCommandNumber, 4);
  bytes.push_back(0);
  return bytes;
}

/// An area in a document window with the pane world's timeline for clicks;
/// the host's method "OnClick" records its arguments.
class BoundCellControlHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session_ = std::make_unique<SheetSession>(host_, 10, 10, InDocumentWindow(1));
    // The arguments are copied into the fixture, because the call object is only lent to the
    // handler while the tests look at them after the click.
    host_.Methods().Define("OnClick", [this](standin::MethodCall& call) {
      methodArguments_ = call.arguments;
    });
  }

  SheetArea& Area() { return session_->GetArea(); }

  /// A control of the kind read from the record over the area, then placed
  /// in the cell (kColumn, kRow).
  BoundCellControl* Make(int32_t kind, const std::string& reference, bool place = true) {
    // The reading ends with this function, so the control must have taken what it needs from the
    // stream by the time NewOfKind returns.
    Reading reading(Body(reference, "OnClick"), kLittleEndian);
    BoundCellControl* control = BoundCellControl::NewOfKind(kind, &Area(), reading.stream());
    control->SetSize(80, 20, kRedrawNone);
    // Once placed, the control is left to the area and the tests keep a plain pointer. With place
    // false the caller owns the result and has to delete it.
    if (place) Area().PlaceViewInCell(kColumn, kRow, control, true, false);
    return control;
  }

  // The order of the log is kept and a repeated call appears again, so comparing with an exact
  // list checks the order and also that no wanted call came twice.
  std::vector<int32_t> Selectors(std::initializer_list<int32_t> wanted) const {
    std::vector<int32_t> selectors;
    for (const standin::HostCall& call : host_.Calls()) {
      for (int32_t selector : wanted)
        if (call.selector == selector) selectors.push_back(call.selector);
    }
    return selectors;
  }

  /// A click inside the control's child, through its own tracking.
  void Click(BoundCellControl& control) {
    VControl& child = *control.GetChild();
    VEventState press = harness_.PressAt(child, 5, 5);
    // The release has to be waiting before MouseDown is called: tracking runs inside that call and
    // leaves the test no later moment to let the button go.
    harness_.input.Release();
    child.MouseDown(press);
  }

  // Members are destroyed from the last to the first, so the session goes before the host it was
  // given, and both go before the harness.
  pane_testing::PaneHarness harness_;
  standin::StandInHost host_;
  std::unique_ptr<SheetSession> session_;
  std::vector<HostValue> methodArguments_;
};

TEST_F(BoundCellControlHostTest, ACheckBoxOnAnElementWritesTheArrayThenCallsItsMethod) {
  host_.Variables().Set(Scope::kProcess, "Flag", HostValue::Booleans({false, false, false}));
  BoundCellControl* control = Make(BoundCellControl::kCheckBox, "Flag{2}");
  ASSERT_TRUE(control->IsWatching());
  // Building the control already talks to the host; clearing the log here leaves just the calls
  // that the click causes.
  host_.ClearCalls();

  Click(*control);

  // Element 0 and the user elements 1 to 3: only element 2 is set.
  EXPECT_EQ(host_.Variables().Get(Scope::kProcess, "Flag").flags,
            (std::vector<bool>{false, false, true, false}));
  EXPECT_EQ(Selectors({-20, -65, -118}), (std::vector<int32_t>{-20, -65, -118}));
  ASSERT_EQ(methodArguments_.size(), 4u);
  EXPECT_EQ(methodArguments_[0].kind, HostKind::kLong);
  EXPECT_EQ(static_cast<uint32_t>(methodArguments_[0].number),
            session_->GetWindow()->GetPaneToken());
  EXPECT_EQ(methodArguments_[1].number, kColumn);
  EXPECT_EQ(methodArguments_[2].number, kRow);
  ASSERT_EQ(methodArguments_[3].kind, HostKind::kVariableRef);
  // The variable's id is read from bytes 6 to 9, so there must be at least 10 bytes. It is copied
  // out with memcpy because offset 6 need not be aligned for an int32_t.
  ASSERT_GE(methodArguments_[3].bytes.size(), 10u);
  int32_t id = 0;
  std::memcpy(&id, methodArguments_[3].bytes.data() + 6, sizeof id);
  EXPECT_EQ(id, host_.Variables().IdOf(Scope::kProcess, "Flag"));
}

// Without a cell the click still writes the variable and still passes four arguments; just the
// column and row fall back to 0.
TEST_F(BoundCellControlHostTest, AControlInNoCellPassesColumnAndRowZero) {
  host_.Variables().Set(Scope::kProcess, "Flag", HostValue::Boolean(false));
  std::unique_ptr<BoundCellControl> control(Make(BoundCellControl::kCheckBox, "Flag", false));

  Click(*control);

  EXPECT_TRUE(host_.Variables().Get(Scope::kProcess, "Flag").number != 0);
  ASSERT_EQ(methodArguments_.size(), 4u);
  EXPECT_EQ(methodArguments_[1].number, 0);
  EXPECT_EQ(methodArguments_[2].number, 0);
  control->Close();
}

TEST_F(BoundCellControlHostTest, AListOverAVariableThatIsNoArrayHasNoChoices) {
  host_.Variables().Set(Scope::kProcess, "Count", HostValue::Long(5));
  BoundCellControl* control = Make(BoundCellControl::kDropDownList, "Count");
  auto* list = dynamic_cast<VDropDownList*>(control->GetChild());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetChoices(), nullptr);
  EXPECT_FALSE(list->CanPopUp());
  EXPECT_FALSE(list->IsEditable());
  EXPECT_FALSE(list->IsFramed());
}

TEST_F(BoundCellControlHostTest, AListOverAnArrayShowsItsElementsAndCurrentElement) {
  HostValue colours = HostValue::Texts({"Red", "Green", "Blue"});
  // The current element counts from 1, so 3 means "Blue". Element 0 lies outside that count, which
  // is why the list offers 3 choices and not 4.
  colours.current = 3;
  host_.Variables().Set(Scope::kProcess, "Colours", colours);
  BoundCellControl* control = Make(BoundCellControl::kDropDownList, "Colours");
  auto* list = dynamic_cast<VDropDownList*>(control->GetChild());
  ASSERT_NE(list, nullptr);
  ASSERT_NE(list->GetChoices(), nullptr);
  EXPECT_EQ(list->GetChoices()->Count(), 3);
  VUniStr255 text;
  control->GetCommandObject().CopyValueTo(text);
  EXPECT_EQ(Narrow(text), "Blue");
}

TEST_F(BoundCellControlHostTest, AListsPickWritesTheCurrentElementAndAnEditableOneElementZero) {
  struct Case {
    const char* name;
    int32_t kind;
    const char* elementZero;
  };
  const Case kCases[] = {
      {"List", BoundCellControl::kDropDownList, ""},
      {"EditableList", BoundCellControl::kEditableDropDownList, "Green"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    HostValue colours = HostValue::Texts({"Red", "Green", "Blue"});
    colours.current = 1;
    // Set anew for each case, with element 1 current, so that the 2 found afterwards can come from
    // this case's pick alone.
    host_.Variables().Set(Scope::kProcess, "Colours", colours);
    std::unique_ptr<BoundCellControl> control(Make(c.kind, "Colours", false));
    auto* list = dynamic_cast<VDropDownList*>(control->GetChild());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->IsEditable(), c.kind == BoundCellControl::kEditableDropDownList);
    EXPECT_FALSE(list->IsFramed());
    host_.ClearCalls();

    // The list's pick: item 2 becomes the command's value, and the list
    // sends the command.
    VCommand& command = control->GetCommandObject();
    command.UpdateFromProvider(nullptr, 2, kRedrawNone);
    // No popup opens in the test; the message a pick would send is handed to the control directly,
    // with the list as its sender.
    control->HandleMessage(list, command.GetId(), 0);

    const HostValue written = host_.Variables().Get(Scope::kProcess, "Colours");
    // The editable list also stores the picked text "Green" in element 0, while the plain list
    // leaves element 0 empty. Elements 1 to 3 stay as they were in both cases.
    EXPECT_EQ(written.texts, (std::vector<std::string>{c.elementZero, "Red", "Green", "Blue"}));
    EXPECT_EQ(written.current, 2);
    EXPECT_EQ(Selectors({-20, -65, -118}), (std::vector<int32_t>{-20, -65, -118}));
    control->Close();
  }
}

TEST_F(BoundCellControlHostTest, AButtonShowsTheVariableOrTheBitOfABooleanArrayOnly) {
  struct Case {
    const char* name;
    const char* reference;
    HostValue variable;
    int32_t shown;  // -1: no value
  };
  // An element is shown when the array holds booleans: of {false, true, false}, Flag{2} gives true
  // and Flag{1} gives false. An element of a long array and a variable that was not set give no
  // value, which is different from false.
  const Case kCases[] = {
      {"Boolean", "Flag", HostValue::Boolean(true), 1},
      {"BooleanElement", "Flag{2}", HostValue::Booleans({false, true, false}), 1},
      {"OtherElement", "Flag{1}", HostValue::Booleans({false, true, false}), 0},
      {"ElementOfALongArray", "Flag{2}", HostValue::Longs({4, 5}), -1},
      {"MissingVariable", "Other", HostValue::Boolean(true), -1},
  };
  for (const int32_t kind : {BoundCellControl::kPushButton, BoundCellControl::kRadioButton,
                             BoundCellControl::kCheckBox}) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(c.name) + " in kind " + std::to_string(kind));
      host_.Variables().Set(Scope::kProcess, "Flag", c.variable);
      std::unique_ptr<BoundCellControl> control(Make(kind, c.reference, false));
      VValue* value = control->GetCommandObject().GetValue();
      // "No value" may be a missing object or a value that is null; the test accepts both.
      if (c.shown == -1) {
        EXPECT_TRUE(value == nullptr || value->IsNull());
      } else {
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->GetBoolean(), c.shown == 1);
      }
      control->Close();
    }
  }
}

TEST_F(BoundCellControlHostTest, TheCommandFollowsTheHostsChanges) {
  struct Case {
    const char* name;
    const char* reference;
    HostValue before;
    HostValue after;
  };
  // In the element case the two elements swap. A control that looked at element 1 by mistake would
  // show true before and false after, so it would fail both checks.
  const Case kCases[] = {
      {"WholeVariable", "Flag", HostValue::Boolean(false), HostValue::Boolean(true)},
      {"Element", "Flag{2}", HostValue::Booleans({true, false}), HostValue::Booleans({false, true})},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    host_.Variables().Set(Scope::kProcess, "Flag", c.before);
    BoundCellControl* control = Make(BoundCellControl::kCheckBox, c.reference);
    VCommand& command = control->GetCommandObject();
    ASSERT_NE(command.GetValue(), nullptr);
    EXPECT_FALSE(command.GetValue()->GetBoolean());

    // The test does not touch the control between this line and the checks, so the new value must
    // arrive through the watch while Set runs.
    host_.Variables().Set(Scope::kProcess, "Flag", c.after);

    ASSERT_NE(command.GetValue(), nullptr);
    EXPECT_TRUE(command.GetValue()->GetBoolean());
    // Takes this case's control out of the cell, so that the next one is placed in an empty cell.
    Area().PlaceViewInCell(kColumn, kRow, nullptr, true, true);
  }
}

TEST_F(BoundCellControlHostTest, AfterCloseNothingReachesTheControl) {
  host_.Variables().Set(Scope::kProcess, "Flag", HostValue::Boolean(false));
  std::unique_ptr<BoundCellControl> control(Make(BoundCellControl::kCheckBox, "Flag", false));
  // Counted while the control still watches, so exactly one watch fewer is expected after Close.
  const size_t watches = host_.Watches().Watches().size();
  ASSERT_GE(watches, 1u);
  EXPECT_TRUE(Area().IsWatchedReference(control.get()));

  control->Close();

  EXPECT_FALSE(control->IsWatching());
  EXPECT_FALSE(Area().IsWatchedReference(control.get()));
  EXPECT_EQ(host_.Watches().Watches().size(), watches - 1);
  host_.Variables().Set(Scope::kProcess, "Flag", HostValue::Boolean(true));
  // The command keeps the value it had at Close: false, although the host's variable is true by
  // now.
  VValue* value = control->GetCommandObject().GetValue();
  ASSERT_NE(value, nullptr);
  EXPECT_FALSE(value->GetBoolean());
}

TEST_F(BoundCellControlHostTest, AControlDeletedWithoutCloseIsSkipped) {
  host_.Variables().Set(Scope::kProcess, "Flag", HostValue::Boolean(false));
  BoundCellControl* control = Make(BoundCellControl::kCheckBox, "Flag", false);
  // Converted to its base while the object still exists. After the delete the pointer serves just
  // as the value to look up.
  HostWatcher* watcher = control;
  delete control;

  EXPECT_FALSE(Area().IsWatchedReference(watcher));
  // The host still watches for the released token: its report is dropped.
  host_.Variables().Set(Scope::kProcess, "Flag", HostValue::Boolean(true));
}

TEST_F(BoundCellControlHostTest, TheAreasCloseEndsTheWatchOfItsControls) {
  host_.Variables().Set(Scope::kProcess, "Flag", HostValue::Boolean(false));
  Make(BoundCellControl::kCheckBox, "Flag");
  const size_t watches = host_.Watches().Watches().size();
  session_->DeleteWindow();
  // Other watches may end along with the window, so the test asks for fewer watches and not for
  // exactly one less.
  EXPECT_LT(host_.Watches().Watches().size(), watches);
  host_.Variables().Set(Scope::kProcess, "Flag", HostValue::Boolean(true));
}

TEST_F(BoundCellControlHostTest, ACopyKeepsTheBindingWithACommandOfItsOwn) {
  struct Case {
    const char* name;
    int32_t kind;
  };
  const Case kCases[] = {
      {"PushButton", BoundCellControl::kPushButton},
      {"RadioButton", BoundCellControl::kRadioButton},
      {"CheckBox", BoundCellControl::kCheckBox},
      {"List", BoundCellControl::kDropDownList},
      {"EditableList", BoundCellControl::kEditableDropDownList},
  };
  host_.Variables().Set(Scope::kProcess, "Flag", HostValue::Booleans({false, false}));
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<BoundCellControl> source(Make(c.kind, "Flag{2}", false));
    // Set on the live command after the record was read, so the copy can have this id from the
    // source's command but not from the record's bytes.
    source->GetCommandObject().SetId(10007);
    std::unique_ptr<BoundCellControl> copy(
        dynamic_cast<BoundCellControl*>(source->Clone(&Area(), 0)));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetControlKind(), c.kind);
    EXPECT_EQ(Narrow(copy->GetVariableName()), "Flag");
    EXPECT_EQ(copy->GetElement(), 2);
    EXPECT_EQ(copy->GetScope(), 1);
    EXPECT_EQ(Narrow(copy->GetMethod().GetName()), "OnClick");
    EXPECT_EQ(copy->GetCommandObject().GetId(), 10007);
    ASSERT_NE(copy->GetChild(), nullptr);
    // Each child must point to the command of its own control. A copy whose child still used the
    // source's command would be left with a dangling pointer once the source is deleted below.
    EXPECT_EQ(copy->GetChild()->GetCommand(), &copy->GetCommandObject());
    EXPECT_EQ(source->GetChild()->GetCommand(), &source->GetCommandObject());
    EXPECT_EQ(copy->GetChild()->GetParent(), copy.get());
    EXPECT_EQ(copy->CountChildren(), 1);
    EXPECT_TRUE(copy->IsWatching());
    // The source goes first on purpose: anything the copy had merely borrowed from it would be
    // gone when the copy is closed.
    source->Close();
    source.reset();
    copy->Close();
  }
}

}  // namespace

}  // namespace bound_cell_control_test
