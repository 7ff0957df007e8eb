/*
 * Turns pairs of id and bytes into a resource file image, all records under one type, and keeps
 * the file made from it for the object's life; the pointer File answers is only borrowed.
 */
#include "testing/panes/TemplateFile.h"

#include "foundation/resources/VMacResourceFile.h"
#include "platform/tbport/ResourceFileFormat.h"
#include "testing/ResourceImageFile.h"

namespace pane_testing {

namespace {

tbport::format::ResourceFileImage ImageOf(
    uint32_t type, const std::vector<std::pair<int16_t, TemplateFile::Bytes>>& resources) {
  tbport::format::ResourceFileImage image;
  for (const auto& [id, data] : resources) {
    tbport::format::ResourceRecord record;
    record.type = type;
    record.id = id;
    record.data = data;
    image.resources.push_back(record);
  }
  return image;
}

}  // namespace

TemplateFile::TemplateFile(uint32_t type,
                           const std::vector<std::pair<int16_t, Bytes>>& resources)
    : file_(std::make_unique<ResourceImageFile>(ImageOf(type, resources))) {
  if (File()) File()->SetThisFileOnly(true);
}

// Defined here, where ResourceImageFile should be complete, because unique_ptr needs the whole
// type to delete it.
TemplateFile::~TemplateFile() = default;

VMacResourceFile* TemplateFile::File() { return file_->File(); }

}  // namespace pane_testing
