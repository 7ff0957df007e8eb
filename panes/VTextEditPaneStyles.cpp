/*
 * Changes and reports the look of the pane's text: font, size, face, colour, alignment, line
 * height, insets and background. Text attributes take one of two paths: a single-style pane writes
 * the record's own fields, while a styled pane fills in a ToolboxTextStyle and sends it through
 * ApplyStyle with a mode naming the attribute that counts. Setters that can alter line breaks then
 * recalculate the text before the image size is updated. The getters mirror this, reading the
 * fields directly or asking StyleOver, which borrows the selection and puts it back.
 */
#include <cmath>
#include <cstring>

#include "foundation/strings/VHandleString.h"
#include "graphics/port/VGraphicsModule.h"
#include "panes/VTextEditPane.h"
#include "panes/VTextEditPanePrivate.h"
#include "services/VEnvironment.h"

using namespace text_edit_pane;

namespace {

// Added before the cut to an integer, so that a positive size is rounded to the nearest pixel.
constexpr double kRoundHalf = 0.5;
constexpr size_t kLongestFontName = 255;
constexpr char kDefaultFontName[] = "MS Sans Serif";
constexpr int32_t kDefaultFontPoints = 8;

// The screen's vertical resolution; the classic 72 when it is not known yet,
// which makes points and pixels the same.
int32_t VerticalDpi() {
  const int32_t dpi = GetScreenResolutionY();
  return dpi > 0 ? dpi : kPointsPerInch;
}

}  // namespace

// --- Applying ------------------------------------------------------------------------

// The whole text is styled through a selection of everything, and the
// caller's selection comes back afterwards.
void VTextEditPane::ApplyStyle(int16_t mode, const tbport::ToolboxTextStyle& style,
                               bool selectionOnly) {
  // The record's port stays current for the whole call, early return included. Nothing is laid out
  // or invalidated here; callers do that afterwards.
  PortScope scope(RecordPort());
  if (selectionOnly) {
    tbport::SetStyle(record_, mode, style, false);
    return;
  }
  int32_t start = 0;
  int32_t end = 0;
  GetSelection(&start, &end);
  savedSelStart_ = static_cast<int16_t>(start);
  savedSelEnd_ = static_cast<int16_t>(end);
  // The end lies beyond the pane's 32000-byte limit, so the range covers the text whatever its
  // length.
  tbport::SetSelect(record_, 0, kSelectEverything);
  tbport::SetStyle(record_, mode, style, false);
  tbport::SetSelect(record_, savedSelStart_, savedSelEnd_);
}

// The order matters: CalText breaks the lines anew, the image size follows from those lines, and
// scrolling needs the new image. Passing false leaves the modified flag as it is; it doesn't clear
// it.
void VTextEditPane::AfterLayoutChange(bool setModified) {
  tbport::CalText(record_);
  UpdateImageSize(true);
  ScrollToSelection();
  Invalidate(kRedrawLater);
  if (setModified) modified_ = true;
}

void VTextEditPane::SetFaceBit(uint8_t bit, bool on, bool selectionOnly) {
  if (singleStyle_) {
    if (tbport::ToolboxTextEditRecord* fields = tbport::Record(record_)) {
      // Only the given bit changes: face 3 with bit 2 turned off is 3 & ~2 = 1. The cast is needed
      // because the operators widen to int.
      fields->face = static_cast<uint8_t>(on ? (fields->face | bit) : (fields->face & ~bit));
    }
    AfterLayoutChange(true);
    return;
  }
  tbport::ToolboxTextStyle style;
  style.face = bit;
  // Adding a face sets the bit everywhere; a toggle then takes a bit that
  // every run has off again, so "off" holds over a mixed range too.
  ApplyStyle(tbport::kStyleFace, style, selectionOnly);
  // The same range is hit twice, since ApplyStyle has put the caller's selection back after the
  // first pass.
  if (!on) ApplyStyle(tbport::kStyleFace | tbport::kStyleToggle, style, selectionOnly);
  AfterLayoutChange(true);
}

// Marks the pane as modified, which SetFace with a plain face does not.
void VTextEditPane::SetPlain(bool selectionOnly) {
  if (singleStyle_) {
    if (tbport::ToolboxTextEditRecord* fields = tbport::Record(record_)) fields->face = tbport::kFacePlain;
  } else {
    tbport::ToolboxTextStyle style;
    style.face = tbport::kFacePlain;
    ApplyStyle(tbport::kStyleFace, style, selectionOnly);
  }
  Invalidate(kRedrawLater);
  modified_ = true;
}

void VTextEditPane::SetBold(bool on, bool selectionOnly) {
  SetFaceBit(tbport::kFaceBold, on, selectionOnly);
}
void VTextEditPane::SetItalic(bool on, bool selectionOnly) {
  SetFaceBit(tbport::kFaceItalic, on, selectionOnly);
}
void VTextEditPane::SetUnderline(bool on, bool selectionOnly) {
  SetFaceBit(tbport::kFaceUnderline, on, selectionOnly);
}
void VTextEditPane::SetOutline(bool on, bool selectionOnly) {
  SetFaceBit(tbport::kFaceOutline, on, selectionOnly);
}
void VTextEditPane::SetShadow(bool on, bool selectionOnly) {
  SetFaceBit(tbport::kFaceShadow, on, selectionOnly);
}
void VTextEditPane::SetCondensed(bool on, bool selectionOnly) {
  SetFaceBit(tbport::kFaceCondensed, on, selectionOnly);
}
void VTextEditPane::SetExtended(bool on, bool selectionOnly) {
  SetFaceBit(tbport::kFaceExtended, on, selectionOnly);
}

// Replaces the whole face instead of one bit, and leaves the modified flag to the caller.
void VTextEditPane::SetFace(uint8_t face, bool selectionOnly) {
  if (singleStyle_) {
    if (tbport::ToolboxTextEditRecord* fields = tbport::Record(record_)) fields->face = face;
  } else {
    tbport::ToolboxTextStyle style;
    style.face = face;
    ApplyStyle(tbport::kStyleFace, style, selectionOnly);
  }
  AfterLayoutChange(false);
}

void VTextEditPane::SetFontSize(int32_t size, bool selectionOnly, bool inPixels) {
  double pixels = size;
  // Points become pixels at the screen's resolution: 8 points at 96 dpi give 8 * 96 / 72 = 10.67,
  // stored as 11. Sizes already in pixels, or a pane that doesn't scale, skip this.
  if (!inPixels && scaleSizes_) pixels = static_cast<double>(size) * VerticalDpi() / int32_t{kPointsPerInch};
  const auto rounded = ToEdge(static_cast<int64_t>(pixels + kRoundHalf));
  if (singleStyle_) {
    if (tbport::ToolboxTextEditRecord* fields = tbport::Record(record_)) fields->size = rounded;
  } else {
    tbport::ToolboxTextStyle style;
    style.size = rounded;
    ApplyStyle(tbport::kStyleSize, style, selectionOnly);
  }
  AfterLayoutChange(true);
}

void VTextEditPane::SetFontName(VString& name, bool selectionOnly) {
  const int16_t number = VEnvironment::FontIdFromName(name);
  if (singleStyle_) {
    if (tbport::ToolboxTextEditRecord* fields = tbport::Record(record_)) fields->font = number;
  } else {
    tbport::ToolboxTextStyle style;
    style.font = number;
    ApplyStyle(tbport::kStyleFont, style, selectionOnly);
  }
  AfterLayoutChange(true);
}

void VTextEditPane::SetFontNameCString(const char* name, bool selectionOnly) {
  // A null name changes nothing, not even the modified flag.
  if (!name) return;
  VMacHandleString text;
  text.SetFromMacCString(name);
  SetFontName(text, selectionOnly);
}

void VTextEditPane::SetFontNamePascal(const uint8_t* name, bool selectionOnly) {
  if (!name) return;
  VMacHandleString text;
  text.SetFromMacPascal(name);
  SetFontName(text, selectionOnly);
}

// Takes 0x00BBGGRR. Colour doesn't affect widths or line breaks, so a repaint is enough and no
// layout pass follows.
void VTextEditPane::SetTextColor(uint32_t color, bool selectionOnly) {
  // A single-style record has no colour of its own to change.
  if (singleStyle_) return;
  tbport::ToolboxTextStyle style;
  style.color = ToRgb(color);
  ApplyStyle(tbport::kStyleColor, style, selectionOnly);
  Invalidate(kRedrawLater);
}

void VTextEditPane::SetTextColorCode(int32_t colorCode, bool selectionOnly) {
  const uint32_t color = StandardColor(colorCode);
  // Treated as "no such colour". It can't clash with a real one, whose top byte is 0.
  if (color == 0xFFFFFFFF) return;
  SetTextColor(color, selectionOnly);
}

void VTextEditPane::SetTextColorRgb(uint8_t red, uint8_t green, uint8_t blue,
                                    bool selectionOnly) {
  // Red goes in the low byte: red 0x12, green 0x34 and blue 0x56 make 0x00563412.
  SetTextColor(uint32_t{red} | (uint32_t{green} << 8) | (uint32_t{blue} << 16), selectionOnly);
}

void VTextEditPane::SetDefaultFont() {
  SetFontNameCString(kDefaultFontName, true);
  // The size is given in points, so a scaling pane at 96 dpi stores 11 pixels.
  SetFontSize(kDefaultFontPoints, false, false);
  SetPlain(true);
  SetBold(false, true);
  SetItalic(false, true);
  tbport::CalText(record_);
  UpdateImageSize(false);
}

void VTextEditPane::SetAlignment(int32_t kind) {
  // Left is the fallback for any kind other than centre and right.
  int16_t just = tbport::kAlignLeft;
  if (kind == kTextAlignCenter) just = tbport::kAlignCenter;
  if (kind == kTextAlignRight) just = tbport::kAlignRight;
  tbport::SetAlignment(record_, just);
  if (IsVisible()) Invalidate(kRedrawLater);
}

void VTextEditPane::SetLineHeight(int16_t height, int16_t ascent) {
  tbport::SetLineHeight(record_, height, ascent);
  tbport::CalText(record_);
  UpdateImageSize(false);
}

void VTextEditPane::SetInsets(int16_t insetH, int16_t insetV) {
  // Unchanged insets skip the recalculation altogether.
  if (insetH == insetH_ && insetV == insetV_) return;
  insetH_ = insetH;
  insetV_ = insetV;
  // The rectangles must reflect the new insets before CalText breaks lines to them, and the image
  // size is taken last.
  SyncRects();
  tbport::CalText(record_);
  UpdateImageSize(false);
}

// The mask drops the top byte, so 0xFF123456 is kept as 0x00123456. Only the field changes;
// nothing is repainted here.
void VTextEditPane::SetBackground(uint32_t color) { background_ = color & kWhite; }

void VTextEditPane::SetBackgroundCode(int32_t colorCode) {
  const uint32_t color = StandardColor(colorCode);
  // Must be tested before SetBackground, whose mask would turn this value into white.
  if (color == 0xFFFFFFFF) return;
  SetBackground(color);
}

// --- Getters -------------------------------------------------------------------------

bool VTextEditPane::StyleOver(int32_t start, int32_t end, int16_t* mode,
                              tbport::ToolboxTextStyle* style) {
  // A -1 at either end means the current selection, and then both ends are replaced. The result is
  // always true; what was found is told through mode and style.
  int32_t selStart = 0;
  int32_t selEnd = 0;
  GetSelection(&selStart, &selEnd);
  if (start == -1 || end == -1) {
    start = selStart;
    end = selEnd;
  }
  // With nothing before the end, the style at start is read directly. The mode keeps the bits the
  // caller set, so callers take the attribute as found.
  if (end == 0) {
    tbport::GetStyle(record_, start, style, nullptr, nullptr);
    return true;
  }
  PortScope scope(RecordPort());
  // ContinuousStyle looks at the selection, so the range is selected for the moment. It clears the
  // mode bits of attributes that vary within the range. The selection read at the top is then
  // restored.
  tbport::SetSelect(record_, start, end);
  tbport::ContinuousStyle(record_, mode, style);
  tbport::SetSelect(record_, selStart, selEnd);
  return true;
}

// Answers in points when the pane scales, without rounding: 8 points stored as 11 pixels at 96 dpi
// come back as 11 * 72 / 96 = 8.25.
bool VTextEditPane::GetFontSize(double* size, int32_t start, int32_t end) {
  double pixels = 0;
  if (singleStyle_) {
    const tbport::ToolboxTextEditRecord* fields = tbport::Record(record_);
    pixels = fields ? fields->size : 0;
  } else {
    int16_t mode = tbport::kStyleSize;
    tbport::ToolboxTextStyle style;
    StyleOver(start, end, &mode, &style);
    // Mixed sizes have lost their mode bit and are reported as 0.
    pixels = (mode & tbport::kStyleSize) ? style.size : 0;
  }
  *size = scaleSizes_ ? pixels * int32_t{kPointsPerInch} / VerticalDpi() : pixels;
  return true;
}

bool VTextEditPane::GetFontName(VString& name, int32_t start, int32_t end) {
  int16_t number = 0;
  if (singleStyle_) {
    const tbport::ToolboxTextEditRecord* fields = tbport::Record(record_);
    // Without a record, the name looked up is that of font number 0.
    number = fields ? fields->font : 0;
  } else {
    int16_t mode = tbport::kStyleFont;
    tbport::ToolboxTextStyle style;
    StyleOver(start, end, &mode, &style);
    number = style.font;
  }
  VEnvironment::FontNameFromId(number, name);
  return true;
}

// A result of 0 can mean plain text, faces that differ over the range, or no record.
bool VTextEditPane::GetFace(uint8_t* face, int32_t start, int32_t end) {
  if (singleStyle_) {
    const tbport::ToolboxTextEditRecord* fields = tbport::Record(record_);
    *face = fields ? fields->face : 0;
    return true;
  }
  int16_t mode = tbport::kStyleFace;
  tbport::ToolboxTextStyle style;
  StyleOver(start, end, &mode, &style);
  *face = (mode & tbport::kStyleFace) ? style.face : 0;
  return true;
}

bool VTextEditPane::GetTextColor(uint32_t* color, int32_t start, int32_t end) {
  *color = 0;
  // Single-style panes always answer 0, which is black. Mixed colours give the same, because the
  // value set at the top is overwritten only when the colour is continuous.
  if (singleStyle_) return true;
  int16_t mode = tbport::kStyleColor;
  tbport::ToolboxTextStyle style;
  StyleOver(start, end, &mode, &style);
  if (mode & tbport::kStyleColor) *color = FromRgb(style.color);
  return true;
}
