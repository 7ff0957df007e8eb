/*
 * Instantiates the pair list's templates once for every file including the header.
 */
#include "foundation/collections/VPairList.h"

template class VValueList<VPair>;
template class VIndexedListIterator<VPair>;
