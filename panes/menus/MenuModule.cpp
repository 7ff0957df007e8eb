/*
 * Keeps the table that links native command ids to menu item records, along with the shared mark
 * bitmap and icons. A record gets a token when it is constructed; the table stores that token at
 * the record's native id, and a lookup goes from id to token to record. The table has to exist
 * before records are made for menus, and teardown frees whatever records it still reaches before
 * the table itself.
 */
#include "panes/menus/MenuModule.h"

#include "foundation/arrays/VLongArray.h"
#include "foundation/geometry/VShape.h"
#include "platform/core/NumberedTable.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/SystemMetrics.h"

VLongArray* gMenuCommandTable = nullptr;
w32::HBITMAP gMixedMarkBitmap;
VShape* gMenuMarkIcons[kMenuMarkIconCount] = {};

namespace {

enum class MenuTokenKind : uint8_t { kMenuCommandId = 1 };


// Tokens are never reused, so an entry left behind by a deleted record finds
// nothing instead of a newer record.
standin::NumberedTable<MenuTokenKind>& Tokens() {
  static standin::NumberedTable<MenuTokenKind> tokens;
  return tokens;
}

}  // namespace

MenuCommandId::MenuCommandId()
    : entry_(static_cast<int32_t>(Tokens().Issue(MenuTokenKind::kMenuCommandId, this))) {}

MenuCommandId::MenuCommandId(VMenu* menu, int16_t position) : MenuCommandId() {
  menu_ = menu;
  position_ = position;
  if (gMenuCommandTable == nullptr) return;
  const int32_t count = gMenuCommandTable->Count();
  // Slots count from 1 and hold 0 while free, so with slots 1 and 3 taken the search stops at 2;
  // with no gap it ends at count + 1.
  int32_t free = 1;
  while (free <= count && gMenuCommandTable->GetLong(free) != 0) ++free;
  // Ids from 0xF000 on are the system's commands, which the menu bar
  // passes on: an item there could never be chosen.
  if (free > kLastMenuCommandId) return;
  if (free > count) {
    gMenuCommandTable->SetCount(free, false);
    // The count is read back because the table may not have grown; the record then keeps native id
    // 0 and nothing is written.
    if (gMenuCommandTable->Count() < free) return;
  }
  gMenuCommandTable->SetLong(entry_, free);
  nativeId_ = free;
}

MenuCommandId::~MenuCommandId() {
  // The slot is cleared only while it still holds this record's own token, so an entry stored
  // there since by another record survives.
  if (nativeId_ != 0 && gMenuCommandTable != nullptr && nativeId_ <= gMenuCommandTable->Count() &&
      gMenuCommandTable->GetLong(nativeId_) == entry_) {
    gMenuCommandTable->SetLong(0, nativeId_);
  }
  Tokens().Release(static_cast<uint32_t>(entry_));
}

MenuCommandId* MenuCommandId::FromEntry(int32_t entry) {
  if (entry == 0) return nullptr;
  return static_cast<MenuCommandId*>(
      Tokens().Resolve(static_cast<uint32_t>(entry), MenuTokenKind::kMenuCommandId));
}

int32_t MenuColumnLength(int32_t count) {
  int32_t perColumn = count;
  const int32_t rowHeight = w32::GetSystemMetrics(w32::SM_CYMENU);
  if (rowHeight > 0) perColumn = (w32::GetSystemMetrics(w32::SM_CYSCREEN) - 1) / rowHeight;
  if (perColumn < 1) perColumn = 1;
  if (count > perColumn) {
    // Both divisions round up: 31 items where 30 fit need 2 columns, and sharing them out gives 16
    // per column, not 30 and 1.
    const int32_t columns = (count + perColumn - 1) / perColumn;
    perColumn = (count + columns - 1) / columns;
  }
  return perColumn;
}

bool MenuModuleInit() {
  if (!gMenuCommandTable) gMenuCommandTable = new VLongArray();
  // A table without storage could never take a command.
  return gMenuCommandTable->GetStorage() != 0;
}

void MenuModuleTeardown() {
  if (gMixedMarkBitmap) w32::DeleteObject(gMixedMarkBitmap);
  gMixedMarkBitmap = w32::HBITMAP();
  for (VShape*& icon : gMenuMarkIcons) {
    delete icon;
    icon = nullptr;
  }
  if (!gMenuCommandTable) return;
  // Free slots and withdrawn tokens resolve to null, which delete ignores. A registered record's
  // destructor writes to the table, so the table must outlive this loop.
  for (int32_t id = 1; id <= gMenuCommandTable->Count(); ++id)
    delete MenuCommandId::FromEntry(gMenuCommandTable->GetLong(id));
  delete gMenuCommandTable;
  gMenuCommandTable = nullptr;
}

MenuCommandId* MenuCommandTable::Lookup(int32_t nativeId) {
  if (gMenuCommandTable == nullptr || nativeId < 1 || nativeId > gMenuCommandTable->Count())
    return nullptr;
  return MenuCommandId::FromEntry(gMenuCommandTable->GetLong(nativeId));
}

void MenuCommandTable::RemoveMenu(VMenu* menu) {
  if (gMenuCommandTable == nullptr || menu == nullptr) return;
  for (int32_t id = 1; id <= gMenuCommandTable->Count(); ++id) {
    MenuCommandId* record = Lookup(id);
    if (record == nullptr || record->GetMenu() != menu) continue;
    delete record;
    // The destructor frees the slot of a record that knows its native id; this also frees one
    // whose record was put in the table without getting an id.
    gMenuCommandTable->SetLong(0, id);
  }
}
