#include "sheet/PageSetup.h"

#include <algorithm>

#include "foundation/streams/LumoLanguageErrorKind.h"
#include "foundation/streams/VStream.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VString.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/values/VDateTime.h"
#include "foundation/values/VValue.h"
#include "graphics/port/VGraphicsPort.h"
#include "sheet/SheetArea.h"

namespace {

constexpr int32_t kLargestMargin = 32767;

// The host's formats each macro names.
constexpr int32_t kLongDateFormat = 3;
constexpr int32_t kShortDateFormat = 2;
constexpr int32_t kOtherDateFormat = 7;
constexpr int32_t kFirstTimeFormat = 1;
constexpr int32_t kSecondTimeFormat = 2;

constexpr int32_t kDecimal = 0;

int16_t ClampMargin(int32_t margin) {
  return static_cast<int16_t>(std::clamp(margin, 0, kLargestMargin));
}

bool IsMissing(const VValue* part) { return part == nullptr || const_cast<VValue*>(part)->IsNull(); }

// The text a value shows, whatever its kind.
void AppendTextOf(VString& text, VValue& value) {
  if (auto* string = dynamic_cast<VString*>(&value)) {
    text.Append(*string);
    return;
  }
  text.AppendValueText(value);
}

/// What the macro character after a "#" stands for; empty for none.
void MacroText(VString& out, char16_t macro, VString& documentName, int32_t page, int32_t pageCount,
               VDate& date, VTime& time) {
  switch (macro) {
    case u'P': out.AppendNumber(pageCount, kDecimal); return;
    case u'p': out.AppendNumber(page, kDecimal); return;
    case u'D': out.AppendDateValueText(date, kLongDateFormat); return;
    case u'd': out.AppendDateValueText(date, kShortDateFormat); return;
    case u'c': out.AppendDateValueText(date, kOtherDateFormat); return;
    case u'H': out.FormatTime(time, kFirstTimeFormat); return;
    case u'h': out.FormatTime(time, kSecondTimeFormat); return;
    case u'F': out.Append(documentName); return;
    default: return;
  }
}

}  // namespace

PageSetup::PageSetup() = default;

PageSetup::~PageSetup() { DeleteParts(); }

void PageSetup::DeleteParts() {
  for (VValue*& part : parts_) {
    delete part;
    part = nullptr;
  }
}

void PageSetup::CopyFrom(const PageSetup& other) {
  if (&other == this) return;
  DeleteParts();
  for (int32_t i = 0; i < kPartCount; ++i) {
    if (other.parts_[i] != nullptr) parts_[i] = other.parts_[i]->Clone();
  }
  std::copy(std::begin(other.margins_), std::end(other.margins_), std::begin(margins_));
  firstTitleColumn_ = other.firstTitleColumn_;
  lastTitleColumn_ = other.lastTitleColumn_;
  firstTitleRow_ = other.firstTitleRow_;
  lastTitleRow_ = other.lastTitleRow_;
  headings_ = other.headings_;
  centered_ = other.centered_;
  compact_ = other.compact_;
  pageBorder_ = other.pageBorder_;
  grid_ = other.grid_;
  attributes_ = other.attributes_;
  printRanges_ = other.printRanges_;
}

// --- The six parts ---------------------------------------------------------

bool PageSetup::GetPart(Part part, VString& text) const {
  text.Clear();
  VValue* value = parts_[part];
  if (IsMissing(value)) return false;
  AppendTextOf(text, *value);
  return true;
}

void PageSetup::SetPart(Part part, const VValue* value) {
  delete parts_[part];
  parts_[part] = nullptr;
  if (IsMissing(value)) return;
  VValue& source = const_cast<VValue&>(*value);
  VUniHandleString text;
  AppendTextOf(text, source);
  if (text.GetLength() > 0) parts_[part] = source.Clone();
}

int32_t PageSetup::HeaderHeight(SheetArea& area, VGraphicsPort& port) const {
  if (IsMissing(parts_[kHeaderLeft]) && IsMissing(parts_[kHeaderCenter]) &&
      IsMissing(parts_[kHeaderRight])) {
    return 0;
  }
  return LineHeight(area, port);
}

int32_t PageSetup::FooterHeight(SheetArea& area, VGraphicsPort& port) const {
  if (IsMissing(parts_[kFooterLeft]) && IsMissing(parts_[kFooterCenter]) &&
      IsMissing(parts_[kFooterRight])) {
    return 0;
  }
  return LineHeight(area, port);
}

int32_t PageSetup::LineHeight(SheetArea& area, VGraphicsPort& port) const {
  // The port is the caller's (a printer's, a preview's): it gets its font
  // back as it was.
  VUniStr255 fontName;
  port.GetFontName(fontName);
  // Nothing sets a port's size in pixels, so points give it back.
  const double fontSize = port.GetFontSize();
  uint8_t style = 0;
  port.GetTextStyle(&style);
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  port.GetTextColorComponents(&red, &green, &blue);

  CellAttributes resolved;
  attributes_.Resolve(area, resolved, true, false);
  resolved.ApplyFontToPortScaled(area, port, false);
  const int32_t height = port.GetLineHeight();

  port.SetFontName(fontName);
  port.SetFontSize(fontSize, false);
  port.SetTextStyle(style);
  port.SetTextColorComponents(red, green, blue);
  return height;
}

bool PageSetup::NeedsPageCount() const {
  VUniStr255 pattern;
  pattern.SetFromWinCString("#P");
  for (VValue* part : parts_) {
    auto* text = dynamic_cast<VString*>(part);
    if (text != nullptr && !text->IsNull() && text->Find(pattern, 1, true) > 0) return true;
  }
  return false;
}

bool PageSetup::PartText(Part part, VString& text, VString& documentName, int32_t page,
                         int32_t pageCount, VDate& date, VTime& time) const {
  VUniHandleString stored;
  if (!GetPart(part, stored)) {
    text.Clear();
    return false;
  }
  ExpandMacros(text, stored, documentName, page, pageCount, date, time);
  return true;
}

void PageSetup::ExpandMacros(VString& text, VString& part, VString& documentName, int32_t page,
                             int32_t pageCount, VDate& date, VTime& time) {
  text.Assign(part);
  int32_t position = 1;
  while (position <= text.GetLength()) {
    const int32_t hash = text.FindChar(u'#', position, false);
    if (hash == 0 || hash >= text.GetLength()) return;
    VUniHandleString replacement;
    MacroText(replacement, text.GetCharAt(hash + 1), documentName, page, pageCount, date, time);
    const int32_t length = replacement.GetLength();
    if (length == 0 || !text.Replace(replacement, hash, 2)) {
      position = hash + 1;
      continue;
    }
    // From the last character put in: a name ending in "#" followed by a
    // macro character in the part makes a macro there.
    position = hash + length - 1;
  }
}

// --- Margins and titles -------------------------------------------------------

void PageSetup::SetMargins(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  margins_[0] = ClampMargin(left);
  margins_[1] = ClampMargin(top);
  margins_[2] = ClampMargin(right);
  margins_[3] = ClampMargin(bottom);
}

void PageSetup::SetTitleColumns(int32_t first, int32_t last) {
  firstTitleColumn_ = first;
  lastTitleColumn_ = last;
}

void PageSetup::SetTitleRows(int32_t first, int32_t last) {
  firstTitleRow_ = first;
  lastTitleRow_ = last;
}

// --- Stream form --------------------------------------------------------------

void PageSetup::Write(VStream& stream) const {
  stream.PutShort(kStreamVersion);
  for (const int16_t margin : margins_) stream.PutShort(margin);
  stream.PutByte(pageBorder_);
  stream.PutByte(headings_);
  stream.PutByte(grid_);
  stream.PutByte(centered_);
  stream.PutByte(compact_);
  stream.PutLong(firstTitleRow_);
  stream.PutLong(lastTitleRow_);
  stream.PutLong(firstTitleColumn_);
  stream.PutLong(lastTitleColumn_);
  // The list's walk is not const; writing it changes nothing.
  const_cast<CellRectList&>(printRanges_).Write(stream);
  attributes_.Write(stream, true);
  for (VValue* part : parts_) {
    // A value of a kind without a stream form writes nothing at all: the
    // part is then written missing, so the record stays in step.
    if (part == nullptr || stream.PutValue(*part, true) < 0) stream.PutLong(0);
  }
}

void PageSetup::Read(VStream& stream) {
  // An ended stream answers zeros: what is read after a failure is not
  // taken, and nothing more is read.
  const int16_t version = stream.GetShort();
  if (stream.GetStatus() != kStreamOK) return;
  // Unsigned: a stored 0x8000..0xFFFF is a newer version, not a negative one.
  if (static_cast<uint16_t>(version) > kStreamVersion) {
    throw LumoLanguageErrorKind{LumoLanguageErrorKind::kVersionTooNew};
  }

  int16_t margins[4];
  for (int16_t& margin : margins) margin = stream.GetShort();
  const uint8_t pageBorder = stream.GetByte();
  const uint8_t headings = stream.GetByte();
  const uint8_t grid = stream.GetByte();
  const uint8_t centered = stream.GetByte();
  const uint8_t compact = stream.GetByte();
  const int32_t firstTitleRow = stream.GetLong();
  const int32_t lastTitleRow = stream.GetLong();
  const int32_t firstTitleColumn = stream.GetLong();
  const int32_t lastTitleColumn = stream.GetLong();
  if (stream.GetStatus() != kStreamOK) return;
  SetMargins(margins[0], margins[1], margins[2], margins[3]);
  pageBorder_ = pageBorder;
  headings_ = headings;
  grid_ = grid;
  centered_ = centered;
  compact_ = compact;
  firstTitleRow_ = firstTitleRow;
  lastTitleRow_ = lastTitleRow;
  firstTitleColumn_ = firstTitleColumn;
  lastTitleColumn_ = lastTitleColumn;

  printRanges_.RemoveAll(false);
  printRanges_.Read(stream);
  if (stream.GetStatus() != kStreamOK) return;

  CellAttributes attributes;
  attributes.Read(stream, true);
  if (stream.GetStatus() != kStreamOK) return;
  attributes_ = attributes;

  DeleteParts();
  for (VValue*& part : parts_) {
    VValue* value = stream.GetValue();
    if (stream.GetStatus() != kStreamOK) {
      delete value;
      return;
    }
    part = TakePart(value);
  }
}

VValue* PageSetup::TakePart(VValue* value) {
  if (value == nullptr) return nullptr;
  if (value->GetKind() == kNullKind) {
    delete value;
    return nullptr;
  }
  if (dynamic_cast<VString*>(value) != nullptr) return value;
  // Documents written here hold only texts; any other kind would reach the
  // text getters and the macro search, so it is kept as its text.
  auto* text = new VUniHandleString();
  text->AssignFrom(*value);
  delete value;
  return text;
}
