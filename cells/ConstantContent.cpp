/*
 * Implements cell content that is one fixed value, or no value at all. The object owns value_ and
 * deletes it at the end, so copies and NewValue work on clones. The methods that use value_ first
 * test it for null and then draw, format, convert or store it. WriteContent and the stream
 * constructor are a pair: either a value or kNoValueTag follows the header.
 */
#include "cells/ConstantContent.h"

#include "cells/CellArea.h"
#include "cells/CellAttributes.h"
#include "cells/DisplayFormatter.h"
#include "foundation/streams/VStream.h"
#include "foundation/strings/VHandleString.h"
#include "graphics/shapes/VRectShape.h"
#include "host/VHostBridge.h"

namespace {

// What a value without a stream form answers PutValue.
constexpr int32_t kNoStreamForm = -2;
// The date/time code that shows a timestamp's date and time.
constexpr uint16_t kTimestampCode = 16;
constexpr char16_t kApostrophe = u'\'';

}  // namespace

ConstantContent::ConstantContent(VValue* value) : value_(value) {}

ConstantContent::ConstantContent(VStream& stream) {
  ReadVersion(stream);
  // Taken after ReadVersion, so that going back lands on the value's kind and not on the version.
  const int32_t start = stream.GetPosition();
  const uint32_t marker = stream.GetULong();
  if (stream.GetStatus() != kStreamOK || marker == kNoValueTag) return;
  // Not the marker: it was the value's kind, which GetValue reads itself.
  stream.SetPosition(start);
  value_ = stream.GetValue();
}

ConstantContent::ConstantContent(const ConstantContent& other)
    : CellContent(other), value_(other.value_ ? other.value_->Clone() : nullptr) {}

ConstantContent::~ConstantContent() { delete value_; }

void ConstantContent::Draw(CellArea& area, int32_t column, int32_t row, VGraphicsPort& port,
                           const CellAttributes& attributes, bool, bool, int32_t left,
                           int32_t top, int32_t width, int32_t height, bool zoomed) {
  if (!value_) return;
  VRectShape rect(left, top, width, height);
  area.DrawCellValue(port, *value_, attributes, column, row, rect, false, zoomed);
}

int16_t ConstantContent::GetDisplayText(VString& out, CellArea& area, int32_t, int32_t,
                                        const CellAttributes& attributes) {
  out.Clear();
  if (!value_) return CellAttributes::kSignPlus;
  return DisplayFormatter::FormatValue(attributes, area, *value_, out);
}

void ConstantContent::WriteContent(VStream& stream) {
  WriteHeader(stream, kConstantTag);
  // A missing value and one without a stream form both end in the marker and are read back as no
  // value. Other answers of PutValue count as written.
  if (value_ && stream.PutValue(*value_, true) != kNoStreamForm) return;
  stream << static_cast<uint32_t>(kNoValueTag);
}

VValueKind ConstantContent::GetValueKind(CellArea&, int32_t, int32_t) {
  return value_ ? value_->GetKind() : kNullKind;
}

VValue* ConstantContent::NewValue(CellArea&, int32_t, int32_t) {
  if (!value_) return nullptr;
  VValue* copy = value_->Clone();
  if (copy->GetKind() != kTextKind) return copy;
  auto* text = static_cast<VString*>(copy);
  VValue* typed = text->ToValue(false);
  // ToValue answering the same object means the text stays a text, and the clone is returned
  // unchanged. Otherwise both objects go and the text is rebuilt from value_ behind an apostrophe:
  // 12 would become '12.
  if (typed == text) return text;
  delete typed;
  delete text;
  // The apostrophe keeps the text a text when it is entered again; a
  // string of its own, so that no fixed room cuts the last character.
  auto* marked = new VUniHandleString();
  marked->AppendUniChar(kApostrophe);
  marked->Append(*static_cast<VString*>(value_));
  return marked;
}

bool ConstantContent::GetNumber(double& out, CellArea&, int32_t, int32_t) {
  // Only a real counts as a number here; other kinds answer false and leave out as it was.
  if (!value_ || !value_->IsData() || value_->GetKind() != kRealKind) return false;
  out = value_->GetReal();
  return true;
}

bool ConstantContent::GetText(VString& out, CellArea& area, int32_t, int32_t) {
  if (!value_) return false;
  if (value_->GetKind() == kLongLongKind) {
    // Fresh attributes are used because no cell format is passed in; only the date/time code is
    // set.
    CellAttributes formats;
    formats.dateTimeFormat = kTimestampCode;
    out.Clear();
    DisplayFormatter::FormatTimestamp(formats, area, value_->GetLongLong(), out);
    return true;
  }
  out.AssignFrom(*value_);
  return true;
}

void ConstantContent::StoreInHostValue(uint8_t* record) {
  if (value_) VHostBridge::StoreValueInHost(*value_, record);
}
