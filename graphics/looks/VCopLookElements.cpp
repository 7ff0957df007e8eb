// What the picture-based look draws for each element.

#include "graphics/looks/VCopLook.h"
#include "graphics/looks/VLookPainterPrivate.h"
#include "graphics/looks/VLookTablesPrivate.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/shapes/VColorIcon.h"

using namespace look_private;

namespace {

// The look's own colour codes.
constexpr int32_t kGrey238 = 37;
// These codes are entries of kRoleColors in VCopLook.cpp, so a name holds only while the table
// entry behind its code keeps that grey. Reordering the table recolours every element drawn here.
constexpr int32_t kGrey221 = 38;
constexpr int32_t kGrey204 = 39;
constexpr int32_t kGrey187 = 40;
constexpr int32_t kGrey170 = 41;
constexpr int32_t kGrey153 = 42;
constexpr int32_t kGrey136 = 43;
constexpr int32_t kGrey119 = 44;
constexpr int32_t kGrey102 = 45;
constexpr int32_t kGrey85 = 46;
constexpr int32_t kGrey68 = 47;
constexpr int32_t kGrey34 = 48;
// The thumb's colours: one step darker each while pushed.
constexpr int32_t kThumbDot = 49;
// DrawThumb adds 1 to a code for the pushed state, which relies on codes 49 to 54 running from
// light to dark in the colour table. The light edge, for instance, goes from code 50, RGB(204,
// 204, 255), to code 51, RGB(153, 153, 255).
constexpr int32_t kThumbLight = 50;
constexpr int32_t kThumbFace = 51;
constexpr int32_t kThumbShade = 52;
constexpr int32_t kThumbRidge = 53;
// The frame takes no pushed step; it stays at code 56, black, in both states.
constexpr int32_t kThumbFrame = 56;

// An edit field's interior lies this far in, or one pixel further from
// this height on.
constexpr int32_t kFieldMargin = 2;
// A field 17 high has a margin of 2 and an interior 13 high; at 18 the margin is 3 and the
// interior shrinks to 12.
constexpr int32_t kRoomyFieldHeight = 18;

// The grip is this thick across its longer side.
constexpr int32_t kGripThickness = 6;
constexpr uint8_t kGripPatternA[8] = {0xAA, 0x00, 0xAA, 0x00, 0xAA, 0x00, 0xAA, 0x00};
constexpr uint8_t kGripPatternB[8] = {0x00, 0x55, 0x00, 0x55, 0x00, 0x55, 0x00, 0x55};
constexpr int16_t kCopyMode = 0;
constexpr int16_t kMaskMode = 1;
// The grip leaves the paint pattern solid through this index.
constexpr int32_t kGripSolidPattern = 5;

// Thumbs narrower than this have no ridges.
constexpr int32_t kRidgedThumbWidth = 10;
constexpr int32_t kRidgeCount = 4;

// The arrow triangle: four runs, each two pixels shorter than the last.
constexpr int32_t kArrowBase = 8;
// With a base of 8 the runs are 8, 6, 4 and 2 pixels long. A fifth run would have length 0, so
// this count and kArrowBase belong together.
constexpr int32_t kArrowRuns = 4;

// The pop-up box: its chevron lies this far left of the right edge, its
// divider this far.
constexpr int32_t kChevronInset = 12;
constexpr int32_t kDividerInset = 22;
// At this width the left part has no room for its bevel: its top line would run from x + 2 to x +
// w - 23, which is x + 2 again.
constexpr int32_t kBevelledWidth = 25;

// The rows are plain, pushed and disabled; within a row the order is normal, checked, mixed. The
// nine names match the nine slots of checkBoxes_, which goes to DrawPictureCheckBox along with
// them.
constexpr const char* kCheckBoxNames[] = {
    "CopCheckNormal",         "CopCheckChecked",         "CopCheckMixed",
    "CopCheckPushedNormal",   "CopCheckPushedChecked",   "CopCheckPushedMixed",
    "CopCheckDisabledNormal", "CopCheckDisabledChecked", "CopCheckDisabledMixed",
};

constexpr const char* kRadioButtonNames[] = {
    "CopRadioNormal",         "CopRadioChecked",         "CopRadioMixed",
    "CopRadioPushedNormal",   "CopRadioPushedChecked",   "CopRadioPushedMixed",
    "CopRadioDisabledNormal", "CopRadioDisabledChecked", "CopRadioDisabledMixed",
};

constexpr const char* kDropDownArrowName = "ArrowBottom";

bool IsInactive(int32_t state) { return state == kStateInactive; }

// Negative, so it cannot be mistaken for one of the colour codes ButtonFill returns.
constexpr int32_t kNoFill = -1;

// The fill of push and flat buttons, or kNoFill.
int32_t ButtonFill(int32_t state) {
  // A button that is on is dark at rest and light while pushed; a mixed one is the reverse. For a
  // state not listed, DrawButton skips the fill and whatever is already in the box stays visible.
  switch (state) {
    case kStateOn:
    case kStatePushedMixed: return kGrey136;
    case kStatePushed:
    case kStatePushedOn:
    case kStateDisabled:
    case kStateOff:
    case kStateMixed:
    case kStateHoverOff:
    case kStateHoverOn:
    case kStateHoverMixed: return kGrey221;
    default: return kNoFill;
  }
}

}  // namespace

// One painter serves the whole call: composite elements recurse through Draw, not through this
// method, so Begin runs once, before any drawing. The result is true for unknown elements too,
// because Draw has a default case for them.
bool VCopLook::DrawElement(VGraphicsPort& port, int32_t element, int32_t state, int32_t left,
                           int32_t top, int32_t width, int32_t height, VString* title, int32_t) {
  Painter painter(port, *this);
  painter.Begin();
  Draw(painter, element, state, {left, top, width, height}, title);
  return true;
}

// Composite elements are built by calling Draw again with simpler elements and, where parts sit
// side by side, narrower boxes. The recursion ends because none of the elements passed on is
// itself a composite; a new composite has to keep to that.
void VCopLook::Draw(Painter& painter, int32_t element, int32_t state, const Box& box,
                    VString* title) {
  switch (element) {
    case kElementBackground: painter.Fill(kGrey221, box); return;
    case kElementSeparator: look_private::DrawSeparator(painter, box); return;
    case kElementTitledPanel:
      // The background fills the whole box, so it has to come before the frame and the title or it
      // would cover them.
      Draw(painter, kElementBackground, state, box, title);
      Draw(painter, kElementSunkenFrame, state, box, title);
      look_private::DrawPanelTitle(painter, state, box, title);
      return;
    case kElementListItem:
    case kElementComboBoxItem:
      look_private::DrawListItem(painter, state, box, title, kWhite);
      return;
    case kElementEditField: DrawEditField(painter, state, box, title); return;
    case kElementMenuBarTitle:
    case kElementMenuItem:
    case kElementMenuButton:
      look_private::DrawMenuRow(painter, element, state, box, title,
                                element == kElementMenuButton ? kAlignCentre : kAlignStart,
                                kMenuSelectionText);
      return;
    case kElementMenuSeparator:
      look_private::DrawMenuSeparator(painter, box);
      painter.LineBy(kWhite, box.x, box.y + 1, box.w, box.h);
      return;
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
    case kElementRaisedFrame: painter.Ring(kWhite, kGrey170, box); return;
    case kElementSunkenFrame: painter.Ring(kShadow, kHighlight, box); return;
    case kElementEtchedFrame: look_private::DrawEtchedFrame(painter, box); return;
    case kElementHorizontalTrack:
    case kElementVerticalTrack: DrawTrack(painter, element, state, box); return;
    case kElementHorizontalThumb:
    case kElementVerticalThumb: DrawThumb(painter, element, state, box); return;
    case kElementScrollBarOutline:
      painter.Frame(look_private::IsDisabled(state) || IsInactive(state) ? kGrey85 : kBlack, box);
      return;
    case kElementSplitterSideBySide:
    case kElementSplitterStacked: DrawSplitter(painter, element, state, box); return;
    case kElementArrowLeft:
    case kElementArrowRight:
    case kElementArrowUp:
    case kElementArrowDown: DrawArrow(painter, element, state, box); return;
    case kElementDropDownArrow: DrawDropDownArrow(painter, state, box); return;
    case kElementSelectionFill: painter.Fill(kGrey68, box); return;
    case kElementPopUpBox: DrawPopUpBox(painter, state, box); return;
    case kElementPopUpMenuItem:
      // The item gives up the rightmost 22 pixels, the part where DrawPopUpBox puts its divider
      // and chevron. In a box 100 wide the item gets 78.
      Draw(painter, kElementMenuItem, state, {box.x, box.y, box.w - kDividerInset, box.h}, title);
      return;
    case kElementComboBox:
      // The field stops 24 pixels short of the right edge and the pop-up box takes the last 22,
      // which leaves a gap of two pixels that neither part paints. In a box 120 wide the field
      // covers columns 0 to 95 and the pop-up box columns 98 to 119.
      Draw(painter, kElementEditField, state, {box.x, box.y, box.w - 24, box.h}, title);
      Draw(painter, kElementPopUpBox, state,
           {box.x + box.w - kDividerInset, box.y, kDividerInset, box.h}, title);
      return;
    case kElementRaisedPanel:
      Draw(painter, kElementBackground, state, box, title);
      Draw(painter, kElementRaisedFrame, state, box, title);
      return;
    default: look_private::DrawUnknownElement(painter, box); return;
  }
}

// Works from the outside in: grey fill, edge lines, frame, interior, text. Each step paints over
// part of the one before, so the order matters. A disabled field has no edge lines and a grey
// frame instead of a black one.
void VCopLook::DrawEditField(Painter& painter, int32_t state, const Box& box, VString* title) {
  const int32_t x = box.x;
  const int32_t y = box.y;
  painter.Fill(kGrey221, box);
  int32_t frame = kGrey85;
  if (!look_private::IsDisabled(state)) {
    // The grey pair ends before the far corners and the white pair starts one pixel in, so the top
    // right and bottom left pixels belong to neither and keep the fill.
    painter.Line(kGrey170, x, y, x + box.w - 2, y);
    painter.Line(kGrey170, x, y, x, y + box.h - 2);
    painter.Line(kWhite, x + box.w - 1, y + 1, x + box.w - 1, y + box.h);
    painter.Line(kWhite, x + 1, y + box.h - 1, x + box.w, y + box.h - 1);
    frame = kBlack;
  }
  painter.Frame(frame, box.Inset());
  // The larger margin lets one more pixel of the grey fill show around the interior.
  const int32_t margin = box.h < kRoomyFieldHeight ? kFieldMargin : kFieldMargin + 1;
  const Box interior{x + margin, y + margin, box.w - 2 * margin, box.h - 2 * margin};
  painter.Fill(look_private::IsPushed(state) ? kSelection : kWhite, interior);
  look_private::DrawItemText(painter, state, interior, title);
}

// Fills first, then picks one of four endings: raised rings, sunken rings, the single ring of a
// disabled push button, or no ring at all. Each ending draws the title once, in a box that suits
// the rings drawn.
void VCopLook::DrawButton(Painter& painter, int32_t element, int32_t state, const Box& box,
                          VString* title) {
  const int32_t fill = ButtonFill(state);
  if (fill != kNoFill) painter.Fill(fill, box);

  const bool push = element == kElementPushButton;
  const bool unframed = look_private::IsUnframedButton(element, state);
  // Only the push button's outer ring moves the frame on to the inset box.
  const Box framedTitle = look_private::FramedTitleBox(box, push);
  if (!unframed && look_private::IsRaisedButton(state)) {
    if (push) painter.Ring(kGrey102, kBlack, box);
    // A push button has two rings, this one inside the outer one; a flat button has just this one,
    // on the edge of its box.
    painter.Ring(kWhite, kGrey153, push ? box.Inset() : box);
    look_private::DrawButtonTitle(painter, state, framedTitle, title);
    return;
  }
  if (!unframed && look_private::IsSunkenButton(state)) {
    if (push) painter.Ring(kGrey34, kGrey68, box);
    painter.Ring(kGrey85, kGrey170, push ? box.Inset() : box);
    look_private::DrawButtonTitle(painter, state, framedTitle, title);
    return;
  }
  // There is a single ring here, on the box's own edge, so the title box is worked out as for a
  // flat button and framedTitle does not apply.
  if (push && state == kStateDisabled) {
    painter.Ring(kGrey170, kGrey153, box);
    look_private::DrawButtonTitle(painter, state, look_private::FramedTitleBox(box, false),
                                  title);
    return;
  }
  look_private::DrawButtonTitle(painter, state, box, title);
}

// Two dotted patterns whose phase follows the row the grip starts on, the
// second laid over the first.
void VCopLook::DrawGrip(Painter& painter, const Box& box) {
  // The strip lies along the top or left edge of the box, and the rest of the box is not painted.
  // A box of 100 by 8 gives a strip of 100 by 6; a square box takes the else branch and gets a
  // vertical strip.
  Box grip = box;
  if (box.w > box.h) {
    grip.h = kGripThickness;
  } else {
    grip.w = kGripThickness;
  }
  const bool oddTop = (box.y & 1) != 0;
  // A grip starting on row 10 lays pattern A first, one starting on row 11 lays pattern B first.
  // The colours stay with the pass, not with the pattern: white for the first, dark grey for the
  // second.
  const uint8_t(*first)[8] = oddTop ? &kGripPatternB : &kGripPatternA;
  const uint8_t(*second)[8] = oddTop ? &kGripPatternA : &kGripPatternB;
  painter.Pattern(*first, kWhite, kGrey187, kCopyMode, grip);
  painter.Pattern(*second, kGrey85, kGrey187, kMaskMode, grip);
  // The pattern and the transfer mode are settings of the port and outlast this call, so they are
  // put back for whatever is drawn through the port next.
  painter.Port().SetPaintPatternIndex(kGripSolidPattern);
  painter.Port().SetTransferMode(kCopyMode);
}

void VCopLook::DrawTrack(Painter& painter, int32_t element, int32_t state, const Box& box) {
  if (look_private::IsDisabled(state) || IsInactive(state)) {
    painter.Fill(kGrey238, box);
    return;
  }
  painter.Fill(kGrey170, box);
  const int32_t x = box.x;
  const int32_t y = box.y;
  const int32_t r = box.x + box.w;
  const int32_t b = box.y + box.h;
  // Dark lines run along the top and left, light ones along the bottom, and the first and last
  // rows keep the plain fill. In a track 16 high at row 0, rows 1 and 2 are dark, 13 and 14 light,
  // 0 and 15 plain.
  if (element == kElementHorizontalTrack) {
    painter.Line(kGrey119, x, y + 1, r - 1, y + 1);
    painter.Line(kGrey119, x, y + 1, x, b - 3);
    painter.Line(kGrey136, x + 1, y + 2, r - 1, y + 2);
    painter.Line(kGrey136, x + 1, y + 2, x + 1, b - 4);
    painter.Line(kGrey204, x + 1, b - 2, r - 1, b - 2);
    painter.Line(kGrey187, x + 2, b - 3, r - 1, b - 3);
    return;
  }
  // These are the horizontal track's six lines with x and y exchanged, so a change to one set
  // needs the same change in the other.
  painter.Line(kGrey119, x + 1, y, r - 3, y);
  painter.Line(kGrey119, x + 1, y, x + 1, b - 1);
  painter.Line(kGrey136, x + 2, y + 1, r - 4, y + 1);
  painter.Line(kGrey136, x + 2, y + 1, x + 2, b - 1);
  painter.Line(kGrey204, r - 2, y + 1, r - 2, b - 1);
  painter.Line(kGrey187, r - 3, y + 2, r - 3, b - 1);
}

void VCopLook::DrawThumb(Painter& painter, int32_t element, int32_t state, const Box& box) {
  // Added to the colour codes below to move each one a step along the palette while pushed.
  const int32_t p = look_private::IsPushed(state) ? 1 : 0;
  const int32_t x = box.x;
  const int32_t y = box.y;
  const int32_t r = box.x + box.w;
  const int32_t b = box.y + box.h;
  painter.Fill(kThumbFace + p, box);
  painter.Frame(kThumbFrame, box);
  painter.Line(kThumbLight + p, x + 1, y + 1, r - 3, y + 1);
  painter.Line(kThumbLight + p, x + 1, y + 1, x + 1, b - 3);
  painter.Line(kThumbShade + p, x + 2, b - 2, r - 2, b - 2);
  painter.Line(kThumbShade + p, r - 2, y + 2, r - 2, b - 2);
  // Ten is the narrowest width that holds the ridges: x0 is then x + 1 and the eight columns end
  // at x + 8, just inside the frame at x + 9.
  if (box.w < kRidgedThumbWidth) return;

  // The ridges fill a block of 8 by 8 pixels, centred by starting 4 before the middle. A thumb 16
  // wide has its block in columns 4 to 11.
  const int32_t x0 = x + box.w / 2 - 4;
  const int32_t y0 = y + box.h / 2 - 4;
  for (int32_t i = 0; i < kRidgeCount; ++i) {
    // Each ridge takes two pixels, a light line and a dark one beside it, with a dot at the start
    // of the light line. The other branch draws the same with x and y exchanged.
    const int32_t step = 2 * i;
    if (element == kElementVerticalThumb) {
      painter.Line(kThumbLight + p, x0 + 1, y0 + step, x0 + 6, y0 + step);
      painter.Line(kThumbRidge + p, x0 + 1, y0 + step + 1, x0 + 7, y0 + step + 1);
      painter.Dot(kThumbDot + p, x0, y0 + step);
    } else {
      painter.Line(kThumbLight + p, x0 + step, y0 + 1, x0 + step, y0 + 6);
      painter.Line(kThumbRidge + p, x0 + step + 1, y0 + 1, x0 + step + 1, y0 + 7);
      painter.Dot(kThumbDot + p, x0 + step, y0);
    }
  }
}

void VCopLook::DrawSplitter(Painter& painter, int32_t element, int32_t state, const Box& box) {
  painter.Fill(IsInactive(state) ? kGrey221 : kGrey85, box);
  // The black edge lines belong to the resting state; in other states the fill is all there is.
  if (state != kStateOff) return;
  const int32_t r = box.x + box.w;
  const int32_t b = box.y + box.h;
  if (element == kElementSplitterSideBySide) {
    painter.Line(kBlack, box.x, box.y, box.x, b);
    painter.Line(kBlack, r, box.y, r, b);
    return;
  }
  painter.Line(kBlack, box.x, box.y, r, box.y);
  painter.Line(kBlack, box.x, b, r, b);
}

void VCopLook::DrawArrow(Painter& painter, int32_t element, int32_t state, const Box& box) {
  // Nothing is painted for an inactive arrow, not even the fill, so what was in the box before
  // stays.
  if (IsInactive(state)) return;
  const bool pushed = look_private::IsPushed(state);
  const bool disabled = look_private::IsDisabled(state);
  const int32_t x = box.x;
  const int32_t y = box.y;
  const int32_t r = box.x + box.w;
  const int32_t b = box.y + box.h;
  painter.Fill(pushed ? kGrey119 : kGrey221, box);
  if (!disabled) {
    // While pushed, the top and left edges turn darker than the bottom and right ones, which makes
    // the button look sunken. The triangle itself does not move.
    const int32_t light = pushed ? kGrey85 : kWhite;
    const int32_t shade = pushed ? kGrey153 : kGrey170;
    painter.Line(light, x + 1, y + 1, r - 3, y + 1);
    painter.Line(light, x + 1, y + 1, x + 1, b - 3);
    painter.Line(shade, x + 2, b - 2, r - 2, b - 2);
    painter.Line(shade, r - 2, y + 2, r - 2, b - 2);
  }

  // The runs of the frame and of the triangle are painted pixel for pixel,
  // so they have the same length whichever way the system ends a line.
  const int32_t ink = disabled ? kGrey119 : kBlack;
  // Just two opposite edges are drawn: left and right for sideways arrows, top and bottom for the
  // others.
  const bool sideways = element == kElementArrowLeft || element == kElementArrowRight;
  if (sideways) {
    painter.Fill(ink, {x, y, 1, box.h});
    painter.Fill(ink, {r - 1, y, 1, box.h});
  } else {
    painter.Fill(ink, {x, y, box.w, 1});
    painter.Fill(ink, {x, b - 1, box.w, 1});
  }
  const int32_t cx = x + box.w / 2;
  const int32_t cy = y + box.h / 2;
  // Starts at the base and steps towards the tip. In a box of 16 by 16 at the origin, the left
  // arrow's runs go from column 9, rows 4 to 11, to column 6, rows 7 and 8. The default case is
  // the down arrow.
  for (int32_t k = 0; k < kArrowRuns; ++k) {
    const int32_t length = kArrowBase - 2 * k;
    switch (element) {
      case kElementArrowLeft: painter.Fill(ink, {cx + 1 - k, cy - 4 + k, 1, length}); break;
      case kElementArrowRight: painter.Fill(ink, {cx - 2 + k, cy - 4 + k, 1, length}); break;
      case kElementArrowUp: painter.Fill(ink, {cx - 4 + k, cy + 1 - k, length, 1}); break;
      default: painter.Fill(ink, {cx - 4 + k, cy - 2 + k, length, 1}); break;
    }
  }
}

void VCopLook::DrawDropDownArrow(Painter& painter, int32_t state, const Box& box) {
  // The button is drawn one pixel beyond the box at the top, bottom and right: a box of 16 by 16
  // at the origin becomes 17 by 18 starting at row -1.
  DrawButton(painter, kElementPushButton, state, {box.x, box.y - 1, box.w + 1, box.h + 2},
             nullptr);
  int32_t mode = look_private::kPictureFull;
  int32_t shift = 0;
  if (look_private::IsDisabled(state)) {
    mode = look_private::kPictureShaded;
  } else if (look_private::IsPushed(state)) {
    shift = 1;
  } else if (state != kStateOff) {
    // Any remaining state shows the bare button, and returning here also avoids loading the
    // picture for it.
    return;
  }
  // The picture is loaded when first needed and kept in dropDownArrow_, which the destructor
  // deletes, so it must not be deleted here.
  VColorIcon* picture =
      look_private::LoadPicture(dropDownArrow_, painter.Port(), kDropDownArrowName);
  // Centred, with an odd pixel left over going to the right: a picture 7 wide in a box 16 wide
  // starts at column 4, or at 5 while pushed.
  const int32_t px = box.x + (box.w - picture->GetWidth()) / 2 + shift;
  const int32_t py = box.y + (box.h - picture->GetHeight()) / 2 + shift;
  painter.Picture(picture, px, py, mode);
}

void VCopLook::DrawPopUpBox(Painter& painter, int32_t state, const Box& box) {
  const int32_t x = box.x;
  const int32_t y = box.y;
  const int32_t w = box.w;
  const int32_t h = box.h;
  const bool disabled = look_private::IsDisabled(state);
  painter.Fill(kGrey221, box.Inset());

  // The outline with its corners cut, and the double chevron.
  const int32_t ink = disabled ? kGrey136 : kBlack;
  // The sides start two pixels in and the dots below join them diagonally, so the three outermost
  // pixels of each corner keep what was behind the box.
  painter.Line(ink, x + 2, y, x + w - 3, y);
  painter.Line(ink, x + w - 1, y + 2, x + w - 1, y + h - 3);
  painter.Line(ink, x + 2, y + h - 1, x + w - 3, y + h - 1);
  painter.Line(ink, x, y + 2, x, y + h - 3);
  painter.Dot(ink, x + 1, y + 1);
  painter.Dot(ink, x + w - 2, y + 1);
  painter.Dot(ink, x + w - 2, y + h - 2);
  painter.Dot(ink, x + 1, y + h - 2);
  const int32_t cx = x + w - kChevronInset;
  // Draws both halves in one pass, at fixed distances from the top whatever the height. The upper
  // one widens through 1, 3, 5 and 7 pixels on rows 4 to 7; the lower one narrows from 7 to 1 on
  // rows 10 to 13.
  for (int32_t k = 0; k < 4; ++k) {
    painter.Fill(ink, {cx - k, y + 4 + k, 2 * k + 1, 1});
    painter.Fill(ink, {cx - (3 - k), y + 10 + k, 2 * (3 - k) + 1, 1});
  }

  const int32_t divider = x + w - kDividerInset;
  if (disabled) {
    painter.Line(kGrey170, divider, y + 1, divider, y + h - 2);
    return;
  }
  // The box a combo box asks for is 22 wide, which puts the divider on its left edge. It counts as
  // narrow, so the left part's bevel and the divider are left out.
  const bool wide = w > kBevelledWidth;
  painter.Line(kGrey153, x + 2, y + h - 2, x + w - 3, y + h - 2);
  painter.Dot(kGrey153, x + w - 3, y + h - 3);
  painter.Line(kGrey153, x + w - 2, y + 3, x + w - 2, y + h - 3);
  if (wide) {
    painter.Line(kWhite, x + 2, y + 1, x + 2, y + h - 3);
    // Ends one pixel short of the divider, which lies at x + w - 22.
    painter.Line(kWhite, x + 2, y + 1, x + w - 23, y + 1);
  }
  painter.Line(kGrey170, x + w - 3, y + 3, x + w - 3, y + h - 4);
  painter.Line(kGrey170, x + w - 21, y + h - 3, x + w - 4, y + h - 3);
  if (wide) painter.Line(kGrey170, divider, y + 2, divider, y + h - 2);
  // The part with the chevron has its own white left and top edges, drawn at either width, against
  // the grey right and bottom edges above.
  painter.Line(kWhite, x + w - 20, y + 2, x + w - 20, y + h - 4);
  painter.Line(kWhite, x + w - 20, y + 2, x + w - 4, y + 2);
  if (wide) painter.Dot(kGrey238, divider, y + 1);
}
