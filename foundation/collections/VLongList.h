#pragma once

#include <cstdint>

#include "foundation/collections/VValueList.h"

/// A list of 32-bit integers; the host interface keeps host data in them.
class VLongList : public VValueList<int32_t> {};

extern template class VValueList<int32_t>;
extern template class VIndexedListIterator<int32_t>;
