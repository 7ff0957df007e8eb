#pragma once

#include <filesystem>

namespace fuzzing {

/// Writes the seeds of the formula, key-filter and cell-entry targets into
/// <root>/<target>/.
void WriteFormulaSeeds(const std::filesystem::path& root);

}  // namespace fuzzing
