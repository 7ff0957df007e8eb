#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/tbport/ResourceFileFormat.h"
#include "tools/rescomp/Diagnostics.h"

namespace rescomp {

struct SourceText {
  std::string path;  // as it appears in error messages
  std::string text;
};

/// A symbolic resource id, for the generated header.
struct NamedId {
  std::string name;
  int16_t id = 0;
};

struct CompileResult {
  /// The resources in the order of the sources; complete only without errors.
  tbport::format::ResourceFileImage image;
  /// Sorted by name.
  std::vector<NamedId> ids;
  Diagnostics diagnostics;
};

/// Compiles every source together: ids, names and text references may cross
/// from one source to another. The references are read only for the
/// checks: text references and symbolic ids of the sources may name what
/// they define, but their resources are neither written nor checked, and
/// their ids clash with nothing (the sources' own win).
CompileResult CompileSources(const std::vector<SourceText>& sources,
                             const std::vector<SourceText>& references = {});

/// The C++ header declaring each symbolic id as a constexpr int16_t.
std::string IdHeaderText(const std::vector<NamedId>& ids);

}  // namespace rescomp
