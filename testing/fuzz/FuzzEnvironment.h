#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class VString;

// What every fuzz target needs before its first input: the block heap, the
// global memory manager, the maker of picture values, the plug-in's resource
// file as the current file and the text encoding, built once for the process
// as the test main builds them.
// Each target calls StartFuzzEnvironment from LLVMFuzzerInitialize.
namespace fuzzing {

/// Also registers StopFuzzEnvironment to run at exit.
void StartFuzzEnvironment();
/// Removes the singletons in the reverse order.
void StopFuzzEnvironment();

/// Makes gEnvironment with the plug-in's own file-type map, so that items
/// split their extensions by it; the target deletes it at exit.
void StartEnvironmentWithFileTypeMap();

/// One of the four string kinds a target reads text into, by the pick.
std::unique_ptr<VString> NewStringOfKind(uint8_t pick);

/// Porting-layer handles, global blocks and GDI objects live in the
/// stand-ins' own tables, where the leak checker cannot see them lost. A
/// guard made first in a target's input counts them, and aborts (a finding)
/// when the input left any behind.
class LeakGuard {
 public:
  explicit LeakGuard(const char* target);
  ~LeakGuard();
  LeakGuard(const LeakGuard&) = delete;
  LeakGuard& operator=(const LeakGuard&) = delete;

 private:
  const char* target_;
  size_t globalBlocks_;
  size_t gdiObjects_;
};

/// Reads fixed-width numbers from the front of a fuzz input, then hands out
/// the rest; reading past the end gives zeros.
class InputCursor {
 public:
  InputCursor(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  uint8_t TakeByte();
  uint16_t TakeBE16();
  uint32_t TakeBE32();
  std::vector<uint8_t> TakeBytes(size_t count);
  std::vector<uint8_t> TakeRest();
  size_t Remaining() const { return size_ - position_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t position_ = 0;
};

}  // namespace fuzzing
