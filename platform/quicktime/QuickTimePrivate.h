#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/quicktime/QuickTime.h"

namespace qt {

/// A memory handle's bytes and its lock count.
struct MemoryBlock {
  std::vector<uint8_t> bytes;
  int32_t locks = 0;
};

/// The process-wide state of the stand-in, behind its mutex.
struct QuickTimeState {
  std::mutex mutex;
  std::optional<hooks::StandIn> standIn;
  bool libraryRunning = false;
  bool movieToolboxRunning = false;
  int32_t lastFlags = -1;
  std::vector<hooks::Call> calls;

  // Imaging: memory handles, importers and their scripts.
  std::map<uint32_t, MemoryBlock> blocks;
  uint32_t nextHandle = 1;
  int16_t memoryError = 0;
  uint64_t allocations = 0;
  int64_t failingAllocation = 0;
  std::map<std::string, hooks::ImporterScript> fileScripts;
  std::map<uint32_t, hooks::ImporterScript> typeScripts;
  /// Open importers: what each will answer.
  std::map<uint32_t, hooks::ImporterScript> importers;
  uint32_t nextComponent = 1;
};

QuickTimeState& State();
/// Forgets every handle, importer and script (the caller holds the mutex).
void ClearImaging(QuickTimeState& state);

}  // namespace qt
