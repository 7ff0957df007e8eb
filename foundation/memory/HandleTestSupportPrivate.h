#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "foundation/memory/VMemoryManager.h"
#include "platform/win32/GlobalMemory.h"

/// A copy of the handle's bytes; none for an empty handle.
inline std::vector<uint8_t> HandleBytes(VMemoryHandle handle) {
  std::vector<uint8_t> bytes(gMemoryManager->GetHandleSize(handle));
  if (bytes.empty()) return bytes;
  std::memcpy(bytes.data(), gMemoryManager->LockHandle(handle), bytes.size());
  gMemoryManager->UnlockHandle(handle);
  return bytes;
}

/// A fixture that hands out handles of the global memory manager, disposes
/// of them after each test and resets the global-memory stand-in around it.
class HandleTest : public ::testing::Test {
 protected:
  using Bytes = std::vector<uint8_t>;

  void SetUp() override { w32::hooks::Reset(); }
  void TearDown() override {
    w32::hooks::Reset();
    for (VMemoryHandle handle : handles_) gMemoryManager->DisposeHandle(handle);
  }

  /// A handle the fixture disposes of.
  VMemoryHandle Keep(VMemoryHandle handle) {
    handles_.push_back(handle);
    return handle;
  }
  VMemoryHandle HandleWith(const Bytes& bytes) {
    return Keep(gMemoryManager->NewHandleFromData(bytes.data(), static_cast<uint32_t>(bytes.size())));
  }
  static Bytes Contents(VMemoryHandle handle) { return HandleBytes(handle); }

 private:
  std::vector<VMemoryHandle> handles_;
};
