#pragma once

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/resources/SwapRsrcProc.h"
#include "foundation/resources/VMacResourceFile.h"
#include "platform/tbport/ResourceFileFormat.h"
#include "platform/tbport/Resources.h"

/// A resource file of the test's own holding one STR# list, the plug-in's
/// file for the scope; the one that was there comes back. Texts are bytes
/// of the Mac set. The current resource file stays as it was.
class PlugInTexts {
 public:
  PlugInTexts(int16_t listId, const std::vector<std::string>& texts)
      : previous_(GetPlugInResourceFile()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "PlugInTexts-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return;
    folder_ = pattern;
    std::vector<uint8_t> list = {static_cast<uint8_t>(texts.size() >> 8),
                                 static_cast<uint8_t>(texts.size())};
    for (const std::string& text : texts) {
      list.push_back(static_cast<uint8_t>(text.size()));
      list.insert(list.end(), text.begin(), text.end());
    }
    tbport::format::ResourceFileImage image;
    tbport::format::ResourceRecord record;
    record.type = 0x53545223;  // 'STR#'
    record.id = listId;
    record.data = std::move(list);
    image.resources.push_back(std::move(record));
    const std::vector<uint8_t> bytes = tbport::format::EncodeResourceFile(image);
    const std::string path = folder_ + "/Texts.rsr";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    std::vector<uint8_t> name(1, static_cast<uint8_t>(path.size()));
    name.insert(name.end(), path.begin(), path.end());
    const int16_t current = tbport::CurResFile();
    number_ = tbport::OpenResFile(name.data());
    tbport::UseResFile(current);
    if (number_ == tbport::kNoResFile) return;
    tbport::InstallSwapProc(number_, SwapRsrcProc);
    file_ = std::make_unique<VMacResourceFile>(number_);
    SetPlugInResourceFile(file_.get());
  }
  ~PlugInTexts() {
    SetPlugInResourceFile(previous_);
    file_.reset();
    if (number_ != tbport::kNoResFile) tbport::CloseResFile(number_);
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }
  PlugInTexts(const PlugInTexts&) = delete;
  PlugInTexts& operator=(const PlugInTexts&) = delete;

  /// Null when the file could not be made.
  VResourceFile* File() { return file_.get(); }

 private:
  VResourceFile* previous_;
  std::string folder_;
  int16_t number_ = tbport::kNoResFile;
  std::unique_ptr<VMacResourceFile> file_;
};
