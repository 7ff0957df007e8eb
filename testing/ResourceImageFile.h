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

/// A resource file of the test's own: the image written into a temporary
/// folder and opened through the porting layer with the plug-in's swap
/// procedure, as the plug-in's files are. It is closed and removed with the
/// object; the current resource file stays as it was.
class ResourceImageFile {
 public:
  explicit ResourceImageFile(const tbport::format::ResourceFileImage& image) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "SheetPackResources-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return;
    folder_ = pattern;
    const std::vector<uint8_t> bytes = tbport::format::EncodeResourceFile(image);
    const std::string path = folder_ + "/Resources.rsr";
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
  }
  ~ResourceImageFile() {
    file_.reset();
    if (number_ != tbport::kNoResFile) tbport::CloseResFile(number_);
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }
  ResourceImageFile(const ResourceImageFile&) = delete;
  ResourceImageFile& operator=(const ResourceImageFile&) = delete;

  /// Null when the file could not be made.
  VMacResourceFile* File() { return file_.get(); }

 private:
  std::string folder_;
  int16_t number_ = tbport::kNoResFile;
  std::unique_ptr<VMacResourceFile> file_;
};

/// The image's resources as the plug-in's resource file for the scope; the
/// one that was there comes back.
class PlugInResources {
 public:
  explicit PlugInResources(const tbport::format::ResourceFileImage& image)
      : previous_(GetPlugInResourceFile()), file_(image) {
    if (file_.File()) SetPlugInResourceFile(file_.File());
  }
  ~PlugInResources() { SetPlugInResourceFile(previous_); }
  PlugInResources(const PlugInResources&) = delete;
  PlugInResources& operator=(const PlugInResources&) = delete;

  /// Null when the file could not be made.
  VMacResourceFile* File() { return file_.File(); }

 private:
  VResourceFile* previous_;
  ResourceImageFile file_;
};
