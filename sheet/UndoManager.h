#pragma once

#include <cstdint>

#include "foundation/collections/PointerList.h"
#include "foundation/memory/VStreamable.h"

class SheetArea;
class UndoAction;
class UndoGroup;
class VString;

/// The undo and redo lists of one area, with the group a command records
/// into. Nothing of it is stored: the lists live as long as the area.
///
/// Recorders open their group through GroupScope, and whatever raises the
/// replay depth does it through ReplayScope, so that an exception passing
/// through a command leaves both depths as they were: an unbalanced depth
/// would keep every later action out of the lists for the area's life.
class UndoManager : public VStreamable {
 public:
  /// The undo texts of the Edit menu: items 1 and 2 while a list is empty,
  /// 3 and 4 the words put before the name of the step.
  static constexpr int16_t kUndoMenuTexts = 12277;
  /// The names of the steps, by action kind.
  static constexpr int16_t kUndoKindNames = 12278;
  static constexpr int32_t kDefaultLimit = 32;

  UndoManager() = default;
  UndoManager(const UndoManager&) = delete;
  UndoManager& operator=(const UndoManager&) = delete;
  /// Deletes the open group, then the redo and the undo list's actions.
  ~UndoManager() override;

  /// Takes the action in every case: into the open group, else to the front
  /// of the undo list (emptying the redo list and dropping the oldest steps
  /// past the limit); during a replay or with a limit of 0 it is deleted.
  void AddAction(SheetArea& area, UndoAction* action);
  /// Opens a group of the kind, or nests in the open one (whose kind
  /// stays); answers the group depth.
  int32_t BeginGroup(int32_t kind);
  /// Closes one level and answers the depth left; the outermost level
  /// records the group unless it is empty. At depth 0 it does nothing.
  int32_t EndGroup(SheetArea& area);

  /// Takes back the latest step; it moves to the redo list first and stays
  /// there when its Undo throws.
  void Undo(SheetArea& area);
  /// Takes the latest undone step again; it moves to the undo list first.
  void Redo(SheetArea& area);

  /// The Edit menu's texts for the next step of each list.
  void UndoText(VString& out);
  void RedoText(VString& out);

  int32_t UndoCount() { return undoList_.Count(); }
  int32_t RedoCount() { return redoList_.Count(); }
  /// False during a replay and with a limit of 0: recorders that build
  /// several or costly actions ask first.
  bool IsRecording() const { return replayDepth_ < 1 && limit_ > 0; }

  /// Keeps at most n steps, dropping the oldest.
  void SetLimit(int32_t n);
  int32_t GetLimit() const { return limit_; }
  /// Empties both lists; during a replay it does nothing.
  void Clear();

  int32_t GetReplayDepth() const { return replayDepth_; }
  int32_t GetGroupDepth() const { return groupDepth_; }

  /// One level of group for the life of the scope.
  class GroupScope {
   public:
    GroupScope(UndoManager& manager, SheetArea& area, int32_t kind)
        : manager_(manager), area_(area) {
      manager_.BeginGroup(kind);
    }
    ~GroupScope() { manager_.EndGroup(area_); }
    GroupScope(const GroupScope&) = delete;
    GroupScope& operator=(const GroupScope&) = delete;

   private:
    UndoManager& manager_;
    SheetArea& area_;
  };

  /// The replay depth raised for the life of the scope: whatever the area
  /// records meanwhile is dropped.
  class ReplayScope {
   public:
    explicit ReplayScope(UndoManager& manager) : manager_(manager) { ++manager_.replayDepth_; }
    ~ReplayScope() { --manager_.replayDepth_; }
    ReplayScope(const ReplayScope&) = delete;
    ReplayScope& operator=(const ReplayScope&) = delete;

   private:
    UndoManager& manager_;
  };

 private:
  static UndoAction* FirstOf(PointerList& list);
  void StepText(PointerList& list, int16_t emptyItem, int16_t prefixItem, VString& out);

  PointerList undoList_;  // the latest step first
  PointerList redoList_;  // the latest undone step first
  int32_t limit_ = kDefaultLimit;
  int32_t replayDepth_ = 0;
  UndoGroup* openGroup_ = nullptr;
  int32_t groupDepth_ = 0;
};
