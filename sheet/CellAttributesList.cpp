/*
 * Balances the Retain made for each appended entry with one Release when the list is cleared or
 * destroyed.
 */
#include "sheet/CellAttributesList.h"

#include "cells/SharedAttributes.h"

CellAttributesList::~CellAttributesList() { Clear(); }

void CellAttributesList::Append(int32_t column, int32_t row, SharedAttributes* holder) {
  entries_.push_back(Entry{column, row, holder});
  SharedAttributes::Retain(holder);
}

void CellAttributesList::Clear() {
  // Swapped out first, so entries_ is already empty while the releases run.
  std::vector<Entry> entries;
  entries.swap(entries_);
  for (const Entry& entry : entries) SharedAttributes::Release(entry.holder);
}
