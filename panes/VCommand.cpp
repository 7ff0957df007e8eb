/*
 * Keeps one command's state (name, enabled flag, value, provider) and passes changes on to the
 * panes and menus attached to it. Most setters compare first, then store, then go through
 * NotifyChanged, which tells the panes, then the listeners, then the item menus. Those calls can
 * change the lists or delete controls, so the code walks copies and looks each entry up again
 * before using it. Radio groups are kept consistent in SetValue, which writes the related commands
 * through StoreLong. The provider is an optional array from which the value can be filled or in
 * which it can be looked up.
 */
#include "panes/VCommand.h"

#include <vector>

#include "foundation/arrays/VValueArray.h"
#include "foundation/strings/VString.h"
#include "foundation/values/NewValueOfKind.h"
#include "foundation/values/VScalarValues.h"
#include "panes/VControl.h"
#include "panes/menus/VMenu.h"
#include "platform/core/TokenRegistry.h"

namespace {

// The group's choice as a long; a missing or null value chooses nothing.
int32_t ChoiceOf(VValue* value) {
  if (value == nullptr || value->IsNull()) return 0;
  return value->GetLong();
}

// Lengths are compared first, so the loop never reads past the shorter text; positions count from
// 1.
bool SameText(VString& a, VString& b) {
  const int32_t length = a.GetLength();
  if (length != b.GetLength()) return false;
  for (int32_t i = 1; i <= length; ++i) {
    if (a.GetCharAt(i) != b.GetCharAt(i)) return false;
  }
  return true;
}

// The items of a list as they stand now, so that a callee may change the
// list while the caller walks the copy.
std::vector<void*> Snapshot(PointerList& list) {
  std::vector<void*> items;
  items.reserve(static_cast<size_t>(list.Count()));
  for (int32_t i = 1; i <= list.Count(); ++i) items.push_back(list.GetAt(i));
  return items;
}

// The control behind a snapshot token while it lives.
VControl* BoundPane(uint32_t token) {
  // The cast goes through VPane, the type the token kind names, before stepping down to VControl.
  // A token that no longer resolves gives null, which callers must test.
  auto* pane = static_cast<VPane*>(standin::Tokens().Resolve(token, standin::TokenKind::kPane));
  return static_cast<VControl*>(pane);
}

}  // namespace

VCommand::VCommand(int32_t id) : id_(id) {
  // One entry per pane or menu means a single Remove detaches it. members_ gets no such setting,
  // so whoever adds a member checks for it first.
  panes_.SetNoDuplicates(true);
  listeners_.SetNoDuplicates(true);
  menus_.SetNoDuplicates(true);
}

VCommand::VCommand(int32_t id, VString& name, bool isGroup) : VCommand(id) {
  name_.Assign(name);
  isGroup_ = isGroup;
}

VCommand::~VCommand() {
  for (void* pane : Snapshot(panes_)) static_cast<VControl*>(pane)->ForgetCommand(this);
  for (void* menu : Snapshot(listeners_)) static_cast<VMenu*>(menu)->ForgetCommand();
  // Menus showing the command as an item must not keep it either.
  for (void* menu : Snapshot(menus_)) {
    // An earlier menu's DropItemCommand may have taken this one off the list, so the pointer is
    // used only while still listed.
    if (menus_.IndexOf(menu) > 0) static_cast<VMenu*>(menu)->DropItemCommand(this);
  }
  // Nor may a group keep a member that is gone, or a member a group.
  if (group_ != nullptr) group_->RemoveMember(this);
  for (void* member : Snapshot(members_)) {
    auto* command = static_cast<VCommand*>(member);
    // SetGroup changes only the pointer, so a command listed here may already belong to another
    // group; that link is left alone.
    if (command->group_ == this) command->group_ = nullptr;
  }
  delete value_;
  if (!providerShared_) delete valueProvider_;
}

void VCommand::GetName(VString& name) { name.Assign(name_); }

void VCommand::SetName(VString& name, int32_t) {
  // An unchanged name returns here, which spares the menus a rebuild.
  if (SameText(name_, name)) return;
  name_.Assign(name);
  for (void* menu : Snapshot(listeners_)) {
    if (listeners_.IndexOf(menu) > 0) static_cast<VMenu*>(menu)->Rebuild(this);
  }
  for (void* menu : Snapshot(menus_)) {
    if (menus_.IndexOf(menu) > 0) static_cast<VMenu*>(menu)->UpdateItem(this);
  }
}

void VCommand::SetEnabled(bool enabled, int32_t redrawMode) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  std::vector<uint32_t> tokens;
  // Tokens are taken while all the panes are still alive, because one pane's SetEnabled may delete
  // another.
  for (void* pane : Snapshot(panes_)) tokens.push_back(static_cast<VControl*>(pane)->GetPaneToken());
  for (uint32_t token : tokens) {
    auto* pane = BoundPane(token);
    if (pane == nullptr || panes_.IndexOf(pane) <= 0) continue;
    // Panes switch without drawing; the caller's redraw mode is applied once, by the NotifyChanged
    // below.
    pane->SetEnabled(enabled, kRedrawNone);
  }
  NotifyChanged(nullptr, redrawMode);
}

int32_t VCommand::GetLongValue() { return value_ != nullptr ? value_->GetLong() : 0; }

void VCommand::CopyValueTo(VValue& value) {
  if (value_ == nullptr) {
    value.SetNull(true);
    return;
  }
  value.AssignFrom(*value_);
}

bool VCommand::IsValueNull() { return value_ == nullptr || value_->IsNull(); }

// In a group with members 6, 7 and 8, setting the group to 7 stores 0, 1, 0 in them, and
// kMixedGroupChoice stores 2 in each. Setting member 7 to a nonzero value stores 1 in it, 0 in 6
// and 8, and 7 in the group. A member set to 0 leaves the group and the other members as they are.
void VCommand::SetValue(VStreamable*, VValue* value, bool adopt, int32_t redrawMode) {
  NotifyChanged(nullptr, redrawMode);
  const int32_t choice = ChoiceOf(value);
  if (isGroup_) {
    for (void* item : Snapshot(members_)) {
      auto* member = static_cast<VCommand*>(item);
      int32_t shown = 0;
      if (choice == kMixedGroupChoice) {
        shown = 2;
      } else if (choice == member->id_) {
        shown = 1;
      }
      member->StoreLong(shown);
    }
  } else if (group_ != nullptr && choice != 0) {
    // A nonzero choice implies a non-null value. The 1 is written into the caller's own object,
    // even when it is only cloned afterwards.
    value->SetLong(1);
    for (void* item : Snapshot(group_->members_)) {
      auto* member = static_cast<VCommand*>(item);
      if (member == this) continue;
      member->StoreLong(0);
      member->NotifyChanged(nullptr, kRedrawLater);
    }
    group_->StoreLong(id_);
  }
  // The command's own value object may be passed in; returning here keeps it from being deleted
  // below.
  if (value == value_) return;
  delete value_;
  value_ = nullptr;
  if (adopt) {
    value_ = value;
  } else if (value != nullptr) {
    value_ = value->Clone();
  }
  if (redrawMode != kRedrawNone) NotifyChanged(nullptr, redrawMode);
}

void VCommand::SetLongValue(VStreamable* sender, int32_t value, int32_t redrawMode) {
  if (isGroup_ || group_ != nullptr) {
    if (GetLongValue() == value) return;
    VLong choice(value);
    // The VLong lives on the stack, so adopt must stay false: the command keeps a clone, and a
    // member's rewrite to 1 touches only this local.
    SetValue(sender, &choice, false, redrawMode);
    return;
  }
  bool changed = false;
  if (value_ != nullptr && value_->GetKind() != kLongKind) {
    delete value_;
    value_ = nullptr;
  }
  if (value_ == nullptr) {
    value_ = new VLong(value);
    // A null value counts as changed even if its long would equal the new one.
    changed = true;
  } else if (value_->IsNull() || value_->GetLong() != value) {
    value_->SetLong(value);
    changed = true;
  }
  if (changed) NotifyChanged(sender, redrawMode);
}

void VCommand::SetTextValue(VStreamable* sender, VString& text, int32_t redrawMode) {
  if (value_ != nullptr) {
    auto* current = value_->GetKind() == kTextKind ? static_cast<VString*>(value_) : nullptr;
    // The existing string is reused only when it is text with enough room: one with capacity 10 is
    // replaced when 12 characters arrive.
    if (current == nullptr || current->GetCapacity() < text.GetLength()) {
      delete value_;
      value_ = nullptr;
    }
  }
  bool changed = false;
  if (value_ == nullptr) {
    value_ = text.Clone();
    changed = true;
  } else {
    // This cast holds because a value of any other kind was deleted above.
    auto* current = static_cast<VString*>(value_);
    if (current->IsNull() || !SameText(*current, text)) {
      current->Assign(text);
      changed = true;
    }
  }
  if (changed) NotifyChanged(sender, redrawMode);
}

void VCommand::ClearValue(VStreamable* sender, int32_t redrawMode) {
  if (value_ == nullptr || value_->IsNull()) return;
  value_->SetNull(true);
  NotifyChanged(sender, redrawMode);
}

void VCommand::SetValueProvider(VValueArray* provider, bool shared) {
  // Passing the current provider again only changes the shared flag. The old flag decides on
  // deletion, so it must be read before it is overwritten.
  if (valueProvider_ != provider && !providerShared_) delete valueProvider_;
  valueProvider_ = provider;
  providerShared_ = shared;
}

void VCommand::UpdateFromProvider(VStreamable* sender, int32_t argument, int32_t redrawMode) {
  if (valueProvider_ == nullptr) return;
  const VValueKind kind = valueProvider_->ElementKind();
  // CopyTo fills an existing object, so the value must first have the array's element kind.
  if (value_ != nullptr && value_->GetKind() != kind) {
    delete value_;
    value_ = nullptr;
  }
  if (value_ == nullptr) value_ = NewValueOfKind(kind);
  valueProvider_->CopyTo(*value_, argument);
  NotifyChanged(sender, redrawMode);
}

int32_t VCommand::PushValueToProvider(VValue* value) {
  if (valueProvider_ == nullptr) return 0;
  VValue* pushed = value != nullptr ? value : value_;
  if (pushed == nullptr) return 0;
  constexpr int32_t kFirstElement = 1;
  constexpr int32_t kEqualElement = 0;
  const int32_t found = valueProvider_->FindValue(*pushed, kFirstElement, true, kEqualElement);
  // FindValue's -1 becomes 0, the same answer as for no provider or no value.
  return found == -1 ? 0 : found;
}

// These calls edit only the command's lists; the pane's or menu's own pointer to the command is
// not set here.
void VCommand::AddPane(VControl* pane) { panes_.Add(pane); }
void VCommand::RemovePane(VControl* pane) { panes_.Remove(pane, true); }
void VCommand::AddListener(VMenu* menu) { listeners_.Add(menu); }
void VCommand::RemoveListener(VMenu* menu) { listeners_.Remove(menu, true); }
void VCommand::AddMenu(VMenu* menu) { menus_.Add(menu); }
void VCommand::RemoveMenu(VMenu* menu) { menus_.Remove(menu, true); }

// The member's group pointer is not touched, so a caller must also call SetGroup, as the list
// loaders do.
void VCommand::AddMember(VCommand* member) {
  if (!isGroup_) return;
  members_.Add(member);
}

void VCommand::RemoveMember(VCommand* member) {
  if (members_.IndexOf(member) <= 0) return;
  members_.Remove(member, true);
}

void VCommand::NotifyChanged(VStreamable* sender, int32_t redrawMode) {
  // A control's CommandChanged may delete other controls: walk their
  // tokens and skip the dead and the unbound.
  std::vector<uint32_t> tokens;
  for (void* item : Snapshot(panes_)) {
    auto* pane = static_cast<VControl*>(item);
    if (pane != sender) tokens.push_back(pane->GetPaneToken());
  }
  for (uint32_t token : tokens) {
    auto* pane = BoundPane(token);
    // A pane can be alive yet unbound by an earlier call; IndexOf counts from 1, so 0 or less
    // means not listed.
    if (pane == nullptr || panes_.IndexOf(pane) <= 0) continue;
    pane->CommandChanged(redrawMode);
  }
  for (void* menu : Snapshot(listeners_)) {
    if (listeners_.IndexOf(menu) > 0) static_cast<VMenu*>(menu)->Rebuild(this);
  }
  for (void* menu : Snapshot(menus_)) {
    if (menus_.IndexOf(menu) > 0) static_cast<VMenu*>(menu)->UpdateItem(this);
  }
}

// Attached panes, listeners, menus and the source's members are not copied, and nobody is
// notified.
void VCommand::CopyFrom(VCommand& source) {
  if (&source == this) return;
  id_ = source.id_;
  name_.Assign(source.name_);
  enabled_ = source.enabled_;
  isGroup_ = source.isGroup_;
  delete value_;
  value_ = source.value_ != nullptr ? source.value_->Clone() : nullptr;
  // The old provider is freed under the old flag, before the source's flag replaces it.
  if (!providerShared_) delete valueProvider_;
  providerShared_ = source.providerShared_;
  valueProvider_ = source.valueProvider_;
  if (valueProvider_ != nullptr && !providerShared_) {
    valueProvider_ = static_cast<VValueArray*>(valueProvider_->Clone());
  }
  if (group_ != nullptr && group_ != source.group_) group_->RemoveMember(this);
  group_ = source.group_;
  // The lookup avoids a second entry when this command is already in the group, since AddMember
  // appends without checking.
  if (group_ != nullptr && group_->members_.IndexOf(this) <= 0) group_->AddMember(this);
}

// SetValue uses this for the other commands of a group, so any notifying is left to the caller.
void VCommand::StoreLong(int32_t value) {
  if (value_ != nullptr && value_->GetKind() != kLongKind) {
    delete value_;
    value_ = nullptr;
  }
  if (value_ == nullptr) {
    value_ = new VLong(value);
    return;
  }
  value_->SetLong(value);
}
