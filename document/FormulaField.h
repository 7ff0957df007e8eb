#pragma once

#include <cstdint>
#include <memory>

#include "panes/VTextEditPane.h"
#include "sheet/SheetFormulaBar.h"

class DocumentWindow;
class SheetArea;
class VCommand;
class VResourceMenu;

/// The formula bar's text field: a text-edit pane in which the current
/// cell's entry is shown and typed. The area it is linked to takes the keys
/// it leaves; its popup inserts function names, cell names and host fields.
/// The pane tree owns it.
class FormulaField : public VTextEditPane, public SheetFormulaBar {
 public:
  /// Locked cursor and the text cursor of an open field.
  static constexpr int32_t kLockedCursor = 12000;
  static constexpr int32_t kTextCursor = 1;
  /// The field's own commands, which its popup sends.
  static constexpr int32_t kInsertFunctionCommand = 1000;
  static constexpr int32_t kInsertCellNameCommand = 1001;
  static constexpr int32_t kInsertHostFieldCommand = 1002;
  /// The popup of a Talo area and of a Lumo one.
  static constexpr int16_t kTaloPopupMenu = 12120;
  static constexpr int16_t kLumoPopupMenu = 12130;
  /// What the sub-menus hold when there is nothing to offer.
  static constexpr int16_t kNoCellNamesMenu = 12127;
  static constexpr int16_t kNoImportMenu = 12129;

  /// A field in a far-eastern system's own font holds it in a
  /// single-style record; others keep the styled record of the pane.
  explicit FormulaField(VContainerPane* parent, bool singleStyle = false);
  /// The window that holds the field forgets it; the popup and the own
  /// commands go.
  ~FormulaField() override;

  /// Tells the window's link; DocumentWindow::SetFormulaField sets it.
  void SetWindow(DocumentWindow* window) { window_ = window; }

  // --- The area ---
  /// Links both ways: the area takes the keys the field leaves and finds
  /// the field through its window; the popup of the area's edition is made.
  void SetArea(SheetArea* area);
  SheetArea* GetArea() const { return area_; }
  /// Forgets the area and the next key handler; the area's close calls it.
  void DetachArea() override;

  // --- What the area asks ---
  bool IsFieldShown() const override { return !IsHidden(); }
  bool HasFieldFocus() const override { return HasFocus(); }
  void GetFieldText(VString& text) override { GetText(text, false); }
  void ShowText(VString& text) override;
  bool IsTextChanged() const override { return GetModified(); }
  void SetTextChanged(bool changed) override { SetModified(changed); }
  /// On a change: cursor 12000 when locked, else the text cursor.
  void SetLocked(bool locked) override;
  bool IsLocked() const override { return locked_ != 0; }
  using VTextEditPane::Clear;
  void Clear() override;
  void CycleReference() override;

  // --- Pane slots ---
  /// In a Talo area every key raises the key event flag first. Return
  /// breaks the line as the area's setting says, else the area accepts
  /// the entry; Tab and 152 go to the area; other keys to the text.
  int32_t KeyDown(VKeyStroke& key) override;
  /// Refused while locked; a Talo area's command 209 follows the "=" test.
  bool RequestFocus() override;
  /// Shown again, the field is the window's formula field again.
  void SetHidden(bool hidden) override;
  /// Only the window's link to the field goes.
  void Close() override;
  /// The field's own commands, else the base's.
  VCommand* FindCommand(int32_t command) override;
  /// 1000, 1001 and 1002 insert a function name, a cell name or a host
  /// field by the argument; the field is changed afterwards.
  bool HandleMessage(VStreamable* sender, int32_t code, intptr_t argument) override;
  /// The insertion popup, only while the field has the focus.
  bool ContextMouseDown(VEventState& event) override;

  /// The popup; null before SetArea.
  VResourceMenu* GetPopupMenu() const { return popup_.get(); }
  /// Refills the cell-name sub-menu and sets the host-field one up, as the
  /// popup shows them.
  void PreparePopupMenu();

 private:
  /// The formula-entry flag, command 209 of a Talo area and the text in
  /// the current cell follow the field's text.
  void TextChanged();
  /// Replaces the selection; the caret goes `back` characters before the
  /// end of the inserted text.
  void InsertText(VString& text, int32_t back);
  void InsertFunctionName(int32_t index);
  void InsertCellName(int32_t index);
  void InsertHostField(intptr_t value);
  /// Whether the text begins with "=".
  bool IsFormulaText();
  /// Points the window's formula-field link at this field.
  void RegisterWithWindow();

  DocumentWindow* window_ = nullptr;
  SheetArea* area_ = nullptr;
  uint8_t locked_ = 0;
  std::unique_ptr<VCommand> commands_[3];
  std::unique_ptr<VResourceMenu> popup_;
};
