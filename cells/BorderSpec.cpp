/*
 * Converts a border line between its four stored bytes and a single colour number, and resets,
 * mirrors and streams it. The set and segment methods pass the work on to their lines and, for
 * segments, to the rectangle. The triple 1, 2, 3 means the default colour, so GetColor and
 * SetColor treat it apart from real colours.
 */
#include "cells/BorderSpec.h"

#include <initializer_list>

#include "foundation/streams/VStream.h"
#include "graphics/port/VGraphicsModule.h"

namespace {

// The colour code of plain black lines.
constexpr int32_t kLineColorCode = 10;

enum ColorShift : int32_t { kGreenShift = 8, kBlueShift = 16 };
constexpr uint32_t kByteMask = 0xFF;

}  // namespace

// The default triple would pack to 0x030201, but that number is never answered: -1 stands for it.
// Other colours have red lowest, so 0x11, 0x22, 0x33 gives 0x332211.
int32_t BorderSpec::GetColor() const {
  if (red == kDefaultRed && green == kDefaultGreen && blue == kDefaultBlue) return kDefaultColor;
  return static_cast<int32_t>(uint32_t{red} | uint32_t{green} << kGreenShift |
                              uint32_t{blue} << kBlueShift);
}

void BorderSpec::SetColor(int32_t color) {
  if (color == kDefaultColor) {
    red = kDefaultRed;
    green = kDefaultGreen;
    blue = kDefaultBlue;
    return;
  }
  // Unsigned, so the shifts bring in zeros; the top byte of the number is ignored.
  const uint32_t bits = static_cast<uint32_t>(color);
  red = static_cast<uint8_t>(bits & kByteMask);
  green = static_cast<uint8_t>(bits >> kGreenShift & kByteMask);
  blue = static_cast<uint8_t>(bits >> kBlueShift & kByteMask);
}

void BorderSpec::Mirror() {
  if (kind == kDoubleLeft) {
    kind = kDoubleRight;
  } else if (kind == kDoubleRight) {
    kind = kDoubleLeft;
  }
}

void BorderSpec::SetNone() { *this = BorderSpec(); }

void BorderSpec::SetNoLine() {
  kind = kNoLine;
  // Only the kind is fixed here; the three colour bytes come from the standard colour table's
  // entry.
  SplitStandardColor(kLineColorCode, &red, &green, &blue);
}

// Does not look at the stream's status: BorderStore::Read checks it after each whole segment,
// before using the values.
void BorderSpec::Read(VStream& stream) {
  kind = stream.GetByte();
  red = stream.GetByte();
  green = stream.GetByte();
  blue = stream.GetByte();
}

void BorderSpec::Write(VStream& stream) const {
  stream.PutByte(kind);
  stream.PutByte(red);
  stream.PutByte(green);
  stream.PutByte(blue);
}

void BorderSet::SetNone() {
  // The list holds pointers, so the calls change the members themselves and not copies.
  for (BorderSpec* side : {&left, &innerVertical, &right, &top, &innerHorizontal, &bottom}) {
    side->SetNone();
  }
}

void BorderSet::SetNoLine() {
  for (BorderSpec* side : {&left, &innerVertical, &right, &top, &innerHorizontal, &bottom}) {
    side->SetNoLine();
  }
}

// The rectangle is changed even when the answer is true; dropping an emptied segment is left to
// the owner of the list.
bool BorderSegment::DeleteColumns(int32_t position, int32_t count) {
  rect.DeleteColumns(position, count);
  return rect.IsEmpty();
}

bool BorderSegment::DeleteRows(int32_t position, int32_t count) {
  rect.DeleteRows(position, count);
  return rect.IsEmpty();
}

void BorderSegment::Read(VStream& stream) {
  spec.Read(stream);
  rect.Read(stream);
}

void BorderSegment::Write(VStream& stream) const {
  spec.Write(stream);
  rect.Write(stream);
}
