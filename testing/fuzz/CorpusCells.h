#pragma once

#include <filesystem>

namespace fuzzing {

/// Writes the seeds of the cell model's targets into <root>/<target>/, from
/// the cell model's own writers.
void WriteCellCorpora(const std::filesystem::path& root);

}  // namespace fuzzing
