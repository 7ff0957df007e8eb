#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "foundation/memory/VMemoryManager.h"
#include "foundation/streams/LumoLanguageErrorKind.h"
#include "foundation/streams/VHandleStream.h"
#include "foundation/streams/VMemoryStream.h"
#include "sheet/SheetArea.h"

namespace native_test {

/// The document the writer gives for the area, in the stream's own byte
/// order, from position 0 of a new handle.
inline std::vector<uint8_t> WrittenDocument(SheetArea& area, bool talo) {
  VMemoryHandle handle = 0;
  {
    VHandleStream out(&handle);
    out.OpenForWriting();
    area.WriteNativeDocument(out, talo);
    out.CloseWriting(true);
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(gMemoryManager->GetHandleSize(handle)));
  if (!bytes.empty()) {
    std::memcpy(bytes.data(), gMemoryManager->LockHandle(handle), bytes.size());
    gMemoryManager->UnlockHandle(handle);
  }
  gMemoryManager->DisposeHandle(handle);
  return bytes;
}

/// Reads the bytes into the area from their start; the error kind raised,
/// or none when the document was read.
inline std::optional<int32_t> ReadDocument(SheetArea& area, const std::vector<uint8_t>& bytes) {
  VMemoryStream in(bytes.data(), static_cast<int32_t>(bytes.size()));
  in.OpenForReading();
  std::optional<int32_t> raised;
  try {
    area.ReadNativeDocument(in);
  } catch (const LumoLanguageErrorKind& error) {
    raised = error.kind;
  }
  in.CloseReading();
  return raised;
}

}  // namespace native_test
