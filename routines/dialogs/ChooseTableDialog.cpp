/*
 * Carries a table between its stored number and a list row by way of its name, in both directions.
 * BeforeOpen fills the list that AfterOpen then searches for the starting table, so the two must
 * run in that order. On "bOK" the selected row replaces table_ before the run is accepted.
 */
#include "routines/dialogs/ChooseTableDialog.h"

#include "foundation/strings/VString.h"
#include "foundation/strings/VUniStr.h"
#include "host/VHostBridge.h"
#include "sheet/SheetArea.h"

namespace {

// The user knows the tables by the host's shown numbers, so the list and
// the names go by them; the caller's numbers are the stored ones.
constexpr bool kShownNumbers = true;

bool IsObject(VString& name, const char* object) {
  return name.CompareCString(object, kWindowsCharset, 1) == 0;
}

}  // namespace

ChooseTableDialog::ChooseTableDialog(SheetArea& area, int16_t table, bool taloEdition)
    : VHostDialog(&area, taloEdition ? kTaloForm : kLumoForm), area_(area), table_(table) {}

ChooseTableDialog::~ChooseTableDialog() = default;

bool ChooseTableDialog::BeforeOpen() {
  ClearArray(kTableList);
  const int32_t count = VHostBridge::CountTables(kShownNumbers);
  int32_t listed = 0;
  for (int32_t number = 1; number <= count; ++number) {
    const auto table = static_cast<int16_t>(number);
    // A skipped table takes no row: with table 2 not in use, table 3 lands at position 2.
    if (!VHostBridge::IsTableListed(table, kShownNumbers)) continue;
    VUniStr255 name;
    VHostBridge::GetTableName(name, table, kShownNumbers);
    SetArrayText(kTableList, ++listed, name);
  }
  return true;
}

bool ChooseTableDialog::AfterOpen() {
  int32_t position = 0;
  int16_t shown = table_;
  // The mapping rewrites its argument, so it works on a copy and table_ stays a stored number.
  // Zero or a failed mapping leaves position 0, which selects nothing.
  if (shown > 0 && VHostBridge::MapTableNumber(&shown)) {
    VUniStr255 name;
    VHostBridge::GetTableName(name, shown, kShownNumbers);
    if (name.GetLength() > 0) position = FindArrayText(kTableList, name, 1);
  }
  SetNumericValue(kTableList, position);
  UpdateOkButton();
  return true;
}

void ChooseTableDialog::OnObjectEvent(VString& name, int16_t page) {
  (void)page;
  if (IsObject(name, kTableList)) {
    UpdateOkButton();
    return;
  }
  if (!IsObject(name, kOkButton)) return;
  table_ = TableAt(GetNumericValue(kTableList));
  Accept();
}

int16_t ChooseTableDialog::TableAt(int32_t position) {
  if (position <= 0) return 0;
  VUniStr255 name;
  GetArrayText(kTableList, position, name);
  int16_t table = VHostBridge::ParseTableName(name, kShownNumbers);
  // A name that gives no positive number, or a number that cannot be mapped back, counts as no
  // choice.
  if (table <= 0 || !VHostBridge::MapTableNumberBack(&table)) return 0;
  return table;
}

void ChooseTableDialog::UpdateOkButton() {
  EnableObject(kOkButton, GetNumericValue(kTableList) > 0);
}
