#pragma once

#include <cstdint>

#include "foundation/memory/VStreamable.h"
#include "platform/win32/GdiObjects.h"

class VLongArray;
class VShape;

/// The record behind one native command id of a built menu item. The
/// command table holds its entry, a 32-bit token, since ids index a table
/// of 32-bit numbers.
class MenuCommandId : public VStreamable {
 public:
  MenuCommandId();
  MenuCommandId(const MenuCommandId&) = delete;
  MenuCommandId& operator=(const MenuCommandId&) = delete;
  /// Withdraws the entry: the table's copy of it finds nothing from now on.
  ~MenuCommandId() override;

  /// What the command table holds for this record.
  int32_t GetEntry() const { return entry_; }
  /// The record an entry stands for; null for 0 and for a withdrawn entry.
  static MenuCommandId* FromEntry(int32_t entry);

 private:
  int32_t entry_ = 0;
};

/// Entry n (from 1) stands for the record whose native command id is n, 0
/// while the id is free. Made by MenuModuleInit, freed by
/// MenuModuleTeardown, null outside.
extern VLongArray* gMenuCommandTable;

/// The checked-state bitmap of items in the mixed state; made on first use.
extern w32::HBITMAP gMixedMarkBitmap;

/// The mark icons check, bullet and mixed, loaded on first use.
constexpr int32_t kMenuMarkIconCount = 3;
extern VShape* gMenuMarkIcons[kMenuMarkIconCount];

/// Start-up: makes the empty command table; false when memory ran out for
/// its storage (the table is then made again at the next start-up).
bool MenuModuleInit();
/// Shut-down: frees the mixed-state bitmap, the mark icons, every record
/// still in the table and the table.
void MenuModuleTeardown();
