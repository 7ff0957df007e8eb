/*
 * Takes ownership of a new print record and copies page setups, tolerating self-assignment.
 */
#include "sheet/SheetArea.h"

void SheetArea::SetPrintRecord(VWinPrintRecord* record) {
  if (record != printRecord_.get()) printRecord_.reset(record);
}

void SheetArea::SetPageSetup(const PageSetup& setup) {
  if (&setup != &pageSetup_) pageSetup_.CopyFrom(setup);
  SetModified();
}
