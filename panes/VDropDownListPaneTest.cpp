/*
 * These tests exercise the list pane inside a drop-down's popup: type-ahead, arrow keys, scrolling
 * by rows, mouse handling and drawing. Most place the pane in a scroller of their own through
 * ListWorld, without opening a popup, and read the results from the choice array's current
 * position, the messages received by the window and the calls recorded by a substitute look. The
 * font test also draws a closed drop-down list. Its look is swapped in under the window's port and
 * has to be swapped out before it is destroyed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/arrays/VTextArray.h"
#include "graphics/looks/VLook.h"
#include "graphics/port/VGraphicsModule.h"
#include "graphics/port/VGraphicsModuleHooks.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/port/VOffscreenPort.h"
#include "panes/DropDownTestSupportPrivate.h"
#include "panes/VEventState.h"
#include "panes/VKeyStroke.h"
#include "panes/VPaneMessage.h"
#include "panes/VPopupListPane.h"
#include "panes/VScrollerPane.h"
#include "services/VEnvironment.h"
#include "testing/panes/RecordingLook.h"

namespace vdrop_down_list_pane_test {

namespace {

using namespace dropdown_testing;

constexpr int32_t kRow = 17;  // at 96 dpi

/// A look that also notes the font each list item is drawn in.
class FontNotingLook : public pane_testing::RecordingLook {
 public:
  explicit FontNotingLook(VLook* real) : RecordingLook(real) {}
  bool DrawElement(VGraphicsPort& port, int32_t element, int32_t state, int32_t left, int32_t top,
                   int32_t width, int32_t height, VString* title, int32_t extra) override {
    if (element == kElementListItem) {
      VUniStr255 name;
      // The font is read before the call is passed on, so it is the one the pane selected for this
      // item.
      port.GetFontName(name);
      fonts.emplace_back(Text(name), port.GetFontSize());
    }
    return RecordingLook::DrawElement(port, element, state, left, top, width, height, title,
                                      extra);
  }
  std::vector<std::pair<std::string, double>> fonts;
};

/// Puts the font-noting look under the window's port for its life.
class ScopedFontLook {
 public:
  // The members are initialised in the order they are declared, and each needs the one before: the
  // port gives the index, the index gives the present look, and the new look wraps that one.
  explicit ScopedFontLook(pane_testing::TestWindowPane& window)
      : port_(window.Port()),
        index_(port_.GetLookIndex()),
        previous_(GetLook(index_)),
        look_(previous_) {
    graphics_hooks::SwapLook(index_, &look_);
    Refresh();
  }
  // The former look goes back before look_ is destroyed, so the port is not left with a pointer to
  // a dead object.
  ~ScopedFontLook() {
    graphics_hooks::SwapLook(index_, previous_);
    Refresh();
  }
  ScopedFontLook(const ScopedFontLook&) = delete;
  ScopedFontLook& operator=(const ScopedFontLook&) = delete;
  FontNotingLook& Look() { return look_; }

 private:
  // The index is moved to another look and back, because it ends up unchanged and the port has to
  // take up the swapped look.
  void Refresh() {
    port_.SetLookIndex(index_ == kAppearanceCop ? kAppearanceWindowsSecond : kAppearanceCop);
    port_.SetLookIndex(index_);
  }
  VOffscreenPort& port_;
  int32_t index_;
  VLook* previous_;
  FontNotingLook look_;
};

/// A list pane over texts in a scroller of three rows at (20, 30) of the
/// window.
struct ListWorld {
  // Three rows of 17 make a view 51 pixels high, so a list of up to three choices fits without
  // scrolling.
  explicit ListWorld(std::vector<std::string> texts, int32_t rows = 3) {
    for (const std::string& t : texts) {
      VUniStr255 text;
      text.SetFromWinCString(t.c_str());
      choices.AppendText(text, false);
    }
    choices.SetCurrent(1);
    scroller = new VScrollerPane(&w.h.Window(), true, false);
    scroller->MoveTo(20, 30, kRedrawNone);
    scroller->SetSize(100, rows * kRow, kRedrawNone);
    pane = new VPopupListPane(scroller, &choices, false);
    scroller->SetScrolledPane(pane, true);
    // Messages sent while the panes were built are dropped, so the counts cover only the test's
    // own actions.
    w.h.Window().messages.clear();
  }
  // choices is declared after w and would be destroyed first, leaving the panes with a dead array;
  // dropping the window here reverses that order.
  ~ListWorld() {
    // The panes go before the choices they show.
    w.h.DropWindow();
  }

  int32_t Key(char16_t character, int16_t keyCode, bool command = false) {
    VKeyStroke stroke(character, keyCode, command, false, false);
    return pane->KeyDown(stroke);
  }
  int32_t CountMessages(int32_t code) {
    int32_t count = 0;
    for (const auto& m : w.h.Window().messages) {
      if (m.code == code) {
        // Each counted message must also name the list pane as its sender, so the count checks the
        // origin as well.
        EXPECT_EQ(m.sender, static_cast<VStreamable*>(pane));
        ++count;
      }
    }
    return count;
  }
  int32_t ScrollY() const {
    int32_t h = 0, v = 0;
    pane->GetScrollPosition(&h, &v);
    return v;
  }

  DropDownWorld w;
  VTextArray choices;
  VScrollerPane* scroller = nullptr;
  VPopupListPane* pane = nullptr;
};

TEST(VPopupListPaneTest, TypeAheadFindsAfterTheCurrentChoiceAndRestartsAfterAPause) {
  // All steps share this list, and each starts from the choice and typed text the last one left.
  // From "cedar" at 1, "c" moves on to "cherry" at 2, "co" reaches "cobalt" at 4, and after a
  // pause "d" takes "dune" at 3.
  ListWorld l({"cedar", "cherry", "dune", "cobalt"});
  struct Step {
    const char* what;
    uint32_t wait;
    char16_t character;
    int16_t keyCode;
    bool command;
    int32_t answer;
    int32_t current;
    std::string typed;
  };
  const Step kSteps[] = {
      {"c after cedar", 0, u'c', 'C', false, kKeyHandled, 2, "c"},
      {"o 5 ticks later", 5, u'o', 'O', false, kKeyHandled, 4, "co"},
      {"d 20 ticks later starts afresh", 20, u'd', 'D', false, kKeyHandled, 3, "d"},
      {"ctrl+d clears", 1, u'd', 'D', true, kKeyNotHandled, 3, ""},
      {"tab clears", 1, 0, kKeyCodeTab, false, kKeyNotHandled, 3, ""},
      // Nothing begins with "x": the nearest above it in order, none here.
      {"x finds nothing", 20, u'x', 'X', false, kKeyHandled, 3, "x"},
      // "b" begins nothing: the first choice after "dune" that sorts
      // above it.
      {"b takes the nearest after the current", 20, u'b', 'B', false, kKeyHandled, 4, "b"},
  };
  int32_t selections = 0;
  for (const Step& s : kSteps) {
    SCOPED_TRACE(s.what);
    // The wait decides whether a letter extends the typed text: 5 ticks still extend it, 20 start
    // a new one.
    l.w.h.Idle(s.wait);
    const int32_t before = l.choices.GetCurrent();
    EXPECT_EQ(l.Key(s.character, s.keyCode, s.command), s.answer);
    EXPECT_EQ(l.choices.GetCurrent(), s.current);
    EXPECT_EQ(Text(l.pane->GetTypeAhead()), s.typed);
    // The count runs on across the steps, because the messages are not cleared. The "x" step keeps
    // the choice at 3 and so adds none.
    if (s.current != before) ++selections;
    // One -1000 per change of choice, from the list pane.
    EXPECT_EQ(l.CountMessages(kMsgPopupTakesChoice), selections);
  }
}

TEST(VPopupListPaneTest, UpAndDownSelectScrollAndTellTheControl) {
  struct Case {
    const char* what;
    int32_t current;
    int16_t key;
    int32_t expected;
    int32_t scrollY;  // from 0
    int32_t messages;
  };
  const Case kCases[] = {
      {"down from none takes the first", 0, kKeyCodeDownArrow, 1, 0, 1},
      {"up from none takes the last", 0, kKeyCodeUpArrow, 5, 2 * kRow, 1},
      {"down below the view scrolls a row", 3, kKeyCodeDownArrow, 4, kRow, 1},
      {"up on the first stays", 1, kKeyCodeUpArrow, 1, 0, 0},
      {"down on the last stays", 5, kKeyCodeDownArrow, 5, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ListWorld l({"a", "b", "c", "d", "e"});
    // The position is set on the array and not through the pane, so it does not scroll. That is
    // why "down on the last" expects a scroll of 0 although row 5 lies below the view.
    l.choices.SetCurrent(c.current);
    EXPECT_EQ(l.Key(0, c.key), kKeyHandled);
    EXPECT_EQ(l.choices.GetCurrent(), c.expected);
    // With five rows and three in view, showing row 5 means scrolling by two rows, 34 pixels; row
    // 4 needs one, 17.
    EXPECT_EQ(l.ScrollY(), c.scrollY);
    EXPECT_EQ(l.CountMessages(kMsgPopupTakesChoice), c.messages);
  }
}

TEST(VPopupListPaneTest, ScrollsByWholeRowsAndShowsTheBarOnlyWhenNeeded) {
  ListWorld l({"a", "b", "c", "d", "e", "f", "g"});
  // A request is cut to whole rows but moves at least one, keeping its sign: 1 becomes 17, 18 also
  // becomes 17, 40 becomes 34 and -40 becomes -34. Zero stays zero.
  const std::pair<int32_t, int32_t> kSteps[] = {
      {1, kRow}, {kRow, kRow}, {kRow + 1, kRow}, {40, 2 * kRow}, {0, 0},
      {-1, -kRow}, {-kRow, -kRow}, {-40, -2 * kRow},
  };
  for (const auto& [asked, given] : kSteps) {
    EXPECT_EQ(l.pane->AdjustScrollDeltaY(asked), given) << asked;
  }
  EXPECT_EQ(l.pane->GetVerticalLineStep(false), kRow);
  int32_t width = 0, height = 0;
  l.pane->GetImageSize(&width, &height);
  // Seven rows come to 119 pixels against a view of 51, which is why the vertical bar is there.
  EXPECT_EQ(height, 7 * kRow);
  EXPECT_NE(l.scroller->GetVerticalBar(), nullptr);
  EXPECT_EQ(l.scroller->GetHorizontalBar(), nullptr);

  // Two rows take 34 pixels and fit into the 51, so no bar is made.
  ListWorld few({"a", "b"});
  EXPECT_EQ(few.scroller->GetVerticalBar(), nullptr);
}

// The close request of a click or a mouse-up comes from the list pane.
TEST(VPopupListPaneTest, MouseUpAndAClickAskToCloseWithTheChoiceUnderTheMouse) {
  ListWorld l({"a", "b", "c"});
  VEventState up(5, 5, 0, true, false, false, false, false, 1, 0);
  l.pane->MouseUp(up);
  // A mouse-up alone is enough to ask for closing.
  EXPECT_EQ(l.CountMessages(kMsgCloseRequest), 1);

  // Pressed on row 3, released there.
  VEventState press = l.w.h.PressAt(*l.pane, 5, 2 * kRow + 3);
  l.w.h.input.Hold(2);
  l.pane->MouseDown(press);
  // The press is at y = 2 * 17 + 3 = 37, which lies in the third row (34 to 50).
  EXPECT_EQ(l.choices.GetCurrent(), 3);
  // The total includes the request from the earlier mouse-up, so the click added exactly one.
  EXPECT_EQ(l.CountMessages(kMsgCloseRequest), 2);
}

TEST(VPopupListPaneTest, DrawsEachVisibleRowWithTheCurrentPushed) {
  ListWorld l({"a", "b", "c", "d", "e"});
  l.choices.SetCurrent(2);
  pane_testing::ScopedRecordingLook look(l.w.h.Window());
  l.pane->Invalidate(kRedrawLater);
  // Invalidate only marks the pane; the drawing happens in this update, while the recording look
  // is in place.
  l.w.h.Update();
  std::vector<std::pair<std::string, int32_t>> rows;
  for (const auto& call : look.CallsOf(kElementListItem)) {
    rows.emplace_back(call.title, call.state);
    EXPECT_EQ(call.height, kRow);
  }
  // Five choices exist but three fit the view, so "d" and "e" must not be drawn.
  const std::vector<std::pair<std::string, int32_t>> expected = {
      {"a", kStateOff}, {"b", kStatePushed}, {"c", kStateOff}};
  EXPECT_EQ(rows, expected);
}

TEST(VPopupListPaneTest, FontListsDrawEachNameInItsOwnFaceAtTenPoints) {
  DropDownWorld w;
  // The font names come from the environment and have to be loaded before the array is used.
  ASSERT_TRUE(gEnvironment->LoadFontsAndPrinter());
  VTextArray& fonts = gEnvironment->GetFontNames(true);
  ASSERT_GE(fonts.Count(), 2);
  auto* scroller = new VScrollerPane(&w.h.Window(), true, false);
  // Two rows are visible, so exactly the first two font names are expected below.
  scroller->SetSize(150, 2 * kRow, kRedrawNone);
  auto* pane = new VPopupListPane(scroller, &fonts, true);
  scroller->SetScrolledPane(pane, true);
  ScopedFontLook look(w.h.Window());
  pane->Invalidate(kRedrawLater);
  w.h.Update();
  const std::vector<std::pair<std::string, double>> expected = {
      {ElementText(fonts, 1), 10.0}, {ElementText(fonts, 2), 10.0}};
  EXPECT_EQ(look.Look().fonts, expected);

  // The closed list shows its value the same way.
  VDropDownList* list = w.Make(kFonts);
  // The new list is painted once and the notes are then cleared, so the next update records a
  // single drawing of the closed list.
  w.h.Update();
  look.Look().fonts.clear();
  list->Invalidate(kRedrawLater);
  w.h.Update();
  ASSERT_EQ(look.Look().fonts.size(), 1U);
  // A list made from its template starts on its first choice, so the first font name is expected,
  // drawn in its own face.
  EXPECT_EQ(look.Look().fonts[0], std::make_pair(ElementText(fonts, 1), 10.0));
}

}  // namespace

}  // namespace vdrop_down_list_pane_test
