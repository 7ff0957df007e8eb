// The port's drawing attributes and the GDI pens and brushes made from them.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include "graphics/looks/VLook.h"
#include "graphics/port/VGraphicsModule.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/port/VGraphicsPortPrivate.h"
#include "graphics/shapes/VRectShape.h"
#include "platform/win32/Brushes.h"
#include "platform/win32/DcAttributes.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/GdiDrawing.h"
#include "platform/win32/Pens.h"
#include "services/VEnvironment.h"

using port_private::ObjectToSlot;
using port_private::SlotToObject;
using port_private::Truncate;

namespace {

using Pattern = VGraphicsPort::Pattern;

constexpr uint32_t kRgbMask = 0x00FFFFFF;
// Lets one bit of the top byte through as well, so GetLineColor can answer more than the plain
// 24-bit value that the paint and back getters give.
constexpr uint32_t kLineColorMask = 0x02FFFFFF;

// Transfer modes of lines and paint.
constexpr int16_t kModeCopy = 0;
constexpr int16_t kModeMask = 1;
constexpr int16_t kModeNotXor = 2;
// PrepareDC and PlotLine treat this exactly like kModeMask.
constexpr int16_t kModeMaskToo = 8;
// Text modes.
constexpr int16_t kTextOpaque = 0;
constexpr int16_t kTextTransparent = 1;
// PrepareDC treats this exactly like kTextTransparent.
constexpr int16_t kTextTransparentToo = 8;

// Colour codes and the pattern of ResetState and ShadeRect.
constexpr int32_t kWhiteCode = 0;
constexpr int32_t kLightGreyCode = 2;
constexpr int32_t kBlackCode = 10;
constexpr int32_t kSolidPatternIndex = 6;
constexpr int32_t kStandardFontCode = 5;
constexpr Pattern kShadePattern = {0xF0, 0xF0, 0xF0, 0xF0, 0x0F, 0x0F, 0x0F, 0x0F};

// Systems of the Windows 95 family, whose pens cannot carry a pattern: the
// pattern is plotted pixel by pixel, and every line is extended to include
// its end point.
constexpr int32_t kSystemWin95AtVersion3 = 3;
constexpr int32_t kSystemWin95 = 5;

// Wide lines end flat at their end point; round caps would reach half the
// width beyond it.
constexpr int32_t kFlatCapWidth = 2;

// Index 0 to 12, row 0 first.
constexpr Pattern kStandardPatterns[] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // white
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
    {0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88},  // light grey
    {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA},  // grey
    {0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77},  // dark grey
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // black
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
    {0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF},  // horizontal lines
    {0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88},  // vertical lines
    {0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88, 0xFF},  // grid
    {0x08, 0x04, 0x02, 0x01, 0x80, 0x40, 0x20, 0x10},  // diagonal, down to the right
    {0x10, 0x20, 0x40, 0x80, 0x01, 0x02, 0x04, 0x08},  // diagonal, down to the left
    {0x10, 0x28, 0x44, 0x82, 0x01, 0x82, 0x44, 0x28},  // diagonal cross-hatch
};
// Taken from the table itself, so the range check in GetStandardPattern follows when a row is
// added.
constexpr int32_t kStandardPatternCount =
    static_cast<int32_t>(sizeof kStandardPatterns / sizeof kStandardPatterns[0]);

// Patterns that GDI has a brush of its own for.
enum class BrushKind { kSolid, kStock, kHatch, kStockWhenScaled };

// Ties the exact rows of a pattern to the way MakePatternBrush makes its brush. The last field
// means nothing for kSolid, which takes its colour from the caller.
struct BrushKey {
  Pattern rows;
  BrushKind kind;
  int32_t which;  // the stock object or the hatch style
};

constexpr BrushKind kGreyKey = BrushKind::kStockWhenScaled;

// Only an exact match of all rows counts. A pattern that is not listed gets a brush made from a
// bitmap.
constexpr BrushKey kBrushKeys[] = {
    {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, BrushKind::kSolid, 0},
    {{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, BrushKind::kStock, w32::WHITE_BRUSH},
    {{0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00}, BrushKind::kHatch, w32::HS_HORIZONTAL},
    {{0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00}, BrushKind::kHatch, w32::HS_HORIZONTAL},
    {{0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00}, BrushKind::kHatch, w32::HS_HORIZONTAL},
    {{0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF}, BrushKind::kHatch, w32::HS_HORIZONTAL},
    {{0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11}, BrushKind::kHatch, w32::HS_VERTICAL},
    {{0x22, 0x22, 0x22, 0x22, 0x22, 0x22, 0x22, 0x22}, BrushKind::kHatch, w32::HS_VERTICAL},
    {{0x44, 0x44, 0x44, 0x44, 0x44, 0x44, 0x44, 0x44}, BrushKind::kHatch, w32::HS_VERTICAL},
    {{0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88}, BrushKind::kHatch, w32::HS_VERTICAL},
    {{0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88, 0xFF}, BrushKind::kHatch, w32::HS_CROSS},
    {{0x88, 0x88, 0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88}, BrushKind::kHatch, w32::HS_CROSS},
    {{0x88, 0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88}, BrushKind::kHatch, w32::HS_CROSS},
    {{0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88}, BrushKind::kHatch, w32::HS_CROSS},
    {{0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01}, BrushKind::kHatch, w32::HS_FDIAGONAL},
    {{0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}, BrushKind::kHatch, w32::HS_BDIAGONAL},
    {{0x01, 0x82, 0x44, 0x28, 0x10, 0x28, 0x44, 0x82}, BrushKind::kHatch, w32::HS_DIAGCROSS},
    // Printed greys would come out as a fine dot pattern.
    {{0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88}, kGreyKey, w32::LTGRAY_BRUSH},
    {{0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22}, kGreyKey, w32::LTGRAY_BRUSH},
    {{0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA}, kGreyKey, w32::GRAY_BRUSH},
    {{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}, kGreyKey, w32::GRAY_BRUSH},
    {{0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77}, kGreyKey, w32::DKGRAY_BRUSH},
    {{0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD}, kGreyKey, w32::DKGRAY_BRUSH},
};

// The parameters are references to arrays, so sizeof gives the whole pattern and not the size of a
// pointer.
bool SamePattern(const Pattern& a, const Pattern& b) { return std::memcmp(a, b, sizeof a) == 0; }

bool AllBits(const Pattern& pattern, uint8_t row) {
  return std::all_of(std::begin(pattern), std::end(pattern), [row](uint8_t r) { return r == row; });
}

// The answer points into the constant table and must not be freed; null means that GDI has no
// brush of its own for the pattern.
const BrushKey* FindBrushKey(const Pattern& pattern) {
  for (const BrushKey& key : kBrushKeys) {
    if (SamePattern(key.rows, pattern)) return &key;
  }
  return nullptr;
}

// An 8 x 8 monochrome bitmap of the pattern's complemented rows, each padded
// to 16 bits: a set pattern bit becomes a 0 bit, which GDI draws in the
// context's text colour (the foreground), a clear one the back colour.
w32::HBITMAP MakePatternBitmap(const Pattern& pattern) {
  constexpr int32_t kSide = 8;
  constexpr int32_t kRowBytes = 2;
  uint8_t bits[kSide * kRowBytes] = {};
  for (int32_t row = 0; row < kSide; ++row) {
    // The complement is computed as an int, so the cast cuts it back to one byte: 0x0F becomes
    // 0xF0. The second byte of each row stays 0 as padding.
    bits[row * kRowBytes] = static_cast<uint8_t>(~pattern[row]);
  }
  return w32::CreateBitmap(kSide, kSide, 1, 1, bits);
}

// GDI keeps its own copy of the bitmap.
w32::HBRUSH MakeBitmapBrush(const Pattern& pattern) {
  // Without a bitmap the answer is an empty handle, which MakePatternBrush checks. The bitmap is
  // deleted whether or not the brush could be made.
  const w32::HBITMAP bitmap = MakePatternBitmap(pattern);
  if (!bitmap) return w32::HBRUSH();
  const w32::HBRUSH brush = w32::CreatePatternBrush(bitmap);
  w32::DeleteObject(bitmap);
  return brush;
}

bool IsWin95Family() {
  const int32_t kind = VEnvironment::GetSystemKind();
  return kind == kSystemWin95 || kind == kSystemWin95AtVersion3;
}

// One step further from `from`, so that the end point is drawn too.
int32_t StepAway(int32_t from, int32_t to) { return to < from ? to - 1 : to + 1; }

// The difference is taken in 64 bits and capped, since two 32-bit coordinates can lie further
// apart than 32 bits can hold: -2000000000 and 2000000000 are 4000000000 apart, which is answered
// as 2147483647.
int32_t Distance(int32_t a, int32_t b) {
  const int64_t d = int64_t{b} - a;
  const int64_t magnitude = d < 0 ? -d : d;
  return static_cast<int32_t>(std::min<int64_t>(magnitude, std::numeric_limits<int32_t>::max()));
}

// Pattern cells are 8 x 8 pixels.
constexpr int32_t kPatternCellMask = 7;

// What PlotPoint needs for each pixel, passed through the LPARAM of LineDDA. The pattern is only
// pointed to, so it has to outlive the call.
struct PlotContext {
  w32::HDC dc;
  const uint8_t* pattern;
  uint32_t setColor;
  uint32_t clearColor;
  // When false, the pixels in the gaps of the pattern are left as they are.
  bool paintClear;
};

// LineDDA calls this once for each point of the line. The pattern is anchored to device
// coordinates and not to the start of the line, so neighbouring lines fit together.
void PlotPoint(int32_t x, int32_t y, w32::LPARAM data) {
  const auto* c = reinterpret_cast<const PlotContext*>(data);
  // The most significant bit is the leftmost pixel; masking keeps the
  // pattern's phase for negative coordinates too.
  const int32_t row = y & kPatternCellMask;
  // For x = 10 the column is 2 and the bit 5. For x = -1 the column is 7 and the bit 0, just as
  // for x = 7.
  const int32_t bit = kPatternCellMask - (x & kPatternCellMask);
  const bool set = ((c->pattern[row] >> bit) & 1) != 0;
  if (set) {
    w32::SetPixel(c->dc, x, y, c->setColor);
  } else if (c->paintClear) {
    w32::SetPixel(c->dc, x, y, c->clearColor);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Patterns, widths and modes

void VGraphicsPort::SetLineWidth(int32_t width) {
  lineWidth_ = static_cast<int16_t>(width);
  // Only marks the pen as stale. It is made again by the next SelectLinePen, so several changes in
  // a row cost one new pen.
  linePenDirty_ = 1;
}

void VGraphicsPort::SetLinePattern(const Pattern& pattern) {
  std::memcpy(linePattern_, pattern, sizeof linePattern_);
  linePenDirty_ = 1;
}

void VGraphicsPort::GetLinePattern(Pattern& pattern) const {
  std::memcpy(pattern, linePattern_, sizeof linePattern_);
}

void VGraphicsPort::SetLinePatternIndex(int32_t index) {
  GetStandardPattern(index, linePattern_);
  linePenDirty_ = 1;
}

void VGraphicsPort::SetPaintPattern(const Pattern& pattern) {
  std::memcpy(paintPattern_, pattern, sizeof paintPattern_);
  paintBrushDirty_ = 1;
}

void VGraphicsPort::GetPaintPattern(Pattern& pattern) const {
  std::memcpy(pattern, paintPattern_, sizeof paintPattern_);
}

void VGraphicsPort::SetPaintPatternIndex(int32_t index) {
  GetStandardPattern(index, paintPattern_);
  paintBrushDirty_ = 1;
}

// An index out of range leaves the caller's pattern untouched, so the index setters then keep the
// pattern they had.
void VGraphicsPort::GetStandardPattern(int32_t index, Pattern& pattern) {
  if (index < 0 || index >= kStandardPatternCount) return;
  std::memcpy(pattern, kStandardPatterns[index], sizeof pattern);
}

void VGraphicsPort::SetLineFlag(uint8_t flag) {
  lineFlag_ = flag;
  linePenDirty_ = 1;
}

int16_t VGraphicsPort::SetTransferMode(int16_t mode) {
  const int16_t previous = transferMode_;
  transferMode_ = mode;
  // The mode lives in the context and not in the pen or brush, so those stay valid. Forgetting the
  // preparation makes the next PrepareDC set the mode again.
  preparedFor_ = kPreparedNothing;
  return previous;
}

int16_t VGraphicsPort::SetTextMode(int16_t mode) {
  const int16_t previous = textMode_;
  textMode_ = mode;
  return previous;
}

// ---------------------------------------------------------------------------
// Colours

uint32_t VGraphicsPort::StoredColor(uint32_t color) {
  // All bits set is white to a caller (and what a look answers for a code
  // it does not know); kept whole it would read as "not set", and its top
  // byte as a palette index.
  color &= kRgbMask;
  // The flag is added when a colour is stored, not when it is used, so what reaches the pens, the
  // brushes and the context already carries it.
  return InPaletteMode() ? color | kPaletteColorFlag : color;
}

uint32_t VGraphicsPort::ColorOfCode(int32_t code) const {
  // A port used before the graphics module starts has no look; codes 0 to
  // 16 are the same in every look.
  return look_ ? look_->GetColor(code) : VLook::StandardTableColor(code);
}

void VGraphicsPort::SetLineColor(int32_t code) { SetLineColorRGB(ColorOfCode(code)); }

void VGraphicsPort::SetLineColorRGB(uint32_t color) {
  lineColor_ = StoredColor(color);
  linePenDirty_ = 1;
}

void VGraphicsPort::SetLineColorComponents(uint8_t red, uint8_t green, uint8_t blue) {
  SetLineColorRGB(w32::RGB(red, green, blue));
}

uint32_t VGraphicsPort::GetLineColor() const { return lineColor_ & kLineColorMask; }

void VGraphicsPort::GetLineColorComponents(uint8_t* red, uint8_t* green, uint8_t* blue) const {
  SplitRgb(lineColor_, red, green, blue);
}

void VGraphicsPort::SetPaintColor(int32_t code) { SetPaintColorRGB(ColorOfCode(code)); }

void VGraphicsPort::SetPaintColorRGB(uint32_t color) {
  paintColor_ = StoredColor(color);
  // The preparation need not be forgotten here, because SelectPaintBrush passes the new colour to
  // the context when it replaces the brush.
  paintBrushDirty_ = 1;
}

void VGraphicsPort::SetPaintColorComponents(uint8_t red, uint8_t green, uint8_t blue) {
  SetPaintColorRGB(w32::RGB(red, green, blue));
}

uint32_t VGraphicsPort::GetPaintColor() const { return paintColor_ & kRgbMask; }

void VGraphicsPort::GetPaintColorComponents(uint8_t* red, uint8_t* green, uint8_t* blue) const {
  SplitRgb(paintColor_, red, green, blue);
}

void VGraphicsPort::SetBackColor(int32_t code) { SetBackColorRGB(ColorOfCode(code)); }

void VGraphicsPort::SetBackColorRGB(uint32_t color) {
  backColor_ = StoredColor(color);
  // The back brush is the one made from this colour, but the pen and the paint brush are made anew
  // as well at their next selection.
  backBrushDirty_ = paintBrushDirty_ = linePenDirty_ = 1;
  // The context's background colour is set when it is prepared; without
  // this, pattern gaps and hatch backgrounds would keep the former colour
  // until the kind of drawing changed.
  preparedFor_ = kPreparedNothing;
}

void VGraphicsPort::SetBackColorComponents(uint8_t red, uint8_t green, uint8_t blue) {
  SetBackColorRGB(w32::RGB(red, green, blue));
}

uint32_t VGraphicsPort::GetBackColor() const { return backColor_ & kRgbMask; }

void VGraphicsPort::GetBackColorComponents(uint8_t* red, uint8_t* green, uint8_t* blue) const {
  SplitRgb(backColor_, red, green, blue);
}

void VGraphicsPort::SetTextColor(int32_t code) { SetTextColorRGB(ColorOfCode(code)); }

void VGraphicsPort::SetTextColorRGB(uint32_t color) {
  textColor_ = StoredColor(color);
  // No pen or brush depends on the text colour. It reaches the context through the next PrepareDC
  // for text.
  preparedFor_ = kPreparedNothing;
}

void VGraphicsPort::SetTextColorComponents(uint8_t red, uint8_t green, uint8_t blue) {
  SetTextColorRGB(w32::RGB(red, green, blue));
}

void VGraphicsPort::GetTextColorComponents(uint8_t* red, uint8_t* green, uint8_t* blue) const {
  SplitRgb(textColor_, red, green, blue);
}

void VGraphicsPort::SetBitsBackColor(int32_t code) { SetBitsBackColorRGB(ColorOfCode(code)); }

// PrepareDC and the pens and brushes do not use this colour, so nothing has to be marked stale.
void VGraphicsPort::SetBitsBackColorRGB(uint32_t color) { bitsBackColor_ = StoredColor(color); }

void VGraphicsPort::SetBitsBackColorComponents(uint8_t red, uint8_t green, uint8_t blue) {
  SetBitsBackColorRGB(w32::RGB(red, green, blue));
}

uint32_t VGraphicsPort::GetBitsBackColor() const { return bitsBackColor_ & kRgbMask; }

void VGraphicsPort::SetBitsForeColor(int32_t code) { SetBitsForeColorRGB(ColorOfCode(code)); }

void VGraphicsPort::SetBitsForeColorRGB(uint32_t color) { bitsForeColor_ = StoredColor(color); }

void VGraphicsPort::SetBitsForeColorComponents(uint8_t red, uint8_t green, uint8_t blue) {
  SetBitsForeColorRGB(w32::RGB(red, green, blue));
}

uint32_t VGraphicsPort::GetBitsForeColor() const { return bitsForeColor_ & kRgbMask; }

// ---------------------------------------------------------------------------
// Defaults

void VGraphicsPort::ResetState() {
  // Going through the setters marks the pen and both brushes as stale and forgets the preparation,
  // so the next drawing starts from these defaults.
  SetBackColor(kWhiteCode);
  SetPaintColor(kBlackCode);
  SetLineColor(kBlackCode);
  SetTextColor(kBlackCode);
  SetPaintPatternIndex(kSolidPatternIndex);
  SetLinePatternIndex(kSolidPatternIndex);
  SetLineWidth(1);
  SetTransferMode(kModeCopy);
  SetFontByCode(kStandardFontCode);
  SetTextMode(kTextTransparent);
}

// ---------------------------------------------------------------------------
// Preparing the context

void VGraphicsPort::PrepareDC(int16_t kind) {
  // Preparation is remembered by kind, and a repeated call costs nothing. Whoever changes a value
  // set below must therefore reset preparedFor_ or pass the value to the context directly, or
  // drawings of the same kind keep the old one.
  if (kind == preparedFor_) return;
  preparedFor_ = kind;
  switch (kind) {
    case kPreparedLines:
    case kPreparedPaint: {
      // Stays 0 for a transfer mode not listed here, and the context then keeps the drawing mode
      // it had.
      int32_t mix = 0;
      if (transferMode_ == kModeCopy) mix = w32::R2_COPYPEN;
      if (transferMode_ == kModeMask || transferMode_ == kModeMaskToo) mix = w32::R2_MASKPEN;
      if (transferMode_ == kModeNotXor) mix = w32::R2_NOTXORPEN;
      if (mix != 0) Check(w32::SetROP2(hdc_, mix) != 0);
      Check(w32::SetBkMode(hdc_, w32::OPAQUE) != 0);
      Check(w32::SetBkColor(hdc_, backColor_) != w32::CLR_INVALID);
      // GDI draws the set bits of a pattern in the text colour, so the colour of the line or paint
      // goes there, and lines and paint cannot share one preparation.
      const uint32_t fore = kind == kPreparedLines ? lineColor_ : paintColor_;
      Check(w32::SetTextColor(hdc_, fore) != w32::CLR_INVALID);
      return;
    }
    // No colours are set: the back brush is solid and carries its own. The copy mode keeps a
    // transfer mode set for lines from mixing into the erased area.
    case kPreparedErase:
      Check(w32::SetBkMode(hdc_, w32::OPAQUE) != 0);
      Check(w32::SetROP2(hdc_, w32::R2_COPYPEN) != 0);
      return;
    case kPreparedText: {
      Check(w32::SetROP2(hdc_, w32::R2_COPYPEN) != 0);
      // As with the transfer mode, 0 means an unknown text mode and leaves the background mode
      // alone.
      int32_t mode = 0;
      if (textMode_ == kTextOpaque) mode = w32::OPAQUE;
      const bool transparent = textMode_ == kTextTransparent || textMode_ == kTextTransparentToo;
      if (transparent) mode = w32::TRANSPARENT;
      if (mode != 0) Check(w32::SetBkMode(hdc_, mode) != 0);
      Check(w32::SetBkColor(hdc_, backColor_) != w32::CLR_INVALID);
      Check(w32::SetTextColor(hdc_, textColor_) != w32::CLR_INVALID);
      return;
    }
    default:
      return;
  }
}

void VGraphicsPort::PrepareText() {
  // The font is brought up to date on every call, while PrepareDC returns at once if the context
  // is already prepared for text.
  UpdateFont(kFontObject);
  PrepareDC(kPreparedText);
}

// ---------------------------------------------------------------------------
// Selecting

bool VGraphicsPort::SelectOwned(w32::HGDIOBJ object) {
  // Takes over the object in either case: it ends up selected or deleted. Since whatever comes out
  // is deleted too, this may only run while the context holds the port's own pen or brush of that
  // type, not one put there by SelectPushing.
  const w32::HGDIOBJ out = w32::SelectObject(hdc_, object);
  if (!Check(static_cast<bool>(out))) {
    Check(w32::DeleteObject(object) != 0);
    // The caller sees false and leaves its stale mark set, so the next selection tries again.
    return false;
  }
  // The port owns what it selected before; the first one out is a stock
  // object of AttachDC, which deleting leaves alone.
  Check(w32::DeleteObject(out) != 0);
  return true;
}

// Selects an object for the length of one drawing without taking ownership. The former object goes
// on the stack, and each call needs one PopAndSelect.
void VGraphicsPort::SelectPushing(w32::HGDIOBJ object) {
  const w32::HGDIOBJ out = w32::SelectObject(hdc_, object);
  Check(static_cast<bool>(out));
  // Pushed even when the selection failed, so that the stack depth still matches the pops to come.
  objectStack_.Push(ObjectToSlot(out));
}

void VGraphicsPort::PopAndSelect() {
  const w32::HGDIOBJ object = SlotToObject(objectStack_.Pop());
  // An empty slot comes from a selection that failed, so there is nothing to put back.
  if (object) Check(static_cast<bool>(w32::SelectObject(hdc_, object)));
}

// The pen has to be replaced before the null brush is pushed, while the context still holds the
// port's own objects. With false the port's brush stays selected, as filling with a frame needs.
void VGraphicsPort::SelectLinePen(bool pushNullBrush) {
  // A pen that cannot be made or selected is tried again next time.
  if (linePenDirty_) {
    const w32::HPEN pen = MakeLinePen();
    if (pen && SelectOwned(pen)) linePenDirty_ = 0;
  }
  PrepareDC(kPreparedLines);
  if (pushNullBrush) SelectPushing(w32::GetStockObject(w32::NULL_BRUSH));
}

// Must get the same value as SelectLinePen did, or the stack loses its balance.
void VGraphicsPort::DeselectLinePen(bool popped) {
  if (popped) PopAndSelect();
}

void VGraphicsPort::SelectPaintBrush(bool pushNullPen) {
  if (paintBrushDirty_) {
    const w32::HBRUSH brush = MakePatternBrush(paintPattern_, paintColor_);
    if (brush && SelectOwned(brush)) {
      paintBrushDirty_ = 0;
      // If the context is already prepared for paint, the PrepareDC below does nothing, so the new
      // colour has to be set here. Without this a pattern brush would go on drawing in the former
      // colour.
      if (preparedFor_ == kPreparedPaint) {
        Check(w32::SetTextColor(hdc_, paintColor_) != w32::CLR_INVALID);
      }
    }
  }
  PrepareDC(kPreparedPaint);
  if (pushNullPen) SelectPushing(w32::GetStockObject(w32::NULL_PEN));
}

// The flag has to repeat the one given to SelectPaintBrush.
void VGraphicsPort::DeselectPaintBrush(bool popped) {
  if (popped) PopAndSelect();
}

void VGraphicsPort::SelectBackBrush() {
  if (backBrushDirty_) {
    // The back brush is selected only between SelectBackBrush and DeselectBackBrush, so it is out
    // of the context here. GDI does not delete an object that is still selected.
    if (backBrush_) Check(w32::DeleteObject(backBrush_) != 0);
    backBrush_ = w32::CreateSolidBrush(backColor_);
    if (Check(static_cast<bool>(backBrush_))) backBrushDirty_ = 0;
  }
  PrepareDC(kPreparedErase);
  // This brush is pushed and not handed to SelectOwned, because the port keeps it in backBrush_
  // for later erasing and the paint brush has to come back afterwards.
  SelectPushing(w32::GetStockObject(w32::NULL_PEN));
  SelectPushing(backBrush_);
}

void VGraphicsPort::DeselectBackBrush() {
  // The stack gives back the last push first, so the pops run against the order of
  // SelectBackBrush.
  PopAndSelect();  // the brush
  PopAndSelect();  // the pen
}

// ---------------------------------------------------------------------------
// Making pens and brushes

w32::HPEN VGraphicsPort::MakeLinePen() {
  w32::LOGBRUSH brush;
  w32::HBITMAP bitmap;
  // Cleared on every call, because the pattern before this one may have set it.
  lineByPlotting_ = 0;
  if (AllBits(linePattern_, 0xFF)) {
    brush.lbStyle = w32::BS_SOLID;
    brush.lbColor = lineColor_;
  } else if (AllBits(linePattern_, 0x00)) {
    // The pen is still made, so there is something valid to select, but it leaves no marks.
    brush.lbStyle = w32::BS_NULL;
  } else if (IsWin95Family()) {
    // The solid pen only takes the place in the context. The flag sends StrokeLine to PlotLine,
    // which reads linePattern_ itself.
    brush.lbStyle = w32::BS_SOLID;
    brush.lbColor = lineColor_;
    lineByPlotting_ = 1;
  } else {
    // Complemented like a paint pattern, so that set bits draw the line
    // colour.
    bitmap = MakePatternBitmap(linePattern_);
    Check(static_cast<bool>(bitmap));
    brush.lbStyle = w32::BS_PATTERN;
    // For a pattern brush, lbHatch carries the bitmap handle, so the bitmap must exist until the
    // pen has been made.
    brush.lbHatch = bitmap.value;
  }
  const w32::DWORD cap =
      lineWidth_ >= kFlatCapWidth ? w32::PS_ENDCAP_FLAT : w32::PS_ENDCAP_ROUND;
  const w32::DWORD style = w32::PS_GEOMETRIC | w32::PS_SOLID | w32::PS_JOIN_MITER | cap;
  // Factor sums below 2 give width 0, which GDI draws one pixel wide.
  const int64_t zoom = Truncate(zoomX_ + zoomY_) >> 1;
  const int64_t scale = Truncate(scaleX_ + scaleY_) >> 1;
  // The product is formed in 64 bits and then limited to what GDI takes. A negative line width
  // ends up as 0.
  const int64_t width =
      std::clamp<int64_t>(zoom * lineWidth_ * scale, 0, std::numeric_limits<int32_t>::max());
  const w32::HPEN pen =
      w32::ExtCreatePen(style, static_cast<w32::DWORD>(width), &brush, 0, nullptr);
  Check(static_cast<bool>(pen));
  // Nothing else holds this handle, so it is deleted here whether or not the pen was made.
  if (bitmap) Check(w32::DeleteObject(bitmap) != 0);
  // PrepareDC would return at once in this state, so a new line colour is passed on here, as
  // SelectPaintBrush does for paint.
  if (preparedFor_ == kPreparedLines) {
    Check(w32::SetTextColor(hdc_, lineColor_) != w32::CLR_INVALID);
  }
  return pen;
}

w32::HBRUSH VGraphicsPort::MakePatternBrush(const Pattern& pattern, uint32_t color) {
  const BrushKey* key = FindBrushKey(pattern);
  // The grey patterns count as known only when the port is scaled, and then get a stock grey
  // brush. Otherwise they are drawn as bitmaps like an unlisted pattern.
  const bool known = key && (key->kind != BrushKind::kStockWhenScaled || scaled_);
  w32::HBRUSH brush;
  if (!known) {
    brush = MakeBitmapBrush(pattern);
  } else if (key->kind == BrushKind::kSolid) {
    brush = w32::CreateSolidBrush(color);
  } else if (key->kind == BrushKind::kHatch) {
    brush = w32::CreateHatchBrush(key->which, color);
  } else {
    // Stock brushes have a fixed colour, so the colour argument plays no part. SelectOwned may
    // later delete the handle like any other, which has no effect on a stock object.
    brush = w32::HBRUSH(w32::GetStockObject(key->which));
  }
  Check(static_cast<bool>(brush));
  return brush;
}

// ---------------------------------------------------------------------------
// Lines

void VGraphicsPort::StrokeLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // GDI leaves out the last point of a line, so the end is moved one step on. A thin line outside
  // the Windows 95 family goes to GDI with its end as given.
  if (lineWidth_ > 1 || IsWin95Family()) {
    // A line without length also comes here and is extended downwards by one, so it still leaves a
    // mark.
    if (x1 == x2) {
      y2 = StepAway(y1, y2);
    } else if (y1 == y2) {
      x2 = StepAway(x1, x2);
    } else {
      const int32_t dx = Distance(x1, x2);
      const int32_t dy = Distance(y1, y2);
      // A direction takes part in the step if it is at least half as long as the other, which
      // keeps the slope close. With 10 across and 4 down only x moves, since 4 < 5; with 10 across
      // and 8 down both move. At least one of them does in every case.
      const bool moveX = dx >= (dy >> 1);
      const bool moveY = dy >= (dx >> 1);
      if (moveX) x2 = StepAway(x1, x2);
      if (moveY) y2 = StepAway(y1, y2);
    }
  }
  // Plotting sets the pixels itself and needs neither the path nor the selected pen.
  if (lineByPlotting_) {
    PlotLine(x1, y1, x2, y2);
    return;
  }
  if (!Check(w32::BeginPath(hdc_) != 0)) return;
  // The calls stop at the first failure, so EndPath runs only after both points are in the path.
  const bool traced = w32::MoveToEx(hdc_, x1, y1, nullptr) != 0 && w32::LineTo(hdc_, x2, y2) != 0 &&
                      w32::EndPath(hdc_) != 0;
  // A path left open would swallow the context's later lines.
  if (!Check(traced)) {
    w32::AbortPath(hdc_);
    return;
  }
  Check(w32::StrokePath(hdc_) != 0);
}

// Copying paints the gaps of the pattern in the back colour, while the mask and not-xor modes
// leave them alone. In another mode nothing is drawn.
void VGraphicsPort::PlotLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const bool copy = transferMode_ == kModeCopy;
  const bool overlay =
      transferMode_ == kModeMask || transferMode_ == kModeNotXor || transferMode_ == kModeMaskToo;
  if (!copy && !overlay) return;
  // This may live on the stack, because LineDDA makes all its calls before it returns. LineDDA
  // omits the end point too, which the step in StrokeLine has already made up for.
  PlotContext context{hdc_, linePattern_, lineColor_, backColor_, copy};
  Check(w32::LineDDA(x1, y1, x2, y2, PlotPoint, reinterpret_cast<w32::LPARAM>(&context)) != 0);
}

// ---------------------------------------------------------------------------
// Shading

void VGraphicsPort::ShadeRect(const VRectShape& rect) {
  // Paints with borrowed attributes and puts the caller's back. The transfer mode is not changed,
  // so the shading is laid down in the mode set by the caller.
  const uint32_t back = GetBackColor();
  const uint32_t paint = GetPaintColor();
  Pattern pattern;
  // This has to be a copy, since SetPaintPattern overwrites the port's array.
  GetPaintPattern(pattern);
  SetBackColor(kWhiteCode);
  SetPaintColor(kLightGreyCode);
  SetPaintPattern(kShadePattern);
  PaintRectShape(rect);
  // Restored through the setters and not by writing the fields, so that the brush counts as stale
  // and the next paint does not use the shading. They also add the palette flag again, which the
  // getters had masked off.
  SetBackColorRGB(back);
  SetPaintColorRGB(paint);
  SetPaintPattern(pattern);
}
