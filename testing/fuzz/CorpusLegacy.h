#pragma once

#include <filesystem>

namespace fuzzing {

/// Writes the seeds of the older chunked document's target into
/// <root>/fuzz_legacy_document/: hand-built images of versions 8, 14 and
/// 15 in both byte orders, with every chunk kind.
void WriteLegacyDocumentSeeds(const std::filesystem::path& root);

}  // namespace fuzzing
