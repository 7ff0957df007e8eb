#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/rescomp/Diagnostics.h"
#include "tools/rescomp/SourceModel.h"

namespace rescomp {

/// Reads the resource definitions of one source and appends them to
/// definitions. A syntax error is reported and the rest of that resource is
/// skipped, so one run lists the errors of every resource. Files named by
/// `file` fields are read relative to the source's folder.
void ParseSource(const std::string& path, std::string_view source, Diagnostics* diagnostics,
                 std::vector<ResourceDefinition>* definitions);

}  // namespace rescomp
