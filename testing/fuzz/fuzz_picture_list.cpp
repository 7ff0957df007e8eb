// An area's picture list in its stream form (version, count, then each
// picture: anchor, lengths in twips, flags, source and a host reference or
// a picture value), read over the stand-in host, which evaluates the bound
// ones. What was read is written, read again and written once more: the two
// writings must agree. The bytes after the list drive what an area does
// with its pictures: bands inserted and deleted, hit tests, rectangles set
// back, the extent in use, selection and deletion.
//
// Input: a setup byte (bits 0-1 the byte order), then the stream: the list,
// then operations of a code byte and its numbers.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/streams/LumoLanguageErrorKind.h"
#include "grid/VCellRange.h"
#include "cells/PictureObject.h"
#include "sheet/SheetArea.h"
#include "testing/HostSession.h"
#include "testing/fuzz/CellStreams.h"
#include "testing/fuzz/FuzzEnvironment.h"
#include "testing/host/StandInHost.h"

namespace {

constexpr char kTarget[] = "fuzz_picture_list";

constexpr int32_t kMostOperations = 16;
constexpr int32_t kAreaColumns = 40;
constexpr int32_t kAreaRows = 200;

enum Operation : uint8_t {
  kInsertColumns,
  kInsertRows,
  kDeleteColumns,
  kDeleteRows,
  kFindAt,
  kSetFromRect,
  kExtent,
  kSelect,
  kDeleteSelected,
  kMoveSelected,
  kOperationCount,
};

/// The stand-in host with its bridge, made once for the process; what it
/// does not know it answers with an error.
standin::StandInHost& Host() {
  static standin::StandInHost* host = [] {
    static standin::StandInHost made;
    made.SetStrict(false);
    static HostSession session(made);
    made.ClearCalls();
    return &made;
  }();
  return *host;
}

fuzzing::Bytes Written(PictureObjectList& list, int16_t order) {
  return fuzzing::CellWritten(order, [&](VStream& out) { list.Write(out); });
}

/// The list read back from what it writes; the status must be sound.
fuzzing::Bytes ReadBackWritten(const fuzzing::Bytes& written, int16_t order) {
  fuzzing::CellReading reading(written, order);
  PictureObjectList again;
  again.Read(reading.stream());
  fuzzing::CheckRoundTrip(reading.stream().GetStatus() == kStreamOK, kTarget,
                          "a list written does not read back");
  return Written(again, order);
}

/// Straight after reading, what the list writes reads back to the same
/// bytes. After the operations a bound picture that does not keep its
/// size takes its natural size again when it is read, so only the list
/// read back once must write the same bytes a second time.
void CheckRoundTrip(PictureObjectList& list, int16_t order, bool afterOperations) {
  const fuzzing::Bytes written = Written(list, order);
  const fuzzing::Bytes once = ReadBackWritten(written, order);
  if (afterOperations) {
    fuzzing::CheckRoundTrip(ReadBackWritten(once, order) == once, kTarget,
                            "a list read back twice writes other bytes");
    return;
  }
  fuzzing::CheckRoundTrip(once == written, kTarget, "a list read back writes other bytes");
}

void Run(PictureObjectList& list, SheetArea& area, fuzzing::CellOperations& operations) {
  uint8_t code = 0;
  for (int32_t done = 0; done < kMostOperations && operations.Next(code); ++done) {
    int32_t position = 0;
    int32_t count = 0;
    switch (static_cast<Operation>(code % kOperationCount)) {
      case kInsertColumns:
        operations.Band(position, count);
        list.InsertColumns(position, count);
        break;
      case kInsertRows:
        operations.Band(position, count);
        list.InsertRows(position, count);
        break;
      case kDeleteColumns:
        operations.Band(position, count);
        list.DeleteColumns(position, count);
        break;
      case kDeleteRows:
        operations.Band(position, count);
        list.DeleteRows(position, count);
        break;
      case kFindAt: {
        const int32_t x = operations.stream().GetLong();
        const int32_t y = operations.stream().GetLong();
        int32_t handle = 0;
        int32_t cursor = 0;
        list.FindAt(area, x, y, handle);
        list.CursorAt(area, x, y, cursor);
        break;
      }
      case kSetFromRect: {
        PictureObject* picture = list.GetAt(operations.stream().GetByte() % (list.Count() + 1));
        const int32_t left = operations.stream().GetLong();
        const int32_t top = operations.stream().GetLong();
        const int32_t width = operations.stream().GetShort();
        const int32_t height = operations.stream().GetShort();
        if (picture) picture->SetFromRect(area, VRectShape(left, top, width, height), code & 0x80);
        break;
      }
      case kExtent: {
        int32_t lastColumn = operations.Coordinate();
        int32_t lastRow = operations.Coordinate();
        const VCellRange range(1, 1, operations.Coordinate(), operations.Coordinate());
        list.ExtendExtent(area, lastColumn, lastRow, (code & 0x80) ? nullptr : &range);
        break;
      }
      case kSelect:
        if (code & 0x80) {
          list.SelectAll();
        } else {
          list.SelectOnly(list.GetAt(operations.stream().GetByte() % (list.Count() + 1)));
        }
        break;
      case kDeleteSelected:
        list.DeleteSelected(area);
        break;
      case kMoveSelected: {
        const int32_t dx = operations.stream().GetLong();
        list.MoveSelected(area, dx, operations.stream().GetLong());
        break;
      }
      case kOperationCount:
        break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::StartFuzzEnvironment();
  Host();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzing::LeakGuard guard(kTarget);
  {
    fuzzing::InputCursor input(data, size);
    const int16_t order = fuzzing::CellOrderOf(input.TakeByte());
    const fuzzing::Bytes bytes = input.TakeRest();
    fuzzing::CellReading reading(bytes, order);

    PictureObjectList list;
    try {
      list.Read(reading.stream());
    } catch (const LumoLanguageErrorKind&) {
      Host().ClearCalls();
      return 0;
    }
    CheckRoundTrip(list, order, false);
    SheetArea area;
    area.SetColumnCount(kAreaColumns, false);
    area.SetRowCount(kAreaRows, false);
    fuzzing::CellOperations operations(reading.stream());
    Run(list, area, operations);
    CheckRoundTrip(list, order, true);
  }
  // The host keeps a log of every call: it must not grow over the run.
  Host().ClearCalls();
  return 0;
}
