#include "testing/panes/TemplateFile.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <system_error>

#include "foundation/resources/SwapRsrcProc.h"
#include "foundation/resources/VMacResourceFile.h"
#include "platform/tbport/ResourceFileFormat.h"
#include "platform/tbport/Resources.h"

namespace pane_testing {

TemplateFile::TemplateFile(uint32_t type,
                           const std::vector<std::pair<int16_t, Bytes>>& resources)
    : number_(tbport::kNoResFile) {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "SheetPackTemplates-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return;
  folder_ = pattern;
  tbport::format::ResourceFileImage image;
  for (const auto& [id, data] : resources) {
    tbport::format::ResourceRecord record;
    record.type = type;
    record.id = id;
    record.data = data;
    image.resources.push_back(record);
  }
  const Bytes bytes = tbport::format::EncodeResourceFile(image);
  const std::string path = folder_ + "/Templates.rsr";
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  Bytes name(1, static_cast<uint8_t>(path.size()));
  name.insert(name.end(), path.begin(), path.end());
  const int16_t current = tbport::CurResFile();
  number_ = tbport::OpenResFile(name.data());
  tbport::UseResFile(current);
  if (number_ == tbport::kNoResFile) return;
  tbport::InstallSwapProc(number_, SwapRsrcProc);
  file_ = std::make_unique<VMacResourceFile>(number_);
  file_->SetThisFileOnly(true);
}

TemplateFile::~TemplateFile() {
  file_.reset();
  if (number_ != tbport::kNoResFile) tbport::CloseResFile(number_);
  std::error_code ignored;
  if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

}  // namespace pane_testing
