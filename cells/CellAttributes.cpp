/*
 * Combines, compares, converts and streams presentation records in which nearly every field can be
 * unset. Most layer operations walk the ordinary fields through EachField and treat the face word
 * apart, since its seven two-bit fields share one 16-bit value. Resolve stacks the layers in
 * order: the area's defaults if asked, the chain of named styles from StyleLayer, then the
 * record's own fields. AccumulateCommon intersects such resolved records to find what a group has
 * in common. Read and Write list the fields by hand, so a change to one needs the same change in
 * the other.
 */
#include "cells/CellAttributes.h"

#include <algorithm>
#include <array>
#include <vector>

#include "cells/CellArea.h"
#include "cells/FontTable.h"
#include "cells/StyleTable.h"
#include "foundation/streams/LumoLanguageErrorKind.h"
#include "foundation/streams/VStream.h"
#include "foundation/strings/VUniStr.h"
#include "graphics/port/VGraphicsModule.h"
#include "graphics/port/VGraphicsPort.h"
#include "grid/VGridArea.h"

namespace {

using Attr = CellAttributes;

/// How a field takes part in the layer operations beyond its marker.
enum class FieldRole {
  kPlain,
  kStyle,      // not overridden by Resolve: the chain of styles sets it
  kAlignment,  // skipped by InheritFrom when alignment is kept
};

// Entry i here and entry i of kStyleBits describe the same face, so both lists must keep one
// order: index 1 pairs shift 12 with style bit 2, both italic.
constexpr int32_t kFaceShifts[] = {Attr::kBoldShift,    Attr::kItalicShift,   Attr::kUnderlineShift,
                                   Attr::kOutlineShift, Attr::kShadowShift,   Attr::kCondenseShift,
                                   Attr::kExtendShift};
constexpr uint8_t kStyleBits[] = {Attr::kStyleBold,    Attr::kStyleItalic, Attr::kStyleUnderline,
                                  Attr::kStyleOutline, Attr::kStyleShadow, Attr::kStyleCondense,
                                  Attr::kStyleExtend};
// A style bit is one byte, so sizeof kStyleBits is also its element count. The check catches a
// missing entry, not two entries in a different order.
static_assert(sizeof kFaceShifts / sizeof kFaceShifts[0] == sizeof kStyleBits);

// 2 is the unset value of a face field; 3 does not occur, and its high bit
// reads as unset too.
constexpr uint16_t kFaceUnsetBit = 2;
bool FaceFieldSet(uint16_t value) { return (value & kFaceUnsetBit) == 0; }

/// Calls visit(mine, theirs, unset, role) for every field but the face word,
/// the reserved byte and reals-as-times, in record order.
template <typename Mine, typename Theirs, typename Visit>
void EachField(Mine& a, Theirs& b, Visit&& visit) {
  // Each marker is cast to the width of its fields, so a visitor can compare it with a field or
  // assign it without narrowing.
  constexpr auto flag = static_cast<uint8_t>(Attr::kUnsetFlag);
  constexpr auto word = static_cast<uint16_t>(Attr::kUnsetWord);
  constexpr auto size = static_cast<uint16_t>(Attr::kUnsetSize);
  constexpr auto align = static_cast<uint8_t>(Attr::kUnsetAlignment);
  constexpr auto color = static_cast<uint32_t>(Attr::kUnsetColor);
  visit(a.locked, b.locked, flag, FieldRole::kPlain);
  visit(a.hidden, b.hidden, flag, FieldRole::kPlain);
  visit(a.joined, b.joined, flag, FieldRole::kPlain);
  visit(a.spellCheck, b.spellCheck, flag, FieldRole::kPlain);
  visit(a.fifthFlag, b.fifthFlag, flag, FieldRole::kPlain);
  visit(a.style, b.style, word, FieldRole::kStyle);
  visit(a.inputFilter, b.inputFilter, word, FieldRole::kPlain);
  visit(a.backgroundEven, b.backgroundEven, color, FieldRole::kPlain);
  visit(a.backgroundOdd, b.backgroundOdd, color, FieldRole::kPlain);
  visit(a.font, b.font, word, FieldRole::kPlain);
  // Size is a 16-bit field with its own marker, 255 rather than 0xFFFF, so a size of 255 cannot be
  // told from an unset one.
  visit(a.size, b.size, size, FieldRole::kPlain);
  visit(a.textEven, b.textEven, color, FieldRole::kPlain);
  visit(a.textOdd, b.textOdd, color, FieldRole::kPlain);
  visit(a.zeroEven, b.zeroEven, color, FieldRole::kPlain);
  visit(a.zeroOdd, b.zeroOdd, color, FieldRole::kPlain);
  visit(a.minusEven, b.minusEven, color, FieldRole::kPlain);
  visit(a.minusOdd, b.minusOdd, color, FieldRole::kPlain);
  visit(a.horizontal, b.horizontal, align, FieldRole::kAlignment);
  visit(a.vertical, b.vertical, align, FieldRole::kAlignment);
  visit(a.rotation, b.rotation, align, FieldRole::kAlignment);
  visit(a.numericFormat, b.numericFormat, word, FieldRole::kPlain);
  visit(a.stringFormat, b.stringFormat, word, FieldRole::kPlain);
  visit(a.booleanFormat, b.booleanFormat, word, FieldRole::kPlain);
  visit(a.dateTimeFormat, b.dateTimeFormat, word, FieldRole::kPlain);
  visit(a.pictureFormat, b.pictureFormat, word, FieldRole::kPlain);
}

/// Calls visit(mine, theirs) with the value of each face field; the answer
/// becomes mine's field.
template <typename Visit>
uint16_t EachFaceField(uint16_t mine, uint16_t theirs, Visit&& visit) {
  // Starting from mine keeps the two lowest bits of the word, which belong to no face field.
  uint16_t result = mine;
  for (const int32_t shift : kFaceShifts) {
    const uint16_t value =
        visit(Attr::FaceField(mine, shift), Attr::FaceField(theirs, shift));
    result = Attr::WithFaceField(result, shift, value);
  }
  return result;
}

/// Whether every face field passes the test.
template <typename Test>
bool AllFaceFields(uint16_t mine, uint16_t theirs, Test&& test) {
  for (const int32_t shift : kFaceShifts) {
    if (!test(Attr::FaceField(mine, shift), Attr::FaceField(theirs, shift))) return false;
  }
  return true;
}

/// Every set field of layer but its style overrides out.
void OverrideSetFields(CellAttributes& out, const CellAttributes& layer) {
  // Differs from Overwrite only in leaving out.style alone, so Resolve can store the end of the
  // style chain there and keep it through both of its calls.
  EachField(out, layer, [](auto& mine, const auto& theirs, auto unset, FieldRole role) {
    if (role != FieldRole::kStyle && theirs != unset) mine = theirs;
  });
  out.face = EachFaceField(out.face, layer.face, [](uint16_t mine, uint16_t theirs) {
    return FaceFieldSet(theirs) ? theirs : mine;
  });
}

// The legacy record is a little-endian image made by the legacy reader.
uint16_t LegacyWord(const uint8_t* at) { return static_cast<uint16_t>(at[0] | at[1] << 8); }
// Each byte is widened to 32 unsigned bits before the shift, so a top byte of 0x80 or more does
// not reach the sign bit of an int. Bytes 1, 2, 3, 0 give 0x00030201.
uint32_t LegacyLong(const uint8_t* at) {
  return uint32_t{at[0]} | uint32_t{at[1]} << 8 | uint32_t{at[2]} << 16 | uint32_t{at[3]} << 24;
}

constexpr uint16_t kLegacyNone = 0xFFFF;
constexpr uint32_t kLegacyNoColor = 0xFFFFFFFF;
constexpr uint8_t kLegacyNoStyle = 0x80;
constexpr uint16_t kLegacyHiddenBit = 0x0001;
constexpr uint16_t kLegacyLockedBit = 0x8000;
// 63 is the largest value of three two-bit codes: horizontal in bits 0 and 1, vertical in bits 2
// and 3, rotation in bits 4 and 5.
constexpr uint8_t kLegacyLargestAlignment = 63;  // above it the byte has no rotation

/// Legacy alignment codes (two bits) to horizontal and vertical alignments:
/// left/top, centre, right/bottom, standard.
constexpr uint8_t kLegacyAlignments[] = {1, 2, 3, 0};

// The look's field font and the colours of a new document.
constexpr int32_t kFieldFontCode = 5;
constexpr int32_t kFallbackFontSize = 9;
enum DefaultColorCode : int32_t {
  kBackgroundColorCode = 0,
  kTextColorCode = 10,
  kMinusColorCode = 11,
  kZeroColorCode = 13,
};

// One mark for each value a 16-bit id can take, so indexing the marks by id stays in range.
constexpr int32_t kStyleIdCount = 0x10000;

// The styles met on one chain. Chains are a few styles long, so their ids
// live in a short list on the stack, checked on every drawn cell; a longer
// chain moves to a mark per id.
class StylesMet {
 public:
  /// False when the id was met before.
  bool Add(uint16_t id) {
    // A non-empty marks_ means the chain has outgrown the short list; from then on few_ and count_
    // are no longer consulted.
    if (!marks_.empty()) {
      if (marks_[id]) return false;
      marks_[id] = true;
      return true;
    }
    const auto end = few_.begin() + count_;
    // The search comes before the room check, so a repeated id is still recognised when the list
    // is full. Only the first count_ entries are searched, as the rest are filler zeros and 0 can
    // be an id.
    if (std::find(few_.begin(), end, id) != end) return false;
    if (count_ < kFew) {
      few_[count_++] = id;
      return true;
    }
    // Reached by the seventeenth distinct id. The short list is full here, so all its entries are
    // real ids and can be carried over without looking at count_.
    marks_.resize(kStyleIdCount);
    for (const uint16_t each : few_) marks_[each] = true;
    marks_[id] = true;
    return true;
  }

 private:
  static constexpr int32_t kFew = 16;
  std::array<uint16_t, kFew> few_{};
  int32_t count_ = 0;
  std::vector<bool> marks_;
};

}  // namespace

// Only a field that is on sets its bit, so unset and off look the same in the result. Face 0x6000,
// with bold on and italic unset, gives 1, and the way back through StyleToFace would make italic
// off.
uint8_t CellAttributes::FaceToStyle(uint16_t face) {
  uint8_t style = 0;
  for (size_t i = 0; i < sizeof kStyleBits; ++i) {
    if (FaceField(face, kFaceShifts[i]) == kFaceOn) style |= kStyleBits[i];
  }
  return style;
}

// Bits outside kStyleBits are ignored. Style 5, bold and underline, gives 0x4000 | 0x0400 =
// 0x4400, with the other five fields off.
uint16_t CellAttributes::StyleToFace(uint8_t style) {
  uint16_t face = 0;
  for (size_t i = 0; i < sizeof kStyleBits; ++i) {
    if (style & kStyleBits[i]) face = WithFaceField(face, kFaceShifts[i], kFaceOn);
  }
  return face;
}

// Clears the field's two bits, then puts in the value cut to two bits, so a neighbouring field
// cannot be touched. Face 0xAAA8 with shift 12 and value 1 becomes 0x9AA8: italic goes from unset
// to on.
uint16_t CellAttributes::WithFaceField(uint16_t face, int32_t shift, uint16_t value) {
  const auto field = static_cast<uint16_t>(3u << shift);
  return static_cast<uint16_t>((face & ~field) | ((value << shift) & field));
}

void CellAttributes::SetUnset() {
  // The record stands in for both sides because EachField wants two; the visitor ignores the
  // second.
  EachField(*this, *this, [](auto& mine, const auto&, auto unset, FieldRole) { mine = unset; });
  face = kUnsetFace;
}

// Unlike plain assignment this leaves the reserved byte and reals-as-times as they were here. The
// other record must not be this one, because the first step would empty it before it is read.
void CellAttributes::CopyFrom(const CellAttributes& other) {
  SetUnset();
  Overwrite(other);
}

bool CellAttributes::IsAllUnset() const {
  bool all = true;
  EachField(*this, *this, [&](const auto& mine, const auto&, auto unset, FieldRole) {
    if (mine != unset) all = false;
  });
  return all && AllFaceFields(face, face, [](uint16_t mine, uint16_t) { return !FaceFieldSet(mine); });
}

// One unset field is enough for false, and that includes the style, so a record that names no
// style is not complete.
bool CellAttributes::IsComplete() const {
  bool complete = true;
  EachField(*this, *this, [&](const auto& mine, const auto&, auto unset, FieldRole) {
    if (mine == unset) complete = false;
  });
  // A face field is set while its high bit is clear.
  return complete && (face & Attr::kUnsetFace) == 0;
}

// Fills gaps only, so the record called on has priority over other. A field unset in both stays
// unset, and calling this on ever farther layers builds a stack from the nearest down.
void CellAttributes::InheritFrom(const CellAttributes& other, bool keepAlignment) {
  EachField(*this, other, [&](auto& mine, const auto& theirs, auto unset, FieldRole role) {
    if (keepAlignment && role == FieldRole::kAlignment) return;
    if (mine == unset) mine = theirs;
  });
  // Both bits of every face field whose high bit says unset come from the
  // other record, all fields at once.
  const auto unsetHigh = static_cast<uint16_t>(face & Attr::kUnsetFace);
  // Shifting the high bits right by one adds the low bit of the same fields. For face 0x6000 the
  // unset high bits are 0x2000 and taken is 0x3000, so italic comes from other while bold stays
  // on.
  const auto taken = static_cast<uint16_t>(unsetHigh | (unsetHigh >> 1));
  face = static_cast<uint16_t>((face & ~taken) | (other.face & taken));
}

// The reverse priority of InheritFrom: other wins wherever it is set. The style is copied as well,
// which OverrideSetFields does not do.
void CellAttributes::Overwrite(const CellAttributes& other) {
  EachField(*this, other, [](auto& mine, const auto& theirs, auto unset, FieldRole) {
    if (theirs != unset) mine = theirs;
  });
  face = EachFaceField(face, other.face, [](uint16_t mine, uint16_t theirs) {
    return FaceFieldSet(theirs) ? theirs : mine;
  });
}

// Other's values do not matter, only whether they are set, so a field is cleared here even when
// both records agree on it.
void CellAttributes::ClearWhereSet(const CellAttributes& other) {
  EachField(*this, other, [](auto& mine, const auto& theirs, auto unset, FieldRole) {
    if (theirs != unset) mine = unset;
  });
  face = EachFaceField(face, other.face, [](uint16_t mine, uint16_t theirs) {
    return FaceFieldSet(theirs) ? uint16_t{kFaceUnset} : mine;
  });
}

// Bits combine freely, and clearing a field twice does no harm. The font group bit covers font,
// size, face and text colours together, while four narrower bits name them singly: 0x1000 clears
// the size alone, 0x0080 clears it with the rest.
void CellAttributes::ClearByMask(uint16_t mask) {
  const auto flag = static_cast<uint8_t>(kUnsetFlag);
  if (mask & kClearStyle) style = kUnsetWord;
  if (mask & kClearInputFilter) inputFilter = kUnsetWord;
  if (mask & kClearHidden) hidden = flag;
  if (mask & kClearLocked) locked = flag;
  if (mask & kClearSpellCheck) spellCheck = flag;
  if (mask & kClearFifthFlag) fifthFlag = flag;
  if (mask & kClearJoined) joined = flag;
  if (mask & kClearBackground) backgroundEven = backgroundOdd = kUnsetColor;
  if (mask & (kClearFontGroup | kClearFont)) font = kUnsetWord;
  if (mask & (kClearFontGroup | kClearSize)) size = kUnsetSize;
  if (mask & (kClearFontGroup | kClearFace)) face = kUnsetFace;
  if (mask & (kClearFontGroup | kClearTextColors)) {
    textEven = textOdd = zeroEven = zeroOdd = minusEven = minusOdd = kUnsetColor;
  }
  if (mask & kClearAlignment) horizontal = vertical = rotation = kUnsetAlignment;
  if (mask & kClearFormats) {
    numericFormat = stringFormat = booleanFormat = dateTimeFormat = pictureFormat = kUnsetWord;
  }
}

// Not symmetric: a field set here but unset in other is a mismatch, while one unset here passes
// whatever other holds. A record with nothing set matches everything.
bool CellAttributes::Matches(const CellAttributes& other) const {
  bool matches = true;
  EachField(*this, other, [&](const auto& mine, const auto& theirs, auto unset, FieldRole) {
    if (mine != unset && mine != theirs) matches = false;
  });
  return matches && AllFaceFields(face, other.face, [](uint16_t mine, uint16_t theirs) {
           return !FaceFieldSet(mine) || mine == theirs;
         });
}

bool CellAttributes::Equals(const CellAttributes& other) const {
  bool equal = true;
  EachField(*this, other, [&](const auto& mine, const auto& theirs, auto, FieldRole) {
    if (mine != theirs) equal = false;
  });
  // The face words are compared field by field, so a difference in their two lowest bits does not
  // count.
  return equal && AllFaceFields(face, other.face,
                                [](uint16_t mine, uint16_t theirs) { return mine == theirs; });
}

// A field can only go from set to unset: once unset, it differs from any set value and is unset
// again. Over a series of records the result therefore shrinks, and after an answer of true
// further records cannot change it.
bool CellAttributes::IntersectWith(const CellAttributes& other) {
  EachField(*this, other, [](auto& mine, const auto& theirs, auto unset, FieldRole) {
    if (mine != theirs) mine = unset;
  });
  face = EachFaceField(face, other.face, [](uint16_t mine, uint16_t theirs) {
    return mine == theirs ? mine : uint16_t{kFaceUnset};
  });
  return IsAllUnset();
}

// The chain of named styles is followed in a loop, not by recursion, and a
// style met again on the chain ends it: styles are document data, and a
// style naming itself or a ring of styles must not hang the sheet.
CellAttributes CellAttributes::StyleLayer(StyleTable& styles, uint16_t id) {
  // Starts with every field unset, so each style on the way down can fill only what nearer ones
  // left open.
  CellAttributes layer;
  StylesMet met;
  uint16_t last = kUnsetWord;
  // Add is reached only for a real id, and it records the id as it tests it. With style 3 naming 7
  // and 7 naming 3, the loop takes 3, then 7, then stops at the second 3, and last is 7.
  for (uint16_t named = id; named != kUnsetWord && met.Add(named);) {
    // Noted before the lookup, so the id of a style the table does not have still becomes the
    // layer's style.
    last = named;
    CellAttributes attributes;
    if (!styles.GetAttributes(named, attributes)) break;
    named = attributes.style;
    layer.InheritFrom(attributes, false);  // the nearer styles came first and keep their fields
  }
  // InheritFrom has filled the style field with a link from inside the chain; this replaces it
  // with the end of the chain, or with the unset marker when id was unset.
  layer.style = last;
  return layer;
}

void CellAttributes::Resolve(CellArea& area, CellAttributes& out, bool takeDefaults,
                             bool heading) const {
  // Without takeDefaults the caller's contents of out stay as the lowest layer, so out must hold
  // something meaningful on entry.
  if (takeDefaults) out = heading ? area.GetHeaderAttributes() : area.GetDefaultAttributes();
  if (style != kUnsetWord) {
    const CellAttributes layer = StyleLayer(area.GetStyleTable(), style);
    // Set by hand because OverrideSetFields skips the style. When this record names no style, out
    // keeps the style it already had.
    out.style = layer.style;
    OverrideSetFields(out, layer);
  }
  // Comes last so that the record's own fields win over the style's. Its style id is not copied,
  // which leaves the end of the chain in out.
  OverrideSetFields(out, *this);
}

bool CellAttributes::AccumulateCommon(CellArea& area, CellAttributes& accumulated, bool& first,
                                      bool takeDefaults, bool heading) const {
  // Begins all unset, so without defaults a field that neither the record nor its styles set stays
  // unset in the result.
  CellAttributes resolved;
  Resolve(area, resolved, takeDefaults, heading);
  if (first) {
    first = false;
    accumulated.CopyFrom(resolved);
    // False even if the resolved record has nothing set; the test for an empty result starts with
    // the second record.
    return false;
  }
  return accumulated.IntersectWith(resolved);
}

void CellAttributes::FromLegacyStyle(CellArea& area,
                                     const uint8_t (&legacyStyle)[kLegacyStyleSize],
                                     const uint32_t (&legacyFormats)[kLegacyFormatWords]) {
  // Everything starts unset, so a legacy value meaning none needs only to be skipped, and joined,
  // style and input filter, which the legacy record does not supply, stay unset.
  SetUnset();
  const uint16_t flags = LegacyWord(legacyStyle + kLegacyFlags);
  // Hidden and locked have no form for none in the flags, so both end up set, to 0 or 1.
  hidden = (flags & kLegacyHiddenBit) ? 1 : 0;
  locked = (flags & kLegacyLockedBit) ? 1 : 0;
  spellCheck = 0;
  fifthFlag = 0;

  const uint32_t background = LegacyLong(legacyStyle + kLegacyBackground);
  // The legacy record has one background, so even and odd rows get the same; likewise its one text
  // colour below serves zero and minus values too.
  if (background != kLegacyNoColor) backgroundEven = backgroundOdd = background;
  const uint32_t text = LegacyLong(legacyStyle + kLegacyTextColor);
  if (text != kLegacyNoColor) textEven = textOdd = zeroEven = zeroOdd = minusEven = minusOdd = text;

  const uint16_t systemFont = LegacyWord(legacyStyle + kLegacyFont);
  // The record stores an id from the area's font table, not the system font number, so the result
  // belongs to this area.
  if (systemFont != kLegacyNone) font = area.GetFontTable().IdForSystemFont(systemFont);
  const uint16_t legacySize = LegacyWord(legacyStyle + kLegacySize);
  // The marker is tested on the whole word before the high byte is dropped: 0x010C gives size 12.
  if (legacySize != kLegacyNone) size = legacySize & 0xFF;
  const uint8_t styleByte = legacyStyle[kLegacyStyle];
  if (!(styleByte & kLegacyNoStyle)) face = StyleToFace(styleByte);

  const uint8_t alignment = legacyStyle[kLegacyAlignment];
  // Alignment 0x26 has low bits 2, which map to 3, right; the next two bits are 1, which map to 2,
  // centre; the two above them give rotation 2.
  horizontal = kLegacyAlignments[alignment & 3];
  vertical = kLegacyAlignments[(alignment >> 2) & 3];
  // The rotation code is taken as it is, without the table. A byte above 63 loses only its
  // rotation; its horizontal and vertical codes are still used.
  rotation = alignment > kLegacyLargestAlignment ? 0 : (alignment >> 4) & 3;

  // Each word holds two formats, the first in its low half; the third
  // holds the picture format, reals-as-times and a byte that is dropped.
  numericFormat = static_cast<uint16_t>(legacyFormats[0]);
  // A first word of 0x00050002 gives numeric format 2 and string format 5.
  stringFormat = static_cast<uint16_t>(legacyFormats[0] >> 16);
  booleanFormat = static_cast<uint16_t>(legacyFormats[1]);
  dateTimeFormat = static_cast<uint16_t>(legacyFormats[1] >> 16);
  pictureFormat = static_cast<uint16_t>(legacyFormats[2]);
  realsAsTimes = static_cast<uint8_t>(legacyFormats[2] >> 16);
}

void CellAttributes::FromSystemFont(CellArea& area, VGraphicsPort& port) {
  // These defaults are the lowest layer for other records, so fields get real values rather than
  // markers; the style alone is left unset.
  locked = hidden = joined = spellCheck = fifthFlag = 0;
  style = kUnsetWord;
  inputFilter = 0;

  VUniStr255 name;
  int16_t fontSize = 0;
  uint8_t bold = 0;
  uint8_t italic = 0;
  if (!StandardFont(port.GetDC(), kFieldFontCode, name, &fontSize, &bold, &italic)) {
    // Name and size are replaced together, so whatever a failed call left in them is not used.
    name.SetFromWinCString("Courier");
    fontSize = kFallbackFontSize;
  }
  // The look's bold and italic are not taken over.
  face = 0;
  font = area.GetFontTable().AddByName(name);
  // The record keeps the unscaled size; only the port gets the size times the zoom, so a later
  // zoom change does not touch the attributes.
  size = static_cast<uint16_t>(fontSize);

  port.SetFontName(name);
  port.SetFontSize(fontSize * area.GetGrid().GetZoom(), false);
  // Bold and italic are switched off on the port to agree with the face of 0 stored above.
  port.SetBold(false);
  port.SetItalic(false);

  backgroundEven = backgroundOdd = StandardColor(kBackgroundColorCode);
  textEven = textOdd = StandardColor(kTextColorCode);
  zeroEven = zeroOdd = StandardColor(kZeroColorCode);
  minusEven = minusOdd = StandardColor(kMinusColorCode);
  horizontal = vertical = rotation = 0;
  numericFormat = stringFormat = booleanFormat = dateTimeFormat = pictureFormat = 0;
}

void CellAttributes::Read(VStream& stream, bool withVersion) {
  // Older versions pass and are read with the same layout. The throw comes before any field is
  // assigned, so the record is unchanged, though the stream has moved past the version.
  if (withVersion && stream.GetShort() > kStreamVersion) {
    throw LumoLanguageErrorKind{LumoLanguageErrorKind::kVersionTooNew};
  }
  locked = stream.GetByte();
  hidden = stream.GetByte();
  joined = stream.GetByte();
  spellCheck = stream.GetByte();
  fifthFlag = stream.GetByte();
  // The byte is kept in the record as read, but Write puts 0 in its place, so it does not survive
  // being saved again.
  reserved = stream.GetByte();
  // GetShort is signed; the cast turns -1 back into 0xFFFF, the unset marker.
  style = static_cast<uint16_t>(stream.GetShort());
  inputFilter = static_cast<uint16_t>(stream.GetShort());
  backgroundEven = stream.GetULong();
  backgroundOdd = stream.GetULong();
  font = static_cast<uint16_t>(stream.GetShort());
  size = static_cast<uint16_t>(stream.GetShort());
  face = static_cast<uint16_t>(stream.GetShort());
  textEven = stream.GetULong();
  textOdd = stream.GetULong();
  zeroEven = stream.GetULong();
  zeroOdd = stream.GetULong();
  minusEven = stream.GetULong();
  minusOdd = stream.GetULong();
  horizontal = stream.GetByte();
  vertical = stream.GetByte();
  rotation = stream.GetByte();
  // Must be consumed though its value is dropped, or the formats after it would be read one byte
  // off.
  stream.GetByte();  // the byte after the alignment group
  numericFormat = static_cast<uint16_t>(stream.GetShort());
  stringFormat = static_cast<uint16_t>(stream.GetShort());
  booleanFormat = static_cast<uint16_t>(stream.GetShort());
  dateTimeFormat = static_cast<uint16_t>(stream.GetShort());
  pictureFormat = static_cast<uint16_t>(stream.GetShort());
  // Not part of the stream, so it is reset here; otherwise a reused record would keep its old
  // value.
  realsAsTimes = 0;
}

// Unset markers are written like any other value, so a partly set record comes back with the same
// gaps. Without the version the fields add up to 62 bytes, including the two zero bytes that hold
// the places Read expects.
void CellAttributes::Write(VStream& stream, bool withVersion) const {
  if (withVersion) stream.PutShort(kStreamVersion);
  stream.PutByte(locked);
  stream.PutByte(hidden);
  stream.PutByte(joined);
  stream.PutByte(spellCheck);
  stream.PutByte(fifthFlag);
  stream.PutByte(0);  // reserved
  stream.PutShort(static_cast<int16_t>(style));
  stream.PutShort(static_cast<int16_t>(inputFilter));
  stream.PutLong(static_cast<int32_t>(backgroundEven));
  stream.PutLong(static_cast<int32_t>(backgroundOdd));
  stream.PutShort(static_cast<int16_t>(font));
  stream.PutShort(static_cast<int16_t>(size));
  stream.PutShort(static_cast<int16_t>(face));
  stream.PutLong(static_cast<int32_t>(textEven));
  stream.PutLong(static_cast<int32_t>(textOdd));
  stream.PutLong(static_cast<int32_t>(zeroEven));
  stream.PutLong(static_cast<int32_t>(zeroOdd));
  stream.PutLong(static_cast<int32_t>(minusEven));
  stream.PutLong(static_cast<int32_t>(minusOdd));
  stream.PutByte(horizontal);
  stream.PutByte(vertical);
  stream.PutByte(rotation);
  stream.PutByte(0);
  stream.PutShort(static_cast<int16_t>(numericFormat));
  stream.PutShort(static_cast<int16_t>(stringFormat));
  stream.PutShort(static_cast<int16_t>(booleanFormat));
  stream.PutShort(static_cast<int16_t>(dateTimeFormat));
  stream.PutShort(static_cast<int16_t>(pictureFormat));
}
