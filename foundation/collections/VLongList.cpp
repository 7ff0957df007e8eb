/*
 * Emits the one shared instantiation that the header's extern template declarations rely on.
 */
#include "foundation/collections/VLongList.h"

template class VValueList<int32_t>;
template class VIndexedListIterator<int32_t>;
