#pragma once

#include <cstdint>

#include "foundation/collections/VValueList.h"

/// An entry of a nested-collection list. The padding is always zero, since
/// list equality compares the bytes.
struct VPair {
  int32_t position = 0;
  int32_t padding = 0;
  VCollection* collection = nullptr;
};
static_assert(sizeof(VPair) == 16, "no hidden padding");

/// The list of (position, collection) pairs that holds a collection's nested
/// collections.
class VPairList : public VValueList<VPair> {};

extern template class VValueList<VPair>;
extern template class VIndexedListIterator<VPair>;
