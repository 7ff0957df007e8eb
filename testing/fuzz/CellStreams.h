#pragma once

// What the cell model's fuzz targets share: a stream over the input in the
// order its setup byte names, the bytes a writer puts into a stream of the
// same order, and the check that ends the run on a broken round trip.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "cells/CellRect.h"
#include "cells/DisplayFormatter.h"
#include "formula/FormulaTables.h"
#include "foundation/memory/VMemoryManager.h"
#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/resources/VMacResourceFile.h"
#include "foundation/streams/VHandleStream.h"
#include "foundation/streams/VMemoryStream.h"
#include "foundation/streams/VStream.h"
#include "foundation/strings/VUniStr.h"
#include "platform/tbport/Resources.h"
#include "platform/win32/Windows.h"
#include "testing/fuzz/FuzzEnvironment.h"

namespace fuzzing {

/// The fuzz environment, and what cells read from the plug-in's resource
/// file once the package has started: the built-in display formats and the
/// formula language's function names.
inline void StartCellEnvironment() {
  static VMacResourceFile* file = nullptr;
  if (file != nullptr) return;
  StartFuzzEnvironment();
  file = new VMacResourceFile(tbport::CurResFile());
  SetPlugInResourceFile(file);
  InitFormulaTables();
  // System font numbers that name no face list the faces again on a screen
  // context, which the stand-in paints afresh unless one is in use: one is
  // kept for the process, as a running host has its windows.
  static w32::HDC screen;
  screen = w32::GetDC(w32::HWND());
  // A list read stays loaded, as resources do: each is read once here, so
  // that the input that first shows a format is not charged with it.
  for (const int16_t list : {DisplayFormatter::kBuiltInFormats, DisplayFormatter::kSeparatorsBeforeTime,
                             DisplayFormatter::kTaloBuiltInFormats}) {
    VUniStr255 item;
    item.LoadFromStringList(*file, list, 1, nullptr);
  }
  // Before the environment goes, which registered its own stop first.
  std::atexit([] {
    w32::ReleaseDC(w32::HWND(), screen);
    FreeFormulaTables();
    SetPlugInResourceFile(nullptr);
    delete file;
    file = nullptr;
  });
}

using Bytes = std::vector<uint8_t>;

/// A document's order on either side of the machine: the extended form
/// only changes reals, which the cell forms hold inside values.
inline constexpr int16_t kCellOrders[] = {kBigEndianExtended, kBigEndian, kLittleEndian};

inline int16_t CellOrderOf(uint8_t setup) { return kCellOrders[setup % 3]; }

/// A read-only stream over bytes the caller keeps, in the stream order.
class CellReading {
 public:
  CellReading(const Bytes& bytes, int16_t order, int16_t charSize = 2)
      : stream_(bytes.data(), static_cast<int32_t>(bytes.size())) {
    stream_.OpenForReading();
    stream_.SetByteOrders(order, kLittleEndian);
    stream_.SetCharSizes(charSize, charSize);
  }
  ~CellReading() { stream_.CloseReading(); }
  CellReading(const CellReading&) = delete;
  CellReading& operator=(const CellReading&) = delete;

  VStream& stream() { return stream_; }

 private:
  VMemoryStream stream_;
};

/// What write puts into a fresh stream of the order.
inline Bytes CellWritten(int16_t order, const std::function<void(VStream&)>& write,
                         int16_t charSize = 2) {
  VMemoryHandle handle = 0;
  Bytes bytes;
  {
    VHandleStream out(&handle);
    out.OpenForWriting();
    out.SetByteOrders(kLittleEndian, order);
    out.SetCharSizes(charSize, charSize);
    write(out);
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

/// The operations a target runs over what it read, taken from the bytes of
/// the stream after the record, in the stream's order. Positions and
/// rectangles are the grid's: 1 up to the largest coordinate.
class CellOperations {
 public:
  explicit CellOperations(VStream& stream) : stream_(stream) {}

  /// False once the stream has nothing left.
  bool Next(uint8_t& code) {
    code = stream_.GetByte();
    return stream_.GetStatus() == kStreamOK;
  }
  int32_t Coordinate() {
    const int32_t value = stream_.GetLong() & kLargest;
    return value == 0 ? 1 : value;
  }
  /// A band of columns or rows that lies inside the grid.
  void Band(int32_t& position, int32_t& count) {
    position = Coordinate();
    count = 1 + static_cast<int32_t>(static_cast<uint32_t>(Coordinate()) %
                                     (static_cast<uint32_t>(kLargest - position) + 1));
  }
  /// Any rectangle of the grid, empty ones included.
  CellRect Rect() {
    const int32_t firstColumn = Coordinate();
    const int32_t firstRow = Coordinate();
    const int32_t lastColumn = Coordinate();
    return CellRect(firstColumn, firstRow, lastColumn, Coordinate());
  }
  VStream& stream() { return stream_; }

 private:
  static constexpr int32_t kLargest = 0x7FFFFFFF;
  VStream& stream_;
};

/// A finding: what the system wrote does not read back as it was.
inline void CheckRoundTrip(bool holds, const char* target, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "%s: %s\n", target, what);
  __builtin_trap();
}

}  // namespace fuzzing
