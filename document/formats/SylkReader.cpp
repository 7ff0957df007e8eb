// Reading SYLK into an area: the first record names the writing program,
// then each record is handed to the handler of its type until "E". The
// numbers in the text come from outside: they saturate (SylkRecord.h), and
// cells, names, targets and column runs outside the grid are dropped or
// clipped rather than handed to the grid's stores.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cells/BorderSpec.h"
#include "cells/CellAttributes.h"
#include "cells/CellRect.h"
#include "cells/ConstantContent.h"
#include "document/formats/SylkRecord.h"
#include "formula/CoerceToCellValue.h"
#include "formula/ExchangeFormulaCache.h"
#include "formula/FormulaContent.h"
#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/resources/VResourceFile.h"
#include "foundation/streams/LumoLanguageErrorKind.h"
#include "foundation/streams/VStream.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/values/VScalarValues.h"
#include "graphics/port/VBitmapPort.h"
#include "graphics/port/VGraphicsModule.h"
#include "sheet/SheetArea.h"
#include "sheet/SheetWindow.h"

namespace {

/// LumoLanguageErrorKind of a text whose first record is not "ID".
constexpr int32_t kSylkWithoutId = 22;
/// The program names, at the odd items: item 2p - 1 names program p.
constexpr int16_t kProgramNames = 12276;
/// What a name that matches no item, or none, stands for.
constexpr int32_t kLastProgram = 8;
// The programs whose "P" format numbers the two tables describe.
constexpr int32_t kTableAFirst = 2;
constexpr int32_t kTableASecond = 3;
constexpr int32_t kTableBProgram = 6;
/// The style flag byte before any letter: every face field unset.
constexpr uint8_t kFlagsUnset = 0x80;
/// "W" widths count "0" characters of this font, plus a margin.
constexpr char kWidthFace[] = "Arial";
constexpr double kWidthFontSize = 10;
constexpr int32_t kWidthMargin = 4;
// Twentieths of a point to pixels: points x 4 / 3.
constexpr int32_t kTwipsPerPoint = 20;
constexpr int32_t kPixelsPerThreePoints = 4;
constexpr int32_t kPointsPerFourPixels = 3;
/// Sizes a record can hold; 255 means unset.
constexpr int32_t kLargestSize = static_cast<int32_t>(CellAttributes::kUnsetSize) - 1;

int16_t Stored(int64_t size) {
  return static_cast<int16_t>(std::clamp<int64_t>(size, INT16_MIN, INT16_MAX));
}

void SetFromBytes(VString& text, std::string_view bytes) {
  text.SetFromChars8(reinterpret_cast<const uint8_t*>(bytes.data()), 0,
                     static_cast<int32_t>(bytes.size()), kWindowsCharset);
}

/// Moves at past anything that is not a digit.
void SkipToDigit(std::string_view text, size_t& at) {
  while (at < text.size() && (text[at] < '0' || text[at] > '9')) ++at;
}

/// The program the name stands for (1 to 8) by STR# 12276.
int32_t ProgramOf(std::string_view name) {
  VResourceFile* file = GetPlugInResourceFile();
  if (file == nullptr) return kLastProgram;
  VUniHandleString wanted;
  SetFromBytes(wanted, name);
  for (int32_t program = kLastProgram; program >= 1; --program) {
    VUniStr255 item;
    item.LoadFromStringList(*file, kProgramNames, static_cast<int16_t>(2 * program - 1), nullptr);
    if (item.GetLength() > 0 && item.Compare(wanted, false) == 0) return program;
  }
  return kLastProgram;
}

/// The face word of style flags: the five faces on or off, the others
/// unset; a flag byte with bit 7 leaves every field unset.
uint16_t FaceOfFlags(uint8_t flags) {
  uint16_t face = CellAttributes::kUnsetFace;
  if ((flags & kFlagsUnset) != 0) return face;
  struct Bit {
    uint8_t flag;
    int32_t shift;
  };
  constexpr Bit kBits[] = {{CellAttributes::kStyleBold, CellAttributes::kBoldShift},
                           {CellAttributes::kStyleItalic, CellAttributes::kItalicShift},
                           {CellAttributes::kStyleUnderline, CellAttributes::kUnderlineShift},
                           {CellAttributes::kStyleOutline, CellAttributes::kOutlineShift},
                           {CellAttributes::kStyleShadow, CellAttributes::kShadowShift}};
  for (const Bit& bit : kBits) {
    const uint16_t value = (flags & bit.flag) != 0 ? CellAttributes::kFaceOn : CellAttributes::kFaceOff;
    face = CellAttributes::WithFaceField(face, bit.shift, value);
  }
  return face;
}

/// The face flag of a style letter; 0 for any other letter. The font list
/// says bold with "B", the format record with "D".
uint8_t FaceFlag(char letter, char boldLetter) {
  if (letter == boldLetter) return CellAttributes::kStyleBold;
  switch (letter) {
    case 'I':
      return CellAttributes::kStyleItalic;
    case 'U':
      return CellAttributes::kStyleUnderline;
    case 'O':
      return CellAttributes::kStyleOutline;
    case 'H':
      return CellAttributes::kStyleShadow;
    default:
      return 0;
  }
}

/// The width of "0" in the font the "W" field counts in.
int32_t ZeroWidth() {
  VBitmapPort port;
  VUniStr15 face;
  face.SetFromWinCString(kWidthFace);
  port.SetFontName(face);
  port.SetFontSize(kWidthFontSize, false);
  port.SetTextStyle(0);
  VUniStr4 zero;
  zero.SetFromWinCString("0");
  int32_t width = 0;
  int32_t height = 0;
  port.MeasureTextBlock(zero, &width, &height);
  return width;
}

/// Whether the field is a number as SYLK writes it: an optional sign,
/// digits, optionally "." and digits, optionally E, a sign and digits.
bool IsPlainNumber(std::string_view text) {
  size_t at = 0;
  const auto digits = [&] {
    const size_t from = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
    return at > from;
  };
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  if (!digits()) return false;
  if (at < text.size() && text[at] == '.') {
    ++at;
    if (!digits()) return false;
  }
  if (at < text.size() && (text[at] == 'E' || text[at] == 'e')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    if (!digits()) return false;
  }
  return at == text.size();
}

/// The real of a plain number, read with "." whatever the locale and
/// otherwise as typing reads it: short integers through a 32-bit integer
/// (so "-0" is 0), everything else through the real parser.
VValue* PlainNumberValue(VString& text, std::string_view bytes) {
  // Texts up to this length without "." or exponent are typed integers.
  constexpr size_t kLongestIntegerText = 8;
  if (bytes.size() <= kLongestIntegerText && bytes.find_first_of(".Ee") == std::string_view::npos) {
    int32_t value = 0;
    bool negative = false;
    for (const char c : bytes) {
      if (c == '-') negative = true;
      if (c >= '0' && c <= '9') value = value * 10 + (c - '0');
    }
    return new VReal(negative ? -value : value);
  }
  // A number that fits is read from a fixed string, which reads without
  // locking a handle.
  VUniStr255 shortText;
  VString& digits = bytes.size() <= static_cast<size_t>(VUniStr255::kCapacity) ? shortText : text;
  SetFromBytes(digits, bytes);
  return CoerceToCellValue(new VReal(digits.GetRealWithSeparator(u'.')), false);
}

/// One entry of the import's font list.
struct SylkFont {
  std::string name;  // Windows bytes
  int32_t size = 0;  // points
  uint8_t flags = 0;
};

}  // namespace

struct SheetArea::SylkImport {
  explicit SylkImport(CellArea& area) : formulas(area) {}

  int32_t columnOffset = 0;
  int32_t rowOffset = 0;
  bool applyFormats = false;
  int32_t program = kLastProgram;
  // The current cell; wide, since a number plus an offset may leave the
  // 32-bit range.
  int64_t column = 0;
  int64_t row = 0;
  /// The last "D" width, for "N".
  int32_t defaultWidth = 0;
  std::vector<SylkFont> fonts;
  /// The record at hand: its type, then its fields.
  std::vector<std::string_view> fields;
  int32_t zeroWidth = -1;
  /// A cell's text, reused from cell to cell.
  VUniHandleString source;
  /// The formula texts read so far: a column filled down repeats one.
  ExchangeFormulaCache formulas;
};

void SheetArea::ReadSylk(VStream& stream, int32_t columnOffset, int32_t rowOffset,
                         bool applyFormats, bool resetFirst) {
  SylkImport import(*this);
  import.columnOffset = columnOffset;
  import.rowOffset = rowOffset;
  import.applyFormats = applyFormats;
  if (resetFirst) ApplyKindDefaults(WindowKind());
  sylk::RecordReader records(stream);
  std::string record;
  std::vector<std::string_view>& fields = import.fields;
  if (!records.Next(record)) throw LumoLanguageErrorKind{kSylkWithoutId};
  sylk::SplitFields(record, fields);
  if (fields[0] != "ID") throw LumoLanguageErrorKind{kSylkWithoutId};
  if (fields.size() > 1 && !fields[1].empty() && fields[1][0] == 'P') {
    import.program = ProgramOf(fields[1].substr(1));
  }

  import.column = int64_t{columnOffset} + 1;
  import.row = int64_t{rowOffset} + 1;
  while (records.Next(record)) {
    sylk::SplitFields(record, fields);
    const std::string_view type = fields[0];
    if (type == "E") break;
    if (type == "C") {
      ReadSylkCell(import);
    } else if (type == "F") {
      ReadSylkFormat(import);
    } else if (type == "P") {
      ReadSylkFont(import);
    } else if (type == "O") {
      ReadSylkOptions(import);
    } else if (type == "NN") {
      ReadSylkName(import);
    }
  }
  if (SheetWindow* window = SheetWindow::Of(*this)) window->UpdateCommandStates(false);
}

void SheetArea::ReadSylkCell(SylkImport& import) {
  const std::vector<std::string_view>& fields = import.fields;
  std::string_view text;
  bool formula = false;
  for (size_t i = 1; i < fields.size(); ++i) {
    const std::string_view field = fields[i];
    if (field.empty()) continue;
    const std::string_view rest = field.substr(1);
    switch (field[0]) {
      case 'E':
        text = rest;
        formula = true;
        break;
      case 'K':
        text = rest;
        formula = false;
        break;
      case 'X':
        import.column = int64_t{import.columnOffset} + sylk::LeadingNumber(rest);
        break;
      case 'Y':
        import.row = int64_t{import.rowOffset} + sylk::LeadingNumber(rest);
        break;
      default:
        return;
    }
  }
  if (text.empty()) return;
  if (import.column < 1 || import.column > ColumnCount() || import.row < 1 ||
      import.row > RowCount()) {
    return;
  }
  const auto column = static_cast<int32_t>(import.column);
  const auto row = static_cast<int32_t>(import.row);
  VUniHandleString& source = import.source;
  if (formula) {
    // A formula that does not compile stays, in error, showing its text.
    auto* content = new FormulaContent();
    import.formulas.Compile(*content, text, source, column, row, import.columnOffset,
                            import.rowOffset);
    SetCellContent(column, row, content, true);
    return;
  }
  if (IsPlainNumber(text)) {
    // As written, "." is the separator in every locale.
    SetCellContent(column, row, new ConstantContent(PlainNumberValue(source, text)), true);
    return;
  }
  SetFromBytes(source, sylk::Unescaped(text));
  // Parsed before the quotes go, so "12" in quotes stays a text.
  VValue* value = source.ToValue(true);
  if (value->GetKind() != kTextKind) {
    value = CoerceToCellValue(value, false);
  } else if (auto* string = dynamic_cast<VString*>(value)) {
    if (!string->StripEnclosing(u'"') && !string->StripEnclosing(u'\'') &&
        !string->StripLeading(u'"')) {
      string->StripLeading(u'\'');
    }
  }
  SetCellContent(column, row, new ConstantContent(value), true);
}

void SheetArea::ReadSylkFormat(SylkImport& import) {
  enum class Target { kNone, kColumn, kRow, kCell };
  Target target = Target::kNone;
  CellAttributes attributes;
  BorderSet borders;
  for (BorderSpec* side : {&borders.left, &borders.innerVertical, &borders.right, &borders.top,
                           &borders.innerHorizontal, &borders.bottom}) {
    *side = BorderSpec::Unchanged();
  }
  bool attributesChanged = false;
  bool bordersChanged = false;
  int64_t height = -1;

  for (size_t i = 1; i < import.fields.size(); ++i) {
    const std::string_view field = import.fields[i];
    if (field.empty()) continue;
    const std::string_view rest = field.substr(1);
    size_t at = 0;
    switch (field[0]) {
      case 'C':
        import.column = int64_t{import.columnOffset} + sylk::LeadingNumber(rest);
        target = Target::kColumn;
        break;
      case 'R':
        import.row = int64_t{import.rowOffset} + sylk::LeadingNumber(rest);
        target = Target::kRow;
        break;
      case 'X':
        import.column = int64_t{import.columnOffset} + sylk::LeadingNumber(rest);
        target = Target::kCell;
        break;
      case 'Y':
        import.row = int64_t{import.rowOffset} + sylk::LeadingNumber(rest);
        target = Target::kCell;
        break;
      case 'D': {
        // Format letter, digits, alignment letter, width.
        at = rest.empty() ? 0 : 1;
        sylk::ReadNumber(rest, at);
        const char alignment = at < rest.size() ? rest[at++] : '\0';
        const int32_t width = sylk::ReadNumber(rest, at);
        if (import.applyFormats) {
          defaultAttributes_.horizontal = alignment == 'C'   ? CellAttributes::kAlignCentre
                                          : alignment == 'R' ? CellAttributes::kAlignEnd
                                                             : CellAttributes::kAlignStart;
        }
        SetDefaultWidthInChars(width);
        import.defaultWidth = width;
        break;
      }
      case 'E':
        if (import.applyFormats) SetShowFormulas(true);
        break;
      case 'F': {
        // Format letter, digits, alignment letter.
        const char format = rest.empty() ? '\0' : rest[0];
        at = rest.empty() ? 0 : 1;
        const int32_t digits = sylk::ReadNumber(rest, at);
        const char alignment = at < rest.size() ? rest[at] : '\0';
        attributes.numericFormat = format == '$'   ? (digits != 0 ? 14 : 12)
                                   : format == '%' ? 7
                                   : format == 'C' ? 6
                                                   : 0;
        attributes.horizontal = alignment == 'C'                     ? CellAttributes::kAlignCentre
                                : alignment == 'G' || alignment == 'L' ? CellAttributes::kAlignStart
                                : alignment == 'R'                     ? CellAttributes::kAlignEnd
                                                                       : CellAttributes::kAlignStandard;
        attributesChanged = true;
        break;
      }
      case 'G':
        if (import.applyFormats) {
          SetShowHorizontalGridLines(false);
          SetShowVerticalGridLines(false);
          SetModified();
        }
        break;
      case 'H':
        if (import.applyFormats) {
          ShowColumnHeaders(false, false);
          ShowRowHeaders(false, false);
        }
        break;
      case 'L':
        if (import.applyFormats) {
          const uint32_t color = StandardColor(SylkColorIndex(sylk::LeadingNumber(rest)));
          SetHorizontalGridColor(color, true);
          SetVerticalGridColor(color, true);
        }
        break;
      case 'M':
        height = sylk::LeadingNumber(rest);
        break;
      case 'N': {
        const int32_t number = sylk::ReadNumber(rest, at);
        SkipToDigit(rest, at);
        const int32_t size = sylk::ReadNumber(rest, at);
        if (!import.applyFormats) break;
        if (number >= 1 && static_cast<size_t>(number) <= import.fonts.size()) {
          VUniHandleString name;
          SetFromBytes(name, import.fonts[number - 1].name);
          defaultAttributes_.font = FontIdByName(name);
        }
        if (size >= 1 && size <= kLargestSize) {
          defaultAttributes_.size = static_cast<uint16_t>(size);
        }
        SetDefaultWidthInChars(import.defaultWidth);
        break;
      }
      case 'P': {
        const CellAttributes before = attributes;
        const int32_t number = sylk::LeadingNumber(rest);
        if (import.program == kTableAFirst || import.program == kTableASecond) {
          MapSylkFormatA(number, attributes);
        } else if (import.program == kTableBProgram) {
          MapSylkFormatB(number, attributes);
        }
        if (!attributes.Equals(before)) attributesChanged = true;
        break;
      }
      case 'S': {
        uint8_t flags = kFlagsUnset;
        int32_t font = 0;
        bool styled = false;
        while (at < rest.size()) {
          const char letter = rest[at++];
          if (const uint8_t flag = FaceFlag(letter, 'D')) {
            flags = static_cast<uint8_t>((flags & ~kFlagsUnset) | flag);
            styled = true;
            continue;
          }
          BorderSpec* side = letter == 'L'   ? &borders.left
                             : letter == 'R' ? &borders.right
                             : letter == 'T' ? &borders.top
                             : letter == 'B' ? &borders.bottom
                                             : nullptr;
          if (side != nullptr) {
            *side = GetCurrentBorderLine();
            bordersChanged = true;
          } else if (letter == 'M') {
            font = sylk::ReadNumber(rest, at);
            styled = true;
          } else if (letter == 'S') {
            styled = true;
          }
        }
        if (!styled) break;
        attributesChanged = true;
        if (font >= 1 && static_cast<size_t>(font) <= import.fonts.size()) {
          const SylkFont& entry = import.fonts[font - 1];
          VUniHandleString name;
          SetFromBytes(name, entry.name);
          attributes.font = FontIdByName(name);
          if (entry.size >= 1 && entry.size <= kLargestSize) {
            attributes.size = static_cast<uint16_t>(entry.size);
          }
          // The list's fonts carry no colour of their own, so neither the
          // text nor, shaded ("S"), the back colours change.
          flags = static_cast<uint8_t>((flags & ~kFlagsUnset) | entry.flags);
        }
        attributes.face = FaceOfFlags(flags);
        break;
      }
      case 'W': {
        const int32_t first = sylk::ReadNumber(rest, at);
        SkipToDigit(rest, at);
        const int32_t last = sylk::ReadNumber(rest, at);
        SkipToDigit(rest, at);
        const int32_t width = sylk::ReadNumber(rest, at);
        if (import.zeroWidth < 0) import.zeroWidth = ZeroWidth();
        const int16_t pixels = Stored(int64_t{width} * import.zeroWidth + kWidthMargin);
        const int32_t from = std::max(first, 1);
        const int32_t to = std::min(last, ColumnCount());
        if (from > to) break;
        // The extents follow once for the run: a few bytes can name every
        // column, and each width set alone would update them again.
        SuspendUpdates();
        for (int32_t column = from; column <= to; ++column) {
          SetColumnWidth(pixels, column, kRedrawLater);
        }
        ResumeUpdates();
        UpdateColumnExtent(kRedrawLater);
        break;
      }
      case 'Z':
        if (import.applyFormats) {
          const uint32_t color = StandardColor(SylkColorIndex(sylk::LeadingNumber(rest)));
          defaultAttributes_.zeroEven = color;
          defaultAttributes_.zeroOdd = color;
          SetModified();
        }
        break;
      default:
        break;
    }
  }

  const bool columnInGrid = import.column >= 1 && import.column <= ColumnCount();
  const bool rowInGrid = import.row >= 1 && import.row <= RowCount();
  const auto column = static_cast<int32_t>(columnInGrid ? import.column : 0);
  const auto row = static_cast<int32_t>(rowInGrid ? import.row : 0);
  if (!import.applyFormats) return;
  if (height >= 0 && rowInGrid && !attributesChanged && !bordersChanged) {
    const int64_t points = height / kTwipsPerPoint;
    SetRowHeight(Stored(points * kPixelsPerThreePoints / kPointsPerFourPixels), row,
                 kRedrawLater);
  }
  CellRect rect;
  switch (target) {
    case Target::kNone:
      return;
    case Target::kColumn:
      if (!columnInGrid) return;
      rect = CellRect(column, 1, column, RowCount());
      break;
    case Target::kRow:
      if (!rowInGrid) return;
      rect = CellRect(1, row, ColumnCount(), row);
      break;
    case Target::kCell:
      if (!columnInGrid || !rowInGrid) return;
      rect = CellRect(column, row, column, row);
      break;
  }
  if (attributesChanged) ApplyAttributesToRect(rect, attributes);
  if (bordersChanged) {
    borders_.SetRectBorder(rect, borders);
    SetDocumentModified(true);
    SetModified();
  }
}

void SheetArea::ReadSylkFont(SylkImport& import) {
  size_t entry = 0;
  bool appended = false;
  for (size_t i = 1; i < import.fields.size(); ++i) {
    const std::string_view field = import.fields[i];
    if (field.empty()) continue;
    const char letter = field[0];
    if (letter != 'E' && letter != 'F' && letter != 'L' && letter != 'M' && letter != 'S') continue;
    if (!appended) {
      import.fonts.emplace_back();
      entry = import.fonts.size() - 1;
      appended = true;
    }
    SylkFont& font = import.fonts[entry];
    const std::string_view rest = field.substr(1);
    switch (letter) {
      case 'E':
      case 'F':
        font.name = sylk::Unescaped(rest);
        break;
      case 'M':
        font.size = sylk::LeadingNumber(rest) / kTwipsPerPoint;
        break;
      case 'S':
        for (const char style : rest) font.flags |= FaceFlag(style, 'B');
        break;
      default:
        // "L": the font keeps no colour of its own.
        break;
    }
  }
}

void SheetArea::ReadSylkOptions(SylkImport& import) {
  for (size_t i = 1; i < import.fields.size(); ++i) {
    const std::string_view field = import.fields[i];
    if (field.empty()) continue;
    switch (field[0]) {
      case 'C':
        ShowHorizontalScrollBars(false, true);
        ShowCellNameBox(false);
        ShowVerticalScrollBars(true, true);
        break;
      case 'M':
        SetAutoRecalculate(false);
        break;
      default:
        // "F" hides a visible menu bar of the window, and no window has
        // one; "V" and the rest mean nothing here.
        break;
    }
  }
}

void SheetArea::ReadSylkName(SylkImport& import) {
  int32_t column = 0;
  int32_t row = 0;
  std::string name;
  for (size_t i = 1; i < import.fields.size(); ++i) {
    const std::string_view field = import.fields[i];
    if (field.empty()) continue;
    const std::string_view rest = field.substr(1);
    if (field[0] == 'E') {
      size_t at = 0;
      if (at < rest.size() && rest[at] == 'R') {
        ++at;
        row = sylk::ReadNumber(rest, at);
        if (at < rest.size() && rest[at] == 'C') {
          ++at;
          column = sylk::ReadNumber(rest, at);
        }
      }
    } else if (field[0] == 'N') {
      name = sylk::Unescaped(rest);
    } else {
      continue;
    }
    if (column < 1 || row < 1 || name.empty()) continue;
    const int64_t namedColumn = int64_t{import.columnOffset} + column;
    const int64_t namedRow = int64_t{import.rowOffset} + row;
    if (namedColumn < 1 || namedColumn > ColumnCount() || namedRow < 1 || namedRow > RowCount()) {
      continue;
    }
    VUniHandleString text;
    SetFromBytes(text, name);
    SetCellName(static_cast<int32_t>(namedColumn), static_cast<int32_t>(namedRow), text);
  }
}

void SheetArea::SylkExtent(VStream& stream, CellRect& extent, int32_t columnOffset,
                           int32_t rowOffset) {
  // Within 1..count, and at least 1 in a grid without columns or rows.
  const auto clip = [](int64_t number, int32_t count) {
    return std::min<int64_t>(std::max<int64_t>(number, 1), std::max(count, 1));
  };
  const int64_t firstColumn = clip(int64_t{columnOffset} + 1, ColumnCount());
  const int64_t firstRow = clip(int64_t{rowOffset} + 1, RowCount());
  int64_t lastColumn = firstColumn;
  int64_t lastRow = firstRow;
  {
    sylk::RecordReader records(stream);
    std::string record;
    std::vector<std::string_view> fields;
    if (records.Next(record)) sylk::SplitFields(record, fields);
    if (!fields.empty() && fields[0] == "ID") {
      while (records.Next(record)) {
        sylk::SplitFields(record, fields);
        const bool cell = fields[0] == "C";
        if (fields[0] == "E") break;
        if (!cell && fields[0] != "F") continue;
        for (size_t i = 1; i < fields.size(); ++i) {
          if (fields[i].empty()) continue;
          const char letter = fields[i][0];
          const int64_t number = sylk::LeadingNumber(fields[i].substr(1));
          if (letter == 'X' || (!cell && letter == 'C')) {
            lastColumn = std::max(lastColumn, columnOffset + number);
          } else if (letter == 'Y' || (!cell && letter == 'R')) {
            lastRow = std::max(lastRow, rowOffset + number);
          }
        }
      }
    }
  }
  extent = CellRect(static_cast<int32_t>(firstColumn), static_cast<int32_t>(firstRow),
                    static_cast<int32_t>(clip(lastColumn, ColumnCount())),
                    static_cast<int32_t>(clip(lastRow, RowCount())));
}

int16_t SheetArea::SylkColorIndex(int32_t number) {
  switch (number) {
    case 0:
    case 8:
      return 10;  // black
    case 2:
    case 9:
      return 11;  // red
    case 3:
    case 10:
      return 12;  // green
    case 4:
    case 11:
      return 13;  // blue
    case 5:
      return 14;  // yellow
    case 6:
      return 15;  // magenta
    case 7:
      return 16;  // cyan
    default:
      return 0;  // white
  }
}

namespace {

/// A mapped "P" number sets one of the two shorts; the other becomes 0.
void SetFirstFormat(CellAttributes& attributes, int32_t format) {
  attributes.numericFormat = static_cast<uint16_t>(format);
  attributes.dateTimeFormat = 0;
}

void SetFourthFormat(CellAttributes& attributes, int32_t format) {
  attributes.numericFormat = 0;
  attributes.dateTimeFormat = static_cast<uint16_t>(format);
}

}  // namespace

void SheetArea::MapSylkFormatA(int32_t number, CellAttributes& attributes) {
  struct Entry {
    int32_t first;
    int32_t last;
    bool fourth;
    int32_t format;
  };
  static constexpr Entry kTable[] = {
      {1, 1, false, 1},    {2, 2, false, 3},    {3, 3, false, 6},    {4, 4, false, 3},
      {5, 12, false, 12},  {13, 14, false, 7},  {19, 19, true, 4},   {20, 22, true, 5},
      {23, 24, true, 21},  {25, 25, true, 18},  {26, 26, true, 17},  {27, 27, true, 14},
      {28, 29, true, 17},  {31, 31, true, 17},  {32, 32, true, 11},  {33, 35, true, 12},
  };
  for (const Entry& entry : kTable) {
    if (number < entry.first || number > entry.last) continue;
    if (entry.fourth) {
      SetFourthFormat(attributes, entry.format);
    } else {
      SetFirstFormat(attributes, entry.format);
    }
    return;
  }
}

void SheetArea::MapSylkFormatB(int32_t number, CellAttributes& attributes) {
  constexpr int32_t kLastFirst = 18;
  constexpr int32_t kLastFourth = 39;
  if (number >= 1 && number <= kLastFirst) {
    SetFirstFormat(attributes, number);
  } else if (number > kLastFirst && number <= kLastFourth) {
    SetFourthFormat(attributes, number - kLastFirst);
  }
}
