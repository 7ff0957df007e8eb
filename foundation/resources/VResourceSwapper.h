#pragma once

#include <cstdint>

/// Converts the resource types SwapRsrcProc does not know itself. The
/// running package is the swapper while it runs.
class VResourceSwapper {
 public:
  /// Converts the data in place; true when it did. direction is as
  /// SwapRsrcProc's.
  virtual bool SwapResource(uint32_t direction, uint32_t type, int32_t size, void* data) = 0;

 protected:
  ~VResourceSwapper() = default;
};

/// Installs the swapper (not owned); null removes it.
void SetResourceSwapper(VResourceSwapper* swapper);
/// The installed swapper; null when there is none.
VResourceSwapper* GetResourceSwapper();
