#pragma once

#include <cstdint>

#include "foundation/collections/VValueList.h"

/// The element of a VIntList: a record holding one 32-bit integer.
struct VIntRecord {
  int32_t value = 0;
};

/// A list of 4-byte integer records.
class VIntList : public VValueList<VIntRecord> {};

extern template class VValueList<VIntRecord>;
extern template class VIndexedListIterator<VIntRecord>;
