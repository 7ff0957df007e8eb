// Text at the pen, in a box and as a block, and the pen position.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "foundation/memory/VMemoryManager.h"
#include "graphics/port/VBitmapRotation.h"
#include "graphics/port/VCharWidthCache.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/port/VGraphicsPortPrivate.h"
#include "graphics/port/VGraphicsPortTextPrivate.h"
#include "graphics/shapes/VRectShape.h"
#include "platform/win32/Blit.h"
#include "platform/win32/CodePage.h"
#include "platform/win32/DcAttributes.h"
#include "platform/win32/DrawText.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/GdiDrawing.h"
#include "platform/win32/Regions.h"
#include "platform/win32/Text.h"
#include "services/VEnvironment.h"

using port_private::Truncate;
using port_private::Wrap;
using port_text::LockedText;
using port_text::UnicodeRun;
using port_text::WindowsRun;

namespace {

// The kAlign values serve both axes in DrawTruncatedLine and DrawWrappedLines, where a value that
// is neither 0 nor 2 centres. The kBlock values serve DrawTextBlock, where only 1 centres and an
// unlisted value falls back to left or top, so the two sets are not interchangeable.
constexpr int32_t kAlignLeft = 0;   // also top
constexpr int32_t kAlignRight = 2;  // also bottom
constexpr int32_t kBlockCentre = 1;
constexpr int32_t kBlockRight = 2;
constexpr int32_t kBlockBottom = 2;

constexpr char16_t kEllipsis = 0x2026;
constexpr char16_t kThreeDots[] = {u'.', u'.', u'.'};
constexpr int32_t kThreeDotCount = 3;
// An ellipsis character this narrow is a placeholder of the font.
constexpr int32_t kNarrowestEllipsis = 4;
constexpr char kSpace = ' ';

// Side of the rectangle MeasureTextBlock offers to DT_CALCRECT, which shrinks it to the text.
constexpr int32_t kMeasuringSide = 10000;
constexpr w32::COLORREF kBlack = 0;
// Rotated text is rendered 1 bit deep, rows padded to 16 bits.
constexpr int16_t kMonoDepth = 1;
constexpr int16_t kMonoAlignment = 2;
// In a 1-bit bitmap a set bit is white, so filling with this value gives a blank page for black
// text.
constexpr uint8_t kWhiteBits = 0xFF;

// Systems that measure UTF-16 runs themselves: NT 3, NT 4, 2000, XP.
bool MeasuresUnicodeRuns(int32_t kind) {
  // On these systems FittingChars asks GDI how many units fit. On the others it adds up cached
  // widths itself.
  return kind == kSystemNT3 || kind == kSystemNT4 || kind == kSystemWindows2000 ||
         kind == kSystemXpOrLater;
}

// The Windows 95 family records metafiles of 8-bit text only.
bool RecordsEightBitText(int32_t kind) {
  return kind == kSystemWindows95 || kind == kSystemWindows3;
}

int16_t ToInt16(int32_t value) {
  // Clamps instead of wrapping: 40000 becomes 32767, where a plain cast would give -25536.
  return static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
}

}  // namespace

// ---------------------------------------------------------------------------
// The pen

void VGraphicsPort::MoveTo(double x, double y, bool resetRemainder) {
  // The pen is kept in scaled units. Scaling comes first because the test on y below compares it
  // with the stored, already scaled penY_.
  if (HasFactor()) {
    x *= FactorX();
    y *= FactorY();
  }
  // Runs on another line must not inherit the fraction of this one.
  if (resetRemainder || (refDC_ && y != penY_)) widthRemainder_ = 0.0F;
  penX_ = x;
  penY_ = y;
}

// Undoes the scaling of MoveTo. It divides without asking HasFactor(), so the factors must be
// nonzero at all times, and 1 when there is no scaling, for a position to come back as it was set.
void VGraphicsPort::GetPen(double* x, double* y) const {
  *x = penX_ / FactorX();
  *y = penY_ / FactorY();
}

void VGraphicsPort::Move(int32_t dx, int32_t dy) {
  // The scaled offset is made whole before it is added: a dx of 3 at a factor of 1.5 moves the pen
  // by 4, not 4.5. Unlike MoveTo, this leaves widthRemainder_ alone even when the line changes.
  if (HasFactor()) {
    penX_ += Truncate(dx * FactorX());
    penY_ += Truncate(dy * FactorY());
    return;
  }
  penX_ += dx;
  penY_ += dy;
}

void VGraphicsPort::SavePen() {
  // A save that cannot be completed is taken back, so that RestorePen
  // finds the stack as it was.
  if (!penStack_.Push(widthRemainder_)) return;
  if (!penStack_.Push(penX_)) {
    penStack_.Pop();
    return;
  }
  if (!penStack_.Push(penY_)) {
    penStack_.Pop();
    penStack_.Pop();
  }
}

// Pops in the reverse of the order in which SavePen pushes: y, x, then the remainder. A change to
// one method must be mirrored in the other, or the values land in the wrong fields.
void VGraphicsPort::RestorePen() {
  penY_ = penStack_.Pop();
  penX_ = penStack_.Pop();
  widthRemainder_ = static_cast<float>(penStack_.Pop());
}

// ---------------------------------------------------------------------------
// Text at the pen

void VGraphicsPort::DrawText(VString& text) {
  // Keeps the characters locked until this method returns, so the pointer stays usable through the
  // whole DrawChars call.
  const LockedText locked(text);
  DrawChars(locked.Chars(), locked.Count(), locked.Charset());
}

void VGraphicsPort::DrawChars(const void* chars, int32_t count, int32_t charset) {
  // A set the run is not in could make it read past its end.
  if (!hdc_ || !chars || count <= 0 || !port_text::KnownCharset(charset)) return;
  // Conversion works by calling this method again with the new character set. Mac text becomes
  // UTF-16 and, when recording on a Windows 95 system, UTF-16 then becomes Windows text, which
  // matches neither branch, so the recursion ends. A conversion that yields nothing stops at the
  // count test above.
  if (charset == kMacCharset) {
    const UnicodeRun run(static_cast<const uint8_t*>(chars), count, kMacCharset);
    DrawChars(run.Chars(), run.Count(), kUnicodeCharset);
    return;
  }
  if (charset == kUnicodeCharset && IsRecording() &&
      RecordsEightBitText(VEnvironment::GetSystemKind())) {
    const WindowsRun run(chars, count, kUnicodeCharset);
    DrawChars(run.Chars(), run.Count(), kWindowsCharset);
    return;
  }
  PrepareText();
  if (textAngle_ != 0.0F) {
    DrawRotatedChars(chars, count, charset);
  } else {
    // The text calls below pass 0, 0 as their position. GDI ignores those coordinates and draws at
    // the current position only while the device context has TA_UPDATECP set, and the same mode
    // moves the position to the end of the text, where it is read back as the new pen.
    Check(w32::MoveToEx(hdc_, Truncate(originX_ + penX_), Truncate(originY_ + penY_), nullptr) !=
          0);
    OutputChars(chars, count, charset);
    w32::POINT at;
    // The pen changes only if the position could be read; otherwise it stays at the start of the
    // run. The origin is taken off again because the pen is stored relative to it.
    if (Check(w32::GetCurrentPositionEx(hdc_, &at) != 0)) {
      penX_ = static_cast<double>(at.x) - originX_;
      penY_ = static_cast<double>(at.y) - originY_;
    }
  }
  AfterText();
}

void VGraphicsPort::OutputChars(const void* chars, int32_t count, int32_t charset) {
  if (refDC_) {
    OutputWithReferenceAdvances(chars, count, charset);
    return;
  }
  if (charset == kWindowsCharset) {
    Check(w32::TextOutA(hdc_, 0, 0, static_cast<const char*>(chars), count) != 0);
    return;
  }
  Check(w32::TextOutW(hdc_, 0, 0, static_cast<const char16_t*>(chars), count) != 0);
}

// Widths measured on the printer become whole screen pixels one character
// at a time; the fraction left over is carried to the next run, so a line
// of runs is as long as its printed width.
void VGraphicsPort::OutputWithReferenceAdvances(const void* chars, int32_t count,
                                                int32_t charset) {
  std::vector<float> widths(static_cast<size_t>(count), 0.0F);
  if (charset == kWindowsCharset) {
    // The distances from the start of the run to the end of each character.
    std::vector<int32_t> ends(static_cast<size_t>(count), 0);
    w32::SIZE size;
    int32_t fit = 0;
    // With no limit on the extent every character counts as fitting, so ends is filled for the
    // whole run. Ends of 7, 15 and 20 give widths of 7, 8 and 5 below.
    Check(w32::GetTextExtentExPointA(refDC_, static_cast<const char*>(chars), count,
                                     std::numeric_limits<int32_t>::max(), &fit, ends.data(),
                                     &size) != 0);
    for (int32_t i = 0; i < count; ++i) {
      const int32_t before = i == 0 ? 0 : ends[static_cast<size_t>(i - 1)];
      widths[static_cast<size_t>(i)] = static_cast<float>(ends[static_cast<size_t>(i)] - before);
    }
  } else if (fontInfo_) {
    const auto* units = static_cast<const char16_t*>(chars);
    for (int32_t i = 0; i < count; ++i) {
      widths[static_cast<size_t>(i)] = fontInfo_->CharWidth(units[i], *this, refDC_);
    }
  }
  std::vector<int32_t> advances(static_cast<size_t>(count), 0);
  // Each advance is the rounded running total less the pixels already given, so rounding errors do
  // not add up. Three characters of 2.5 pixels, starting from a remainder of 0, get 3, 2 and 3,
  // which is 8 for 7.5, and leave a remainder of -0.5. A fourth in the next run then gets 2, for
  // 10 in all. The remainder can therefore be negative.
  float total = widthRemainder_;
  int64_t given = 0;
  for (int32_t i = 0; i < count; ++i) {
    total += static_cast<float>(widths[static_cast<size_t>(i)] / refRatioX_);
    const int32_t advance = Truncate(total + 0.5 - static_cast<double>(given));
    advances[static_cast<size_t>(i)] = advance;
    given += advance;
  }
  widthRemainder_ = static_cast<float>(total - static_cast<double>(given));
  const auto n = static_cast<w32::UINT>(count);
  if (charset != kWindowsCharset) {
    Check(w32::ExtTextOutW(hdc_, 0, 0, 0, nullptr, static_cast<const char16_t*>(chars), n,
                           advances.data()) != 0);
    return;
  }
  // Only 8-bit text in a recording avoids the advance array; it is placed character by character
  // instead.
  if (!IsRecording()) {
    Check(w32::ExtTextOutA(hdc_, 0, 0, 0, nullptr, static_cast<const char*>(chars), n,
                           advances.data()) != 0);
    return;
  }
  OutputOneByOne(static_cast<const char*>(chars), count, advances.data());
}

// Recording a metafile: each character placed on its own at the start plus
// the advances before it.
void VGraphicsPort::OutputOneByOne(const char* chars, int32_t count, const int32_t* advances) {
  // Positions are computed from this one starting point, so the width GDI adds after each TextOutA
  // has no effect on the next character.
  w32::POINT start;
  if (!Check(w32::GetCurrentPositionEx(hdc_, &start) != 0)) return;
  int64_t offset = 0;
  for (int32_t i = 0; i < count;) {
    // A double-byte character must go out in one call, and both of its advances count. The test on
    // i + 1 keeps a lead byte at the very end from pulling in a byte past the run. With advances
    // 6, 10 and 4 and the last two bytes forming one character, the characters start at 0 and 6
    // and the run ends at 20.
    const bool lead = w32::IsDBCSLeadByte(static_cast<uint8_t>(chars[i])) != 0 && i + 1 < count;
    const int32_t size = lead ? 2 : 1;
    Check(w32::MoveToEx(hdc_, Wrap(start.x + offset), start.y, nullptr) != 0);
    Check(w32::TextOutA(hdc_, 0, 0, chars + i, size) != 0);
    for (int32_t k = 0; k < size; ++k) offset += advances[i + k];
    i += size;
  }
  // Overrides the position left by the last TextOutA, because DrawChars takes the new pen from the
  // current position.
  Check(w32::MoveToEx(hdc_, Wrap(start.x + offset), start.y, nullptr) != 0);
}

// Rendered black on white into a 1-bit bitmap, turned, then laid onto the
// port in two blits: MERGEPAINT whitens where the text goes, SRCAND puts
// the text colour there, and white around the text leaves the port as it
// was.
void VGraphicsPort::DrawRotatedChars(const void* chars, int32_t count, int32_t charset) {
  w32::TEXTMETRICA metrics{};
  Check(w32::GetTextMetricsA(hdc_, &metrics) != 0);
  const int32_t height = metrics.tmAscent + metrics.tmDescent;
  // The measured width is in unscaled units, while the bitmap needs device pixels, so both scale
  // and zoom are applied. The limits below keep the sizes within the 16-bit parameters of
  // RotateBitmap.
  const int32_t width =
      Truncate(TextWidthChars(chars, count, charset) * scaleX_ * zoomX_);
  if (width <= 0 || height <= 0 || width > INT16_MAX || height > INT16_MAX) return;
  // CreateBitmap expects rows that end on a 16-bit boundary. A width of 100 pixels needs 12.5
  // bytes and so takes 14; at a height of 16 the block is 224 bytes.
  const int32_t rowBytes = RowBytesForDepth(width, kMonoDepth, kMonoAlignment);
  const uint32_t bytes = static_cast<uint32_t>(rowBytes) * static_cast<uint32_t>(height);
  auto* bits = static_cast<uint8_t*>(gMemoryManager->NewPointer(bytes));
  if (!bits) {
    penX_ = width;
    penY_ = metrics.tmAscent;
    return;
  }
  VMemoryManager::FillBytes(bits, bytes, kWhiteBits);
  const w32::HDC memory = w32::CreateCompatibleDC(hdc_);
  const w32::HBITMAP text = w32::CreateBitmap(width, height, 1, 1, bits);
  Check(memory && text);
  const w32::HGDIOBJ memoryBitmap = w32::SelectObject(memory, text);
  // Selecting a stock font is how the port's own font handle is obtained: the call returns the
  // font it replaces, which then goes into the memory context. Both contexts get their earlier
  // fonts back after the text is drawn.
  const w32::HGDIOBJ font = w32::SelectObject(hdc_, w32::GetStockObject(w32::SYSTEM_FONT));
  const w32::HGDIOBJ memoryFont = w32::SelectObject(memory, font);
  const w32::HDC own = hdc_;
  // OutputChars and the methods under it draw to hdc_, so the member is pointed at the bitmap for
  // the duration. No path may leave between here and the line that puts it back, or the port would
  // go on drawing into the memory context.
  hdc_ = memory;
  Check(w32::MoveToEx(memory, 0, metrics.tmAscent, nullptr) != 0);
  // A new device context does not update its position, which OutputChars relies on. Starting on
  // the baseline at tmAscent leaves exactly the ascent above the baseline and the descent below it
  // within the bitmap's height.
  Check(w32::SetTextAlign(memory, w32::TA_BASELINE | w32::TA_UPDATECP) != w32::GDI_ERROR);
  OutputChars(chars, count, charset);

  w32::POINT end;
  Check(w32::GetCurrentPositionEx(memory, &end) != 0);
  hdc_ = own;
  if (memoryFont) w32::SelectObject(memory, memoryFont);
  if (font) w32::SelectObject(hdc_, font);
  // The bitmap must leave the context before its bits are read and before it is deleted, since GDI
  // does not delete a bitmap that is still selected. The pixels are read back into the same block
  // that supplied the white background.
  if (memoryBitmap) w32::SelectObject(memory, memoryBitmap);
  Check(w32::GetBitmapBits(text, static_cast<int32_t>(bytes), bits) > 0);
  if (text) Check(w32::DeleteObject(text) != 0);

  int16_t dx = 0;
  int16_t dy = 0;
  int16_t turnedWidth = 0;
  int16_t turnedHeight = 0;
  // The unturned bitmap's top left corner lies at 0, -tmAscent from the pen, because the pen is on
  // the baseline. The dx and dy that come back are added to the pen to place the turned bitmap.
  // The result is a separate block that this method has to dispose of; a null result draws
  // nothing.
  uint8_t* turned = RotateBitmap(textAngle_, bits, rowBytes, 0, ToInt16(-metrics.tmAscent),
                                 ToInt16(width), ToInt16(height), &dx, &dy, &turnedWidth,
                                 &turnedHeight, kMonoDepth, kMonoAlignment, 0);
  gMemoryManager->DisposePointer(bits);
  if (turned) {
    const w32::HBITMAP turnedBitmap = w32::CreateBitmap(turnedWidth, turnedHeight, 1, 1, turned);
    gMemoryManager->DisposePointer(turned);
    Check(w32::SetBkColor(hdc_, backColor_) != w32::CLR_INVALID);
    const w32::HGDIOBJ previous = w32::SelectObject(memory, turnedBitmap);
    const int32_t x = Truncate(originX_ + penX_ + dx);
    const int32_t y = Truncate(originY_ + penY_ + dy);
    // When a 1-bit bitmap is copied to a colour device, clear bits take the destination's text
    // colour and set bits its background colour, so the text colour is changed between the blits.
    // Under a glyph, MERGEPAINT inverts black to white and turns a pixel of 0x808080 into
    // 0xFFFFFF; SRCAND with a text colour of 0x0000FF then leaves 0x0000FF.
    Check(w32::SetTextColor(hdc_, kBlack) != w32::CLR_INVALID);
    Check(w32::BitBlt(hdc_, x, y, turnedWidth, turnedHeight, memory, 0, 0, w32::MERGEPAINT) != 0);
    Check(w32::SetTextColor(hdc_, textColor_) != w32::CLR_INVALID);
    Check(w32::BitBlt(hdc_, x, y, turnedWidth, turnedHeight, memory, 0, 0, w32::SRCAND) != 0);
    if (previous) w32::SelectObject(memory, previous);
    if (turnedBitmap) Check(w32::DeleteObject(turnedBitmap) != 0);
  }
  if (memory) Check(w32::DeleteDC(memory) != 0);
  // The end of the unturned text in the bitmap, as the system leaves it.
  penX_ = end.x;
  penY_ = end.y;
}

// ---------------------------------------------------------------------------
// Text in a box

void VGraphicsPort::DrawTextInRect(VString& text, int32_t hAlign, int32_t vAlign,
                                   const VRectShape& rect, bool truncate) {
  DrawTextInBox(text, hAlign, vAlign, rect.GetLeft(), rect.GetTop(), rect.GetWidth(),
                rect.GetHeight(), truncate);
}

void VGraphicsPort::DrawTextInBox(VString& text, int32_t hAlign, int32_t vAlign, int32_t left,
                                  int32_t top, int32_t width, int32_t height, bool truncate) {
  if (width < 1 || height < 1 || text.GetLength() == 0 || !hdc_) return;
  UpdateFont(kFontAllDirty);
  PrepareText();
  const LockedText locked(text);
  // Declared here rather than inside a branch because box.chars may point into it, so it has to
  // live until the drawing below is done. Its contents are used only for Mac text.
  const UnicodeRun converted(
      locked.Charset() == kMacCharset ? static_cast<const uint8_t*>(locked.Chars()) : nullptr,
      locked.Count(), kMacCharset);
  BoxText box;
  box.chars = locked.Charset() == kMacCharset ? converted.Chars() : locked.Chars();
  box.count = locked.Charset() == kMacCharset ? converted.Count() : locked.Count();
  box.charset = locked.Charset() == kMacCharset ? kUnicodeCharset : locked.Charset();
  if (box.count == 0) return;
  box.textWidth = Truncate(TextWidthChars(box.chars, box.count, box.charset));
  box.lineHeight = GetLineHeight();
  box.ascent = GetFontAscent();
  box.left = left;
  box.top = top;
  box.width = width;
  box.height = height;
  // The box and the text metrics go to device pixels together because they are compared with each
  // other from here on. The origin is not scaled; the two drawing methods add it afterwards. At a
  // factor of 2, a left of 10 and a width of 100 become 20 and 200.
  if (scaled_) {
    box.left = Truncate(left * FactorX());
    box.width = Truncate(width * FactorX());
    box.textWidth = Truncate(box.textWidth * FactorX());
    box.top = Truncate(top * FactorY());
    box.height = Truncate(height * FactorY());
    box.lineHeight = Truncate(box.lineHeight * FactorY());
    box.ascent = Truncate(box.ascent * FactorY());
  }
  if (truncate) {
    DrawTruncatedLine(box, hAlign, vAlign);
  } else {
    DrawWrappedLines(box, hAlign, vAlign);
  }
}

int32_t VGraphicsPort::ScaledToDevice(float width) const {
  return scaled_ ? Truncate(width * FactorX()) : Truncate(width);
}

int32_t VGraphicsPort::FittingChars(const BoxText& box, int32_t available) {
  // A box no wider than the ellipsis leaves nothing for the text, so the ellipsis is drawn alone.
  if (available <= 0) return 0;
  int32_t fit = 0;
  w32::SIZE size;
  if (box.charset == kWindowsCharset) {
    Check(w32::GetTextExtentExPointA(hdc_, static_cast<const char*>(box.chars), box.count,
                                     available, &fit, nullptr, &size) != 0);
    return fit;
  }
  const auto* units = static_cast<const char16_t*>(box.chars);
  if (MeasuresUnicodeRuns(VEnvironment::GetSystemKind())) {
    Check(w32::GetTextExtentExPointW(hdc_, units, box.count, available, &fit, nullptr, &size) !=
          0);
    return fit;
  }
  // Added up from the width cache, in device pixels like the box.
  double sum = 0.0;
  // Counts whole characters only: three widths of 6 against 15 available give sums of 6, 12 and
  // 18, so the result is 2.
  while (fit < box.count) {
    const float w = CachedCharWidth(units[fit]);
    sum += scaled_ ? w * FactorX() : w;
    if (sum > available) break;
    ++fit;
  }
  return fit;
}

void VGraphicsPort::DrawTruncatedLine(const BoxText& box, int32_t hAlign, int32_t vAlign) {
  int32_t shown = box.count;
  int32_t drawn = box.textWidth;
  const char16_t* ellipsis = nullptr;
  int32_t ellipsisCount = 0;
  // Text exactly as wide as the box is shortened too.
  if (box.textWidth >= box.width) {
    ellipsis = &kEllipsis;
    ellipsisCount = 1;
    int32_t ellipsisWidth = ScaledToDevice(TextWidthChars(&kEllipsis, 1, kUnicodeCharset));
    if (ellipsisWidth <= kNarrowestEllipsis) {
      ellipsis = kThreeDots;
      ellipsisCount = kThreeDotCount;
      ellipsisWidth = ScaledToDevice(TextWidthChars(kThreeDots, kThreeDotCount, kUnicodeCharset));
    }
    const int32_t available = box.width - ellipsisWidth;
    shown = FittingChars(box, available);
    // This always equals the box width, whatever the fitted characters really take. In a box of
    // 100 with an ellipsis of 12, 88 is available and drawn is 100, so shortened text starts at
    // the box's left edge when centred or right-aligned.
    drawn = available + ellipsisWidth;
  }
  int32_t x = 0;
  if (hAlign == kAlignLeft) {
    x = box.left + originX_ + 1;
  } else if (hAlign == kAlignRight) {
    x = box.left + box.width + originX_ - drawn;
  } else {
    x = box.left + ((box.width - drawn) >> 1) + originX_;
  }
  int32_t y = 0;
  if (vAlign == kAlignLeft) {
    y = box.top + originY_;
  } else if (vAlign == kAlignRight) {
    y = box.top + box.height + originY_ - box.lineHeight;
  } else {
    // One pixel below the exact centre, as the system places it.
    y = box.top + ((box.height - box.lineHeight) >> 1) + originY_ + 1;
  }
  // From here y is the baseline, not the top of the line. For a centred line with top 10, height
  // 40, line height 15, ascent 12 and origin 0, the top is 10 + 12 + 1 = 23 and the baseline 35.
  Check(w32::MoveToEx(hdc_, x, y + box.ascent, nullptr) != 0);
  if (shown > 0 && box.charset == kWindowsCharset) {
    Check(w32::TextOutA(hdc_, 0, 0, static_cast<const char*>(box.chars), shown) != 0);
  } else if (shown > 0) {
    Check(w32::TextOutW(hdc_, 0, 0, static_cast<const char16_t*>(box.chars), shown) != 0);
  }
  // Has to follow the text, because it starts at the current position the text leaves behind. It
  // is sent as UTF-16 even when the text itself is 8-bit.
  if (ellipsis) Check(w32::TextOutW(hdc_, 0, 0, ellipsis, ellipsisCount) != 0);
}

int32_t VGraphicsPort::NextLineLength(const char* chars, int32_t count, int32_t width,
                                      int32_t* lineWidth) {
  // Candidates end after each space in turn; the longest that fits is the
  // line. A first word wider than the box stands alone on its line.
  int32_t accepted = 0;
  int32_t acceptedWidth = 0;
  int32_t end = 0;
  while (end < count) {
    // Only a space can end a line; line break characters get no special treatment here. The space
    // belongs to the line it ends and is included in the measured width.
    const char* space = std::find(chars + end, chars + count, kSpace);
    if (space == chars + count) break;
    end = static_cast<int32_t>(space - chars) + 1;
    w32::SIZE size;
    Check(w32::GetTextExtentPointA(hdc_, chars, end, &size) != 0);
    if (size.cx > width) {
      if (accepted == 0) {
        accepted = end;
        acceptedWidth = size.cx;
      }
      break;
    }
    accepted = end;
    acceptedWidth = size.cx;
  }
  if (accepted == 0) {
    // No space left: the rest is one word, alone on its line.
    w32::SIZE size;
    Check(w32::GetTextExtentPointA(hdc_, chars, count, &size) != 0);
    accepted = count;
    acceptedWidth = size.cx;
  }
  *lineWidth = acceptedWidth;
  // At least 1 for a count above 0, which is what lets the loop in WrapLines finish.
  return accepted;
}

void VGraphicsPort::WrapLines(const char* chars, int32_t count, int32_t width,
                              int32_t textWidth, std::vector<int32_t>* lengths) {
  int32_t remainingWidth = textWidth;
  while (count > 0) {
    int32_t length = count;
    int32_t lineWidth = remainingWidth;
    // For "one two three" at 7 pixels a character, the text is 91 wide. A width of 60 accepts "one
    // two " with 8 characters and 56 pixels; the 35 left then fit, so "three" is taken whole and
    // the lengths are 8 and 5. The lengths add up to count.
    if (width < remainingWidth) length = NextLineLength(chars, count, width, &lineWidth);
    lengths->push_back(length);
    chars += length;
    count -= length;
    // Less the line just taken: the estimate follows what is left.
    remainingWidth -= lineWidth;
  }
}

void VGraphicsPort::DrawWrappedLines(const BoxText& box, int32_t hAlign, int32_t vAlign) {
  // None of these modes includes TA_UPDATECP, so ExtTextOutA uses the anchor it is given. The
  // anchor is the middle, left or right edge of the box, and GDI aligns each line to it without
  // its width being needed here.
  w32::UINT align = w32::TA_BASELINE | w32::TA_CENTER;
  int32_t anchor = box.left + originX_ + (box.width >> 1);
  if (hAlign == kAlignLeft) {
    align = w32::TA_BASELINE | w32::TA_LEFT;
    anchor = box.left + originX_;
  } else if (hAlign == kAlignRight) {
    align = w32::TA_BASELINE | w32::TA_RIGHT;
    anchor = box.left + originX_ + box.width;
  }
  // The lines are measured and drawn with the 8-bit calls, so the lengths count bytes of this
  // converted run, not units of box.chars.
  const WindowsRun text(box.chars, box.count, box.charset);
  std::vector<int32_t> lengths;
  WrapLines(text.Chars(), text.Count(), box.width, box.textWidth, &lengths);
  // The lines counted, not guessed from the text's width: a guess that
  // falls short would push the last lines of a bottom-aligned or centred
  // paragraph out of a box that has room for them.
  int32_t blockHeight = box.lineHeight;
  if (box.height > 2 * box.lineHeight && box.textWidth > box.width) {
    // The product is formed in 64 bits and capped by the box before it is narrowed, so many lines
    // cannot overflow it. Three lines of 15 in a box of 100 make a block of 45, which starts 55
    // down when bottom-aligned and 27 down when centred.
    blockHeight = static_cast<int32_t>(
        std::min<int64_t>(int64_t{box.lineHeight} * static_cast<int64_t>(lengths.size()),
                          box.height));
  }
  // Also caps the single line case, so a line taller than the box starts at the box's top and not
  // above it.
  blockHeight = std::min(blockHeight, box.height);
  int32_t lineTop = box.top + originY_;
  if (vAlign == kAlignRight) {
    lineTop += box.height - blockHeight;
  } else if (vAlign != kAlignLeft && blockHeight < box.height) {
    lineTop += (box.height - blockHeight) >> 1;
  }
  // Cuts off words wider than the box at its sides, and lines that run past its bottom.
  const w32::RECT clip{box.left + originX_, lineTop, box.left + originX_ + box.width,
                       box.top + originY_ + box.height};
  const w32::UINT oldAlign = w32::SetTextAlign(hdc_, align);
  Check(oldAlign != w32::GDI_ERROR);
  const int32_t oldMode = w32::SetBkMode(hdc_, w32::TRANSPARENT);
  Check(oldMode != 0);
  const char* chars = text.Chars();
  int32_t baseline = lineTop + box.ascent;
  // The lengths cover the run without gaps, so the pointer and the baseline have to advance
  // together on each pass.
  for (const int32_t length : lengths) {
    Check(w32::ExtTextOutA(hdc_, anchor, baseline, w32::ETO_CLIPPED, &clip, chars,
                           static_cast<w32::UINT>(length), nullptr) != 0);
    baseline += box.lineHeight;
    chars += length;
  }
  if (oldMode != 0) Check(w32::SetBkMode(hdc_, oldMode) != 0);
  // The earlier alignment has to come back because text drawn at the pen depends on the position
  // being updated. It is skipped if setting it failed, as GDI_ERROR is not an alignment.
  if (oldAlign != w32::GDI_ERROR) Check(w32::SetTextAlign(hdc_, oldAlign) != w32::GDI_ERROR);
}

// ---------------------------------------------------------------------------
// Text blocks

void VGraphicsPort::DrawTextBlock(VString& text, int32_t hAlign, int32_t vAlign,
                                  const VRectShape& rect) {
  if (text.GetLength() == 0 || !hdc_) return;
  UpdateFont(kFontAllDirty);
  PrepareText();
  const LockedText locked(text);
  const WindowsRun chars(locked.Chars(), locked.Count(), locked.Charset());

  w32::RECT r;
  int32_t insetX = 1;
  int32_t insetY = 1;
  if (HasFactor()) {
    r.left = Truncate(originX_ + rect.GetLeft() * FactorX());
    r.top = Truncate(originY_ + rect.GetTop() * FactorY());
    // Right and bottom are measured from the already truncated left and top. With origin 5, left
    // 10, width 21 and a factor of 1.5, left becomes 20 and right 51.
    r.right = Truncate(r.left + rect.GetWidth() * FactorX());
    r.bottom = Truncate(r.top + rect.GetHeight() * FactorY());
  } else {
    // Added in 64 bits so that the sum itself cannot overflow before Wrap brings it back to 32.
    r.left = Wrap(int64_t{rect.GetLeft()} + originX_);
    r.top = Wrap(int64_t{rect.GetTop()} + originY_);
    r.right = Wrap(int64_t{r.left} + rect.GetWidth());
    r.bottom = Wrap(int64_t{r.top} + rect.GetHeight());
  }
  if (scaled_) {
    insetX = Truncate(scaleX_);
    insetY = Truncate(scaleY_);
  }
  // The inset applies to the left, right and bottom; the top edge stays where the caller put it.
  r.bottom -= insetY;
  r.left += insetX;
  r.right -= insetX;

  // Ampersands are drawn as typed, as MeasureTextBlock measures them.
  w32::UINT format = w32::DT_EDITCONTROL | w32::DT_NOPREFIX;
  // The format has no DT_WORDBREAK, so lines end only at the line breaks in the text.
  // MeasureTextBlock uses the same base flags and must be kept in step with them.
  if (hAlign == kBlockCentre) format |= w32::DT_CENTER;
  if (hAlign == kBlockRight) format |= w32::DT_RIGHT;
  // DrawText requires left and top alignment without position updating, so the mode used for text
  // at the pen is set aside for the call.
  const w32::UINT oldAlign = w32::SetTextAlign(hdc_, w32::TA_LEFT | w32::TA_TOP);
  Check(oldAlign != w32::GDI_ERROR);

  w32::RECT placed = r;
  if (vAlign == kBlockCentre || vAlign == kBlockBottom) {
    // DT_CALCRECT draws nothing but overwrites its rectangle, so it works on a copy and r remains
    // the clipping area.
    w32::RECT measured = r;
    Check(w32::DrawTextExA(hdc_, chars.Chars(), chars.Count(), &measured,
                           format | w32::DT_CALCRECT, nullptr) != 0);
    const int32_t textHeight = measured.bottom - measured.top;
    if (vAlign == kBlockCentre) {
      // Negative when the text is taller than the area: 120 in 100 moves the top up by 10, and the
      // clip in ClipAndDrawBlock trims what sticks out.
      placed.top += (r.bottom - r.top - textHeight) / 2;
    } else {
      placed.top = r.bottom - textHeight;
    }
  }
  ClipAndDrawBlock(chars.Chars(), chars.Count(), r, placed, format);
  if (oldAlign != w32::GDI_ERROR) Check(w32::SetTextAlign(hdc_, oldAlign) != w32::GDI_ERROR);
}

void VGraphicsPort::ClipAndDrawBlock(const char* chars, int32_t count, const w32::RECT& inset,
                                     w32::RECT placed, w32::UINT format) {
  // GetClipRgn copies into a region that must already exist, hence the empty one. It returns 1 if
  // there was a clip, 0 if there was none and -1 on failure.
  const w32::HRGN previous = w32::CreateRectRgn(0, 0, 0, 0);
  Check(static_cast<bool>(previous));
  const int32_t got = w32::GetClipRgn(hdc_, previous);
  Check(got >= 0);
  const bool hadClip = got == 1;
  // DrawTextExA by itself clips only to the placed rectangle, which may begin above the inset
  // area. This region is the overlap of the two.
  const w32::HRGN clip =
      w32::CreateRectRgn(inset.left, std::max(inset.top, placed.top), inset.right,
                         std::min(inset.bottom, placed.bottom));
  if (Check(static_cast<bool>(clip))) {
    // Intersected with the clip already in force, so the text cannot appear where the port was not
    // allowed to draw.
    if (hadClip) Check(w32::CombineRgn(clip, clip, previous, w32::RGN_AND) != w32::ERROR);
    Check(w32::SelectClipRgn(hdc_, clip) != w32::ERROR);
    // The device context keeps its own copy of the region, so this one can be deleted before the
    // drawing.
    Check(w32::DeleteObject(clip) != 0);
  }
  Check(w32::DrawTextExA(hdc_, chars, count, &placed, format, nullptr) != 0);
  // Puts back the earlier clip. When there was none, the null region removes clipping altogether
  // instead of leaving the block's clip active.
  Check(w32::SelectClipRgn(hdc_, hadClip ? previous : w32::HRGN()) != w32::ERROR);
  if (previous) Check(w32::DeleteObject(previous) != 0);
}

void VGraphicsPort::MeasureTextBlock(VString& text, int32_t* width, int32_t* height) {
  *width = 0;
  *height = 0;
  if (text.GetLength() == 0 || !hdc_) return;
  UpdateFont(kFontAllDirty);
  PrepareText();
  const LockedText locked(text);
  const WindowsRun chars(locked.Chars(), locked.Count(), locked.Charset());
  w32::RECT r{0, 0, kMeasuringSide, kMeasuringSide};
  const w32::UINT oldAlign = w32::SetTextAlign(hdc_, w32::TA_LEFT | w32::TA_TOP);
  Check(oldAlign != w32::GDI_ERROR);
  Check(w32::DrawTextExA(hdc_, chars.Chars(), chars.Count(), &r,
                         w32::DT_EDITCONTROL | w32::DT_NOPREFIX | w32::DT_CALCRECT,
                         nullptr) != 0);
  if (oldAlign != w32::GDI_ERROR) Check(w32::SetTextAlign(hdc_, oldAlign) != w32::GDI_ERROR);
  *width = r.right - r.left;
  *height = r.bottom - r.top;
  // Turns device pixels back into the caller's units: 50 pixels at a scale of 2.5 are reported as
  // 20. The insets that DrawTextBlock takes off its rectangle are not included in the result.
  if (scaled_) {
    *width = Truncate(*width / scaleX_);
    *height = Truncate(*height / scaleY_);
  }
}
