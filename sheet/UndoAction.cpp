/*
 * Replays the actions of one command as a single step, backwards for undo and forwards for redo,
 * because a later action may build on an earlier one.
 */
#include "sheet/UndoAction.h"

UndoGroup::~UndoGroup() { actions_.RemoveAll(false); }

void UndoGroup::Add(UndoAction* action) { actions_.Append(static_cast<VStreamable*>(action)); }

UndoAction* UndoGroup::ActionAt(int32_t position) {
  // Add stored a VStreamable pointer, so the cast back goes through that type.
  return static_cast<UndoAction*>(static_cast<VStreamable*>(actions_.GetAt(position)));
}

int32_t UndoGroup::GetKind() {
  const int32_t own = UndoAction::GetKind();
  if (own != 0 || actions_.IsEmpty()) return own;
  return ActionAt(1)->GetKind();
}

void UndoGroup::Undo(SheetArea& area) {
  for (int32_t position = actions_.Count(); position >= 1; --position) {
    ActionAt(position)->Undo(area);
  }
}

void UndoGroup::Redo(SheetArea& area) {
  for (int32_t position = 1; position <= actions_.Count(); ++position) {
    ActionAt(position)->Redo(area);
  }
}
