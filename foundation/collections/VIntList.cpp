/*
 * Holds the single instantiation of the list and iterator templates for VIntRecord that the header
 * declares extern.
 */
#include "foundation/collections/VIntList.h"

template class VValueList<VIntRecord>;
template class VIndexedListIterator<VIntRecord>;
