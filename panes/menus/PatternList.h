#pragma once

#include <cstdint>
#include <vector>

#include "graphics/port/VGraphicsPort.h"

class VResourceFile;

// The plug-in's fill patterns, 'PAT#' 9000, as the resource stores them
// (big-endian; the swap procedure leaves them as they are): a 16-bit count,
// then 8-byte patterns, pattern k (from 1) at byte 8k - 6.

/// The pattern list's resource.
constexpr uint32_t kPatternListType = 0x50415423;  // 'PAT#'
constexpr int16_t kPatternListId = 9000;

/// A copy of the pattern list: the pattern buttons and menus share the one
/// resource, and none of them may release it under the others.
class PatternList {
 public:
  /// Empty: no patterns.
  PatternList() = default;
  /// 'PAT#' 9000 of the file; empty when the file is null or lacks it.
  explicit PatternList(VResourceFile* file);

  bool IsPresent() const { return present_; }
  /// The patterns the data holds: the count, but no more than its size has
  /// room for.
  int32_t Count() const;
  /// Pattern k (from 1); false, the pattern left alone, for one the list
  /// does not hold.
  bool PatternAt(int32_t index, VGraphicsPort::Pattern& pattern) const;

 private:
  bool present_ = false;
  std::vector<uint8_t> data_;
};
