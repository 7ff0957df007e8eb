// What the classic Macintosh look draws for each element.

#include "graphics/looks/VLookPainterPrivate.h"
#include "graphics/looks/VLookTablesPrivate.h"
#include "graphics/looks/VMacLook.h"
#include "graphics/port/VGraphicsPort.h"

using namespace look_private;

namespace {

// Standard colours in the Macintosh look's own uses.
constexpr int32_t kCheckerGrey = 3;
// A standard colour code, used here only as the fill of kElementSelectionFill.
constexpr int32_t kDarkGrey = 7;

// The check square of radio buttons and check boxes, and the title beside
// it.
constexpr int32_t kSquareSize = 12;
// Counted from the left edge of the element's box. The square covers offsets 4 to 15, so a title
// at 20 leaves four pixels between them; changing one of the three values means checking the
// others.
constexpr int32_t kSquareLeft = 4;
constexpr int32_t kTitleLeft = 20;

// The grip's diagonals of one colour lie this far apart.
constexpr int32_t kGripStep = 5;

// Same order as arrows_: left, right, up, down. Both arrays go to DrawPictureArrow together, so an
// entry moved here must move there too.
constexpr const char* kArrowNames[] = {"ArrowLeftMac", "ArrowRightMac", "ArrowTopMac",
                                       "ArrowBottomMac"};

// Button titles are bold.
void DrawBoldButtonTitle(VLookPainter& painter, int32_t state, const Box& box, VString* title) {
  // Without a title the painter's font is left as it was.
  if (!title) return;
  painter.Font(kFontBold);
  look_private::DrawButtonTitle(painter, state, box, title);
}

}  // namespace

// Each call builds its own painter and runs Begin before anything is drawn. The answer is true for
// every element, including the scroll bar outline, which draws nothing, and codes that reach the
// default case. The last argument is ignored.
bool VMacLook::DrawElement(VGraphicsPort& port, int32_t element, int32_t state, int32_t left,
                           int32_t top, int32_t width, int32_t height, VString* title, int32_t) {
  Painter painter(port, *this);
  painter.Begin();
  Draw(painter, element, state, {left, top, width, height}, title);
  return true;
}

// Composite elements call back into this method with a part's code and a smaller or equal box, so
// a change to a simple element also shows in the panels, pop-up rows and combo boxes built from
// it.
void VMacLook::Draw(Painter& painter, int32_t element, int32_t state, const Box& box,
                    VString* title) {
  switch (element) {
    case kElementBackground: painter.Fill(kFace, box); return;
    case kElementSeparator: look_private::DrawSeparator(painter, box); return;
    case kElementTitledPanel:
      // The order matters: the background fills the whole box and would cover a frame or title
      // drawn before it.
      Draw(painter, kElementBackground, state, box, title);
      Draw(painter, kElementSunkenFrame, state, box, title);
      look_private::DrawPanelTitle(painter, state, box, title);
      return;
    case kElementListItem: look_private::DrawListItem(painter, state, box, title, kWindow); return;
    case kElementEditField:
      look_private::DrawBevelledEditField(painter, state, box, title, kWhite);
      return;
    case kElementMenuBarTitle:
    case kElementMenuItem:
    case kElementMenuButton:
      look_private::DrawMenuRow(painter, element, state, box, title, kAlignCentre,
                                kSelectionText);
      return;
    case kElementMenuSeparator: look_private::DrawMenuSeparator(painter, box); return;
    case kElementPushButton:
    case kElementFlatButton: DrawButton(painter, element, state, box, title); return;
    case kElementButtonTitle: DrawBoldButtonTitle(painter, state, box, title); return;
    case kElementRadioButton:
    case kElementCheckBox: DrawCheckBox(painter, state, box, title); return;
    case kElementGrip: DrawGrip(painter, box); return;
    case kElementEtchedDivider: look_private::DrawEtchedDivider(painter, box); return;
    // Raised and sunken frames are the same ring with its two colours swapped.
    case kElementRaisedFrame: painter.Ring(kHighlight, kShadow, box); return;
    case kElementSunkenFrame: painter.Ring(kShadow, kHighlight, box); return;
    case kElementEtchedFrame: look_private::DrawEtchedFrame(painter, box); return;
    case kElementHorizontalTrack:
    case kElementVerticalTrack: look_private::DrawCheckerTrack(painter, state, box, kWindow); return;
    case kElementHorizontalThumb:
    case kElementVerticalThumb:
    case kElementSplitterSideBySide:
    case kElementSplitterStacked: look_private::DrawBevelledThumb(painter, box); return;
    // Deliberately empty: without this case the element would fall to DrawUnknownElement.
    case kElementScrollBarOutline: return;
    case kElementArrowLeft:
    case kElementArrowRight:
    case kElementArrowUp:
    case kElementArrowDown:
    case kElementDropDownArrow:
      look_private::DrawPictureArrow(painter, element, state, box, arrows_, kArrowNames);
      return;
    case kElementSelectionFill: painter.Fill(kDarkGrey, box); return;
    case kElementPopUpBox: DrawPopUpBox(painter, box); return;
    case kElementPopUpMenuItem:
      // The row stops one box height short of the right edge, leaving out a square there: a box
      // 100 wide and 20 high gives a row 80 wide.
      Draw(painter, kElementMenuItem, state, {box.x, box.y, box.w - box.h, box.h}, title);
      return;
    case kElementComboBox:
      // The field and the square pop-up box stand side by side, with six pixels left over at the
      // right. For a box 120 by 20 at x 0, the field is 94 wide and the pop-up box covers 94 to
      // 113.
      Draw(painter, kElementEditField, state, {box.x, box.y, box.w - box.h - 6, box.h}, title);
      Draw(painter, kElementPopUpBox, state, {box.x + box.w - box.h - 6, box.y, box.h, box.h},
           title);
      return;
    case kElementComboBoxItem:
      // The same width as the combo box's edit field gets from an equal box, so the two
      // subtractions should change together.
      Draw(painter, kElementMenuItem, state, {box.x, box.y, box.w - box.h - 6, box.h}, title);
      return;
    default: look_private::DrawUnknownElement(painter, box); return;
  }
}

// Paints from the back forwards: the face, then the frame lines, then the title. A button ends in
// one of three ways: raised, sunken, or without a frame.
void VMacLook::DrawButton(Painter& painter, int32_t element, int32_t state, const Box& box,
                          VString* title) {
  look_private::FillBevelledButton(painter, state, box);

  // Tested ahead of both frame branches, so an unframed button gets no bevel whatever its state
  // says.
  const bool unframed = look_private::IsUnframedButton(element, state);
  // Both frames end on the inset box.
  const Box framedTitle = look_private::FramedTitleBox(box, true);
  if (!unframed && look_private::IsRaisedBevelledButton(state)) {
    // Light falls from the top left: one highlight line there, and two dark lines at the bottom
    // right, black outside and shadow on the inset box.
    painter.TopLeft(kHighlight, box);
    painter.BottomRight(kBlack, box);
    painter.BottomRight(kShadow, box.Inset());
    DrawBoldButtonTitle(painter, state, framedTitle, title);
    return;
  }
  if (!unframed && look_private::IsSunkenButton(state)) {
    // The dark pair moves to the top left and the highlight to the bottom right, which makes the
    // button look pressed in.
    painter.TopLeft(kBlack, box);
    painter.BottomRight(PortInk(kHighlight), box);
    painter.TopLeft(kShadow, box.Inset());
    DrawBoldButtonTitle(painter, state, framedTitle, title);
    return;
  }
  // With no frame to clear, the title gets the whole box instead of framedTitle.
  DrawBoldButtonTitle(painter, state, box, title);
}

// Radio buttons and check boxes look alike: a square, crossed when on.
void VMacLook::DrawCheckBox(Painter& painter, int32_t state, const Box& box, VString* title) {
  const int32_t x = box.x + kSquareLeft;
  // Centres the square vertically: a box 20 high puts it 4 pixels down. In a box 8 high the offset
  // is -2, so the square reaches above and below the box.
  const int32_t y = box.y + (box.h - kSquareSize) / 2;
  const bool disabled = look_private::IsAnyDisabled(state);
  // The cross uses this ink too, so a disabled control greys its outline and its mark together.
  const Ink outline = disabled ? PortInk(kGreyText) : Ink(kBlack);
  painter.FillFrame(look_private::IsAnyMixed(state) ? kCheckerGrey : kWhite, outline,
                    {x, y, kSquareSize, kSquareSize});
  // Drawn after the square is filled, or the fill would cover the cross.
  if (look_private::IsAnyOn(state)) {
    painter.Line(outline, x, y, x + kSquareSize, y + kSquareSize);
    painter.Line(outline, x, y + kSquareSize, x + kSquareSize, y);
  }
  if (!title) return;
  painter.Font(kFontBold);
  // The width shrinks by as much as the left edge moves, so the title still ends at the box's
  // right edge: a box 100 wide leaves 80 for it.
  painter.Text(title, kAlignStart, kAlignCentre,
               {box.x + kTitleLeft, box.y, box.w - kTitleLeft, box.h}, false,
               disabled ? kGreyText : kText);
}

// Each diagonal starts on the top edge and falls to the left at 45 degrees. Starts therefore run
// up to box.h past the right edge, or the lower right corner would stay bare: with x 0, width 20
// and height 10, the shadow line starting at 28 ends at 18 on the bottom.
void VMacLook::DrawGrip(Painter& painter, const Box& box) {
  const int32_t bound = box.x + box.w + box.h;
  for (int32_t x = box.x - 2; x < bound; x += kGripStep) {
    painter.Line(kShadow, x, box.y, x - box.h, box.y + box.h);
  }
  // Starts one pixel further right than the shadows and uses the same step, so each highlight lies
  // right beside its shadow line.
  for (int32_t x = box.x - 1; x < bound; x += kGripStep) {
    painter.Line(kHighlight, x, box.y, x - box.h, box.y + box.h);
  }
}

// The frame is one pixel smaller than the box each way, which frees the last row and column for a
// drop shadow. In a box 20 by 20 the frame takes 19 by 19, and the shadow lies on row and column
// 19, starting 2 pixels in so that it looks offset.
void VMacLook::DrawPopUpBox(Painter& painter, const Box& box) {
  painter.FillFrame(kWhite, kBlack, {box.x, box.y, box.w - 1, box.h - 1});
  painter.Line(kBlack, box.x + 2, box.y + box.h - 1, box.x + box.w, box.y + box.h - 1);
  painter.Line(kBlack, box.x + box.w - 1, box.y + 2, box.x + box.w - 1, box.y + box.h);
}
