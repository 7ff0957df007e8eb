/*
 * Checks how a text edit pane's image size, scroll position and record rectangles follow its text,
 * the scroller's bars and the keys. Most tests put the pane in a scroller fixture, fill it with
 * numbered amounts of short lines and read the sizes back; one places a bare pane at extreme
 * positions instead. The recurring check is that the tops of the record's view and destination
 * rectangles differ by the scroll position, since pane and record have to move together.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "panes/VPaneMessage.h"
#include "panes/VTextEditPane.h"
#include "platform/tbport/TextEdit.h"
#include "testing/panes/PaneHarness.h"
#include "testing/panes/TextPaneFixture.h"

namespace vtext_edit_pane_image_test {

namespace {

using pane_testing::PaneHarness;
using pane_testing::ScrollerPlace;
using pane_testing::TextScrollerFixture;

// A scroller that notes the messages its content sends it.
class NotingScroller : public VScrollerPane {
 public:
  using VScrollerPane::VScrollerPane;
  // Noted before the base class acts on it, so a message is on the list whatever the answer is.
  bool HandleMessage(VStreamable* sender, int32_t code, intptr_t argument) override {
    received.emplace_back(code, argument);
    return VScrollerPane::HandleMessage(sender, code, argument);
  }
  std::vector<std::pair<int32_t, intptr_t>> received;
};

void SetText(VTextEditPane& pane, const std::string& text) {
  pane.SetTextBytes(reinterpret_cast<const uint8_t*>(text.data()),
                    static_cast<int32_t>(text.size()), true);
}

std::pair<int32_t, int32_t> ImageOf(const VTextEditPane& pane) {
  int32_t width = 0;
  int32_t height = 0;
  pane.GetImageSize(&width, &height);
  return {width, height};
}

// Returns stand between the lines and not after the last one: Lines(3) gives "x\rx\rx", and
// Lines(0) an empty string.
std::string Lines(int32_t count) {
  std::string text;
  for (int32_t i = 0; i < count; ++i) text += i + 1 < count ? "x\r" : "x";
  return text;
}

TEST(TextEditImage, HeightFollowsTheLines) {
  // Declared before the harness, so it is destroyed after the harness and the fixture.
  const pane_testing::ScopedSharedWorld world;
  PaneHarness h;
  ScrollerPlace place;
  place.horizontal = false;
  TextScrollerFixture<NotingScroller> f(h.Window(), place);
  VTextEditPane& pane = *f.content;
  int32_t width = 0;
  int32_t height = 0;
  pane.GetSize(&width, &height);

  struct Case {
    const char* name;
    int16_t lineHeight;
    int32_t lines;
    bool trailingReturn;
    // Lines times line height plus 2: 30 lines of 12 give 362, and a trailing return makes that 31
    // lines and 374. Two lines would need just 26, so the pane's own height stands. 33 lines of
    // 1000 would come to 33002, and the cap gives 32700.
    int32_t imageHeight;
  };
  const Case cases[] = {
      {"short text: the pane's height", 12, 2, false, height},
      {"30 lines", 12, 30, false, 30 * 12 + 2},
      {"a trailing return adds the last line once more", 12, 30, true, 31 * 12 + 2},
      {"past 32720 the height is capped", 1000, 33, false, 32700},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pane.SetLineHeight(c.lineHeight, static_cast<int16_t>(c.lineHeight - 2));
    SetText(pane, Lines(c.lines) + (c.trailingReturn ? "\r" : ""));
    EXPECT_EQ(ImageOf(pane), std::make_pair(width, c.imageHeight));
  }
}

TEST(TextEditImage, WidthFollowsTheHorizontalBar) {
  for (const bool bar : {true, false}) {
    SCOPED_TRACE(bar);
    const pane_testing::ScopedSharedWorld world;
    PaneHarness h;
    ScrollerPlace place;
    place.horizontal = bar;
    TextScrollerFixture<NotingScroller> f(h.Window(), place);
    if (bar) {
      // A bar shows only with a range: an image wider than the pane.
      f.content->SetImageSize(800, 600, true, 0);
      f.scroller->Layout(kRedrawLater);
      ASSERT_TRUE(f.Horizontal()->IsVisible());
    }
    // Clears what the layout above sent, so that the message found below must come from setting
    // the text.
    f.scroller->received.clear();
    SetText(*f.content, Lines(40));
    int32_t width = 0;
    int32_t height = 0;
    f.content->GetSize(&width, &height);
    // The width of 800 set above does not last: setting the text works the width out anew, to
    // 32000 while the bar shows.
    EXPECT_EQ(ImageOf(*f.content).first, bar ? 32000 : width);
    const std::pair<int32_t, intptr_t> changed{kMsgRelayoutScroller, 1};
    EXPECT_NE(std::find(f.scroller->received.begin(), f.scroller->received.end(), changed),
              f.scroller->received.end())
        << "the scroller hears of the new size with argument 1";
  }
}

TEST(TextEditImage, TypingFollowsTheCaretDownTheImage) {
  const pane_testing::ScopedSharedWorld world;
  PaneHarness h;
  ScrollerPlace place;
  TextScrollerFixture<> f(h.Window(), place);
  VTextEditPane& pane = *f.content;
  ASSERT_TRUE(pane.RequestFocus());
  SetText(pane, Lines(60));
  // Puts the caret behind the last of 60 lines, so that the typed letter has to bring the end of
  // the text into view.
  PaneHarness::Select(pane, pane.GetLength(false), pane.GetLength(false));
  h.TypeBytes("y");
  int32_t x = 0;
  int32_t y = 0;
  pane.GetScrollPosition(&x, &y);
  EXPECT_GT(y, 0) << "the pane scrolled to show the caret";
  // The record follows the scroll position: the view stays on the box,
  // the destination moves up by the scroll.
  const auto* fields = tbport::Record(pane.GetRecord());
  EXPECT_EQ(fields->viewRect.top - fields->destRect.top, y);
  int32_t thumb = 0;
  int32_t maximum = 0;
  int32_t page = 0;
  pane.GetVerticalBarRange(&thumb, &maximum, &page);
  EXPECT_EQ(thumb, y) << "the bar follows";
}

// Far down a large image the window coordinates leave 16 bits: the
// record's rectangles stop at the edge instead of wrapping round.
TEST(TextEditImage, RectanglesBeyondSixteenBitsAreClamped) {
  const pane_testing::ScopedSharedWorld world;
  PaneHarness h;
  struct Case {
    int32_t y;
    int16_t viewTop;
    int16_t viewBottom;
  };
  // The view is the box less one pixel on each side, so y 100 with a height of 50 gives 101 to
  // 149. From 32740 the bottom would be 32789 and stops at 32767. From 40000 both edges stop
  // there, and from -40000 both stop at -32768.
  const Case cases[] = {
      {100, 101, 149},
      {32740, 32741, 32767},
      {40000, 32767, 32767},
      {-40000, -32768, -32768},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    auto* pane = new VTextEditPane(&h.Window(), true, false, true);
    pane->MoveTo(10, c.y, kRedrawNone);
    pane->SetSize(100, 50, kRedrawNone);
    const auto* fields = tbport::Record(pane->GetRecord());
    EXPECT_EQ(fields->viewRect.top, c.viewTop);
    EXPECT_EQ(fields->viewRect.bottom, c.viewBottom);
    // The x position is in range in every case, so 10 and 110 become 11 and 109 whatever happens
    // to y.
    EXPECT_EQ(fields->viewRect.left, 11);
    EXPECT_EQ(fields->viewRect.right, 109);
    delete pane;
  }
}

// A page scroll moves the view and leaves the caret behind; the record's
// rectangles follow the scroll at once.
TEST(TextEditImage, PageKeysScrollWithoutFollowingTheCaret) {
  const pane_testing::ScopedSharedWorld world;
  PaneHarness h;
  ScrollerPlace place;
  place.horizontal = false;
  TextScrollerFixture<> f(h.Window(), place);
  VTextEditPane& pane = *f.content;
  ASSERT_TRUE(pane.RequestFocus());
  SetText(pane, Lines(80));
  PaneHarness::Select(pane, 0, 0);
  // Starts from the very top, so that one page down followed by one page up must end at exactly 0.
  pane.ScrollTo(0, 0, true, kRedrawLater);
  EXPECT_EQ(h.Key(kKeyCodePageDown, 0), kKeyHandled);
  int32_t x = 0;
  int32_t y = 0;
  pane.GetScrollPosition(&x, &y);
  EXPECT_GT(y, 0);
  // The selection still at 0 while y has grown shows that the view left the caret behind.
  EXPECT_EQ(pane.GetSelectionStart(), 0);
  const auto* fields = tbport::Record(pane.GetRecord());
  EXPECT_EQ(fields->viewRect.top - fields->destRect.top, y);
  EXPECT_EQ(h.Key(kKeyCodePageUp, 0), kKeyHandled);
  pane.GetScrollPosition(&x, &y);
  EXPECT_EQ(y, 0);
}

}  // namespace

}  // namespace vtext_edit_pane_image_test
