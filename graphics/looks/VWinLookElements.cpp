// What the Windows look draws for each element.

#include "graphics/looks/VLookPainterPrivate.h"
#include "graphics/looks/VWinLook.h"
#include "graphics/port/VGraphicsPort.h"

using look_private::Box;
using look_private::PortInk;
using look_private::kAlignCentre;
using look_private::kAlignStart;

namespace {

// Colour codes.
constexpr int32_t kWhite = 0;
constexpr int32_t kBlack = 10;
constexpr int32_t kFace = 17;
constexpr int32_t kHighlight = 20;
constexpr int32_t kShadow = 21;
constexpr int32_t kText = 25;
constexpr int32_t kWindow = 27;
constexpr int32_t kGreyText = 29;
constexpr int32_t kMenuSelectionText = 32;
constexpr int32_t kMenuSelection = 34;

constexpr const char* kArrowNames[] = {"ArrowLeft", "ArrowRight", "ArrowTop", "ArrowBottom"};

constexpr const char* kCheckBoxNames[] = {
    "WinCheckNormal",         "WinCheckChecked",         "WinCheckMixed",
    "WinCheckPushedNormal",   "WinCheckPushedChecked",   "WinCheckPushedMixed",
    "WinCheckDisabledNormal", "WinCheckDisabledChecked", "WinCheckDisabledMixed",
};

constexpr const char* kRadioButtonNames[] = {
    "WinRadioNormal",         "WinRadioChecked",         "WinRadioMixed",
    "WinRadioPushedNormal",   "WinRadioPushedChecked",   "WinRadioPushedMixed",
    "WinRadioDisabledNormal", "WinRadioDisabledChecked", "WinRadioDisabledMixed",
};

bool IsRaised(int32_t state) {
  return look_private::IsRaisedButton(state) || state == kStateDisabled;
}

bool HasSolidFill(int32_t state) {
  return state == kStatePushed || state == kStatePushedOn || state == kStateDisabled ||
         state == kStateOff || state == kStateHoverOff || state == kStateHoverOn ||
         state == kStateHoverMixed;
}

bool HasCheckerFill(int32_t state) {
  return state == kStatePushedMixed || state == kStateOn || state == kStateMixed;
}

}  // namespace

bool VWinLook::DrawElement(VGraphicsPort& port, int32_t element, int32_t state, int32_t left,
                           int32_t top, int32_t width, int32_t height, VString* title, int32_t) {
  Painter painter(port, *this);
  painter.Begin();
  Draw(painter, element, state, {left, top, width, height}, title);
  return true;
}

void VWinLook::Draw(Painter& painter, int32_t element, int32_t state, const Box& box,
                    VString* title) {
  const bool pushed = look_private::IsPushed(state);
  switch (element) {
    case kElementBackground: painter.Fill(kFace, box); return;
    case kElementSeparator: look_private::DrawSeparator(painter, box); return;
    case kElementTitledPanel:
      Draw(painter, kElementBackground, state, box, title);
      Draw(painter, kElementSunkenFrame, state, box, title);
      painter.Font(kFontSmall);
      painter.Text(title, kAlignCentre, kAlignCentre, box, false,
                   state == kStateOff ? kText : kGreyText);
      return;
    case kElementListItem:
    case kElementPopUpMenuItem:
    case kElementComboBoxItem:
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
    case kElementButtonTitle: DrawButtonTitle(painter, state, box, title); return;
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
      painter.TopLeft(pushed ? kWhite : kHighlight, box);
      painter.ShortBottomRight(pushed ? kBlack : kShadow, box);
      return;
    case kElementSunkenFrame:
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
      Draw(painter, kElementEditField, state, box, title);
      Draw(painter, kElementDropDownArrow, state,
           {box.x + box.w - box.h + 2, box.y + 2, box.h - 4, box.h - 4}, title);
      return;
    default: look_private::DrawUnknownElement(painter, box); return;
  }
}

void VWinLook::DrawButton(Painter& painter, int32_t element, int32_t state, const Box& box,
                          VString* title) {
  if (HasSolidFill(state)) painter.Fill(kFace, box);
  if (HasCheckerFill(state)) {
    painter.Checker(kFace, kWhite, state == kStateMixed ? box.Inset() : box);
  }

  const bool push = element == kElementPushButton;
  const bool unframed = !push && (state == kStateOff || state == kStateDisabled);
  // Only the push button's frame moves on to the inset box.
  const Box framedTitle =
      push ? Box{box.x + 1, box.y + 1, box.w - 3, box.h - 3} : Box{box.x, box.y, box.w - 1, box.h - 1};
  if (!unframed && IsRaised(state)) {
    painter.TopLeft(kHighlight, box);
    if (push) painter.BottomRight(kBlack, box);
    painter.BottomRight(kShadow, push ? box.Inset() : box);
    DrawButtonTitle(painter, state, framedTitle, title);
    return;
  }
  if (!unframed && look_private::IsSunkenButton(state)) {
    painter.TopLeft(push ? kBlack : kShadow, box);
    if (push) painter.BottomRight(PortInk(kHighlight), box);
    painter.BottomRight(kHighlight, push ? box.Inset() : box);
    DrawButtonTitle(painter, state, framedTitle, title);
    return;
  }
  DrawButtonTitle(painter, state, box, title);
}

// The caller's font stays.
void VWinLook::DrawButtonTitle(Painter& painter, int32_t state, const Box& box, VString* title) {
  if (!title) return;
  if (state == kStateDisabled) {
    painter.TextOverLightCopy(title, kAlignCentre, kAlignCentre, box, box.Moved(1, 1), false,
                              kGreyText);
  } else if (state == kStateMixed) {
    painter.Text(title, kAlignCentre, kAlignCentre, box, false, kGreyText);
  } else if (state == kStatePushed || state == kStateOn) {
    painter.Text(title, kAlignCentre, kAlignCentre, box.Moved(1, 1), false, kText);
  } else {
    painter.Text(title, kAlignCentre, kAlignCentre, box, false, kText);
  }
}

// A raised bar three pixels thick along the left edge of a tall grip or the
// top edge of a wide one.
void VWinLook::DrawGrip(Painter& painter, const Box& box) {
  const Box in = box.Inset();
  if (box.w < box.h) {
    painter.Line(kWhite, in.x, in.y, in.x + 1, in.y);
    painter.Line(kWhite, in.x, in.y, in.x, in.y + in.h - 2);
    painter.Line(kShadow, in.x, in.y + in.h - 1, in.x + 2, in.y + in.h - 1);
    painter.Line(kShadow, in.x + 2, in.y, in.x + 2, in.y + in.h - 2);
    return;
  }
  painter.Line(kWhite, in.x, in.y, in.x, in.y + 1);
  painter.Line(kWhite, in.x, in.y, in.x + in.w - 2, in.y);
  painter.Line(kShadow, in.x + in.w - 1, in.y, in.x + in.w - 1, in.y + 2);
  painter.Line(kShadow, in.x, in.y + 2, in.x + in.w - 2, in.y + 2);
}
