#pragma once

// SYLK and tab-delimited text leave the area as Windows-1252 bytes; both
// writers gather a line's bytes before handing them to the stream.

#include <string>

#include "foundation/streams/VStream.h"
#include "foundation/strings/VString.h"

namespace windows_text {

/// Appends the text's characters in the Windows set. A character the set
/// cannot hold becomes "?", as the system's other conversions write it, so
/// the text keeps its length and shows that something was lost.
void Append(VString& text, std::string& bytes);

inline void Write(VStream& stream, const std::string& bytes) {
  if (!bytes.empty()) stream.PutBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
}

}  // namespace windows_text
