/*
 * Releases the list's references through DisposeItem, emptying it while this class's override
 * still applies.
 */
#include "cells/SharedAttributesList.h"

SharedAttributesList::~SharedAttributesList() { RemoveAll(false); }

void SharedAttributesList::DisposeItem(SharedAttributes*& holder) {
  SharedAttributes::Release(holder);
  holder = nullptr;
}
