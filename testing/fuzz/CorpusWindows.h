#pragma once

#include <filesystem>

namespace fuzzing {

/// Writes the seeds of the window with docked bars into <root>/<target>/:
/// the event scripts of its tests (fuzz_area_events) and the dock
/// configurations a window stored (fuzz_dock_configuration).
void WriteWindowCorpora(const std::filesystem::path& root);

}  // namespace fuzzing
