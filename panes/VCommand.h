#pragma once

#include <cstdint>

#include "foundation/collections/PointerList.h"
#include "foundation/memory/VStreamable.h"
#include "foundation/strings/VUniStr.h"

class VControl;
class VMenu;
class VString;
class VValue;
class VValueArray;

/// The group value that stands for a mixed choice: every member shows 2.
constexpr int32_t kMixedGroupChoice = -97;

/// A command: a number, a name, an enabled flag and an optional value.
/// Controls are bound to it, menus follow it (listeners) or show it as an
/// item (menus); every change tells them. Commands listed under a negative
/// number form a radio group: the group's value is the chosen member's
/// number, each member's value 1 for the chosen one and 0 otherwise.
///
/// The bound panes, listeners and menus are not owned; a command going away
/// clears their pointers to it.
class VCommand : public VStreamable {
 public:
  /// Empty name, not a group.
  explicit VCommand(int32_t id);
  /// The name is copied.
  VCommand(int32_t id, VString& name, bool isGroup);
  /// Unbinds the panes, clears the listeners' command and makes the menus
  /// showing it drop it; leaves its group and frees the value and, unless
  /// shared, the provider.
  ~VCommand() override;
  VCommand(const VCommand&) = delete;
  VCommand& operator=(const VCommand&) = delete;

  int32_t GetId() const { return id_; }
  void SetId(int32_t id) { id_ = id; }
  void GetName(VString& name);
  /// The name object itself.
  VString* GetNameString() { return &name_; }
  /// Tells the listeners and the menus, not the bound panes.
  void SetName(VString& name, int32_t redrawMode);
  bool IsEnabled() const { return enabled_; }
  /// Each bound pane's SetEnabled(enabled, 0), then NotifyChanged.
  void SetEnabled(bool enabled, int32_t redrawMode);

  VValue* GetValue() const { return value_; }
  /// 0 without a value.
  int32_t GetLongValue();
  /// Assigns the value into the caller's; makes it null when there is none.
  void CopyValueTo(VValue& value);
  /// True without a value or when the value is null.
  bool IsValueNull();
  /// With adopt the command owns `value` afterwards; otherwise it keeps a
  /// clone. A group passes the choice on to its members, a member to its
  /// group and the other members.
  void SetValue(VStreamable* sender, VValue* value, bool adopt, int32_t redrawMode);
  void SetLongValue(VStreamable* sender, int32_t value, int32_t redrawMode);
  void SetTextValue(VStreamable* sender, VString& text, int32_t redrawMode);
  /// Makes the value null and notifies (the sender excluded).
  void ClearValue(VStreamable* sender, int32_t redrawMode);

  /// An array that supplies and accepts the value: its element kind, an
  /// element copied out, and a value found among its elements.
  VValueArray* GetValueProvider() const { return valueProvider_; }
  /// A replaced provider is deleted unless it was shared.
  void SetValueProvider(VValueArray* provider, bool shared);
  /// The provider's element `argument` becomes the value; notifies.
  void UpdateFromProvider(VStreamable* sender, int32_t argument, int32_t redrawMode);
  /// Where the provider holds the value (the given one, else the
  /// command's); 0 without provider or value, or when it holds none.
  int32_t PushValueToProvider(VValue* value);

  void AddPane(VControl* pane);
  void RemovePane(VControl* pane);
  PointerList& GetPaneList() { return panes_; }
  void AddListener(VMenu* menu);
  void RemoveListener(VMenu* menu);
  PointerList& GetListenerList() { return listeners_; }
  void AddMenu(VMenu* menu);
  void RemoveMenu(VMenu* menu);
  PointerList& GetMenuList() { return menus_; }

  bool IsGroup() const { return isGroup_; }
  VCommand* GetGroup() const { return group_; }
  void SetGroup(VCommand* group) { group_ = group; }
  /// Appends; only a group takes members.
  void AddMember(VCommand* member);
  /// Takes the member off the list; nothing when it is not there.
  void RemoveMember(VCommand* member);
  PointerList& GetMembers() { return members_; }

  /// The bound panes but the sender, then the listeners, then the menus.
  void NotifyChanged(VStreamable* sender, int32_t redrawMode);
  /// Id, name, enabled, kind, value (cloned), provider (cloned unless
  /// shared) and group, joining that group's members.
  void CopyFrom(VCommand& source);

 private:
  /// The command's long value set without telling anybody; a value of
  /// another kind is replaced.
  void StoreLong(int32_t value);

  int32_t id_;
  VUniStr255 name_;
  bool enabled_ = true;
  bool isGroup_ = false;
  bool providerShared_ = false;
  VValue* value_ = nullptr;              // owned
  VValueArray* valueProvider_ = nullptr; // owned unless providerShared_
  PointerList panes_;      // VControl*, not owned
  PointerList listeners_;  // VMenu*, not owned
  PointerList menus_;      // VMenu*, not owned
  VCommand* group_ = nullptr;
  PointerList members_;    // VCommand*, owned by the command list
};
