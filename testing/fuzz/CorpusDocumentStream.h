#pragma once

#include <filesystem>

namespace fuzzing {

/// Writes the seeds of the by-type reading target into
/// <root>/fuzz_document_stream/: the seeds the native, older chunked, SYLK
/// and text targets were given, read back from <root>, each behind the type
/// byte of its reader and edition. Runs after those seeds are written.
void WriteDocumentStreamSeeds(const std::filesystem::path& root);

}  // namespace fuzzing
