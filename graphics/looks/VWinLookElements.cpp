// What the Windows look draws for each element.

#include "graphics/looks/VLookPainterPrivate.h"
#include "graphics/looks/VLookTablesPrivate.h"
#include "graphics/looks/VWinLook.h"
#include "graphics/port/VGraphicsPort.h"

using namespace look_private;

namespace {

// Listed left, right, up, down to match arrows_, which is passed along with these names.
constexpr const char* kArrowNames[] = {"ArrowLeft", "ArrowRight", "ArrowTop", "ArrowBottom"};

// Three rows of three: normal, pushed, disabled, each as unchecked, checked, mixed. The nine names
// pair with the nine slots of checkBoxes_, so the order and the count must stay in step.
constexpr const char* kCheckBoxNames[] = {
    "WinCheckNormal",         "WinCheckChecked",         "WinCheckMixed",
    "WinCheckPushedNormal",   "WinCheckPushedChecked",   "WinCheckPushedMixed",
    "WinCheckDisabledNormal", "WinCheckDisabledChecked", "WinCheckDisabledMixed",
};

// Follows the order of kCheckBoxNames, because DrawPictureCheckBox serves both kinds of control
// and is told them apart only by the arrays it receives.
constexpr const char* kRadioButtonNames[] = {
    "WinRadioNormal",         "WinRadioChecked",         "WinRadioMixed",
    "WinRadioPushedNormal",   "WinRadioPushedChecked",   "WinRadioPushedMixed",
    "WinRadioDisabledNormal", "WinRadioDisabledChecked", "WinRadioDisabledMixed",
};

}  // namespace

// Begin must come before Draw, which expects a painter ready for use. The result is true for every
// element code, and the last argument is ignored.
bool VWinLook::DrawElement(VGraphicsPort& port, int32_t element, int32_t state, int32_t left,
                           int32_t top, int32_t width, int32_t height, VString* title, int32_t) {
  Painter painter(port, *this);
  painter.Begin();
  Draw(painter, element, state, {left, top, width, height}, title);
  return true;
}

// Panels, pop-up boxes and combo boxes are put together by calling this method again for their
// parts with the same state, so a pushed panel also gets the pushed colours of the sunken frame.
void VWinLook::Draw(Painter& painter, int32_t element, int32_t state, const Box& box,
                    VString* title) {
  const bool pushed = look_private::IsPushed(state);
  switch (element) {
    case kElementBackground: painter.Fill(kFace, box); return;
    case kElementSeparator: look_private::DrawSeparator(painter, box); return;
    case kElementTitledPanel:
      // Background first, since its fill covers the whole box; the frame and title then go on top.
      Draw(painter, kElementBackground, state, box, title);
      Draw(painter, kElementSunkenFrame, state, box, title);
      look_private::DrawPanelTitle(painter, state, box, title);
      return;
    case kElementListItem:
    case kElementPopUpMenuItem:
    case kElementComboBoxItem:
      // Pop-up and combo box rows are plain list rows over the full box here, while the Macintosh
      // look draws them as narrowed menu rows.
      look_private::DrawListItem(painter, state, box, title, kWindow);
      return;
    case kElementEditField:
      look_private::DrawBevelledEditField(painter, state, box, title, kWindow);
      return;
    case kElementMenuBarTitle:
    case kElementMenuItem:
    case kElementMenuButton:
      look_private::DrawMenuRow(painter, element, state, box, title, kAlignCentre,
                                kMenuSelectionText);
      return;
    case kElementMenuSeparator: look_private::DrawMenuSeparator(painter, box); return;
    case kElementPushButton:
    case kElementFlatButton: DrawButton(painter, element, state, box, title); return;
    case kElementButtonTitle: look_private::DrawButtonTitle(painter, state, box, title); return;
    case kElementRadioButton:
      look_private::DrawPictureCheckBox(painter, state, box, title, radioButtons_,
                                        kRadioButtonNames);
      return;
    case kElementCheckBox:
      look_private::DrawPictureCheckBox(painter, state, box, title, checkBoxes_, kCheckBoxNames);
      return;
    case kElementGrip: DrawGrip(painter, box); return;
    case kElementEtchedDivider: look_private::DrawEtchedDivider(painter, box); return;
    case kElementRaisedFrame:
      // Pushed does not turn the relief round: the light edge stays at the top left. Only the
      // colours change, from highlight and shadow to plain white and black.
      painter.TopLeft(pushed ? kWhite : kHighlight, box);
      painter.ShortBottomRight(pushed ? kBlack : kShadow, box);
      return;
    case kElementSunkenFrame:
      // The raised frame's colours with the edges exchanged, dark at the top left, in both the
      // pushed and the normal state.
      painter.TopLeft(pushed ? kBlack : kShadow, box);
      painter.ShortBottomRight(pushed ? kWhite : kHighlight, box);
      return;
    case kElementEtchedFrame: look_private::DrawEtchedFrame(painter, box); return;
    case kElementHorizontalTrack:
    case kElementVerticalTrack: look_private::DrawCheckerTrack(painter, state, box, kWhite); return;
    case kElementHorizontalThumb:
    case kElementVerticalThumb:
    case kElementSplitterSideBySide:
    case kElementSplitterStacked: look_private::DrawBevelledThumb(painter, box); return;
    // Draws nothing on purpose, and keeps the element away from the default case.
    case kElementScrollBarOutline: return;
    case kElementArrowLeft:
    case kElementArrowRight:
    case kElementArrowUp:
    case kElementArrowDown:
    case kElementDropDownArrow:
      look_private::DrawPictureArrow(painter, element, state, box, arrows_, kArrowNames);
      return;
    case kElementSelectionFill: painter.Fill(kMenuSelection, box); return;
    case kElementPopUpBox:
    case kElementComboBox:
      // The field takes the whole box and the arrow is laid over its right end, so the field must
      // come first. For a box 100 by 20 at the origin the arrow is 16 by 16 at (82, 2), two pixels
      // clear of the top, right and bottom edges.
      Draw(painter, kElementEditField, state, box, title);
      Draw(painter, kElementDropDownArrow, state,
           {box.x + box.w - box.h + 2, box.y + 2, box.h - 4, box.h - 4}, title);
      return;
    default: look_private::DrawUnknownElement(painter, box); return;
  }
}

// Push buttons and flat buttons share this path. A push button has a second frame line on the
// inset box, a flat one only a single line on the outer box, and an unframed one just the face and
// title.
void VWinLook::DrawButton(Painter& painter, int32_t element, int32_t state, const Box& box,
                          VString* title) {
  look_private::FillBevelledButton(painter, state, box);

  const bool push = element == kElementPushButton;
  const bool unframed = look_private::IsUnframedButton(element, state);
  // Only the push button's frame moves on to the inset box.
  const Box framedTitle = look_private::FramedTitleBox(box, push);
  if (!unframed && look_private::IsRaisedBevelledButton(state)) {
    painter.TopLeft(kHighlight, box);
    // The outer black line exists only for a push button, whose shadow moves in to make room. On a
    // flat button the shadow itself is the outer line.
    if (push) painter.BottomRight(kBlack, box);
    painter.BottomRight(kShadow, push ? box.Inset() : box);
    look_private::DrawButtonTitle(painter, state, framedTitle, title);
    return;
  }
  if (!unframed && look_private::IsSunkenButton(state)) {
    // Black edges the sunken push button at the top left, the softer shadow colour the flat one.
    painter.TopLeft(push ? kBlack : kShadow, box);
    if (push) painter.BottomRight(PortInk(kHighlight), box);
    // For a push button this is the second highlight line, inside the one just drawn; for a flat
    // button it is the only one.
    painter.BottomRight(kHighlight, push ? box.Inset() : box);
    look_private::DrawButtonTitle(painter, state, framedTitle, title);
    return;
  }
  // Reached by unframed buttons and by states that are neither raised nor sunken; the title then
  // uses the whole box.
  look_private::DrawButtonTitle(painter, state, box, title);
}

// A raised bar three pixels thick along the left edge of a tall grip or the
// top edge of a wide one.
void VWinLook::DrawGrip(Painter& painter, const Box& box) {
  const Box in = box.Inset();
  // A square box is not taller than wide, so it gets the bar along the top.
  if (box.w < box.h) {
    painter.Line(kWhite, in.x, in.y, in.x + 1, in.y);
    // Stops one row above the shadow line that closes the bar: with in.h at 20 this line is given
    // the end in.y + 18 and the shadow lies on in.y + 19. The bar's middle column is left
    // unpainted between its two ends.
    painter.Line(kWhite, in.x, in.y, in.x, in.y + in.h - 2);
    painter.Line(kShadow, in.x, in.y + in.h - 1, in.x + 2, in.y + in.h - 1);
    painter.Line(kShadow, in.x + 2, in.y, in.x + 2, in.y + in.h - 2);
    return;
  }
  // The tall bar with x and y exchanged: white on the left end and top, shadow on the right end
  // and on the third row. A change to one branch needs its mirror in the other.
  painter.Line(kWhite, in.x, in.y, in.x, in.y + 1);
  painter.Line(kWhite, in.x, in.y, in.x + in.w - 2, in.y);
  painter.Line(kShadow, in.x + in.w - 1, in.y, in.x + in.w - 1, in.y + 2);
  painter.Line(kShadow, in.x, in.y + 2, in.x + in.w - 2, in.y + 2);
}
