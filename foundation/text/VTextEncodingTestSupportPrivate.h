#pragma once

// Helpers of the text-encoding tests: table images in this machine's byte
// order, and resource files made current for the length of a test.

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "foundation/resources/SwapRsrcProc.h"
#include "foundation/text/VTextEncoding.h"
#include "platform/tbport/Memory.h"
#include "platform/tbport/Resources.h"

namespace text_test {

constexpr uint32_t FourCharCode(const char (&code)[5]) {
  return static_cast<uint32_t>(static_cast<uint8_t>(code[0])) << 24 |
         static_cast<uint32_t>(static_cast<uint8_t>(code[1])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(code[2])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(code[3]));
}

/// A table as it sits in memory once loaded: numbers in native order.
class TableImage {
 public:
  TableImage& Number(int32_t value) {
    const auto number = static_cast<uint16_t>(value);
    return Native(&number, sizeof number);
  }
  TableImage& Number32(int32_t value) { return Native(&value, sizeof value); }
  TableImage& Numbers(std::initializer_list<int32_t> values) {
    for (int32_t value : values) Number(value);
    return *this;
  }
  TableImage& Bytes(std::initializer_list<uint8_t> bytes) {
    bytes_.insert(bytes_.end(), bytes);
    return *this;
  }
  const std::vector<uint8_t>& Data() const { return bytes_; }

 private:
  TableImage& Native(const void* value, size_t size) {
    uint8_t bytes[sizeof(int32_t)];
    std::memcpy(bytes, value, size);
    for (size_t i = 0; i < size; ++i) bytes_.push_back(bytes[i]);
    return *this;
  }

  std::vector<uint8_t> bytes_;
};

inline std::vector<uint8_t> PascalPath(const std::string& path) {
  std::vector<uint8_t> name(1, static_cast<uint8_t>(path.size()));
  name.insert(name.end(), path.begin(), path.end());
  return name;
}

/// Opens a compiled resource file with the plug-in's swap procedure and makes
/// it current; the file that was current is current again afterwards.
class CurrentResFile {
 public:
  explicit CurrentResFile(const std::string& path) : previous_(tbport::CurResFile()) {
    refNum_ = tbport::OpenResFile(PascalPath(path).data());
    if (refNum_ == tbport::kNoResFile) return;
    tbport::InstallSwapProc(refNum_, SwapRsrcProc);
    tbport::UseResFile(refNum_);
  }
  CurrentResFile(const CurrentResFile&) = delete;
  CurrentResFile& operator=(const CurrentResFile&) = delete;
  ~CurrentResFile() {
    tbport::UseResFile(previous_);
    if (refNum_ != tbport::kNoResFile) tbport::CloseResFile(refNum_);
    tbport::UseResFile(previous_);
  }

  bool IsOpen() const { return refNum_ != tbport::kNoResFile; }

 private:
  int16_t previous_;
  int16_t refNum_ = tbport::kNoResFile;
};

struct ResourceImage {
  uint32_t type;
  int16_t id;
  std::vector<uint8_t> data;
};

/// A resource file of its own for one test, its resources added in memory
/// (native order, never swapped) and made current; removed afterwards.
class ScratchResFile {
 public:
  explicit ScratchResFile(const std::vector<ResourceImage>& resources)
      : previous_(tbport::CurResFile()) {
    static int32_t serial = 0;
    path_ = (std::filesystem::temp_directory_path() /
             ("sheetpack-encoding-" + std::to_string(getpid()) + "-" +
              std::to_string(++serial) + ".rsr"))
                .string();
    const std::vector<uint8_t> name = PascalPath(path_);
    tbport::CreateResFile(name.data());
    refNum_ = tbport::OpenResFile(name.data());
    if (refNum_ == tbport::kNoResFile) return;
    tbport::UseResFile(refNum_);
    const uint8_t noName[1] = {0};
    for (const ResourceImage& resource : resources) {
      const auto size = static_cast<int32_t>(resource.data.size());
      const ToolboxHandle block = tbport::NewHandle(size);
      if (size > 0) {
        std::memcpy(tbport::HLock(block), resource.data.data(), resource.data.size());
        tbport::HUnlock(block);
      }
      tbport::AddResource(block, resource.type, resource.id, noName);
    }
  }
  ScratchResFile(const ScratchResFile&) = delete;
  ScratchResFile& operator=(const ScratchResFile&) = delete;
  ~ScratchResFile() {
    tbport::UseResFile(previous_);
    if (refNum_ != tbport::kNoResFile) tbport::CloseResFile(refNum_);
    tbport::UseResFile(previous_);
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }

  bool IsOpen() const { return refNum_ != tbport::kNoResFile; }

 private:
  int16_t previous_;
  int16_t refNum_ = tbport::kNoResFile;
  std::string path_;
};

/// The data of a resource of the current file, in native order; empty when
/// there is none.
inline std::vector<uint8_t> ReadResource(uint32_t type, int16_t id) {
  const ToolboxHandle resource = tbport::Get1Resource(type, id);
  if (resource == 0) return {};
  const auto* data = static_cast<const uint8_t*>(tbport::HLock(resource));
  std::vector<uint8_t> bytes(data, data + tbport::GetHandleSize(resource));
  tbport::HUnlock(resource);
  tbport::ReleaseResource(resource);
  return bytes;
}

/// Makes an object the global one for a scope.
class GlobalEncodingScope {
 public:
  explicit GlobalEncodingScope(VTextEncoding* encoding) : saved_(gTextEncoding) {
    gTextEncoding = encoding;
  }
  GlobalEncodingScope(const GlobalEncodingScope&) = delete;
  GlobalEncodingScope& operator=(const GlobalEncodingScope&) = delete;
  ~GlobalEncodingScope() { gTextEncoding = saved_; }

 private:
  VTextEncoding* saved_;
};

}  // namespace text_test
