#pragma once

#include <cstdint>

#include "foundation/collections/PointerList.h"
#include "foundation/memory/VStreamable.h"

class SheetArea;

/// One step an area can take back: it holds what the change replaced. Its
/// kind names it in the Edit menu (an item of the undo kind names; 0 names
/// nothing). Actions are made with new and deleted by whoever holds them:
/// the undo manager, or the group they were added to.
class UndoAction : public VStreamable {
 public:
  explicit UndoAction(int32_t kind) : kind_(kind) {}
  UndoAction(const UndoAction&) = delete;
  UndoAction& operator=(const UndoAction&) = delete;
  ~UndoAction() override = default;

  virtual int32_t GetKind() { return kind_; }
  virtual void Undo(SheetArea& area) = 0;
  virtual void Redo(SheetArea& area) = 0;

 private:
  int32_t kind_;
};

/// The actions of one command, undone and redone as one step. It owns them.
class UndoGroup : public UndoAction {
 public:
  explicit UndoGroup(int32_t kind) : UndoAction(kind) {}
  /// Deletes the actions.
  ~UndoGroup() override;

  /// Appends an action; the group takes it.
  void Add(UndoAction* action);
  int32_t Count() { return actions_.Count(); }

  /// The group's own kind; for kind 0 that of its first action (0 when it
  /// has none).
  int32_t GetKind() override;
  /// Undoes the actions from the last recorded to the first.
  void Undo(SheetArea& area) override;
  /// Redoes them from the first to the last.
  void Redo(SheetArea& area) override;

 private:
  UndoAction* ActionAt(int32_t position);

  PointerList actions_;
};
