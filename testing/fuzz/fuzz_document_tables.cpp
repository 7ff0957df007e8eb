// The document's id tables in their stream forms: the named styles, the
// fonts and the custom display formats, one of them or the three one after
// another as a document holds them. Each table read is searched by the ids
// and names it holds, grows by a name, lists its names and is written back;
// with every id apart (reading puts equal ids before one another, so their
// order turns at every reading), what it wrote must read as a table that
// writes the same bytes again.
//
// Input: a setup byte (bits 0-1 the byte order, bits 2-3 the table: styles,
// fonts, formats, or all three in turn), then the stream.
#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

#include "cells/DisplayFormatTable.h"
#include "cells/FontTable.h"
#include "cells/StyleTable.h"
#include "foundation/arrays/VLongArray.h"
#include "foundation/arrays/VTextArray.h"
#include "foundation/streams/LumoLanguageErrorKind.h"
#include "foundation/strings/VUniStr.h"
#include "testing/fuzz/CellStreams.h"
#include "testing/fuzz/FuzzEnvironment.h"

namespace {

constexpr char kTarget[] = "fuzz_document_tables";

enum Table : uint8_t { kStyles = 0, kFonts = 1, kFormats = 2, kAllThree = 3 };

// The name every table is asked to add; long enough to be cut.
constexpr char kNewName[] = "A name longer than any of the tables has room for, cut to fit";
constexpr uint16_t kHighestId = 0xFFFF;

/// Reads the table; false when its version is refused.
template <typename T>
bool ReadTable(T& table, VStream& in) {
  try {
    table.Read(in);
  } catch (const LumoLanguageErrorKind&) {
    return false;
  }
  return true;
}

// Where the entries of a written table start: version, next id, count.
constexpr size_t kEntriesAt = 8;

/// The ids of a written table, in the order written.
std::vector<uint16_t> WrittenIds(const fuzzing::Bytes& written, int32_t entrySize, int16_t order) {
  std::vector<uint16_t> ids;
  for (size_t at = kEntriesAt; at + static_cast<size_t>(entrySize) <= written.size();
       at += static_cast<size_t>(entrySize)) {
    const uint16_t first = written[at];
    const uint16_t second = written[at + 1];
    ids.push_back(static_cast<uint16_t>(order == kLittleEndian ? first | second << 8
                                                               : first << 8 | second));
  }
  return ids;
}

/// Written, the table reads as one that writes the same bytes again, as
/// long as no two entries share an id. Answers the ids written.
template <typename T>
std::vector<uint16_t> CheckRoundTrip(T& table, int32_t entrySize, int16_t order) {
  const fuzzing::Bytes written = fuzzing::CellWritten(order, [&](VStream& out) { table.Write(out); });
  const std::vector<uint16_t> ids = WrittenIds(written, entrySize, order);
  fuzzing::CellReading reading(written, order);
  T again;
  const bool read = ReadTable(again, reading.stream());
  fuzzing::CheckRoundTrip(read && reading.stream().GetStatus() == kStreamOK, kTarget,
                          "a table written does not read back");
  if (std::set<uint16_t>(ids.begin(), ids.end()).size() == ids.size()) {
    fuzzing::CheckRoundTrip(
        fuzzing::CellWritten(order, [&](VStream& out) { again.Write(out); }) == written, kTarget,
        "a table read back writes other bytes");
  }
  return ids;
}

void Styles(VStream& in, int16_t order) {
  StyleTable styles;
  if (!ReadTable(styles, in)) return;
  for (const uint16_t id : CheckRoundTrip(styles, StyleEntry::kStreamSize, order)) {
    VUniStr40 name;
    styles.GetName(id, name);
    styles.FindByName(name);
    CellAttributes attributes;
    if (styles.GetAttributes(id, attributes)) styles.SetAttributes(id, attributes);
  }
  VUniStr63 name;
  name.SetFromWinCString(kNewName);
  const uint16_t added = styles.AddByName(name);
  styles.FindById(kHighestId);
  VTextArray names;
  VLongArray ids;
  styles.ExportNames(names, &ids);
  styles.RemoveById(added);
  styles.ExportNames(names, nullptr);
  CheckRoundTrip(styles, StyleEntry::kStreamSize, order);
}

void Fonts(VStream& in, int16_t order) {
  FontTable fonts;
  if (!ReadTable(fonts, in)) return;
  for (const uint16_t id : CheckRoundTrip(fonts, FontEntry::kStreamSize, order)) {
    VUniStr63 name;
    if (fonts.GetFont(id, name)) fonts.FindByName(name);
  }
  VUniStr63 name;
  name.SetFromWinCString(kNewName);
  fonts.AddByName(name);
  // A legacy document's system font numbers, the first twice.
  for (const uint16_t number : {uint16_t{0}, uint16_t{3}, uint16_t{0}, kHighestId}) {
    fonts.IdForSystemFont(number);
  }
  FontTable copy;
  copy.CopyFrom(fonts);
  CheckRoundTrip(copy, FontEntry::kStreamSize, order);
}

void Formats(VStream& in, int16_t order) {
  DisplayFormatTable formats;
  if (!ReadTable(formats, in)) return;
  for (const uint16_t id : CheckRoundTrip(formats, DisplayFormatEntry::kStreamSize, order)) {
    formats.PositionOfId(id);
    VUniStr63 text;
    if (formats.GetFormat(id, text)) formats.FindByText(text);
  }
  for (int32_t position = 0; position <= formats.Count() + 1; ++position) formats.IdAt(position);
  VUniStr63 text;
  text.SetFromWinCString(kNewName);
  formats.AddByText(text);
  VTextArray texts;
  formats.ExportNames(texts);
  CheckRoundTrip(formats, DisplayFormatEntry::kStreamSize, order);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::StartCellEnvironment();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzing::LeakGuard guard(kTarget);
  fuzzing::InputCursor input(data, size);
  const uint8_t setup = input.TakeByte();
  const int16_t order = fuzzing::CellOrderOf(setup);
  const auto table = static_cast<Table>((setup >> 2) & 3);
  const fuzzing::Bytes bytes = input.TakeRest();
  fuzzing::CellReading reading(bytes, order);
  VStream& in = reading.stream();
  if (table == kStyles || table == kAllThree) Styles(in, order);
  if (table == kFonts || table == kAllThree) Fonts(in, order);
  if (table == kFormats || table == kAllThree) Formats(in, order);
  return 0;
}
