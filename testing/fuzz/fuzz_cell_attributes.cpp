// The cell attribute record as documents hold it (62 bytes, 64 with its
// version first), and the holder cells and columns share it in. The records
// read become the named styles of a small area and the own attributes of
// cells, as the document reader hands them over; each is resolved through the chain of
// styles it names, combined with the others layer by layer, applied to a
// port and shown through its formats. A record written back must read as
// the same record. With the legacy bit the records are legacy style records
// and their format words instead.
//
// Input: a setup byte (bits 0-1 the byte order, bit 2 records with their
// version, bit 3 legacy records, bit 4 a Talo area), then the records.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "cells/BandAttributeMap.h"
#include "cells/CellAreaTestSupport.h"
#include "cells/CellAttributes.h"
#include "cells/ConstantContent.h"
#include "cells/EmptyContent.h"
#include "cells/SharedAttributes.h"
#include "foundation/streams/LumoLanguageErrorKind.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/values/VDateTime.h"
#include "foundation/values/VScalarValues.h"
#include "graphics/port/VGraphicsModule.h"
#include "graphics/port/VGraphicsPort.h"
#include "testing/fuzz/CellStreams.h"
#include "testing/fuzz/FuzzCanvas.h"
#include "testing/fuzz/FuzzEnvironment.h"

namespace {

constexpr char kTarget[] = "fuzz_cell_attributes";

enum Setup : uint8_t {
  kWithVersion = 0x04,
  kLegacy = 0x08,
  kTalo = 0x10,
};

// A handful of records reach every way one record meets another.
constexpr size_t kMostRecords = 6;
constexpr size_t kLegacyFormatBytes = 4 * CellAttributes::kLegacyFormatWords;
// The window of an area that is not a Talo area.
constexpr int32_t kPlainWindow = 2;

/// Records read from the stream until it ends, fails or refuses a version.
std::vector<CellAttributes> ReadRecords(const fuzzing::Bytes& bytes, int16_t order,
                                        bool withVersion) {
  std::vector<CellAttributes> records;
  fuzzing::CellReading reading(bytes, order);
  VStream& in = reading.stream();
  while (records.size() < kMostRecords && in.GetStatus() == kStreamOK) {
    CellAttributes record;
    try {
      record.Read(in, withVersion);
    } catch (const LumoLanguageErrorKind&) {
      break;
    }
    if (in.GetStatus() != kStreamOK) break;
    records.push_back(record);
  }
  return records;
}

uint32_t LittleLong(const std::vector<uint8_t>& bytes, size_t at) {
  return uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8 | uint32_t{bytes[at + 2]} << 16 |
         uint32_t{bytes[at + 3]} << 24;
}

/// Legacy style records and their format words, as the legacy reader
/// hands them over in its little-endian image.
std::vector<CellAttributes> ConvertLegacy(fuzzing::InputCursor& input, CellArea& area) {
  std::vector<CellAttributes> records;
  constexpr size_t kRecordBytes = CellAttributes::kLegacyStyleSize + kLegacyFormatBytes;
  while (records.size() < kMostRecords && input.Remaining() >= kRecordBytes) {
    const std::vector<uint8_t> bytes = input.TakeBytes(kRecordBytes);
    uint8_t style[CellAttributes::kLegacyStyleSize];
    std::copy(bytes.begin(), bytes.begin() + CellAttributes::kLegacyStyleSize, style);
    uint32_t formats[CellAttributes::kLegacyFormatWords];
    for (int32_t i = 0; i < CellAttributes::kLegacyFormatWords; ++i) {
      formats[i] = LittleLong(bytes, CellAttributes::kLegacyStyleSize + 4 * static_cast<size_t>(i));
    }
    CellAttributes record;
    record.FromLegacyStyle(area, style, formats);
    records.push_back(record);
  }
  return records;
}

/// Written without and with its version, the record reads back equal.
void CheckRoundTrips(const CellAttributes& record, int16_t order) {
  for (const bool withVersion : {false, true}) {
    const fuzzing::Bytes written = fuzzing::CellWritten(
        order, [&](VStream& out) { record.Write(out, withVersion); });
    const std::vector<CellAttributes> again = ReadRecords(written, order, withVersion);
    fuzzing::CheckRoundTrip(again.size() == 1 && again.front().Equals(record), kTarget,
                            "a record written does not read back equal");
  }
}

/// The tables the records can name: styles 1 to n are the records, two
/// fonts and two custom formats.
void FillTables(cell_area_test::TestCellArea& area, const std::vector<CellAttributes>& records) {
  for (size_t i = 0; i < records.size(); ++i) {
    VUniStr40 name;
    name.SetFromWinCString("Style ");
    name.AppendUniChar(static_cast<char16_t>(u'1' + i));
    area.GetStyleTable().SetAttributes(area.GetStyleTable().AddByName(name), records[i]);
  }
  for (const char* font : {"Geneva", "Courier"}) {
    VUniStr63 name;
    name.SetFromWinCString(font);
    area.FontIdByName(name);
  }
  for (const char* format : {"###,##0.00;-###,##0.00", "Yes;No"}) {
    VUniStr63 text;
    text.SetFromWinCString(format);
    area.GetDisplayFormatTable().AddByText(text);
  }
}

/// Values of every kind the formats treat apart.
std::vector<std::unique_ptr<VValue>> SampleValues() {
  std::vector<std::unique_ptr<VValue>> values;
  values.emplace_back(new VReal(-1234.5));
  values.emplace_back(new VReal(0));
  values.emplace_back(new VLong(42));
  values.emplace_back(new VBoolean(true));
  values.emplace_back(new VDate(VDateRecord{29, 2, 2024}));
  values.emplace_back(new VTime(45296));
  values.emplace_back(new VLongLong(int64_t{739000} * 86400 + 3600));
  auto* text = new VUniHandleString();
  text->SetFromWinCString("Sheet 42");
  values.emplace_back(text);
  return values;
}

/// What a cell with the resolved record shows: the font group on a port,
/// the values through the formats, and the room they need.
void Show(CellArea& area, const CellAttributes& resolved, VGraphicsPort& port) {
  for (const int32_t sign : {-1, 0, 1, 7}) {
    resolved.ApplyFontToPort(area, port, sign > 0, sign, sign != 0);
  }
  resolved.ApplyFontToPortScaled(area, port, true);
  resolved.VerticalAlignment(area);
  bool measured = false;
  for (std::unique_ptr<VValue>& value : SampleValues()) {
    ConstantContent cell(value.release());
    VUniStr255 shown;
    cell.GetDisplayText(shown, area, 1, 2, resolved);
    VUniStr255 text;
    cell.GetText(text, area, 1, 2);
    // Measuring costs the same for every value in one font: once will do.
    if (measured) continue;
    measured = true;
    cell.WidthNeeded(area, port, resolved, 1, 2);
    cell.HeightNeeded(area, port, resolved, 1, 2);
  }
}

/// The layer operations of one record against another.
void Combine(const CellAttributes& mine, const CellAttributes& theirs) {
  CellAttributes layer = mine;
  layer.InheritFrom(theirs, (theirs.locked & 1) != 0);
  layer.Overwrite(theirs);
  layer.ClearWhereSet(mine);
  layer.CopyFrom(theirs);
  layer.ClearByMask(mine.style);
  layer.IntersectWith(mine);
  layer.Matches(theirs);
  layer.Equals(theirs);
  layer.IsAllUnset();
  layer.IsComplete();
  CellAttributes::StyleToFace(CellAttributes::FaceToStyle(mine.face));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::StartCellEnvironment();
  InitGraphics();
  std::atexit(ReleaseGraphics);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzing::LeakGuard guard(kTarget);
  fuzzing::InputCursor input(data, size);
  const uint8_t setup = input.TakeByte();
  const int16_t order = fuzzing::CellOrderOf(setup);
  cell_area_test::TestCellArea area((setup & kTalo) ? cell_area_test::TestCellArea::kTaloWindowId
                                                    : kPlainWindow);

  std::vector<CellAttributes> records;
  if (setup & kLegacy) {
    records = ConvertLegacy(input, area);
  } else {
    records = ReadRecords(input.TakeRest(), order, (setup & kWithVersion) != 0);
  }
  if (records.empty()) return 0;
  for (const CellAttributes& record : records) CheckRoundTrips(record, order);

  FillTables(area, records);
  area.SetDefaultAttributes(records.front());
  area.SetHeaderAttributes(records.back());

  const fuzzing::FuzzCanvas canvas;
  VGraphicsPort port(canvas.dc());
  CellAttributes common;
  bool first = true;
  // Whole columns share the holders of the cells read beside them.
  BandAttributeMap columns;
  for (size_t i = 0; i < records.size(); ++i) {
    // A cell's own attributes: the reader's holder goes to the content,
    // which keeps the only reference once the reader lets go of it.
    auto* holder = new SharedAttributes(records[i]);
    EmptyContent cell(holder);
    SharedAttributes::Release(holder);
    std::unique_ptr<CellContent> copy(cell.Clone());
    cell.SetAttributes(holder);
    columns.Set(static_cast<int32_t>(i % 3), holder);

    const CellAttributes& own = copy->GetAttributes()->GetAttributes();
    CellAttributes resolved;
    own.Resolve(area, resolved, true, (i & 1) != 0);
    CellAttributes layered = records[(i + 1) % records.size()];
    own.Resolve(area, layered, false, false);
    own.AccumulateCommon(area, common, first, true, false);
    Combine(own, layered);
    Show(area, resolved, port);
  }
  columns.RemoveRange(1, 1);
  return 0;
}
