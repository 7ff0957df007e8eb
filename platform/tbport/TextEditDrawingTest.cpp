/*
 * Compares pixels on a test port, mostly against a reference that GDI draws with the same font, or
 * against an earlier capture of the same record. The clock is set by hand, so the caret's blinking
 * can be followed tick by tick. A test that calls Update twice clears the port in between, because
 * Update adds ink and inverts the selection without erasing. Further tests cover scrolling, the
 * limits of PinScroll and SelView, and styled runs on one baseline.
 */
#include <string>

#include "platform/core/Timeline.h"
#include "platform/tbport/CaretTime.h"
#include "platform/tbport/Offscreen.h"
#include "platform/win32/Blit.h"
#include "platform/win32/DcAttributes.h"
#include "platform/win32/GdiDrawing.h"
#include "platform/tbport/TextEdit.h"
#include "platform/tbport/TextEditTestSupport.h"
#include "platform/win32/Time.h"

namespace tbport {

namespace text_edit_drawing_test {
namespace {

using testing::FontProbe;
using testing::kApplicationFace;
using testing::kDefaultSize;
using testing::TextEditFixture;

class TextEditDrawingTest : public TextEditFixture {
 protected:
  void SetUp() override {
    TextEditFixture::SetUp();
    // With the clock at a fixed start, the blink times depend only on the calls to Wait.
    w32::hooks::SetTickCount(0);
  }
  void TearDown() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Written before the base class tears down, while dc_ can still be read.
    w32::WriteTestImage(dc_, std::string(info->test_suite_name()) + "." + info->name(),
                        HasFailure());
    w32::hooks::ResetClock();
    TextEditFixture::TearDown();
  }

  /// Moves the clock `ticks` on.
  static void Wait(uint32_t ticks) {
    // Counts on from the current time, so waits in a row add up.
    w32::hooks::SetTickCount(standin::AdvanceTickCount(w32::GetTickCount(), ticks));
  }

  FontProbe font_{kApplicationFace, kDefaultSize};
  int32_t h_ = font_.LineHeight();
  // The same box in the two orders of fields: ToolboxRect has top 10, left 10, bottom 110, right
  // 230, and RECT has left 10, top 10, right 230, bottom 110. It is 220 wide and 100 high.
  static constexpr ToolboxRect kBox{10, 10, 110, 230};
  static constexpr w32::RECT kView{10, 10, 230, 110};
};

TEST_F(TextEditDrawingTest, TextLiesWhereTheFontModelPutsIt) {
  const std::string text = "Hi World";
  const ToolboxTextEdit record = Make(false, kBox);
  ASSERT_TRUE(Set(record, text));
  Clear();
  Update(record, kBox);
  // The reference: the same font drawn by GDI at the line's top, lower down.
  const int32_t below = 60;
  const w32::HGDIOBJ previous = w32::SelectObject(dc_, font_.Font());
  w32::SetBkMode(dc_, w32::TRANSPARENT);
  // Drawn 60 pixels lower on the same context, so the two strips can be compared whole, across the
  // full width.
  w32::TextOutA(dc_, 10, 10 + below, text.data(), static_cast<int32_t>(text.size()));
  w32::SelectObject(dc_, previous);
  const std::vector<w32::COLORREF> drawn = Pixels({0, 10, kWidth, 10 + h_});
  EXPECT_EQ(drawn, Pixels({0, 10 + below, kWidth, 10 + below + h_}));
  const std::vector<int32_t> ink = InkColumns({0, 10, kWidth, 10 + h_});
  ASSERT_FALSE(ink.empty());
  // The ink has to lie strictly between the left edge at 10 and the text's measured extent.
  EXPECT_GT(ink.front(), 10);
  EXPECT_LT(ink.back(), 10 + font_.Extent(text));
  // Nothing outside the view, nothing erased: Update only adds ink.
  EXPECT_TRUE(InkColumns({0, 0, kWidth, 10}).empty());
}

TEST_F(TextEditDrawingTest, TextIgnoresTheContextsTextAlignment) {
  // A framework port attached to a window's context leaves it drawing from
  // the current position on the baseline; the record places lines itself.
  const ToolboxTextEdit record = Make(false, kBox);
  ASSERT_TRUE(Set(record, "Hi World"));
  Clear();
  Update(record, kBox);
  // Captured under the fixture's own alignment, as the picture that each odd alignment must
  // reproduce.
  const std::vector<w32::COLORREF> expected = Pixels({0, 0, kWidth, kHeight});
  for (const w32::UINT align : {w32::TA_BASELINE | w32::TA_UPDATECP, w32::TA_RIGHT | w32::TA_BOTTOM}) {
    SCOPED_TRACE(align);
    Clear();
    // With TA_UPDATECP text would start at the current position, so a point far from the record
    // shows up any line that is not placed by its own coordinates.
    w32::MoveToEx(dc_, 150, 90, nullptr);
    w32::SetTextAlign(dc_, align);
    Update(record, kBox);
    EXPECT_EQ(Pixels({0, 0, kWidth, kHeight}), expected);
    EXPECT_EQ(w32::GetTextAlign(dc_), align) << "the context's alignment was not put back";
    // Back to the default, so the next round starts from the same state.
    w32::SetTextAlign(dc_, w32::TA_LEFT | w32::TA_TOP | w32::TA_NOUPDATECP);
  }
}

TEST_F(TextEditDrawingTest, TheHighlightIsAnInversionThatComesOffExactly) {
  const ToolboxTextEdit record = Make(false, kBox);
  ASSERT_TRUE(Set(record, "Hello\rWorld"));
  // The return is byte 5 and "World" starts at 6, so 2 to 8 runs from after "He" to after "Wo".
  // The record is inactive, so the Update that follows draws plain text.
  SetSelect(record, 2, 8);
  Update(record, kBox);
  const std::vector<w32::COLORREF> plain = Pixels(kView);

  Activate(record);
  const std::vector<w32::COLORREF> highlighted = Pixels(kView);
  EXPECT_NE(highlighted, plain);
  // The selection's boxes: from "He" to the line's end, then to "Wo".
  const int32_t x2 = 10 + font_.Extent("He");
  const int32_t x8 = 10 + font_.Extent("Wo");
  // Black on the white ground means inverted. The box starts exactly at x2, with the column before
  // it untouched, and reaches column 229, the last one inside the right edge at 230.
  EXPECT_EQ(w32::GetPixel(dc_, x2, 10), kBlack);
  EXPECT_EQ(w32::GetPixel(dc_, x2 - 1, 10), kWhite);
  EXPECT_EQ(w32::GetPixel(dc_, 229, 10 + h_ - 1), kBlack);
  EXPECT_EQ(w32::GetPixel(dc_, 10, 10 + h_), kBlack);
  EXPECT_EQ(w32::GetPixel(dc_, x8, 10 + h_), kWhite);
  // The first row below the second line, where the selection has no box.
  EXPECT_EQ(w32::GetPixel(dc_, 10, 10 + 2 * h_), kWhite);

  Deactivate(record);
  EXPECT_EQ(Pixels(kView), plain);

  // Update of an active record on an erased port shows the same highlight.
  Activate(record);
  Clear();
  // highlightShown is still true from Activate although Clear wiped the pixels; Update inverts
  // regardless of the flag, so the highlight comes back.
  Update(record, kBox);
  EXPECT_EQ(Pixels(kView), highlighted);
  // A new selection takes the old one off first.
  SetSelect(record, 0, 0);
  SetSelect(record, 2, 8);
  EXPECT_EQ(Pixels(kView), highlighted);
  Deactivate(record);
  EXPECT_EQ(Pixels(kView), plain);
}

TEST_F(TextEditDrawingTest, ARecordPointedAtAWorldDrawsThereAsOnItsPort) {
  // As the panes buffer their drawing: the record's port becomes a world,
  // the rectangles move to the world's origin, the world is copied back.
  const ToolboxTextEdit record = Make(true, kBox);
  ASSERT_TRUE(Set(record, "Hello\rWorld"));
  SetSelect(record, 2, 8);
  Activate(record);
  // Update takes the port as erased.
  Clear();
  Update(record, kBox);
  const std::vector<w32::COLORREF> direct = Pixels(kView);
  Clear();

  const ToolboxOffscreenWorld world = NewOffscreenWorld({0, 0, 100, 220});
  ASSERT_NE(world, 0u);
  {
    const WorldScope scope(world);
    EraseWorld(world);
    ToolboxTextEditRecord* f = Record(record);
    f->port = GetWorldPort(world);
    // All three rectangles move by 10, so the view 10, 10, 110, 230 becomes 0, 0, 100, 220 and
    // fills the world exactly. Moving only some would part the text from its clip.
    for (ToolboxRect* r : {&f->destRect, &f->viewRect, &f->selRect}) {
      r->top = static_cast<int16_t>(r->top - 10);
      r->bottom = static_cast<int16_t>(r->bottom - 10);
      r->left = static_cast<int16_t>(r->left - 10);
      r->right = static_cast<int16_t>(r->right - 10);
    }
    Update(record, {0, 0, 100, 220});
    // Copies the 220 by 100 pixels back to the view's place on the port.
    w32::BitBlt(dc_, 10, 10, 220, 100, GetWorldDC(world), 0, 0, w32::SRCCOPY);
    for (ToolboxRect* r : {&f->destRect, &f->viewRect, &f->selRect}) {
      r->top = static_cast<int16_t>(r->top + 10);
      r->bottom = static_cast<int16_t>(r->bottom + 10);
      r->left = static_cast<int16_t>(r->left + 10);
      r->right = static_cast<int16_t>(r->right + 10);
    }
    // The record must point at its own port again before the world is disposed of below.
    f->port = port_;
  }
  DisposeOffscreenWorld(world);
  EXPECT_EQ(Pixels(kView), direct);
  // WorldScope has made the former port current again.
  EXPECT_EQ(GetPort(), port_);
}

TEST_F(TextEditDrawingTest, TheCaretBlinksOncePerInterval) {
  const ToolboxTextEdit record = Make(false, kBox);
  ASSERT_TRUE(Set(record, "Hello"));
  SetSelect(record, 2, 2);
  Update(record, kBox);
  const int32_t column = 10 + font_.Extent("He");
  // The caret counts as shown only if its column is black over the whole line height, which the
  // letters alone don't manage, as the check before Activate confirms.
  auto caretShown = [&] {
    for (int32_t y = 10; y < 10 + h_; ++y)
      if (w32::GetPixel(dc_, column, y) != kBlack) return false;
    return true;
  };
  ASSERT_FALSE(caretShown());
  Activate(record);
  EXPECT_TRUE(caretShown());
  const uint32_t interval = GetCaretTime();
  struct Step {
    uint32_t wait;
    bool shown;
  };
  const Step kSteps[] = {
      {interval - 1, true}, {1, false}, {0, false}, {interval - 1, false}, {1, true}, {interval, false},
  };
  for (const Step& step : kSteps) {
    Wait(step.wait);
    Idle(record);
    EXPECT_EQ(caretShown(), step.shown) << "after " << step.wait << " ticks";
  }
  // No blinking with a selection or when inactive.
  Wait(interval);
  Idle(record);
  ASSERT_TRUE(caretShown());
  Deactivate(record);
  EXPECT_FALSE(caretShown());
  Wait(interval);
  Idle(record);
  EXPECT_FALSE(caretShown());
}

TEST_F(TextEditDrawingTest, ScrollingMovesThePixelsAndDrawsTheNewLine) {
  std::string text;
  for (int line = 0; line < 9; ++line) text += "Line " + std::to_string(line) + "\r";
  text += "Last";
  // A view three lines high.
  const ToolboxRect view{10, 10, static_cast<int16_t>(10 + 3 * h_), 230};
  const w32::RECT viewRect{10, 10, 230, 10 + 3 * h_};
  const ToolboxTextEdit record = Make(false, view);
  ASSERT_TRUE(Set(record, text));
  Update(record, view);
  const std::vector<w32::COLORREF> before = Pixels({10, 10 + h_, 230, 10 + 3 * h_});

  // A negative distance moves the text up by one line, so those two lines must now fill the upper
  // two thirds.
  Scroll(record, 0, static_cast<int16_t>(-h_));
  EXPECT_EQ(Record(record)->destRect.top, 10 - h_);
  EXPECT_EQ(Pixels({10, 10, 230, 10 + 2 * h_}), before);
  const std::vector<w32::COLORREF> scrolled = Pixels(viewRect);
  EXPECT_FALSE(InkColumns({10, 10 + 2 * h_, 230, 10 + 3 * h_}).empty()) << "the new line";
  // The same as drawing the scrolled record afresh.
  Clear();
  // A full redraw must agree with the moved pixels plus the newly drawn line, so a seam between
  // the two would show here.
  Update(record, view);
  EXPECT_EQ(Pixels(viewRect), scrolled);
  EXPECT_TRUE(InkColumns({0, 10 + 3 * h_, kWidth, kHeight}).empty());
}

TEST_F(TextEditDrawingTest, PinScrollAndSelViewStopAtTheText) {
  std::string text;
  for (int line = 0; line < 9; ++line) text += "Line\r";
  text += "Last";  // 10 lines
  const ToolboxRect view{10, 10, static_cast<int16_t>(10 + 3 * h_), 230};
  const ToolboxTextEdit record = Make(false, view);
  ASSERT_TRUE(Set(record, text));
  // The cases build on one another: each starts from the scroll position and selection that the
  // one before left behind, so their order matters.
  struct Case {
    const char* what;
    void (*act)(ToolboxTextEdit record, int32_t h);
    int32_t destTop;  // in lines from the view's top
  };
  const Case kCases[] = {
      {"pinned at the top", [](ToolboxTextEdit r, int32_t h) { PinScroll(r, 0, static_cast<int16_t>(h)); }, 0},
      {"two lines up", [](ToolboxTextEdit r, int32_t h) { PinScroll(r, 0, static_cast<int16_t>(-2 * h)); }, -2},
      {"pinned at the bottom", [](ToolboxTextEdit r, int32_t h) { PinScroll(r, 0, static_cast<int16_t>(-20 * h)); }, -7},
      {"no auto view: no move", [](ToolboxTextEdit r, int32_t) { SetSelect(r, 0, 0); SelView(r); }, -7},
      {"the selection's line comes in at the top",
       [](ToolboxTextEdit r, int32_t) { SetAutoView(r, true); SetSelect(r, 5, 5); SelView(r); }, -1},
      {"a shown selection stays", [](ToolboxTextEdit r, int32_t) { SetSelect(r, 11, 11); SelView(r); }, -1},
      {"the last line comes in at the bottom", [](ToolboxTextEdit r, int32_t) { SetSelect(r, 46, 46); SelView(r); }, -7},
      {"typing at the start brings it back", [](ToolboxTextEdit r, int32_t) { SetSelect(r, 0, 0); Key(r, 'x'); }, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    c.act(record, h_);
    EXPECT_EQ(Record(record)->destRect.top, 10 + c.destTop * h_);
  }
}

TEST_F(TextEditDrawingTest, StyledRunsShareTheLinesBaselineInTheirColours) {
  const ToolboxTextEdit record = Make(true, kBox);
  ASSERT_TRUE(Set(record, "Hello World"));
  const int32_t large = 20;
  const ToolboxRgbColor red{0xFFFF, 0, 0};
  // Offsets 6 to 11 are "World", so the line holds a small run followed by a large one.
  SetSelect(record, 6, 11);
  SetStyle(record, kStyleSize | kStyleFace | kStyleColor, ToolboxTextStyle{0, kFaceBold, static_cast<int16_t>(large), red},
           false);
  Clear();
  Update(record, kBox);

  // The reference: each run by GDI, tops placed so that the baselines meet
  // at the tallest ascent.
  const FontProbe big(kApplicationFace, large, true);
  // The larger font has the greater ascent and sets the baseline for the line.
  const int32_t baseline = 10 + big.Ascent();
  const int32_t below = 50;
  w32::SetBkMode(dc_, w32::TRANSPARENT);
  const w32::HGDIOBJ previous = w32::SelectObject(dc_, font_.Font());
  // The small run's top is lowered by the difference of the two ascents; the large run starts at
  // the line's top.
  w32::TextOutA(dc_, 10, baseline - font_.Ascent() + below, "Hello ", 6);
  w32::SelectObject(dc_, big.Font());
  const w32::COLORREF oldColor = w32::SetTextColor(dc_, w32::RGB(255, 0, 0));
  w32::TextOutA(dc_, 10 + font_.Extent("Hello "), 10 + below, "World", 5);
  w32::SetTextColor(dc_, oldColor);
  w32::SelectObject(dc_, previous);
  const int32_t lineHeight = big.LineHeight();
  EXPECT_EQ(GetHeight(record, 1, 1), lineHeight);
  EXPECT_EQ(Pixels({0, 10, kWidth, 10 + lineHeight}),
            Pixels({0, 10 + below, kWidth, 10 + below + lineHeight}));
  // The strips could also match with the colour missing from both, so pure red is looked for on
  // its own.
  EXPECT_GT(Count(w32::RGB(255, 0, 0), {10, 10, 230, 10 + lineHeight}), 0);

  // With a selection, for a person to look at (SHEETPACK_WRITE_IMAGES).
  SetSelect(record, 3, 8);
  Activate(record);
  Clear();
  Update(record, kBox);
  // Offset 3 is the selection's left edge. The inversion covers the whole line height, so even the
  // row above the small letters is black.
  EXPECT_EQ(w32::GetPixel(dc_, 10 + font_.Extent("Hel"), 10), kBlack);
}

}  // namespace

}  // namespace text_edit_drawing_test
}  // namespace tbport
