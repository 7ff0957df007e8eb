/*
 * Keeps the steps of an area in two lists, the newest at the front, and moves a step from one to
 * the other as it is undone or redone. A new action goes into the open group if there is one; the
 * group itself enters the undo list as one step when its outermost level closes. Recording is off
 * while a step is replayed, so changes made by the replay are not taken for a new command.
 */
#include "sheet/UndoManager.h"

#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/resources/VResourceFile.h"
#include "foundation/strings/VString.h"
#include "foundation/strings/VUniStr.h"
#include "sheet/UndoAction.h"

namespace {

constexpr int16_t kCannotUndoItem = 1;
constexpr int16_t kCannotRedoItem = 2;
constexpr int16_t kUndoPrefixItem = 3;
constexpr int16_t kRedoPrefixItem = 4;

// The lists hold untyped pointers, so the pointer is stored as the base type that FirstOf casts
// back from.
void* AsItem(UndoAction* action) { return static_cast<VStreamable*>(action); }

}  // namespace

UndoManager::~UndoManager() {
  delete openGroup_;
  openGroup_ = nullptr;
  redoList_.RemoveAll(false);
  undoList_.RemoveAll(false);
}

UndoAction* UndoManager::FirstOf(PointerList& list) {
  return static_cast<UndoAction*>(static_cast<VStreamable*>(list.First()));
}

void UndoManager::AddAction(SheetArea&, UndoAction* action) {
  if (!IsRecording()) {
    delete action;
    return;
  }
  if (openGroup_) {
    openGroup_->Add(action);
    return;
  }
  // Room is made before the new step goes in: at limit 2 with b and a held, a is deleted, then c
  // goes in front of b.
  redoList_.RemoveAll(false);
  while (undoList_.Count() >= limit_) undoList_.RemoveAt(undoList_.Count(), false);
  undoList_.Prepend(AsItem(action));
}

int32_t UndoManager::BeginGroup(int32_t kind) {
  if (!openGroup_) openGroup_ = new UndoGroup(kind);
  return ++groupDepth_;
}

int32_t UndoManager::EndGroup(SheetArea& area) {
  // One end too many must not leave the depth below 0: no later group
  // would ever close.
  if (groupDepth_ <= 0) return 0;
  if (--groupDepth_ > 0) return groupDepth_;
  UndoGroup* group = openGroup_;
  // Cleared before AddAction runs, which would otherwise add the group to itself instead of to the
  // undo list.
  openGroup_ = nullptr;
  if (group->Count() > 0) {
    AddAction(area, group);
  } else {
    delete group;
  }
  return 0;
}

void UndoManager::Undo(SheetArea& area) {
  UndoAction* action = FirstOf(undoList_);
  if (!action) return;
  // With true the list lets go of the step without deleting it; it is still needed below.
  undoList_.RemoveAt(1, true);
  redoList_.Prepend(AsItem(action));
  ReplayScope replay(*this);
  action->Undo(area);
}

void UndoManager::Redo(SheetArea& area) {
  UndoAction* action = FirstOf(redoList_);
  if (!action) return;
  redoList_.RemoveAt(1, true);
  undoList_.Prepend(AsItem(action));
  ReplayScope replay(*this);
  action->Redo(area);
}

void UndoManager::SetLimit(int32_t n) {
  limit_ = n;
  while (undoList_.Count() > n) undoList_.RemoveAt(undoList_.Count(), false);
}

void UndoManager::Clear() {
  // An action being replayed may call it: its own list must stay.
  if (replayDepth_ != 0) return;
  redoList_.RemoveAll(false);
  undoList_.RemoveAll(false);
}

void UndoManager::UndoText(VString& out) {
  StepText(undoList_, kCannotUndoItem, kUndoPrefixItem, out);
}

void UndoManager::RedoText(VString& out) {
  StepText(redoList_, kCannotRedoItem, kRedoPrefixItem, out);
}

void UndoManager::StepText(PointerList& list, int16_t emptyItem, int16_t prefixItem,
                           VString& out) {
  out.SetEmpty(false);
  VResourceFile* file = GetPlugInResourceFile();
  if (!file) return;
  UndoAction* next = FirstOf(list);
  if (!next) {
    file->GetIndexedString(out, kUndoMenuTexts, emptyItem);
    return;
  }
  file->GetIndexedString(out, kUndoMenuTexts, prefixItem);
  const int32_t kind = next->GetKind();
  if (kind <= 0) return;  // 0 names nothing
  VUniStr255 name;
  file->GetIndexedString(name, kUndoKindNames, static_cast<int16_t>(kind));
  out.Append(name);
}
