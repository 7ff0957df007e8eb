#pragma once

#include <filesystem>

namespace fuzzing {

/// Writes the seeds of the formula and key-filter targets into
/// <root>/<target>/.
void WriteFormulaSeeds(const std::filesystem::path& root);

}  // namespace fuzzing
