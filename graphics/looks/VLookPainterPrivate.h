#pragma once

#include <cstdint>

class VColorIcon;
class VGraphicsPort;
class VLook;
class VString;

// What the three looks share for drawing their elements: boxes, colours by
// the drawing look's codes, rings, texts with their light copies, and the
// pictures they load on first need.
namespace look_private {

/// An element's box in port coordinates.
struct Box {
  int32_t x = 0;
  int32_t y = 0;
  int32_t w = 0;
  int32_t h = 0;

  /// One pixel in on every side.
  Box Inset() const { return {x + 1, y + 1, w - 2, h - 2}; }
  Box Moved(int32_t dx, int32_t dy) const { return {x + dx, y + dy, w, h}; }
  int32_t Right() const { return x + w; }
  int32_t Bottom() const { return y + h; }
};

/// A colour code as the painter sets it: the drawing look's colour as RGB,
/// or, for the few parts that follow the port's own look, the code handed
/// to the port's setter.
struct Ink {
  // Implicit: nearly every ink is a code of the drawing look.
  Ink(int32_t colorCode) : code(colorCode) {}  // NOLINT(google-explicit-constructor)
  int32_t code;
  bool fromPort = false;
};

/// A colour code resolved by the port's look.
inline Ink PortInk(int32_t code) {
  Ink ink(code);
  ink.fromPort = true;
  return ink;
}

/// Text alignments of DrawTextInBox.
enum Align : int32_t { kAlignStart = 0, kAlignCentre = 1, kAlignEnd = 2 };

/// Draws with one port in the colours of one look.
class VLookPainter {
 public:
  VLookPainter(VGraphicsPort& port, const VLook& look) : port_(port), look_(look) {}
  VLookPainter(const VLookPainter&) = delete;
  VLookPainter& operator=(const VLookPainter&) = delete;

  VGraphicsPort& Port() const { return port_; }

  /// Solid patterns, width 1 and copy mode: where every element starts,
  /// and what stays on the port afterwards.
  void Begin();

  /// Paints the box.
  void Fill(Ink ink, const Box& box);
  /// Paints the box in the 50 % checker of `ink` on `back`; the paint
  /// pattern is solid again afterwards.
  void Checker(Ink ink, Ink back, const Box& box);
  /// Paints an 8 x 8 pattern in `ink` on `back` over the box, in the
  /// transfer mode given.
  void Pattern(const uint8_t (&rows)[8], Ink ink, Ink back, int16_t mode, const Box& box);
  /// One pixel.
  void Dot(Ink ink, int32_t x, int32_t y);
  /// The outline inside the box.
  void Frame(Ink ink, const Box& box);
  /// Paint inside, line around.
  void FillFrame(Ink paint, Ink line, const Box& box);
  void Line(Ink ink, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  void LineBy(Ink ink, int32_t x, int32_t y, int32_t dx, int32_t dy);

  /// The left and top edges of the box's (w - 1) x (h - 1) outline, from
  /// the bottom-left corner up and then right.
  void TopLeft(Ink ink, const Box& box);
  /// Its bottom and right edges, from the bottom-left corner right and then
  /// up.
  void BottomRight(Ink ink, const Box& box);
  /// The bottom and right edges one pixel shorter at the left and top ends.
  void ShortBottomRight(Ink ink, const Box& box);
  /// Left and top in a, bottom and right in b.
  void Ring(Ink a, Ink b, const Box& box) {
    TopLeft(a, box);
    BottomRight(b, box);
  }

  void Font(int32_t fontCode);
  /// The title in the box in the text colour; nothing without a title.
  void Text(VString* title, int32_t hAlign, int32_t vAlign, const Box& box, bool truncate,
            Ink ink);
  /// The title first in colour 20 in `copyBox`, then in `ink` in the box.
  void TextOverLightCopy(VString* title, int32_t hAlign, int32_t vAlign, const Box& box,
                         const Box& copyBox, bool truncate, Ink ink);

  /// The picture with its top-left corner at (x, y), in a drawing mode of
  /// DrawColorIcon; nothing without a picture.
  void Picture(VColorIcon* picture, int32_t x, int32_t y, int32_t mode);

 private:
  void SetLine(Ink ink);
  void SetPaint(Ink ink);
  void SetBack(Ink ink);
  void SetText(Ink ink);

  VGraphicsPort& port_;
  const VLook& look_;
};

/// Colour code of the light copy under a disabled title.
constexpr int32_t kLightCopyColor = 20;

/// Drawing modes of DrawColorIcon.
enum PictureMode : int32_t { kPictureFull = 0, kPictureShaded = 2 };

/// The picture in `slot`, made from the plug-in's resource file on first
/// need and kept in the slot even when the resource is missing.
VColorIcon* LoadPicture(VColorIcon*& slot, VGraphicsPort& port, const char* name);

/// Deletes the pictures of a look's slots.
void DeletePictures(VColorIcon** slots, int32_t count);

/// The slot of the nine check box and radio button pictures for a state:
/// normal, on, mixed, pushed, pushed on, pushed mixed, disabled, disabled
/// on, disabled mixed; states other than these take the normal picture.
int32_t PictureSlotOfState(int32_t state);

/// Whether the element is one of the four scroll arrows or the drop-down
/// arrow, and which arrow picture (left, right, up, down) it shows.
int32_t ArrowSlotOfElement(int32_t element);

// States as the element drawings group them.
bool IsPushed(int32_t state);
bool IsDisabled(int32_t state);
/// Any of the three disabled states.
bool IsAnyDisabled(int32_t state);
/// Mixed, pushed mixed or disabled mixed.
bool IsAnyMixed(int32_t state);
/// On, pushed on or disabled on.
bool IsAnyOn(int32_t state);
/// The states whose buttons stand out: pushed mixed, off, mixed and the
/// flat forms of off and mixed.
bool IsRaisedButton(int32_t state);
/// The states whose buttons are pressed in: pushed, pushed on, on and the
/// flat form of on.
bool IsSunkenButton(int32_t state);
/// A flat button off or disabled, which has no frame.
bool IsUnframedButton(int32_t element, int32_t state);

// Push and flat buttons.

/// Where a framed button's title goes: inside its frame, which takes one
/// pixel more on each side when it is two rings deep.
Box FramedTitleBox(const Box& box, bool twoRings);
/// The title in the caller's font: grey when mixed, over a light copy when
/// disabled, one pixel down and right when pushed or on.
void DrawButtonTitle(VLookPainter& painter, int32_t state, const Box& box, VString* title);
/// The Macintosh and Windows buttons that stand out: the raised states and
/// disabled.
bool IsRaisedBevelledButton(int32_t state);
/// The Macintosh and Windows button face: solid, or a checker on white
/// for on and the mixed states (one pixel in for mixed).
void FillBevelledButton(VLookPainter& painter, int32_t state, const Box& box);

// Element drawings that are the same in every look.
void DrawSeparator(VLookPainter& painter, const Box& box);
void DrawEtchedDivider(VLookPainter& painter, const Box& box);
void DrawEtchedFrame(VLookPainter& painter, const Box& box);
/// The title of a titled panel, small and grey unless the panel is off.
void DrawPanelTitle(VLookPainter& painter, int32_t state, const Box& box, VString* title);
/// A box in white outlined in black, colours through the port: what a look
/// draws for a code it does not know.
void DrawUnknownElement(VLookPainter& painter, const Box& box);

// Element drawings the looks share with a colour or two of their own.

/// A list or text item: `fill` behind it unless pushed.
void DrawListItem(VLookPainter& painter, int32_t state, const Box& box, VString* title,
                  int32_t fill);
/// The text of a list item or edit field in the colour of its state.
void DrawItemText(VLookPainter& painter, int32_t state, const Box& box, VString* title);
/// Menu bar titles, menu items and menu buttons.
void DrawMenuRow(VLookPainter& painter, int32_t element, int32_t state, const Box& box,
                 VString* title, int32_t hAlign, int32_t pushedText);
/// The fill and the line of a menu separator.
void DrawMenuSeparator(VLookPainter& painter, const Box& box);
/// The Macintosh and Windows edit field, its interior filled with
/// `interior` unless pushed.
void DrawBevelledEditField(VLookPainter& painter, int32_t state, const Box& box, VString* title,
                           int32_t interior);
/// The Macintosh and Windows scroll track: a checker on `back`.
void DrawCheckerTrack(VLookPainter& painter, int32_t state, const Box& box, int32_t back);
/// The Macintosh and Windows scroll thumb.
void DrawBevelledThumb(VLookPainter& painter, const Box& box);
/// The Macintosh and Windows arrow buttons, elements 26 to 30: the button,
/// then the arrow picture of the element one pixel inside.
void DrawPictureArrow(VLookPainter& painter, int32_t element, int32_t state, const Box& box,
                      VColorIcon* (&slots)[4], const char* const (&names)[4]);
/// The Windows and picture-based radio buttons and check boxes: the
/// picture of the state four pixels in, its title beside it.
void DrawPictureCheckBox(VLookPainter& painter, int32_t state, const Box& box, VString* title,
                         VColorIcon* (&slots)[9], const char* const (&names)[9]);

}  // namespace look_private
