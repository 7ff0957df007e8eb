// Element drawings that the looks share.

#include "graphics/looks/VLook.h"
#include "graphics/looks/VLookPainterPrivate.h"
#include "graphics/looks/VLookTablesPrivate.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/shapes/VColorIcon.h"

namespace look_private {
namespace {

// The interior of the bevelled edit field, inside its two rings.
constexpr int32_t kFieldMargin = 4;

// Check box and radio button pictures, and the title beside them.
constexpr int32_t kPictureLeft = 4;
// The title's width shrinks by the same 20 pixels, so a box at x 10 and 120 wide has its title
// from x 30, 100 wide.
constexpr int32_t kTitleLeft = 20;

// The face of the Macintosh and Windows buttons by state.
bool HasSolidFill(int32_t state) {
  // Shares no state with HasCheckerFill. kStateDisabledOn, kStateDisabledMixed and kStateInactive
  // are in neither, so FillBevelledButton paints nothing for them.
  return state == kStatePushed || state == kStatePushedOn || state == kStateDisabled ||
         state == kStateOff || state == kStateHoverOff || state == kStateHoverOn ||
         state == kStateHoverMixed;
}

bool HasCheckerFill(int32_t state) {
  return state == kStatePushedMixed || state == kStateOn || state == kStateMixed;
}

}  // namespace

// True for the plain pushed state alone: kStatePushedOn and kStatePushedMixed fail it, so the
// drawings below that ask it treat those two as not pushed.
bool IsPushed(int32_t state) { return state == kStatePushed; }

bool IsDisabled(int32_t state) { return state == kStateDisabled; }

bool IsAnyDisabled(int32_t state) {
  return state == kStateDisabled || state == kStateDisabledOn || state == kStateDisabledMixed;
}

// kStateHoverMixed is left out, just as IsAnyOn leaves out kStateHoverOn.
bool IsAnyMixed(int32_t state) {
  return state == kStateMixed || state == kStatePushedMixed || state == kStateDisabledMixed;
}

bool IsAnyOn(int32_t state) {
  return state == kStateOn || state == kStatePushedOn || state == kStateDisabledOn;
}

// No state is both raised and sunken, but the disabled states and kStateInactive are neither. A
// mixed button stays raised even while pushed, and kStateHoverOn counts as sunken.
bool IsRaisedButton(int32_t state) {
  return state == kStatePushedMixed || state == kStateOff || state == kStateMixed ||
         state == kStateHoverOff || state == kStateHoverMixed;
}

bool IsSunkenButton(int32_t state) {
  return state == kStatePushed || state == kStatePushedOn || state == kStateOn ||
         state == kStateHoverOn;
}

bool IsUnframedButton(int32_t element, int32_t state) {
  return element == kElementFlatButton && (state == kStateOff || state == kStateDisabled);
}

// The box left for a title inside the frame. A box (10, 10, 60, 22) becomes (11, 11, 57, 19) with
// two rings and (10, 10, 59, 21) with one.
Box FramedTitleBox(const Box& box, bool twoRings) {
  if (twoRings) return {box.x + 1, box.y + 1, box.w - 3, box.h - 3};
  return {box.x, box.y, box.w - 1, box.h - 1};
}

// Adds kStateDisabled, which IsRaisedButton leaves out, so that a disabled button can keep its
// raised edge.
bool IsRaisedBevelledButton(int32_t state) {
  return IsRaisedButton(state) || state == kStateDisabled;
}

void FillBevelledButton(VLookPainter& painter, int32_t state, const Box& box) {
  if (HasSolidFill(state)) painter.Fill(kFace, box);
  if (HasCheckerFill(state)) {
    // For kStateMixed the pattern stops short of the box's edge; kStateOn and kStatePushedMixed
    // are patterned across the whole box.
    painter.Checker(kFace, kWhite, state == kStateMixed ? box.Inset() : box);
  }
}

// Uses whatever font is already set, unlike DrawPanelTitle, which sets its own.
void DrawButtonTitle(VLookPainter& painter, int32_t state, const Box& box, VString* title) {
  if (!title) return;
  if (state == kStateDisabled) {
    painter.TextOverLightCopy(title, kAlignCentre, kAlignCentre, box, box.Moved(1, 1), false,
                              kGreyText);
  } else if (state == kStateMixed) {
    painter.Text(title, kAlignCentre, kAlignCentre, box, false, kGreyText);
  } else if (state == kStatePushed || state == kStateOn) {
    // The title moves one pixel right and down so that it seems to sink with the face.
    painter.Text(title, kAlignCentre, kAlignCentre, box.Moved(1, 1), false, kText);
  } else {
    painter.Text(title, kAlignCentre, kAlignCentre, box, false, kText);
  }
}

void DrawPanelTitle(VLookPainter& painter, int32_t state, const Box& box, VString* title) {
  painter.Font(kFontSmall);
  painter.Text(title, kAlignCentre, kAlignCentre, box, false,
               state == kStateOff ? kText : kGreyText);
}

// A width of exactly 0 means an upright separator; any other width gives a level one, and the
// height is then ignored. The line width is set first because a wider one left on the port would
// make the two lines run into each other.
void DrawSeparator(VLookPainter& painter, const Box& box) {
  painter.Port().SetLineWidth(1);
  if (box.w == 0) {
    painter.Line(kShadow, box.x, box.y, box.x, box.y + box.h);
    painter.Line(kHighlight, box.x + 1, box.y, box.x + 1, box.y + box.h);
    return;
  }
  painter.Line(kShadow, box.x, box.y, box.x + box.w, box.y);
  painter.Line(kHighlight, box.x, box.y + 1, box.x + box.w, box.y + 1);
}

void DrawEtchedDivider(VLookPainter& painter, const Box& box) {
  // The longer side gives the direction, and a square box counts as level. The pair straddles the
  // middle: a box at y 40 and 8 high gets its shadow at 43 and its highlight at 44.
  if (box.w < box.h) {
    const int32_t x = box.x + box.w / 2 - 1;
    painter.Line(kShadow, x, box.y, x, box.y + box.h);
    painter.Line(kHighlight, x + 1, box.y, x + 1, box.y + box.h);
    return;
  }
  const int32_t y = box.y + box.h / 2 - 1;
  painter.Line(kShadow, box.x, y, box.x + box.w, y);
  painter.Line(kHighlight, box.x, y + 1, box.x + box.w, y + 1);
}

void DrawEtchedFrame(VLookPainter& painter, const Box& box) {
  // Both frames are one pixel smaller than the box, the highlight one shifted right and down. They
  // cross near two corners, where the shadow has to win, so it is drawn last.
  painter.Frame(kHighlight, {box.x + 1, box.y + 1, box.w - 1, box.h - 1});
  painter.Frame(kShadow, {box.x, box.y, box.w - 1, box.h - 1});
}

void DrawUnknownElement(VLookPainter& painter, const Box& box) {
  painter.FillFrame(PortInk(kWhite), PortInk(kBlack), box);
}

// Makes the same pushed test as the fills in DrawListItem and DrawBevelledEditField, so selection
// text always lands on the selection colour. Change them together.
void DrawItemText(VLookPainter& painter, int32_t state, const Box& box, VString* title) {
  int32_t color = kText;
  if (IsPushed(state)) {
    color = kSelectionText;
  } else if (IsDisabled(state)) {
    color = kGreyText;
  }
  painter.Text(title, kAlignStart, kAlignCentre, box, true, color);
}

void DrawListItem(VLookPainter& painter, int32_t state, const Box& box, VString* title,
                  int32_t fill) {
  painter.Fill(IsPushed(state) ? kSelection : fill, box);
  DrawItemText(painter, state, box, title);
}

// `pushedText` matters only in kStatePushed, where it must be readable on kMenuSelection.
void DrawMenuRow(VLookPainter& painter, int32_t element, int32_t state, const Box& box,
                 VString* title, int32_t hAlign, int32_t pushedText) {
  painter.Fill(IsPushed(state) ? kMenuSelection : kMenuBackground, box);
  painter.Font(element == kElementMenuBarTitle ? kFontMenuBar : kFontSmall);
  if (IsDisabled(state)) {
    // This copy's box is shifted and also one pixel larger each way, where DrawButtonTitle only
    // shifts it: (10, 10, 60, 22) gives (11, 11, 61, 23).
    const Box copy{box.x + 1, box.y + 1, box.w + 1, box.h + 1};
    painter.TextOverLightCopy(title, hAlign, kAlignCentre, box, copy, false, kGreyText);
    return;
  }
  painter.Text(title, hAlign, kAlignCentre, box, false, IsPushed(state) ? pushedText : kMenuText);
}

void DrawMenuSeparator(VLookPainter& painter, const Box& box) {
  painter.Fill(kMenuBackground, box);
  painter.LineBy(kGreyText, box.x, box.y, box.w, box.h);
}

void DrawBevelledEditField(VLookPainter& painter, int32_t state, const Box& box, VString* title,
                           int32_t interior) {
  // Painted from the outside in, each step covering part of the one before. The window colour
  // stays visible as a thin band between the inner ring and the interior.
  painter.Fill(kWindow, box);
  painter.Ring(kShadow, kHighlight, box);
  painter.Ring(kBlack, kLight, box.Inset());
  // A box (10, 10, 60, 22) leaves (14, 14, 51, 13). At 9 pixels or less in either direction no
  // interior remains.
  const Box inside{box.x + kFieldMargin, box.y + kFieldMargin, box.w - 2 * kFieldMargin - 1,
                   box.h - 2 * kFieldMargin - 1};
  painter.Fill(IsPushed(state) ? kSelection : interior, inside);
  DrawItemText(painter, state, inside, title);
}

void DrawCheckerTrack(VLookPainter& painter, int32_t state, const Box& box, int32_t back) {
  painter.Checker(IsPushed(state) ? kDarkShadow : kScrollBar, back, box);
}

// The fill comes first because the edges lie on top of it. DrawPictureArrow builds its unpushed
// face from the same three steps.
void DrawBevelledThumb(VLookPainter& painter, const Box& box) {
  painter.Fill(kFace, box);
  painter.BottomRight(kBlack, box);
  painter.Ring(kHighlight, kShadow, box.Inset());
}

// `slots` and `names` run in parallel: the index from ArrowSlotOfElement picks both the picture's
// place and its name, so their order must agree.
void DrawPictureArrow(VLookPainter& painter, int32_t element, int32_t state, const Box& box,
                      VColorIcon* (&slots)[4], const char* const (&names)[4]) {
  painter.Fill(kFace, box);
  if (IsPushed(state)) {
    painter.Frame(kShadow, box);
  } else {
    painter.BottomRight(kBlack, box);
    painter.Ring(kHighlight, kShadow, box.Inset());
  }

  int32_t mode = kPictureFull;
  if (IsDisabled(state)) {
    mode = kPictureShaded;
  } else if (state != kStateOff && !IsPushed(state)) {
    // States other than off, pushed and disabled, such as kStateInactive, keep the raised face but
    // get no arrow.
    return;
  }
  const int32_t slot = ArrowSlotOfElement(element);
  VColorIcon* picture = LoadPicture(slots[slot], painter.Port(), names[slot]);
  painter.Picture(picture, box.x + 1, box.y + 1, mode);
}

// The state alone picks one of nine pictures, so radio buttons and check boxes differ only in the
// `slots` and `names` the caller hands in.
void DrawPictureCheckBox(VLookPainter& painter, int32_t state, const Box& box, VString* title,
                         VColorIcon* (&slots)[9], const char* const (&names)[9]) {
  const int32_t slot = PictureSlotOfState(state);
  VColorIcon* picture = LoadPicture(slots[slot], painter.Port(), names[slot]);
  // Centres the picture by its own height: one 12 high in a box 20 high starts 4 pixels down.
  painter.Picture(picture, box.x + kPictureLeft, box.y + (box.h - picture->GetHeight()) / 2,
                  kPictureFull);
  if (!title) return;
  // Set only once there is a title, so an untitled box leaves the font as it was.
  painter.Font(kFontBold);
  const Box titleBox{box.x + kTitleLeft, box.y, box.w - kTitleLeft, box.h};
  if (IsDisabled(state)) {
    painter.TextOverLightCopy(title, kAlignStart, kAlignCentre, titleBox, titleBox.Moved(1, 1),
                              false, kGreyText);
    return;
  }
  painter.Text(title, kAlignStart, kAlignCentre, titleBox, false, kText);
}

}  // namespace look_private
