#pragma once

#include <cstdint>

#include "foundation/memory/VStreamable.h"
#include "platform/win32/GdiObjects.h"

class VLongArray;
class VMenu;
class VShape;

/// The record behind one native command id of a built menu item. The
/// command table holds its entry, a 32-bit token, since ids index a table
/// of 32-bit numbers.
class MenuCommandId : public VStreamable {
 public:
  /// A record outside the table: no menu, no native id.
  MenuCommandId();
  /// Registers: the first free entry of the table (from 1) takes it, or it
  /// is appended; its native id is that entry's index. Without a table, or
  /// with every id up to kLastMenuCommandId taken, it gets no native id.
  MenuCommandId(VMenu* menu, int16_t position);
  MenuCommandId(const MenuCommandId&) = delete;
  MenuCommandId& operator=(const MenuCommandId&) = delete;
  /// Withdraws the entry: the table's copy of it finds nothing from now on.
  ~MenuCommandId() override;

  /// What the command table holds for this record.
  int32_t GetEntry() const { return entry_; }
  /// The record an entry stands for; null for 0 and for a withdrawn entry.
  static MenuCommandId* FromEntry(int32_t entry);

  VMenu* GetMenu() const { return menu_; }
  /// The item's position in its menu, from 1.
  int16_t GetPosition() const { return position_; }
  /// The native command id; 0 outside the table.
  int32_t GetNativeId() const { return nativeId_; }

 private:
  int32_t entry_ = 0;
  VMenu* menu_ = nullptr;  // not owned
  int16_t position_ = 0;
  int32_t nativeId_ = 0;
};

/// The last native id a menu item takes; the ids above are the system's.
constexpr int32_t kLastMenuCommandId = 0xEFFF;

/// The table of native command ids (gMenuCommandTable) as menus use it.
class MenuCommandTable {
 public:
  /// The record of the native id; null for a free or unknown id.
  static MenuCommandId* Lookup(int32_t nativeId);
  /// Deletes every record of the menu; their ids become free.
  static void RemoveMenu(VMenu* menu);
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

/// The items a column of a native menu of `count` items takes: as many as
/// fit the screen's height in menu rows, balanced over the columns needed
/// (70 items where 30 fit give 3 columns of 24); all of them without a row
/// height, and at least 1.
int32_t MenuColumnLength(int32_t count);

/// Start-up: makes the empty command table; false when memory ran out for
/// its storage (the table is then made again at the next start-up).
bool MenuModuleInit();
/// Shut-down: frees the mixed-state bitmap, the mark icons, every record
/// still in the table and the table.
void MenuModuleTeardown();
