#pragma once

// Reads a built older chunked document into an area, for the tests.

#include <cstdint>
#include <optional>

#include "foundation/streams/LumoLanguageErrorKind.h"
#include "foundation/streams/VMemoryStream.h"
#include "sheet/SheetArea.h"
#include "testing/LegacyImage.h"

namespace legacy_test {

/// The error kind the read raised; none when the document was read.
inline std::optional<int32_t> ReadInto(SheetArea& area, const ByteList& bytes) {
  VMemoryStream in(bytes.data(), static_cast<int32_t>(bytes.size()));
  in.OpenForReading();
  std::optional<int32_t> raised;
  try {
    area.ReadLegacyDocument(in);
  } catch (const LumoLanguageErrorKind& error) {
    raised = error.kind;
  }
  in.CloseReading();
  return raised;
}

}  // namespace legacy_test
