/*
 * Tests the popup list control: where the opened list goes, how the control splits into text and
 * arrow, what it draws, which clicks open it, and how it shares focus and messages with its text
 * field. Placement is checked on plain numbers through free functions. The other tests build a
 * fresh PopupWorld, make a list at 10, 10, drive it through clicks, updates or messages, and read
 * back recorded draw calls, the counters of the test list and the messages logged by the window. A
 * message missing from the window's log shows that the list or its field took it.
 */
#include "panes/VPopupList.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

#include "graphics/looks/VLook.h"
#include "graphics/shapes/VRectShape.h"
#include "panes/PopupListTestSupportPrivate.h"
#include "panes/VCommand.h"
#include "panes/VTextField.h"
#include "testing/panes/RecordingLook.h"

namespace vpopup_list_test {

namespace {

using namespace popup_testing;

constexpr uint32_t kScrapText = 0x54455854;  // TEXT
using pane_testing::LookCall;
using pane_testing::ScopedRecordingLook;

// Rectangles and recorded draw calls are both reduced to this, so one comparison covers four
// numbers and a failed test prints both sides.
struct Box {
  int32_t left, top, width, height;
  friend bool operator==(const Box&, const Box&) = default;
};

Box BoxOf(const VRectShape& r) { return {r.GetLeft(), r.GetTop(), r.GetWidth(), r.GetHeight()}; }
Box BoxOf(const LookCall& c) { return {c.left, c.top, c.width, c.height}; }

std::ostream& operator<<(std::ostream& out, const Box& b) {
  return out << "(" << b.left << ", " << b.top << ", " << b.width << ", " << b.height << ")";
}

/// A pane that never gives the focus away.
class FocusKeeper : public VPane {
 public:
  // The keeper must be able to take the focus before it can refuse to give it up.
  FocusKeeper(VContainerPane* parent, const VRectShape* frame) : VPane(parent, frame) {
    SetFocusable(true);
  }
  bool CanLoseFocus() override { return false; }
};

int32_t CountOf(const std::vector<pane_testing::LoggedMessage>& messages, int32_t code) {
  int32_t count = 0;
  for (const auto& m : messages) count += m.code == code ? 1 : 0;
  return count;
}

// --- Placement ---------------------------------------------------------------

// Main client 800 x 600, menu bar 19, a list of 100 x 70 below a control 20
// high unless it would pass an edge.
TEST(VPopupListPlacement, BelowRightAlignedOrAbove) {
  struct Case {
    const char* name;
    int32_t x, y, width;
    VPopupPlacement expected;
  };
  // The list starts 2 pixels in and 2 below the control: 100 + 2 = 102 and 100 + 20 + 2 = 122. At
  // x 740 it would end at 842, so it is aligned to the control's right edge: 740 + 50 - 100 - 2 =
  // 688. At y 560 it would end at 652, so it goes above: 560 - 70 - 2 = 488. The last two cases
  // end exactly at 800 and 600, which still counts as fitting.
  const Case kCases[] = {
      {"Below", 100, 100, 120, {102, 122, 100, 70}},
      {"PastTheRightEdge", 740, 100, 50, {688, 122, 100, 70}},
      {"PastTheBottom", 100, 560, 120, {102, 488, 100, 70}},
      {"JustFitsRight", 698, 100, 50, {700, 122, 100, 70}},
      {"JustFitsBelow", 100, 508, 120, {102, 530, 100, 70}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const VPopupPlacement place = PlacePopupList(c.x, c.y, c.width, 20, 800, 600, 100, 70);
    EXPECT_EQ(place.x, c.expected.x);
    EXPECT_EQ(place.y, c.expected.y);
    EXPECT_EQ(place.width, 100);
    EXPECT_EQ(place.height, 70);
  }
}

TEST(VPopupListPlacement, TheRoomIsTheLargerOfAboveAndBelow) {
  // Above: y - 4 - menu bar; below: client height - y - height - 4.
  EXPECT_EQ(PopupAvailableHeight(100, 20, 600, 19), 476);
  // Above is 560 - 4 - 19 = 537, below only 600 - 560 - 20 - 4 = 16.
  EXPECT_EQ(PopupAvailableHeight(560, 20, 600, 19), 537);
  // Above is 10 - 4 - 19 = -13 and below 30 - 10 - 20 - 4 = -4. The larger is returned as it is,
  // not raised to 0, so a caller has to expect a negative room.
  EXPECT_EQ(PopupAvailableHeight(10, 20, 30, 19), -4);
}

// --- Rectangles and drawing ----------------------------------------------------

TEST(VPopupListRects, ArrowAndTextFromTheLooksDropArrowWidth) {
  struct Case {
    const char* name;
    int16_t look;
    bool framed;
    // The arrow starts at the control's width less the arrow's, 120 - 22 = 98 or 120 - 16 = 104,
    // and the text ends right there: 3 + 95 = 98, 1 + 97 = 98, 3 + 101 = 104. Without a frame the
    // insets shrink, so both boxes grow from 16 to 18 high.
    Box arrow;
    Box text;
  };
  // Control 120 x 20; the drop arrow is 22 wide in the Cop look, 16 in the
  // Mac look.
  const Case kCases[] = {
      {"CopFramed", kAppearanceCop, true, {98, 2, 20, 16}, {3, 2, 95, 16}},
      {"CopUnframed", kAppearanceCop, false, {98, 1, 20, 18}, {1, 1, 97, 18}},
      {"MacFramed", kAppearanceMac, true, {104, 2, 14, 16}, {3, 2, 101, 16}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    PopupWorld w(c.look);
    TestPopupList* list = w.MakeList(10, 10);
    list->SetFramed(c.framed);
    VRectShape arrow;
    list->GetArrowRect(&arrow);
    VRectShape text;
    list->GetTextRect(&text);
    EXPECT_EQ(BoxOf(arrow), c.arrow);
    EXPECT_EQ(BoxOf(text), c.text);
  }
}

TEST(VPopupListDrawing, EditBoxArrowAndValueInTheControlsState) {
  struct Case {
    const char* name;
    bool framed;
    bool enabled;
    bool plain;
    int32_t state;
    // Without a frame the box is one pixel larger on each side, hence -1, -1 and 122 x 22. The
    // plain case is disabled as well, yet expects the off state.
    Box box;
  };
  const Case kCases[] = {
      {"Framed", true, true, false, kStateOff, {0, 0, 120, 20}},
      {"Disabled", true, false, false, kStateDisabled, {0, 0, 120, 20}},
      {"UnframedGrowsTheBox", false, true, false, kStateOff, {-1, -1, 122, 22}},
      {"PlainIgnoresDisabled", true, false, true, kStateOff, {0, 0, 120, 20}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    PopupWorld w;
    TestPopupList* list = w.MakeList(10, 10);
    list->SetFramed(c.framed);
    list->SetEnabled(c.enabled, kRedrawNone);
    if (c.plain) list->SetDrawingStyle(kDrawingPlain);
    // Recording starts after the setup, so the calls counted below come from the one update that
    // follows.
    ScopedRecordingLook look(w.h.Window());
    list->Invalidate(kRedrawLater);
    w.h.Update();
    const std::vector<LookCall> boxes = look.CallsOf(kElementEditField);
    const std::vector<LookCall> arrows = look.CallsOf(kElementDropDownArrow);
    // These must stop the test on failure, because the lines below index the first element.
    ASSERT_EQ(boxes.size(), 1u);
    ASSERT_EQ(arrows.size(), 1u);
    EXPECT_EQ(boxes[0].state, c.state);
    EXPECT_EQ(BoxOf(boxes[0]), c.box);
    EXPECT_EQ(arrows[0].state, c.state);
    VRectShape arrow;
    list->GetArrowRect(&arrow);
    EXPECT_EQ(BoxOf(arrows[0]), BoxOf(arrow));
    VRectShape text;
    list->GetTextRect(&text);
    ASSERT_EQ(list->valueBoxes.size(), 1u);
    EXPECT_EQ(BoxOf(list->valueBoxes[0]), BoxOf(text));
  }
}

// Once the text field exists it shows the value, so the list still draws the edit box around it
// but must not draw the value a second time.
TEST(VPopupListDrawing, NoValueWhileTheTextFieldShowsIt) {
  PopupWorld w;
  TestPopupList* list = w.MakeList(10, 10);
  list->SetEditable(true);
  ASSERT_TRUE(list->RequestFocus());
  ASSERT_NE(list->GetTextField(), nullptr);
  ScopedRecordingLook look(w.h.Window());
  list->Invalidate(kRedrawLater);
  w.h.Update();
  EXPECT_EQ(look.CallsOf(kElementEditField).size(), 1u);
  EXPECT_TRUE(list->valueBoxes.empty());
}

// --- Clicks ----------------------------------------------------------------------

TEST(VPopupListClick, OpensOnlyWhenItCanAndHasTheFocus) {
  struct Case {
    const char* name;
    // Applied after the list is made and before the click, so each row changes one condition of an
    // otherwise working list.
    std::function<void(TestPopupList&)> set;
    int32_t opens;
  };
  const Case kCases[] = {
      {"Opens", [](TestPopupList&) {}, 1},
      {"Disabled", [](TestPopupList& l) { l.SetEnabled(false, kRedrawNone); }, 0},
      {"Hidden", [](TestPopupList& l) { l.Show(false); }, 0},
      {"Unbound", [](TestPopupList& l) { l.AttachCommand(0); }, 0},
      {"FocusKeptElsewhere",
       [](TestPopupList& l) {
         const VRectShape frame(300, 300, 20, 20);
         auto* keeper = new FocusKeeper(l.GetParent(), &frame);
         // A failed assertion here leaves only the lambda; the test body goes on with the click.
         ASSERT_TRUE(keeper->RequestFocus());
         static_cast<pane_testing::TestWindowPane*>(l.GetWindow())->idleAnswer = false;
       },
       0},
      {"CannotPopUp", [](TestPopupList& l) { l.canPopUp = false; }, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    PopupWorld w;
    TestPopupList* list = w.MakeList(10, 10);
    list->runLoop = false;
    c.set(*list);
    // Set beforehand so that the check after the click can show that opening clears it.
    list->SetCommitted(true);
    // In the control this is 5, 5, left of the arrow: a list without a text field opens from its
    // text part too.
    w.h.Click(w.h.Window(), 15, 15);
    EXPECT_EQ(list->opens, c.opens);
    if (c.opens > 0) {
      EXPECT_TRUE(list->HasFocus());
      EXPECT_FALSE(list->IsCommitted());
    }
  }
}

TEST(VPopupListClick, WithATextFieldOnlyTheArrowOpens) {
  PopupWorld w;
  TestPopupList* list = w.MakeList(10, 10);
  list->runLoop = false;
  list->SetEditable(true);
  // The first click takes the focus and makes the field.
  w.h.Click(*list, 5, 5);
  ASSERT_NE(list->GetTextField(), nullptr);
  EXPECT_EQ(list->opens, 0);
  VRectShape arrow;
  list->GetArrowRect(&arrow);
  // The arrow's rectangle is in the control's own coordinates, as this click is; the 2 pixels keep
  // the point inside it.
  w.h.Click(*list, arrow.GetLeft() + 2, arrow.GetTop() + 2);
  EXPECT_EQ(list->opens, 1);
  // Between the text box and the arrow nothing opens.
  w.h.Click(*list, 1, 1);
  EXPECT_EQ(list->opens, 1);
}

// --- Focus, size and messages ------------------------------------------------------

TEST(VPopupListFocus, AnEditableListTypesInAFieldWhileFocused) {
  PopupWorld w;
  TestPopupList* list = w.MakeList(10, 10);
  list->SetEditable(true);
  // Both flags are raised first, since only then do the checks below prove that taking the focus
  // clears them.
  list->SetCancelled(true);
  list->SetCommitted(true);
  ASSERT_TRUE(list->RequestFocus());
  VTextFieldPane* field = list->GetTextField();
  ASSERT_NE(field, nullptr);
  EXPECT_TRUE(field->HasFocus());
  EXPECT_FALSE(list->IsCancelled());
  EXPECT_FALSE(list->IsCommitted());

  // Resizing while the field is up must move the field along with the text box; otherwise the user
  // would type in the old place.
  list->SetSize(200, 30, kRedrawNone);
  VRectShape text;
  list->GetTextRect(&text);
  int32_t x = 0, y = 0, width = 0, height = 0;
  field->GetPosition(&x, &y);
  field->GetSize(&width, &height);
  EXPECT_EQ((Box{x, y, width, height}), BoxOf(text));

  // Edit commands reach the field, and only while there is one.
  EXPECT_EQ(list->GetEditFlags(), field->GetEditFlags());
  EXPECT_TRUE(list->AcceptsScrapType(kScrapText));
  EXPECT_TRUE(list->HandleMessage(list, kEditSelectAll, 0));
  // The message was handled without reaching the window, so it went to the field.
  EXPECT_EQ(CountOf(w.h.Window().messages, kEditSelectAll), 0);

  // Losing the focus takes the field away, so the local field pointer is not used from here on.
  list->LoseFocus(nullptr);
  EXPECT_EQ(list->GetTextField(), nullptr);
  EXPECT_EQ(list->GetEditFlags(), 0);
  EXPECT_FALSE(list->AcceptsScrapType(kScrapText));
  list->HandleMessage(list, kEditSelectAll, 0);
  // The same message that the field took before now passes up to the window.
  EXPECT_EQ(CountOf(w.h.Window().messages, kEditSelectAll), 1);
}

TEST(VPopupListMessages, CloseRequestAndChoiceAreTheLists) {
  PopupWorld w;
  TestPopupList* list = w.MakeList(10, 10);
  // The list answers both messages itself, even with no sender, and the window's log stays empty
  // of them.
  EXPECT_TRUE(list->HandleMessage(nullptr, kMsgCloseRequest, 0));
  EXPECT_FALSE(list->IsPopupOpen());
  EXPECT_TRUE(list->HandleMessage(nullptr, kMsgPopupTakesChoice, 0));
  EXPECT_EQ(list->updates, 1);
  EXPECT_EQ(CountOf(w.h.Window().messages, kMsgCloseRequest), 0);
  EXPECT_EQ(CountOf(w.h.Window().messages, kMsgPopupTakesChoice), 0);
  // Other codes go up the chain.
  list->HandleMessage(list, kMsgIdleNow, 0);
  EXPECT_EQ(CountOf(w.h.Window().messages, kMsgIdleNow), 1);
}

}  // namespace

}  // namespace vpopup_list_test
