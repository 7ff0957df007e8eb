#pragma once

#include <cstdint>

#include "plugin/VHostDialog.h"

class SheetArea;
class VString;

/// The dialog that asks for one host table, over the host form
/// "TaloChooseTable" (the Talo edition) or "LumoChooseTable". Its list
/// "ListTables" holds the names of the tables in use, in number order, so a
/// position in it is not a table number: the number is always found again
/// from the name. Table numbers in and out are the stored ones.
class ChooseTableDialog : public VHostDialog {
 public:
  static constexpr const char* kTaloForm = "TaloChooseTable";
  static constexpr const char* kLumoForm = "LumoChooseTable";
  static constexpr const char* kTableList = "ListTables";
  static constexpr const char* kOkButton = "bOK";

  /// table: the one the list starts on (0 or a table not in use: none).
  ChooseTableDialog(SheetArea& area, int16_t table, bool taloEdition);
  ~ChooseTableDialog() override;

  /// Fills "ListTables".
  bool BeforeOpen() override;
  /// Selects the starting table's name and enables "bOK" when one is
  /// selected.
  bool AfterOpen() override;
  /// "ListTables" enables "bOK" while a name is selected; "bOK" takes the
  /// selected table (0 when none) and accepts.
  void OnObjectEvent(VString& name, int16_t page) override;

  SheetArea& GetArea() const { return area_; }
  /// The chosen table; read it after RunModal answered true.
  int16_t GetTable() const { return table_; }

 private:
  /// The stored number of the table named at the position; 0 for none.
  int16_t TableAt(int32_t position);
  void UpdateOkButton();

  SheetArea& area_;
  int16_t table_;
};
