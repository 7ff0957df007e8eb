#include <cstdint>
#include <memory>
#include <string>

#include "cells/CellRect.h"
#include "cells/CellRectList.h"
#include "cells/ConstantContent.h"
#include "cells/DisplayFormatTable.h"
#include "cells/DisplayFormatter.h"
#include "cells/FontTable.h"
#include "document/formats/WindowsTextPrivate.h"
#include "foundation/arrays/VTextArray.h"
#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/resources/VResourceFile.h"
#include "foundation/streams/VStream.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VLocale.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/values/VValue.h"
#include "grid/VGridItem.h"
#include "sheet/SheetArea.h"

namespace {

constexpr uint32_t kSylkResourceType = 0x53594C4B;  // 'SYLK'
constexpr int16_t kSylkExportLines = 12000;
// The built-in format whose sections the writer quotes apart.
constexpr int32_t kSectionedFormatItem = 17;
constexpr int32_t kQuotedSeparators = 2;

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kSeparator = ';';
constexpr char kQuote = '"';
constexpr char kLineEnd[] = "\r\n";

/// The byte, with a ";" doubled: a single one would end the field.
void AppendFieldByte(char byte, std::string& out) {
  if (byte == kSeparator) out += kSeparator;
  out += byte;
}

/// One record of the export, gathered in Windows bytes.
class SylkOutput {
 public:
  explicit SylkOutput(VStream& stream) : stream_(stream) {}

  void Record(const char* text) {
    line_ = text;
    End();
  }
  /// The prefix, then the text's bytes as they are.
  void Record(const char* prefix, VString& text) {
    line_ = prefix;
    windows_text::Append(text, line_);
    End();
  }
  /// The prefix, then the text's bytes with each ";" doubled, as a text
  /// from the area may hold one anywhere.
  void FieldRecord(const char* prefix, VString& text) {
    std::string bytes;
    windows_text::Append(text, bytes);
    line_ = prefix;
    for (const char byte : bytes) AppendFieldByte(byte, line_);
    End();
  }
  /// A built-in format with sections: quoted, and its first separators
  /// closing one quoted section and opening the next.
  void SectionedFormat(VString& text) {
    std::string format;
    windows_text::Append(text, format);
    line_ = "P;P\"";
    int32_t quoted = 0;
    for (const char byte : format) {
      if (byte == kSeparator && quoted < kQuotedSeparators) {
        line_ += "\";;\"";
        ++quoted;
        continue;
      }
      line_ += byte;
    }
    line_ += kQuote;
    End();
  }
  /// The resource's lines: each CR becomes CR LF, and a last line without
  /// one gets it.
  void ResourceLines(const uint8_t* data, int32_t size) {
    if (size <= 0) return;
    line_.clear();
    for (int32_t i = 0; i < size; ++i) {
      line_ += static_cast<char>(data[i]);
      if (data[i] == kCarriageReturn) line_ += kLineFeed;
    }
    if (data[size - 1] != kCarriageReturn) line_ += kLineEnd;
    windows_text::Write(stream_, line_);
  }
  /// A cell's "C" record; the column and row only when they changed.
  void Cell(int32_t column, int32_t row, const std::string& value) {
    // Built by appending: g++ 12 warns falsely (-Wrestrict) when a literal
    // is assigned or added here.
    line_.clear();
    line_ += 'C';
    if (column != lastColumn_) {
      line_ += ";X";
      line_ += std::to_string(column);
    }
    if (row != lastRow_) {
      line_ += ";Y";
      line_ += std::to_string(row);
    }
    line_ += ";K";
    line_ += value;
    lastColumn_ = column;
    lastRow_ = row;
    End();
  }

 private:
  void End() {
    line_ += kLineEnd;
    windows_text::Write(stream_, line_);
  }

  VStream& stream_;
  std::string line_;
  int32_t lastColumn_ = 0;
  int32_t lastRow_ = 0;
};

/// A text as a quoted "K" value. A ";" would end the field and a CR the
/// record, so ";" is doubled and a line break (CR, LF or CR LF) becomes one
/// LF, which a reader keeps inside the record.
void AppendQuotedText(VString& text, std::string& value) {
  std::string bytes;
  windows_text::Append(text, bytes);
  value += kQuote;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char byte = bytes[i];
    if (byte == kCarriageReturn) {
      value += kLineFeed;
      if (i + 1 < bytes.size() && bytes[i + 1] == kLineFeed) ++i;
    } else {
      AppendFieldByte(byte, value);
    }
  }
  value += kQuote;
}

/// A real in 14 significant digits, with "." whatever the environment's
/// decimal separator.
void AppendReal(double real, std::string& value) {
  constexpr int32_t kGeneralNotation = 3;
  constexpr int32_t kSignificantDigits = 14;
  // 14 digits in general notation always fit a fixed string, which needs
  // no handle.
  VUniStr255 text;
  text.SetFromReal(real, kGeneralNotation, kSignificantDigits);
  const int32_t separator = text.FindChar(current_locale::DecimalSeparator(), 1, false);
  if (separator > 0) text.SetCharAt(separator, u'.');
  windows_text::Append(text, value);
}

/// The "K" value of a cell value; false for the kinds SYLK has no form for
/// (dates, times, pictures, nulls...), whose cells are left out.
bool SylkValueText(VValue& cellValue, std::string& value) {
  value.clear();
  switch (cellValue.GetKind()) {
    case kBooleanKind: {
      VUniHandleString text;
      text.SetBoolean(cellValue.GetBoolean(-1), -1);
      value += kQuote;
      windows_text::Append(text, value);
      value += kQuote;
      return true;
    }
    case kRealKind:
      AppendReal(cellValue.GetReal(-1), value);
      return true;
    case kTextKind:
      if (auto* text = dynamic_cast<VString*>(&cellValue)) {
        AppendQuotedText(*text, value);
        return true;
      }
      return false;
    case kShortKind:
    case kLongKind:
    case kLongLongKind:
      value = std::to_string(cellValue.GetLongLong(-1));
      return true;
    default:
      return false;
  }
}

/// A new value of the cell as SYLK writes it: a constant text as it is
/// stored. The cell's value marks a text that would read as another kind
/// with an apostrophe, for entering it again, which other programs keep.
VValue* NewExportValue(SheetArea& area, int32_t column, int32_t row) {
  if (!area.IsLinkedCell(column, row)) {
    VGridItem* item = area.GetCell(column, row);
    auto* constant = dynamic_cast<ConstantContent*>(item != nullptr ? item->AsContent() : nullptr);
    VValue* value = constant != nullptr ? constant->GetValue() : nullptr;
    if (value != nullptr && value->GetKind() == kTextKind) return value->Clone();
  }
  return area.GetCellValue(column, row);
}

}  // namespace

void SheetArea::WriteSylk(VStream& stream, bool outputRangesOnly) {
  SylkOutput out(stream);
  out.Record("ID;PLUMO;N;E");
  out.Record("P;PGeneral");

  VUniHandleString text;
  VResourceFile* file = GetPlugInResourceFile();
  if (file != nullptr) {
    VTextArray formats;
    file->GetStringList(DisplayFormatter::kBuiltInFormats, formats);
    // An empty item still takes its place: readers number the formats by
    // their order.
    for (int32_t item = 1; item <= formats.Count(); ++item) {
      VString* format = formats.ElementAt(item);
      if (format == nullptr) {
        text.SetEmpty(false);
        format = &text;
      }
      if (item == kSectionedFormatItem) {
        out.SectionedFormat(*format);
      } else {
        out.Record("P;P", *format);
      }
    }
  }
  for (int32_t position = 1; position <= formats_.Count(); ++position) {
    if (formats_.GetFormat(formats_.IdAt(position), text)) out.FieldRecord("P;P", text);
  }
  if (file != nullptr) {
    const ResHandle lines = file->GetResource(kSylkResourceType, kSylkExportLines, nullptr);
    if (lines != kNoResHandle) {
      const int32_t size = file->GetDataSize(lines);
      if (const auto* data = static_cast<const uint8_t*>(file->LockData(lines))) {
        out.ResourceLines(data, size);
        file->UnlockData(lines);
      }
      file->ReleaseResourceHandle(lines);
    }
  }
  for (int32_t position = 1; position <= fonts_.Count(); ++position) {
    if (fonts_.GetFont(fonts_.IdAt(position), text)) out.FieldRecord("P;F", text);
  }

  CellRectList ranges = ExportRanges(outputRangesOnly);
  std::string value;
  for (int32_t index = 1; index <= ranges.Count(); ++index) {
    const CellRect range = ranges.GetAt(index);
    for (int32_t row = range.firstRow; row <= range.lastRow; ++row) {
      for (int32_t column = range.firstColumn; column <= range.lastColumn; ++column) {
        std::unique_ptr<VValue> cellValue(NewExportValue(*this, column, row));
        if (cellValue && SylkValueText(*cellValue, value)) out.Cell(column, row, value);
      }
    }
  }
  out.Record("E");
}
