#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class ResourceImageFile;
class VMacResourceFile;

namespace pane_testing {

/// A resource file in a temporary folder holding images of one type,
/// written big-endian as the tests give them and read back through the
/// porting layer with the plug-in's swap procedure, as templates are. The
/// framework's file looks in this file only.
class TemplateFile {
 public:
  using Bytes = std::vector<uint8_t>;

  TemplateFile(uint32_t type, const std::vector<std::pair<int16_t, Bytes>>& resources);
  ~TemplateFile();
  TemplateFile(const TemplateFile&) = delete;
  TemplateFile& operator=(const TemplateFile&) = delete;

  /// Null when the file could not be made.
  VMacResourceFile* File();

 private:
  std::unique_ptr<ResourceImageFile> file_;
};

}  // namespace pane_testing
