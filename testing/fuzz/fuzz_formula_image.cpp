// A compiled formula image as a document holds it: the body of a 'FORM'
// record around the image is read as a document is, in either byte order,
// which checks the image and drops what the evaluator could not run. What
// was taken is placed in a small area, evaluated and shown, written back as
// text in both syntaxes and as a record, which is read again; a band of
// columns or rows may then be inserted or deleted around it, and the
// formula evaluated once more.
//
// Input: u8 setup, u8 band change, then the image (in the stream's order).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "formula/FormulaContent.h"
#include "foundation/memory/VMemoryManager.h"
#include "foundation/streams/LumoLanguageErrorKind.h"
#include "foundation/streams/VHandleStream.h"
#include "foundation/streams/VMemoryStream.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/values/VNull.h"
#include "testing/fuzz/FormulaFuzzArea.h"
#include "testing/fuzz/FuzzEnvironment.h"

namespace {

enum Setup : uint8_t {
  kForeignOrder = 0x01,  // the record is big-endian, the image byte-reversed
  kUnresolved = 0x02,    // names were unresolved: evaluation compiles the text again
  kVolatile = 0x04,
  kLumoArea = 0x08,
};

// The band change: bit 7 applies it, bits 5-6 its kind, bits 2-4 its first
// column or row (from 1), bits 0-1 its size less one.
enum BandChange : uint8_t {
  kApplyBand = 0x80,
};
enum BandKind : uint8_t {
  kInsertColumns = 0,
  kDeleteColumns = 1,
  kInsertRows = 2,
  kDeleteRows = 3,
};

constexpr int16_t kRecordVersion = 3;

/// The record's body as a document holds it, after its tag.
std::vector<uint8_t> RecordBody(uint8_t setup, const std::vector<uint8_t>& image) {
  const int16_t order = (setup & kForeignOrder) ? kBigEndian : kLittleEndian;
  VMemoryHandle handle = 0;
  std::vector<uint8_t> bytes;
  {
    VHandleStream out(&handle);
    out.OpenForWriting();
    out.SetByteOrders(kLittleEndian, order);
    out << kRecordVersion;
    out << int32_t{(setup & kUnresolved) ? 1 : 0};
    out << int32_t{(setup & kVolatile) ? 1 : 0};
    out << int32_t{0};
    VNull none;
    out.PutValue(none, true);
    out << static_cast<int32_t>(image.size());
    if (!image.empty()) out.PutBytes(image.data(), static_cast<int32_t>(image.size()));
    out.CloseWriting(true);
  }
  bytes.resize(gMemoryManager->GetHandleSize(handle));
  if (!bytes.empty()) {
    std::memcpy(bytes.data(), gMemoryManager->LockHandle(handle), bytes.size());
    gMemoryManager->UnlockHandle(handle);
  }
  gMemoryManager->DisposeHandle(handle);
  return bytes;
}

/// The content the record holds, read as a document reads it; null when
/// the reader refuses the record.
FormulaContent* Read(uint8_t setup, const std::vector<uint8_t>& body) {
  VMemoryStream in(body.data(), static_cast<int32_t>(body.size()));
  in.OpenForReading();
  in.SetByteOrders((setup & kForeignOrder) ? kBigEndian : kLittleEndian, kLittleEndian);
  FormulaContent* content = nullptr;
  try {
    content = new FormulaContent(fuzzing::FormulaFuzzArea::kColumn, fuzzing::FormulaFuzzArea::kRow, in);
  } catch (const LumoLanguageErrorKind&) {
  }
  in.CloseReading();
  return content;
}

/// Written back in the record's order and read again.
void WriteAndReadAgain(uint8_t setup, FormulaContent& content) {
  const int16_t order = (setup & kForeignOrder) ? kBigEndian : kLittleEndian;
  VMemoryHandle handle = 0;
  {
    VHandleStream out(&handle);
    out.OpenForWriting();
    out.SetByteOrders(kLittleEndian, order);
    content.WriteContent(out);
    out.CloseWriting(true);
  }
  {
    VHandleStream in(&handle);
    in.OpenForReading();
    in.SetByteOrders(order, kLittleEndian);
    in.GetULong();  // the tag
    try {
      FormulaContent again(fuzzing::FormulaFuzzArea::kColumn, fuzzing::FormulaFuzzArea::kRow, in);
    } catch (const LumoLanguageErrorKind&) {
    }
    in.CloseReading();
  }
  gMemoryManager->DisposeHandle(handle);
}

void EvaluateAt(FormulaContent& content, fuzzing::FormulaFuzzArea& small, int32_t column,
                int32_t row) {
  SheetArea& area = small.Area();
  small.Moved(column, row);
  content.Evaluate(area, column, row);
  VUniHandleString text;
  content.WriteAreaFormulaText(text, area, column, row, false);
}

/// The formula follows a band as the area's insertion and deletion tell
/// it; a deletion is then undone, the band first, then the references.
void ChangeBand(uint8_t change, FormulaContent& content, fuzzing::FormulaFuzzArea& small) {
  if (!(change & kApplyBand)) return;
  SheetArea& area = small.Area();
  const int32_t first = ((change >> 2) & 0x07) + 1;
  const int32_t last = first + (change & 0x03);
  const int32_t size = last - first + 1;
  const int32_t column = fuzzing::FormulaFuzzArea::kColumn;
  const int32_t row = fuzzing::FormulaFuzzArea::kRow;
  switch ((change >> 5) & 0x03) {
    case kInsertColumns: {
      const int32_t moved = first <= column ? column + size : column;
      content.ColumnsInserted(area, moved, row, first, last);
      EvaluateAt(content, small, moved, row);
      break;
    }
    case kInsertRows: {
      const int32_t moved = first <= row ? row + size : row;
      content.RowsInserted(area, column, moved, first, last);
      EvaluateAt(content, small, column, moved);
      break;
    }
    case kDeleteColumns: {
      // A band that holds the cell takes the cell with it.
      if (first <= column && column <= last) break;
      const int32_t moved = last < column ? column - size : column;
      content.ColumnsDeleted(area, moved, row, first, last);
      EvaluateAt(content, small, moved, row);
      content.ColumnsInserted(area, column, row, first, last);
      content.RestoreDeletedColumns(area, column, row, first, last);
      EvaluateAt(content, small, column, row);
      break;
    }
    default: {
      if (first <= row && row <= last) break;
      const int32_t moved = last < row ? row - size : row;
      content.RowsDeleted(area, column, moved, first, last);
      EvaluateAt(content, small, column, moved);
      content.RowsInserted(area, column, row, first, last);
      content.RestoreDeletedRows(area, column, row, first, last);
      EvaluateAt(content, small, column, row);
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::StartFuzzEnvironment();
  fuzzing::FormulaFuzzArea::WarmUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzing::LeakGuard guard("fuzz_formula_image");
  {
    fuzzing::InputCursor input(data, size);
    const uint8_t setup = input.TakeByte();
    const uint8_t band = input.TakeByte();
    const std::vector<uint8_t> body = RecordBody(setup, input.TakeRest());
    FormulaContent* content = Read(setup, body);
    if (content) {
      fuzzing::FormulaFuzzArea small(!(setup & kLumoArea));
      SheetArea& area = small.Area();
      const int32_t column = fuzzing::FormulaFuzzArea::kColumn;
      const int32_t row = fuzzing::FormulaFuzzArea::kRow;
      area.SetCell(column, row, content, true);
      small.EvaluateAndShow();
      VUniHandleString text;
      content->WriteAreaFormulaText(text, area, column, row, false);
      content->WriteAreaFormulaText(text, area, column, row, true);
      WriteAndReadAgain(setup, *content);
      // The cell lets go of the content before the band moves it.
      area.SetCell(column, row, nullptr, false);
      ChangeBand(band, *content, small);
      delete content;
    }
  }
  return 0;
}
