#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/tbport/ResourceFileFormat.h"
#include "platform/tbport/Resources.h"

// The state behind Resources.h, shared by its file and resource halves.
namespace tbport::detail {

struct ResourceEntry {
  uint32_t type = 0;
  int16_t id = 0;
  std::optional<std::string> name;
  uint8_t attributes = 0;  // as stored; the changed bit is kept apart
  bool changed = false;
  ToolboxHandle handle = 0;  // 0 until somebody asks for the resource
  bool loaded = false;
  /// The resource as it stands in the file: the source of every load, and
  /// what is written again while the data is unchanged. None until written.
  std::optional<format::ResourceRecord> disk;
};

struct ResourceFile {
  int16_t refNum = kNoResFile;
  std::filesystem::path path;
  uint16_t fileAttributes = 0;
  SwapProc swap = nullptr;
  std::vector<std::unique_ptr<ResourceEntry>> resources;
  /// Removed resources stay in the file until the next update.
  std::vector<format::ResourceRecord> pendingRemovals;
  bool mapChanged = false;
};

struct ResourceManager {
  std::vector<std::unique_ptr<ResourceFile>> chain;  // the most recently opened first
  int16_t current = kNoResFile;
  int32_t nextRefNum = 1;
  bool resLoad = true;
  int16_t lastError = noErr;
  int16_t injectedError = noErr;
  int32_t swapCalls = 0;
  bool releaseChanged = false;  // hooks::ReleaseChangedData
};

ResourceManager& Manager();

/// Starts a resource call: false, with the error set, when an injected
/// error fails it; otherwise the error is cleared.
bool BeginCall();
/// Sets the call's result; true for noErr.
bool SetError(int16_t code);

ResourceFile* FindFile(int16_t refNum);

/// Stored data to native, after reading: standard types, then the file's
/// swap procedure.
void ConvertToNative(ResourceFile& file, uint32_t type, uint8_t* data, int32_t size);
/// The entry as it goes into the file: changed data converted on a copy,
/// otherwise the data the file already holds.
format::ResourceRecord StoredRecord(ResourceFile& file, const ResourceEntry& entry);
/// Writes the one changed resource now; the file's other pending changes wait.
int16_t WriteOneResource(ResourceFile& file, ResourceEntry& entry);

}  // namespace tbport::detail
