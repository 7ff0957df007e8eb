// The port's font: its state, the GDI fonts and width cache made from it,
// the reference (printer) device, and text measuring.

#include <cstdint>
#include <new>

#include "foundation/collections/PointerList.h"
#include "foundation/memory/VBlockHeap.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/strings/VWinStr.h"
#include "graphics/looks/VLook.h"
#include "graphics/port/VCharWidthCache.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/port/VGraphicsPortPrivate.h"
#include "graphics/port/VGraphicsPortTextPrivate.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Text.h"
#include "services/VEnvironment.h"
#include "services/VWinPrintRecord.h"
#include "services/Win32Utilities.h"

using port_private::Truncate;

namespace {

constexpr double kPointsPerInch = 72.0;
constexpr int32_t kFallbackFontSize = 8;
constexpr char kFallbackFontName[] = "MS Sans Serif";
constexpr int32_t kNormalWeight = 400;
constexpr int32_t kBoldWeight = 700;
// A record the port adds holds a LOGFONTA only.
constexpr int32_t kPortFontRecordSize = static_cast<int32_t>(sizeof(w32::LOGFONTA));
static_assert(kPortFontRecordSize == 60);
// The face name keeps at most 31 characters and its terminating 0.
constexpr int32_t kFaceNameRoom = w32::LF_FACESIZE;

/// The look's font for a code: name, size in points, bold and italic.
/// False without a look or when the look has no font for the code, so that
/// the code takes the fallback font.
bool LookFontOfCode(const VLook* look, w32::HDC dc, int32_t code, VString& name, int16_t* size,
                    uint8_t* bold, uint8_t* italic) {
  return look && look->GetFont(dc, code, name, size, bold, italic);
}

/// A new zero-filled record for the face, added to the module's font list
/// (made when missing). Records are separate blocks, so the addresses width
/// caches keep stay valid as the list grows. Null when memory ran out.
w32::LOGFONTA* AddFontRecord(VString& faceName) {
  if (!gBlockHeap) return nullptr;
  if (!gFontRecordList) gFontRecordList = new PointerList();
  void* block = gBlockHeap->Allocate(kPortFontRecordSize, 0);
  if (!block) return nullptr;
  auto* record = new (block) w32::LOGFONTA{};
  faceName.GetCString8(record->lfFaceName, kFaceNameRoom, kWindowsCharset);
  void* item = record;
  gFontRecordList->Append(item);
  return record;
}

}  // namespace

// ---------------------------------------------------------------------------
// Font state

void VGraphicsPort::SetFontName(VString& name) {
  if (fontName_.Compare(name, 0) == 0) return;
  fontName_.SetFromString(name);
  fontDirty_ = kFontAllDirty;
}

void VGraphicsPort::GetFontName(VString& name) { name.SetFromString(fontName_); }

void VGraphicsPort::SetFontSize(double size, bool inPixels) {
  const uint8_t pixels = inPixels ? 1 : 0;
  if (size == fontSize_ && pixels == fontSizeInPixels_) return;
  fontSize_ = size;
  fontSizeInPixels_ = pixels;
  fontDirty_ = kFontAllDirty;
}

void VGraphicsPort::SetFontByCode(int32_t code) {
  fontCode_ = code;
  VUniStr255 name;
  int16_t size = kFallbackFontSize;
  uint8_t bold = 0;
  uint8_t italic = 0;
  if (!LookFontOfCode(look_, hdc_, code, name, &size, &bold, &italic)) {
    name.SetFromCString8(kFallbackFontName, 1);
    size = kFallbackFontSize;
    bold = 0;
    italic = 0;
  }
  SetFontName(name);
  SetFontSize(size, false);
  ClearTextStyle();
  SetBold(bold != 0);
  SetItalic(italic != 0);
}

void VGraphicsPort::SetStyleBit(uint8_t bit, bool on) {
  if (((textStyle_ & bit) != 0) == on) return;
  textStyle_ = static_cast<uint8_t>(on ? textStyle_ | bit : textStyle_ & ~bit);
  fontDirty_ = kFontAllDirty;
}

void VGraphicsPort::SetBold(bool on) { SetStyleBit(kStyleBold, on); }
void VGraphicsPort::SetItalic(bool on) { SetStyleBit(kStyleItalic, on); }
void VGraphicsPort::SetUnderline(bool on) { SetStyleBit(kStyleUnderline, on); }
void VGraphicsPort::SetOutline(bool on) { SetStyleBit(kStyleOutline, on); }
void VGraphicsPort::SetShadow(bool on) { SetStyleBit(kStyleShadow, on); }
void VGraphicsPort::SetCondense(bool on) { SetStyleBit(kStyleCondense, on); }
void VGraphicsPort::SetExtend(bool on) { SetStyleBit(kStyleExtend, on); }

void VGraphicsPort::SetTextStyle(uint8_t bits) {
  textStyle_ = bits;
  fontDirty_ = kFontAllDirty;
}

void VGraphicsPort::ClearTextStyle() {
  if (textStyle_ == 0) return;
  textStyle_ = 0;
  fontDirty_ = kFontAllDirty;
}

void VGraphicsPort::SetTextAngle(float degrees) {
  textAngle_ = degrees;
  fontDirty_ = kFontAllDirty;
}

// ---------------------------------------------------------------------------
// The reference device

void VGraphicsPort::ComputeReferenceRatios() {
  if (!refDC_) return;
  const int32_t refX = w32::GetDeviceCaps(refDC_, w32::LOGPIXELSX);
  const int32_t refY = w32::GetDeviceCaps(refDC_, w32::LOGPIXELSY);
  const int32_t ownX = w32::GetDeviceCaps(hdc_, w32::LOGPIXELSX);
  const int32_t ownY = w32::GetDeviceCaps(hdc_, w32::LOGPIXELSY);
  // A context that reports no resolution would give ratios of 0 or
  // infinity, and every width would follow.
  if (refX <= 0 || refY <= 0 || ownX <= 0 || ownY <= 0) return;
  refRatioX_ = static_cast<double>(refX) / ownX;
  refRatioY_ = static_cast<double>(refY) / ownY;
}

void VGraphicsPort::SetReferenceDevice(VWinPrintRecord* device) {
  if (scaled_ || device == refDevice_) return;
  ClearReferenceDevice();
  refDevice_ = device;
  refDC_ = device ? device->GetInfoDC() : w32::HDC();
  refFont_ = w32::HFONT();
  widthRemainder_ = 0.0F;
  ComputeReferenceRatios();
  fontDirty_ = kFontAllDirty;
}

void VGraphicsPort::ClearReferenceDevice() {
  if (!refDevice_) return;
  // Only the last user's font is still in the printer's context, and only
  // the last user may say that nobody uses it: a port that let go earlier
  // must not make the last user leave its font selected there.
  if (refDevice_->GetInfoDCUser() == this) {
    if (refDC_) {
      Check(static_cast<bool>(w32::SelectObject(refDC_, w32::GetStockObject(w32::SYSTEM_FONT))));
    }
    refDevice_->SetInfoDCUser(nullptr);
  }
  if (refFont_) Check(w32::DeleteObject(refFont_) != 0);
  refFont_ = w32::HFONT();
  refDevice_ = nullptr;
  refDC_ = w32::HDC();
  widthRemainder_ = 0.0F;
  refRatioX_ = refRatioY_ = 1.0;
  fontDirty_ = kFontAllDirty;
}

// ---------------------------------------------------------------------------
// Making the font

int32_t VGraphicsPort::FontPixelSize(w32::HDC dc) const {
  if (fontSizeInPixels_) return Truncate(fontSize_);
  const int32_t dpi = w32::GetDeviceCaps(dc, w32::LOGPIXELSY);
  return Truncate(dpi * fontSize_ / kPointsPerInch + 0.5);
}

void VGraphicsPort::MakeFontRecordAndWidths() {
  // Looked up as a record holds it, cut to 31 characters: a longer name
  // would never be found and every rebuild would add another record.
  VWinStr31 face;
  face.SetFromString(fontName_);
  w32::LOGFONTA* record = FindFontRecord(face);
  if (!record) record = AddFontRecord(face);
  const w32::HDC sizing = refDC_ ? refDC_ : hdc_;
  const int32_t pixelSize = FontPixelSize(sizing);
  delete fontInfo_;
  fontInfo_ = new VCharWidthCache(refDC_, record, static_cast<int16_t>(pixelSize), textStyle_);
}

void VGraphicsPort::MakeGdiFont(bool* reselect) {
  // Without a record (memory ran out) the font is made from a record of
  // its own.
  w32::LOGFONTA own{};
  w32::LOGFONTA* font = fontInfo_ ? fontInfo_->GetFontRecord() : nullptr;
  if (!font) {
    font = &own;
    fontName_.GetCString8(own.lfFaceName, kFaceNameRoom, kWindowsCharset);
  }
  font->lfEscapement = 0;
  font->lfOrientation = 0;
  font->lfWeight = IsBold() ? kBoldWeight : kNormalWeight;
  font->lfItalic = IsItalic() ? 1 : 0;
  font->lfUnderline = IsUnderline() ? 1 : 0;
  font->lfWidth = 0;
  font->lfOutPrecision = 0;
  font->lfClipPrecision = 0;
  font->lfQuality = 0;
  if (refDC_) {
    font->lfHeight = -FontPixelSize(refDC_);
    const w32::HFONT made = w32::CreateFontIndirectA(font);
    if (Check(static_cast<bool>(made))) {
      Check(static_cast<bool>(w32::SelectObject(refDC_, made)));
      if (refFont_) Check(w32::DeleteObject(refFont_) != 0);
      refFont_ = made;
      *reselect = false;
    }
  }
  font->lfHeight = -FontPixelSize(hdc_);
  const w32::HFONT made = w32::CreateFontIndirectA(font);
  if (Check(static_cast<bool>(made))) SelectOwned(made);
}

void VGraphicsPort::ReadFontMetrics() {
  w32::TEXTMETRICA metrics{};
  if (!Check(w32::GetTextMetricsA(hdc_, &metrics) != 0)) return;
  fontIsTrueType_ = (metrics.tmPitchAndFamily & w32::TMPF_TRUETYPE) != 0 ? 1 : 0;
  int32_t ascent = metrics.tmAscent + metrics.tmExternalLeading;
  int32_t descent = metrics.tmDescent;
  // Minus the external leading: the three add up to tmHeight.
  int32_t leading = metrics.tmHeight - ascent - descent;
  if (HasFactor()) {
    const double factor = FactorY();
    ascent = Truncate(ascent / factor);
    descent = Truncate(descent / factor);
    leading = Truncate(leading / factor);
  }
  fontInfo_->SetMetrics(static_cast<int16_t>(ascent), static_cast<int16_t>(descent),
                        static_cast<int16_t>(leading));
}

void VGraphicsPort::UpdateFont(int16_t flags) {
  if (!hdc_) return;
  bool reselect = false;
  // Another port may have used the printer's context since this one did.
  if (refDevice_ && refDevice_->SetInfoDCUser(this)) {
    const w32::HDC dc = refDevice_->GetInfoDC();
    if (dc == refDC_) {
      reselect = static_cast<bool>(refFont_);
    } else {
      if (refFont_) Check(w32::DeleteObject(refFont_) != 0);
      refFont_ = w32::HFONT();
      refDC_ = dc;
      ComputeReferenceRatios();
      fontDirty_ = kFontAllDirty;
    }
  }
  if (fontDirty_ == 0 && !reselect) {
    if (fontInfo_) fontInfo_->Touch();
    return;
  }
  if ((flags & kFontMetrics) != 0) flags |= kFontObject;
  if ((flags & kFontObject) != 0) flags |= kFontRecordAndWidths;
  if ((fontDirty_ & kFontRecordAndWidths) != 0 && (flags & kFontRecordAndWidths) != 0) {
    MakeFontRecordAndWidths();
    fontDirty_ &= ~kFontRecordAndWidths;
  }
  if ((fontDirty_ & kFontObject) != 0 && (flags & kFontObject) != 0) {
    MakeGdiFont(&reselect);
    fontDirty_ &= ~kFontObject;
  }
  if ((flags & kFontMetrics) != 0 && fontInfo_) {
    if (fontInfo_->GetAscent() < 1) ReadFontMetrics();
    fontDirty_ &= ~kFontMetrics;
  }
  if (reselect) Check(static_cast<bool>(w32::SelectObject(refDC_, refFont_)));
  if (fontInfo_) fontInfo_->Touch();
}

// ---------------------------------------------------------------------------
// Metrics

int16_t VGraphicsPort::GetFontAscent() {
  UpdateFont(kFontMetrics);
  return fontInfo_ ? fontInfo_->GetAscent() : 0;
}

int16_t VGraphicsPort::GetFontDescent() {
  UpdateFont(kFontMetrics);
  return fontInfo_ ? fontInfo_->GetDescent() : 0;
}

int16_t VGraphicsPort::GetFontLeading() {
  UpdateFont(kFontMetrics);
  return fontInfo_ ? fontInfo_->GetLeading() : 0;
}

int16_t VGraphicsPort::GetLineHeight() {
  UpdateFont(kFontMetrics);
  if (!fontInfo_) return 0;
  return static_cast<int16_t>(fontInfo_->GetAscent() + fontInfo_->GetDescent() +
                              fontInfo_->GetLeading());
}

int32_t VGraphicsPort::GetFontHeight() {
  UpdateFont(kFontMetrics);
  if (!fontInfo_) return 0;
  return int32_t{fontInfo_->GetAscent()} + fontInfo_->GetDescent();
}

// ---------------------------------------------------------------------------
// Measuring

float VGraphicsPort::TextWidthChars(const void* chars, int32_t count, int32_t charset) {
  if (count <= 0 || !chars || !port_text::KnownCharset(charset)) return 0.0F;
  UpdateFont(kFontObject);
  const w32::HDC dc = refDC_ ? refDC_ : hdc_;
  w32::SIZE size;
  switch (charset) {
    case kUnicodeCharset:
      Check(w32::GetTextExtentPoint32W(dc, static_cast<const char16_t*>(chars), count, &size) != 0);
      break;
    case kWindowsCharset:
      Check(w32::GetTextExtentPoint32A(dc, static_cast<const char*>(chars), count, &size) != 0);
      break;
    case kMacCharset: {
      const port_text::UnicodeRun run(static_cast<const uint8_t*>(chars), count, kMacCharset);
      if (run.Count() == 0) return 0.0F;
      Check(w32::GetTextExtentPoint32W(dc, run.Chars(), run.Count(), &size) != 0);
      break;
    }
    default: break;
  }
  float width = static_cast<float>(size.cx);
  if (refDC_) {
    width = static_cast<float>(width / refRatioX_);
  } else if (scaled_) {
    width = static_cast<float>(width / scaleX_);
  }
  return width;
}

float VGraphicsPort::TextWidth(VString& text) {
  const port_text::LockedText locked(text);
  return TextWidthChars(locked.Chars(), locked.Count(), locked.Charset());
}

float VGraphicsPort::CharWidth(uint16_t character, int32_t charset) {
  if (charset == kUnicodeCharset) {
    const auto unit = static_cast<char16_t>(character);
    return TextWidthChars(&unit, 1, charset);
  }
  const auto byte = static_cast<uint8_t>(character);
  return TextWidthChars(&byte, 1, charset);
}

float VGraphicsPort::CachedCharWidth(char16_t character) {
  // The record and cache are made first, so the cache's own call to
  // UpdateFont cannot replace it while it measures.
  UpdateFont(kFontRecordAndWidths);
  if (!fontInfo_) return 0.0F;
  if (refDevice_) {
    const w32::HDC dc = refDC_ ? refDC_ : hdc_;
    return static_cast<float>(fontInfo_->CharWidth(character, *this, dc) / refRatioX_);
  }
  float width = fontInfo_->CharWidth(character, *this, hdc_);
  if (scaled_) width = static_cast<float>(width / scaleX_);
  return width;
}
