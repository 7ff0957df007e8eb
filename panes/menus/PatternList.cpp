/*
 * Serves patterns from a private copy of the list resource; Count bounds each lookup by the bytes
 * really held.
 */
#include "panes/menus/PatternList.h"

#include <algorithm>
#include <cstddef>

#include "foundation/resources/ResourceData.h"

namespace {

constexpr int32_t kCountSize = 2;

}  // namespace

PatternList::PatternList(VResourceFile* file) {
  present_ = CopyResourceData(file, kPatternListType, kPatternListId, &data_);
}

int32_t PatternList::Count() const {
  if (data_.size() < static_cast<size_t>(kCountSize)) return 0;
  const auto claimed = static_cast<int16_t>((data_[0] << 8) | data_[1]);
  return ClampEntryCount(claimed, static_cast<int32_t>(data_.size()), kCountSize,
                         VGraphicsPort::kPatternBytes);
}

bool PatternList::PatternAt(int32_t index, VGraphicsPort::Pattern& pattern) const {
  if (index < 1 || index > Count()) return false;
  // Patterns follow the two count bytes directly, so pattern 1 starts at byte 2 and pattern 3 at
  // byte 18. The check above keeps the copy inside the data.
  const auto at = static_cast<std::ptrdiff_t>(kCountSize + (index - 1) * VGraphicsPort::kPatternBytes);
  std::copy_n(data_.begin() + at, VGraphicsPort::kPatternBytes, pattern);
  return true;
}
