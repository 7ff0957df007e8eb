/*
 * Gives a cell content its default behaviour: it measures the display text, shares the attribute
 * holder and checks stream versions, while the value, drawing and notice methods here do nothing
 * or answer that there is no value. WidthNeeded and HeightNeeded both go through TextExtent, which
 * asks the virtual GetDisplayText for the text, so a subclass that overrides only that method is
 * still measured by its own text. The holder is counted: the copy constructor and SetAttributes
 * take a reference, and the destructor gives it back.
 */
#include "cells/CellContent.h"

#include "cells/CellAttributes.h"
#include "cells/SharedAttributes.h"
#include "foundation/streams/LumoLanguageErrorKind.h"
#include "foundation/streams/VStream.h"
#include "foundation/strings/VUniStr.h"
#include "graphics/port/VGraphicsPort.h"

namespace {

// Rotation bytes of the alignment group.
enum Rotation : uint8_t {
  kUpright = 0,
  kQuarterLeft = 1,
  kUpsideDown = 2,
  kQuarterRight = 3,
  kRotationUnset = 255,
};

// What the measured block gets around it.
constexpr int32_t kWidthMargin = 5;
constexpr int32_t kHeightMargin = 3;

// Bytes other than 1 and 3 answer false, 255 and unlisted ones included, so WidthNeeded measures
// those across the text.
bool IsQuarterTurn(uint8_t rotation) {
  return rotation == kQuarterLeft || rotation == kQuarterRight;
}

// Empty text measures 0 across but keeps a line's height down.
int32_t TextExtent(CellContent& content, CellArea& area, VGraphicsPort& port,
                   const CellAttributes& attributes, int32_t column, int32_t row, bool across) {
  VUniStr255 text;
  content.GetDisplayText(text, area, column, row, attributes);
  if (across && text.GetLength() == 0) return 0;
  // The block is measured in the font the port has at that moment, so the font has to be applied
  // first.
  attributes.ApplyFontToPort(area, port, true, CellAttributes::kSignPlus, false);
  int32_t width = 0;
  int32_t height = 0;
  port.MeasureTextBlock(text, &width, &height);
  // A block of 40 by 12 needs 45 across or 15 down.
  return across ? width + kWidthMargin : height + kHeightMargin;
}

}  // namespace

CellContent::CellContent(const CellContent& other) : VGridItem() {
  // attributes_ is already null here through its member initializer, so SetAttributes only retains
  // and has no old holder to release.
  SetAttributes(other.attributes_);
}

CellContent::~CellContent() {
  if (attributes_) SharedAttributes::Release(attributes_);
}

// Null is accepted and just gives up the current reference.
void CellContent::SetAttributes(SharedAttributes* holder) {
  if (holder) SharedAttributes::Retain(holder);
  if (attributes_) SharedAttributes::Release(attributes_);
  attributes_ = holder;
}

bool CellContent::IsDisposable() {
  // Being replaced stands in for being empty and for nothing else: a replaced content that still
  // has an attribute holder is kept.
  return (IsEmpty() || replaced_) && !attributes_ && VGridItem::IsDisposable();
}

bool CellContent::EnterValue(VValue* value) {
  // The value is consumed even though the answer is false, so the caller must not use or delete it
  // afterwards.
  delete value;
  return false;
}

int32_t CellContent::WidthNeeded(CellArea& area, VGraphicsPort& port,
                                 const CellAttributes& attributes, int32_t column, int32_t row) {
  const bool across = !IsQuarterTurn(attributes.rotation);
  return TextExtent(*this, area, port, attributes, column, row, across);
}

int32_t CellContent::HeightNeeded(CellArea& area, VGraphicsPort& port,
                                  const CellAttributes& attributes, int32_t column, int32_t row) {
  const uint8_t rotation = attributes.rotation;
  // A byte outside the listed ones, such as 7, leaves this false, and the height is then measured
  // across the text, just as the width is.
  const bool down = rotation == kUpright || rotation == kUpsideDown || rotation == kRotationUnset;
  return TextExtent(*this, area, port, attributes, column, row, !down);
}

void CellContent::Draw(CellArea&, int32_t, int32_t, VGraphicsPort&, const CellAttributes&, bool,
                       bool, int32_t, int32_t, int32_t, int32_t, bool) {}

int16_t CellContent::GetDisplayText(VString& out, CellArea&, int32_t, int32_t,
                                    const CellAttributes&) {
  // Cleared so that a caller's reused string does not show an earlier cell's text.
  out.Clear();
  return CellAttributes::kSignPlus;
}

void CellContent::WriteContent(VStream&) {}

VValueKind CellContent::GetValueKind(CellArea&, int32_t, int32_t) { return kNullKind; }

VValue* CellContent::NewValue(CellArea&, int32_t, int32_t) { return nullptr; }

bool CellContent::GetNumber(double&, CellArea&, int32_t, int32_t) { return false; }

bool CellContent::GetText(VString&, CellArea&, int32_t, int32_t) { return false; }

void CellContent::StoreInHostValue(uint8_t*) {}

void CellContent::DependencyNotice(CellArea&, int32_t, int32_t, int64_t) {}

void CellContent::ColumnsDeleted(CellArea&, int32_t, int32_t, int32_t, int32_t) {}

void CellContent::RowsDeleted(CellArea&, int32_t, int32_t, int32_t, int32_t) {}

void CellContent::ColumnsInserted(CellArea&, int32_t, int32_t, int32_t, int32_t) {}

void CellContent::RowsInserted(CellArea&, int32_t, int32_t, int32_t, int32_t) {}

bool CellContent::SetValue(VValue*) { return false; }

VString* CellContent::NewReferenceText(bool) { return nullptr; }

void CellContent::ReadVersion(VStream& stream) {
  // Reading moves the stream two bytes on, so this has to come before the fields of the body.
  const int16_t version = stream.GetShort();
  if (version > kStreamVersion) throw LumoLanguageErrorKind{LumoLanguageErrorKind::kVersionTooNew};
}

void CellContent::WriteHeader(VStream& stream, uint32_t tag) {
  // The argument types set the widths: four bytes for the tag and two for the version, a header of
  // six bytes.
  stream << tag;
  stream << kStreamVersion;
}
