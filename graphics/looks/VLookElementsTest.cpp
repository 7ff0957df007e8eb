#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>

#include "graphics/looks/VLook.h"
#include "graphics/looks/VLookTestFixture.h"
#include "graphics/shapes/VRectShape.h"
#include "testing/ReferenceImage.h"

namespace {

constexpr int32_t kLooks[] = {kAppearanceMac, kAppearanceWindowsSecond, kAppearanceCop};

constexpr int32_t kStates[] = {
    kStateOff,     kStateOn,          kStateMixed,    kStateHoverOff,   kStateHoverOn,
    kStateHoverMixed, kStatePushed,   kStatePushedOn, kStatePushedMixed, kStateDisabled,
    kStateDisabledOn, kStateDisabledMixed, kStateInactive,
};

// Every element code, one the looks do not know, and one far beyond.
constexpr int32_t kLastElement = kElementRaisedPanel;
constexpr int32_t kUnknownElement = 100;

const char* LookName(int32_t look) {
  switch (look) {
    case kAppearanceMac: return "mac";
    case kAppearanceCop: return "cop";
    default: return "win";
  }
}

using VLookElementTest = LookDrawingTest;

void ExpectSolidDefaults(const LookProbePort& port) {
  VGraphicsPort::Pattern paint;
  VGraphicsPort::Pattern line;
  port.GetPaintPattern(paint);
  port.GetLinePattern(line);
  for (int32_t i = 0; i < VGraphicsPort::kPatternBytes; ++i) {
    EXPECT_EQ(paint[i], 0xFF) << "paint pattern row " << i;
    EXPECT_EQ(line[i], 0xFF) << "line pattern row " << i;
  }
  EXPECT_EQ(port.GetLineWidth(), 1);
  EXPECT_EQ(port.GetTransferMode(), 0);
}

// Every look draws every element in every state with no GDI call refused,
// leaves solid patterns, width 1 and copy mode on the port, and holds no
// more GDI objects after a second round than after the first: nothing is
// made per drawing and left behind. The fixture checks that nothing at all
// is left once the module is gone. Both ways of ending lines, and of
// keeping icon bitmaps, are covered by the two system kinds.
TEST_F(VLookElementTest, EveryElementInEveryStateDrawsCleanly) {
  VUniStr255 title;
  title.SetFromWinCString("Ok");
  for (int32_t kind : {kSystemXpOrLater, kSystemWindows95}) {
    SCOPED_TRACE(kind);
    UseSystemKind(kind);
    const uint64_t refused = w32::hooks::InvalidHandleCount();
    size_t afterFirstRound = 0;
    for (int32_t round = 1; round <= 2; ++round) {
      w32::hooks::GdiCallCapture capture;
      for (int32_t look : kLooks) {
        for (int32_t element = 0; element <= kUnknownElement; ++element) {
          if (element > kLastElement && element != kUnknownElement) continue;
          for (int32_t state : kStates) {
            SCOPED_TRACE(std::string(LookName(look)) + " element " + std::to_string(element) +
                         " state " + std::to_string(state));
            // Some port state a caller may have left.
            Port().SetPaintPatternIndex(3);
            Port().SetLineWidth(3);
            Port().SetTransferMode(2);
            EXPECT_TRUE(Look(look).DrawElement(Port(), element, state, 40, 40, 60, 22, &title, 0));
            ExpectSolidDefaults(Port());
          }
        }
      }
      for (const w32::hooks::GdiCallEntry& call : capture.Calls()) {
        EXPECT_EQ(call.note, "") << call.name;
      }
      if (round == 1) afterFirstRound = w32::hooks::LiveObjectCount();
    }
    EXPECT_EQ(w32::hooks::LiveObjectCount(), afterFirstRound);
    EXPECT_EQ(w32::hooks::InvalidHandleCount(), refused);
  }
}

// A code a look does not know: a white box outlined in black, and true.
TEST_F(VLookElementTest, UnknownCodesDrawAWhiteBoxFramedInBlack) {
  struct Case {
    int32_t look;
    int32_t element;
  };
  const Case kCases[] = {
      {kMac, 36}, {kMac, 37}, {kMac, 100}, {kWin, 36}, {kWin, 37},
      {kWin, 100}, {kCop, 36}, {kCop, 100}, {kCop, -1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(LookName(c.look)) + " " + std::to_string(c.element));
    Fill(kPaper);
    EXPECT_TRUE(Look(c.look).DrawElement(Port(), c.element, 0, 10, 10, 20, 12, nullptr, 0));
    const w32::RECT area{8, 8, 32, 24};
    EXPECT_EQ(Pixel(10, 10), kBlack) << Art(area);
    EXPECT_EQ(Pixel(29, 10), kBlack);
    EXPECT_EQ(Pixel(10, 21), kBlack);
    EXPECT_EQ(Pixel(29, 21), kBlack);
    EXPECT_EQ(Count(kWhite, {11, 11, 29, 21}), 18 * 10);
    EXPECT_EQ(CountDrawn(area), 20 * 12) << "nothing outside the box";
  }
}

// The shadow line and the highlight line of the same length, one pixel
// apart, across or down.
TEST_F(VLookElementTest, ASeparatorIsAShadowAndAHighlightOnePixelApart) {
  for (int32_t look : kLooks) {
    SCOPED_TRACE(LookName(look));
    Fill(kPaper);
    const w32::COLORREF shadow = ColorOf(Look(look), 21);
    const w32::COLORREF highlight = ColorOf(Look(look), 20);
    Look(look).DrawElement(Port(), kElementSeparator, 0, 10, 20, 30, 0, nullptr, 0);
    Look(look).DrawElement(Port(), kElementSeparator, 0, 60, 10, 0, 30, nullptr, 0);
    const w32::RECT across{8, 18, 44, 24};
    EXPECT_EQ(Count(shadow, {10, 20, 40, 21}), 30) << Art(across);
    EXPECT_EQ(Count(highlight, {10, 21, 40, 22}), 30) << Art(across);
    EXPECT_EQ(CountDrawn(across), 60);
    const w32::RECT down{58, 8, 64, 44};
    EXPECT_EQ(Count(shadow, {60, 10, 61, 40}), 30) << Art(down);
    EXPECT_EQ(Count(highlight, {61, 10, 62, 40}), 30) << Art(down);
    EXPECT_EQ(CountDrawn(down), 60);
  }
}

// A flat button of the picture-based look is only filled until the mouse
// rests over it; then the inner ring lies at the box's edge.
TEST_F(VLookElementTest, CopFlatButtonIsFilledAndRingedOnlyUnderTheMouse) {
  VLook& cop = Look(kCop);
  const w32::COLORREF fill = ColorOf(cop, 38);
  const w32::COLORREF light = ColorOf(cop, 0);
  const w32::COLORREF dark = ColorOf(cop, 42);
  cop.DrawElement(Port(), kElementFlatButton, kStateOff, 10, 10, 24, 20, nullptr, 0);
  const w32::RECT area{8, 8, 36, 32};
  EXPECT_EQ(Count(fill, {10, 10, 34, 30}), 24 * 20) << Art(area);
  EXPECT_EQ(CountDrawn(area), 24 * 20);

  Fill(kPaper);
  cop.DrawElement(Port(), kElementFlatButton, kStateHoverOff, 10, 10, 24, 20, nullptr, 0);
  EXPECT_EQ(Pixel(10, 20), light) << "left edge" << Art(area);
  EXPECT_EQ(Pixel(20, 10), light) << "top edge";
  EXPECT_EQ(Pixel(20, 29), dark) << "bottom edge";
  EXPECT_EQ(Pixel(33, 20), dark) << "right edge";
  EXPECT_EQ(Pixel(20, 20), fill) << "inside";
}

// The Macintosh look's square, four pixels in from the box's left edge:
// crossed when on, grey when mixed, outlined in the grey text colour of the
// port's own look when disabled.
TEST_F(VLookElementTest, MacCheckSquareByState) {
  VLook& mac = Look(kMac);
  const w32::COLORREF portGrey = w32::RGB(1, 2, 3);
  w32::hooks::SetSystemColor(w32::COLOR_GRAYTEXT, portGrey);
  ASSERT_EQ(Port().GetLook(), GetLook(kWin));
  const w32::COLORREF grey3 = ColorOf(mac, 3);
  struct Case {
    int32_t element;
    int32_t state;
    w32::COLORREF outline;
    w32::COLORREF inside;  // beside the crossing
    w32::COLORREF centre;  // where the diagonals cross
  };
  const Case kCases[] = {
      {kElementCheckBox, kStateOff, kBlack, kWhite, kWhite},
      {kElementCheckBox, kStateOn, kBlack, kWhite, kBlack},
      {kElementRadioButton, kStatePushedOn, kBlack, kWhite, kBlack},
      {kElementCheckBox, kStateMixed, kBlack, grey3, grey3},
      {kElementCheckBox, kStateDisabled, portGrey, kWhite, kWhite},
      {kElementRadioButton, kStateDisabledOn, portGrey, kWhite, portGrey},
      {kElementCheckBox, kStateDisabledMixed, portGrey, grey3, grey3},
  };
  // Box (10, 10, 80, 20): the square is (14, 14) to (25, 25).
  const w32::RECT area{10, 10, 30, 30};
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.element) + " state " + std::to_string(c.state));
    Fill(kPaper);
    mac.DrawElement(Port(), c.element, c.state, 10, 10, 80, 20, nullptr, 0);
    EXPECT_EQ(Pixel(14, 20), c.outline) << Art(area);
    EXPECT_EQ(Pixel(25, 20), c.outline);
    EXPECT_EQ(Pixel(20, 14), c.outline);
    EXPECT_EQ(Pixel(20, 25), c.outline);
    EXPECT_EQ(Pixel(17, 20), c.inside);
    EXPECT_EQ(Pixel(20, 20), c.centre);
    EXPECT_EQ(Pixel(13, 20), kPaper) << "four pixels in";
    EXPECT_EQ(Pixel(26, 20), kPaper);
  }
}

// Ridges only on thumbs ten pixels wide or more.
TEST_F(VLookElementTest, CopThumbsNarrowerThanTenHaveNoRidges) {
  VLook& cop = Look(kCop);
  const w32::COLORREF ridge = ColorOf(cop, 53);
  struct Case {
    int32_t element;
    w32::RECT box;
    bool ridged;
  };
  const Case kCases[] = {
      {kElementVerticalThumb, {10, 10, 19, 50}, false},
      {kElementVerticalThumb, {30, 10, 40, 50}, true},
      {kElementHorizontalThumb, {50, 10, 59, 26}, false},
      {kElementHorizontalThumb, {70, 10, 110, 26}, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.box.left);
    cop.DrawElement(Port(), c.element, kStateOff, c.box.left, c.box.top, c.box.right - c.box.left,
                    c.box.bottom - c.box.top, nullptr, 0);
    EXPECT_EQ(Count(ridge, c.box) > 0, c.ridged) << Art(c.box);
  }
}

// The disabled title shows in grey over a light copy one pixel right and
// down; the other disabled states show it plain, in the text colour.
TEST_F(VLookElementTest, DisabledCheckBoxTitleLiesOverALightCopy) {
  VUniStr255 title;
  title.SetFromWinCString("Hi");
  for (int32_t look : {kCop, kWin}) {
    SCOPED_TRACE(LookName(look));
    const w32::COLORREF grey = ColorOf(Look(look), 29);
    const w32::COLORREF light = ColorOf(Look(look), 20);
    const w32::COLORREF text = ColorOf(Look(look), 25);
    // Box (10, 10, 120, 20): the title starts at x = 30.
    const w32::RECT titleArea{30, 10, 130, 31};

    Fill(kPaper);
    Look(look).DrawElement(Port(), kElementCheckBox, kStateDisabled, 10, 10, 120, 20, &title, 0);
    ASSERT_GT(Count(grey, titleArea), 0) << Art(titleArea, {{grey, 'g'}});
    EXPECT_GT(Count(light, titleArea), 0);
    for (int32_t y = titleArea.top; y < titleArea.bottom; ++y) {
      for (int32_t x = titleArea.left; x < titleArea.right; ++x) {
        if (Pixel(x, y) != grey) continue;
        const w32::COLORREF below = Pixel(x + 1, y + 1);
        EXPECT_TRUE(below == grey || below == light) << x << ", " << y;
      }
    }

    for (int32_t state : {kStateDisabledOn, kStateDisabledMixed}) {
      SCOPED_TRACE(state);
      Fill(kPaper);
      Look(look).DrawElement(Port(), kElementCheckBox, state, 10, 10, 120, 20, &title, 0);
      EXPECT_GT(Count(text, titleArea), 0);
      EXPECT_EQ(CountDrawn(titleArea), Count(text, titleArea)) << Art(titleArea);
    }
  }
}

// Inactive scroll bar parts of the picture-based look: arrows vanish,
// tracks keep only their light fill (as do disabled tracks).
TEST_F(VLookElementTest, CopInactiveArrowsDrawNothingAndTracksOnlyTheirFill) {
  VLook& cop = Look(kCop);
  cop.DrawElement(Port(), kElementArrowLeft, kStateInactive, 10, 10, 16, 16, nullptr, 0);
  cop.DrawElement(Port(), kElementArrowDown, kStateInactive, 30, 10, 16, 16, nullptr, 0);
  EXPECT_EQ(CountDrawn({0, 0, 60, 40}), 0) << Art({8, 8, 48, 28});

  const w32::COLORREF light = ColorOf(cop, 37);
  cop.DrawElement(Port(), kElementHorizontalTrack, kStateInactive, 10, 50, 60, 16, nullptr, 0);
  cop.DrawElement(Port(), kElementVerticalTrack, kStateDisabled, 80, 10, 16, 60, nullptr, 0);
  EXPECT_EQ(Count(light, {10, 50, 70, 66}), 60 * 16);
  EXPECT_EQ(Count(light, {80, 10, 96, 70}), 16 * 60);
  EXPECT_EQ(CountDrawn({0, 0, 160, 120}), 2 * 60 * 16);
}

// The picture-based look's arrows are drawn, not pictures: a frame on the
// two ends and a triangle of runs 8, 6, 4 and 2 pixels long.
TEST_F(VLookElementTest, CopArrowsPointTheirWay) {
  VLook& cop = Look(kCop);
  // Box (10, 10, 16, 16): the centre is (18, 18).
  struct Case {
    int32_t element;
    w32::RECT runs[4];  // base first
  };
  const Case kCases[] = {
      {kElementArrowLeft, {{19, 14, 20, 22}, {18, 15, 19, 21}, {17, 16, 18, 20}, {16, 17, 17, 19}}},
      {kElementArrowRight, {{16, 14, 17, 22}, {17, 15, 18, 21}, {18, 16, 19, 20}, {19, 17, 20, 19}}},
      {kElementArrowUp, {{14, 19, 22, 20}, {15, 18, 21, 19}, {16, 17, 20, 18}, {17, 16, 19, 17}}},
      {kElementArrowDown, {{14, 16, 22, 17}, {15, 17, 21, 18}, {16, 18, 20, 19}, {17, 19, 19, 20}}},
  };
  const w32::RECT area{10, 10, 26, 26};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.element);
    Fill(kPaper);
    cop.DrawElement(Port(), c.element, kStateOff, 10, 10, 16, 16, nullptr, 0);
    int32_t runPixels = 0;
    for (const w32::RECT& run : c.runs) {
      const int32_t size = (run.right - run.left) * (run.bottom - run.top);
      EXPECT_EQ(Count(kBlack, run), size) << Art(area);
      runPixels += size;
    }
    EXPECT_EQ(runPixels, 8 + 6 + 4 + 2);
    EXPECT_EQ(Count(kBlack, {12, 12, 24, 24}), runPixels) << "nothing else black inside";
    const bool sideways = c.element == kElementArrowLeft || c.element == kElementArrowRight;
    const w32::RECT end = sideways ? w32::RECT{10, 10, 11, 26} : w32::RECT{10, 10, 26, 11};
    EXPECT_EQ(Count(kBlack, end), 16) << "the frame at the near end";
  }
}

// The plain substitute of DrawElement and the elements the looks share are
// covered; this draws every element in every state of one look into one
// image, for a person to look at.
class VLookContactSheetTest : public LookDrawingTest {
 protected:
  static constexpr int32_t kLabelWidth = 40;
  static constexpr int32_t kHeaderHeight = 20;
  static constexpr int32_t kCellWidth = 76;
  static constexpr int32_t kCellHeight = 32;
  static constexpr int32_t kRows = kLastElement + 2;  // 0 to 37, and 100

  VLookContactSheetTest()
      : LookDrawingTest(kLabelWidth + kCellWidth * static_cast<int32_t>(std::size(kStates)),
                        kHeaderHeight + kCellHeight * kRows) {}

  struct BoxSize {
    int32_t w;
    int32_t h;
  };

  /// The box an element is drawn in, as its callers size it.
  static BoxSize BoxOf(int32_t element) {
    switch (element) {
      case kElementSeparator:
      case kElementMenuSeparator: return {60, 0};
      case kElementGrip: return {12, 24};
      case kElementEtchedDivider: return {60, 8};
      case kElementHorizontalTrack:
      case kElementScrollBarOutline: return {60, 16};
      case kElementVerticalTrack:
      case kElementVerticalThumb: return {16, 26};
      case kElementHorizontalThumb: return {44, 16};
      case kElementSplitterSideBySide: return {6, 26};
      case kElementSplitterStacked: return {60, 6};
      case kElementArrowLeft:
      case kElementArrowRight:
      case kElementArrowUp:
      case kElementArrowDown:
      case kElementDropDownArrow: return {16, 16};
      case kElementRadioButton:
      case kElementCheckBox: return {68, 16};
      default: return {66, 22};
    }
  }

  static bool HasTitle(int32_t element) {
    switch (element) {
      case kElementTitledPanel:
      case kElementListItem:
      case kElementEditField:
      case kElementMenuBarTitle:
      case kElementMenuItem:
      case kElementMenuButton:
      case kElementPushButton:
      case kElementFlatButton:
      case kElementButtonTitle:
      case kElementRadioButton:
      case kElementCheckBox:
      case kElementPopUpMenuItem:
      case kElementComboBox:
      case kElementComboBoxItem: return true;
      default: return false;
    }
  }

  void Label(const std::string& text, int32_t x, int32_t y, int32_t width, int32_t height) {
    VUniStr255 label;
    label.SetFromWinCString(text.c_str());
    Port().SetFontByCode(kFontSmall);
    Port().SetTextColor(10);
    Port().DrawTextInBox(label, 1, 1, x, y, width, height, false);
  }

  void DrawSheet(int32_t look) {
    // Neither white nor grey, so that highlights and faces both show.
    Fill(w32::RGB(200, 215, 230));
    for (size_t column = 0; column < std::size(kStates); ++column) {
      const int32_t x = kLabelWidth + static_cast<int32_t>(column) * kCellWidth;
      Label(std::to_string(kStates[column]), x, 0, kCellWidth, kHeaderHeight);
    }
    VUniStr255 title;
    title.SetFromWinCString("Title");
    for (int32_t row = 0; row < kRows; ++row) {
      const int32_t element = row <= kLastElement ? row : kUnknownElement;
      const int32_t y = kHeaderHeight + row * kCellHeight;
      Label(std::to_string(element), 0, y, kLabelWidth, kCellHeight);
      const BoxSize box = BoxOf(element);
      for (size_t column = 0; column < std::size(kStates); ++column) {
        const int32_t x = kLabelWidth + static_cast<int32_t>(column) * kCellWidth;
        // Each cell keeps to itself: some elements reach past their box.
        Port().SaveClip(false);
        Port().SetClipRect(VRectShape(x + 1, y + 1, kCellWidth - 2, kCellHeight - 2), false);
        const int32_t left = x + (kCellWidth - box.w) / 2;
        const int32_t top = y + (kCellHeight - box.h) / 2;
        EXPECT_TRUE(Look(look).DrawElement(Port(), element, kStates[column], left, top, box.w,
                                           box.h, HasTitle(element) ? &title : nullptr, 0));
        Port().RestoreClip();
      }
    }
  }
};

// The sheets as images for a person to look at, only when asked.
class VLookContactSheetImagesTest : public VLookContactSheetTest {
 protected:
  // Decided before the canvas is made and painted.
  void SetUp() override {
    if (w32::TestImageFolder().empty()) GTEST_SKIP() << "SHEETPACK_WRITE_IMAGES is not set";
    VLookContactSheetTest::SetUp();
  }
  void TearDown() override {
    if (!IsSkipped()) VLookContactSheetTest::TearDown();
  }
};

// Each look's sheet against its reviewed image: a changed colour in a look's
// table or a changed element drawing shows as a difference to look at.
TEST_F(VLookContactSheetTest, EachSheetMatchesItsReference) {
  for (int32_t look : kLooks) {
    SCOPED_TRACE(LookName(look));
    DrawSheet(look);
    EXPECT_TRUE(testimages::MatchesReference(dc_, std::string("looks-") + LookName(look)));
  }
}

// Every colour of every look as a swatch against the reviewed image: a
// changed entry of a look's table shows even where no element uses it. One
// row per look (mac, win, cop), codes 0 to 79 left to right; a code the look
// has no colour for stays paper with a black dot.
class VLookColourSheetTest : public LookDrawingTest {
 protected:
  static constexpr int32_t kCodes = 80;
  static constexpr int32_t kSwatchWidth = 10;
  static constexpr int32_t kSwatchHeight = 16;
  static constexpr int32_t kGap = 2;
  static constexpr int32_t kBand = kSwatchHeight + 2 * kGap;

  VLookColourSheetTest()
      : LookDrawingTest(kCodes * kSwatchWidth, kBand * static_cast<int32_t>(std::size(kLooks))) {}
};

TEST_F(VLookColourSheetTest, EveryColourOfEveryLookMatchesItsReference) {
  for (size_t row = 0; row < std::size(kLooks); ++row) {
    const VLook& look = Look(kLooks[row]);
    const int32_t top = static_cast<int32_t>(row) * kBand + kGap;
    for (int32_t code = 0; code < kCodes; ++code) {
      const int32_t left = code * kSwatchWidth;
      if (look.GetColor(code) == VLook::kNoColor) {
        w32::SetPixel(dc_, left + kSwatchWidth / 2, top + kSwatchHeight / 2, kBlack);
        continue;
      }
      const w32::HBRUSH brush = w32::CreateSolidBrush(ColorOf(look, code));
      const w32::RECT swatch{left + 1, top, left + kSwatchWidth - 1, top + kSwatchHeight};
      w32::FillRect(dc_, &swatch, brush);
      w32::DeleteObject(brush);
    }
  }
  EXPECT_TRUE(testimages::MatchesReference(dc_, "look-colours"));
}

TEST_F(VLookContactSheetImagesTest, WritesOneSheetPerLookWhenAsked) {
  for (int32_t look : kLooks) {
    SCOPED_TRACE(LookName(look));
    DrawSheet(look);
    const std::string path =
        w32::WriteTestImage(dc_, std::string("looks-") + LookName(look), false);
    EXPECT_FALSE(path.empty());
  }
}

}  // namespace
