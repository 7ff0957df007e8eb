#pragma once

#include <cstdint>

#include "document/WindowCommandDialogs.h"
#include "host/VHostWatchOwner.h"
#include "plugin/VDockWindow.h"
#include "sheet/SheetWindow.h"

class FormulaField;
class VDragTypeList;
class VHostMethod;
class SheetArea;

/// The window that shows one sheet area and owns it. So far what the area
/// asks of its window: its kind, its token, the owner its contents watch
/// host objects with, the command refresh and the counts the routines keep.
class DocumentWindow : public VDockWindow, public SheetWindow {
 public:
  /// The window of a host area.
  DocumentWindow(int32_t windowId, void* hostAreaBlock);
  /// A window made by code; InitWithoutArea gives it its area.
  explicit DocumentWindow(int32_t windowId);
  /// The area goes first, while the watch owner its contents stopped
  /// watching with still lives.
  ~DocumentWindow() override;

  /// Makes the area, the window's content pane, loads the dock, takes the
  /// package's next untitled name as its title and refreshes the command
  /// states at once.
  void InitWithoutArea() override;
  /// The host opened the area: the window makes it, loads its dock under
  /// the area's name, marks its edition's commands, starts an area without
  /// a field of its own from the template on older hosts, refreshes its
  /// commands and takes its title: the area's name in a form of a table,
  /// where it may detach, else the host window's.
  void OnAreaOpened(void* data, int32_t length) override;
  /// The host closes the area: the cell block flavour and the drop types
  /// go, the dock's layout is saved under the area's name.
  void OnAreaClosing() override;
  /// In a Talo window: automatic recomputation marked, the cell name box
  /// shown.
  void ApplyEditionMarks();
  /// The content pane; null before the area is made.
  SheetArea* GetArea() const;
  bool IsTaloMode() const { return GetWindowId() == SheetAreaWindowId(); }

  int32_t GetWindowId() const override { return VDockWindow::GetWindowId(); }
  uint32_t GetInstanceToken() const override { return VDockWindow::GetInstanceToken(); }
  uint32_t GetAreaWatchToken() const override { return watchOwner_.GetWatchToken(); }
  /// false schedules a refresh six ticks on; true refreshes the command
  /// states now (a Talo window's; others have none to refresh) and clears
  /// the schedule.
  void UpdateCommandStates(bool now) override;
  /// The enabled states and marks of the window's commands as the area and
  /// the package stand now, drawn at once. In a restricted area the
  /// package's flagged commands end disabled.
  void RefreshCommandStates();
  int32_t& ScrollingCounter() override { return scrolling; }
  int32_t& EventSuppressionCounter() override { return trackingSuppression; }
  int32_t& NestingCounter() override { return nesting; }
  bool IsRefreshScheduled() const { return refreshScheduled_ != 0; }
  /// A host event on the area: while tracking is suppressed only the null
  /// (0) and update (6) events pass; others clear the area's event flags
  /// first. After the window's handling: a changed area is drawn at once
  /// (unless a routine runs) and the formula bar updated; in a Talo window
  /// the area's event methods follow events other than 0 and 6.
  void HandleAreaEvent(void* hostAreaBlock) override;
  /// The window commands (DocumentCommands.cpp). A host method a routine
  /// installed for the command runs instead, unless a routine runs in the
  /// window; Shift makes 3, 4 and 5 their Shift forms. False for a command
  /// the window does not handle, or that needs one selected range (two for
  /// the move) when there is another count.
  bool DoCommand(VStreamable* sender, int32_t command, intptr_t argument) override;
  /// Drops: the window's drag types must take the offered ones, then the
  /// area decides by the point (moved into its own coordinates).
  bool AcceptsDrop(const VDragTypeList* offered, int32_t kind, const VPoint& point) override;
  /// The area draws the feedback where the point falls; unless mode is 1
  /// the rectangle it drew comes back in window coordinates.
  void DrawDropFeedback(const VDragTypeList* offered, int32_t kind, VRectShape* rect,
                        const VPoint& point, int32_t mode) override;
  /// The host's drag record goes to the area, which takes the drag's
  /// source from it.
  void PrepareDrop(uint8_t* dropRecord) override;
  /// Nothing: the host's drag events bring the drop.
  void ReceiveDrop(const VDragTypeList*, int32_t, const VPoint&) override {}
  /// The drag types the area's drop operations work with; null for none.
  VDragTypeList* GetDropSpec() override { return dropTypes_; }
  /// Keeps the list (null for none); the one kept before is deleted unless
  /// it is the same. The window deletes the list it keeps.
  void SetDropTypes(VDragTypeList* list);
  /// The tick the scheduled refresh is due at.
  uint32_t GetRefreshDueTick() const { return refreshDueTick_; }
  /// The window's binding: an AreaFieldLink of this window.
  VHostBinding* NewHostBinding() override;
  /// A click refreshes the command states at once, before it is handled.
  bool HandleClick(VEventState& event) override;
  /// At idle: a refresh that has come due runs, and an area changed since
  /// it was last drawn is drawn now, unless a routine runs in the window.
  void IdleTree(bool mouseDown) override;
  /// While a routine runs in a window whose area defers its redraw, nothing
  /// drawn or invalidated reaches the host's window; the area is marked
  /// changed instead.
  void MarkWindowRect(w32::HWND hwnd, const VRectShape& rect, bool validate) override;
  /// Whether the window may close: an entry being typed is discarded; with
  /// unsaved changes the user chooses to save (a save that fails or is
  /// cancelled keeps the window open), to stop, or to go on without saving.
  bool CanClose(bool notQuitting) override;
  /// Shows or hides the dock's menu bar and the formula bar, then lays the
  /// dock out again. A window without a menu bar only keeps the state,
  /// which Talo documents store.
  void ShowBars(bool shown);
  /// Whether the menu bar is laid out; without one, the state kept.
  bool BarsShown() const;
  /// Ends the editing, accepting the entry: the host takes the focus.
  void EndEditing() override;
  /// Draws the area's name (for an area without a field binding after the
  /// host's name 39) centred in the window.
  void DrawPlaceholder(VGraphicsPort* port) override;
  /// The window left for a native window of its own, or came back: the
  /// detach command is named for what it does next, the entry accepted; a
  /// Talo window shows the formula bar while detached.
  void OnDetached() override;
  void OnReattached() override;
  /// The entry is accepted before the focus goes.
  void LoseFocus(VPane* newFocus) override;
  /// 20 (detach or re-attach) accepts the entry first; in a Talo window
  /// with a host method for 20 and no routine running, the method runs
  /// instead of the window's own detaching.
  bool HandleMessage(VStreamable* sender, int32_t code, intptr_t argument) override;
  /// What templates are named after: the area's name, or "Lumo" for a
  /// window made by code or without a host table, followed by "_".
  void DocumentName(VString& out) const;
  /// The host table the window's area belongs to; 0 or less for none.
  int16_t GetTableNumber() const { return GetTable(); }
  void SetTableNumber(int16_t table) { SetTable(table); }
  bool IsMadeByCode() const { return madeByCode_ != 0; }

  // --- Commands ---
 private:
  /// Cut, copy or paste to the focus pane, else the default focus pane.
  void PassEditCommand(int32_t code);
  /// Runs the dialog for the area; what the user answered, which a
  /// running routine gets as its success too.
  bool RunCommandDialog(WindowCommandDialogs::Dialog dialog);
  /// 51 accepts the entry in the formula field or the cell, 50 drops it.
  void EndEntryCommand(bool accept);
  /// Prints; an error is shown by its kind's text.
  void PrintCommand();
  void PastePictureCommand();
  /// Clears (405) or sets (406) the grid-joining flag of the selection.
  void GridJoiningCommand(bool join);
  /// Whole columns or rows before the selected ones, as one undo step; a
  /// Talo sheet keeps its counts.
  bool InsertColumnsOrRows();
  /// Whole columns or rows, or a range whose neighbours close up as the
  /// user chooses, as one undo step; a Talo sheet keeps its counts.
  bool DeleteColumnsRowsOrCells();
  /// Fills the current range down (or right) from its first row (column),
  /// as one undo step (FillCommands.cpp).
  bool FillCommand(bool down);
  /// The page setup's margins through the print record's dialog, in whole
  /// millimetres.
  void PageSetupCommand();
  /// The common size of the selected columns (rows) in the size dialog;
  /// the size confirmed goes to all of them.
  void SizeCommand(bool columns);
  /// The last used cell, in a Talo window the first beyond it; (1, 1) on
  /// an empty area.
  void GoToEnd();
  /// Shows or hides the menu bar and the formula bar with it; false
  /// without a menu bar.
  bool MenuBarCommand();
  /// The host table of the area's report request, then its import.
  void HostReportTableCommand();

 public:
  // --- End of commands ---

  // --- Bar items ---
  /// The window's own bar items: "FOED" the formula bar, given the area;
  /// "PBCH" the line-style button. Other kinds: none.
  VPane* CreatePaneByKind(VToolbar* bar, VGraphicsPort* port, VResourceFile* file, uint32_t type,
                          int16_t id) override;

 protected:
  /// The area InitWithoutArea makes, a child of the window.
  virtual SheetArea* MakeArea();
  /// What InitWithoutArea gives the new area and the window: the kind's
  /// defaults and the dock.
  virtual void SetUpMadeByCode();
  /// Loads the dock configuration saved under the area's name: menu bar,
  /// tool bars and their commands and keys.
  void LoadDock();

 public:
  // --- What the area and the routines keep in the window -------------------
  /// The formula bar's field; null in a window without one.
  FormulaField* GetFormulaField() const { return formulaField_; }
  /// Links the field (not owned: the pane tree owns it) both ways; null
  /// forgets the one linked before.
  void SetFormulaField(FormulaField* field);
  SheetFormulaBar* GetFormulaBar() const override;
  bool IsRoutineRunning() const override { return runningRoutines > 0; }
  uint8_t GetActivation() const override { return activation; }
  int32_t runningRoutines = 0;
  int32_t trackingSuppression = 0;
  int32_t nesting = 0;
  int32_t scrolling = 0;
  uint8_t activation = 0;

 private:
  static int32_t SheetAreaWindowId();
  /// The area named after the host's, as content pane.
  SheetArea* BuildArea();
  /// A command's enabled state and its mark as a refresh sets them.
  void Enable(int32_t command, bool enabled);
  void Mark(int32_t command, bool marked);
  /// With the window, the command and the modifier keys held now.
  void CallCommandMethod(VHostMethod& method, int32_t command);
  /// What to add to a window point to have the area's.
  void AreaOffset(const SheetArea& area, int32_t* dx, int32_t* dy) const;
  /// Command 20 named by the item of STR# 12264 (Talo items 3 and 4).
  void NameDetachCommand(bool detached);

  /// Passes the host's reports to the window's area.
  class WatchOwner : public VHostWatchOwner {
   public:
    explicit WatchOwner(DocumentWindow& window) : window_(window) {}
    void HostChanged(VHostWatcher* const* watchers, int32_t count) override;

   private:
    DocumentWindow& window_;
  };

  WatchOwner watchOwner_{*this};
  FormulaField* formulaField_ = nullptr;
  VDragTypeList* dropTypes_ = nullptr;  // owned
  uint8_t refreshScheduled_ = 0;
  uint8_t barsShown_ = 1;
  uint8_t madeByCode_ = 0;
  uint32_t refreshDueTick_ = 0;
};
