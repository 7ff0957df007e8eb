/*
 * Turns a key-binding resource into a list of bindings, searches that list, and writes a binding's
 * shortcut as text. LoadKeyBindings replaces the list's content with one binding for each whole
 * entry, in the order of the resource. Both searches run from the front and stop at the first hit,
 * so that order decides which binding wins. The names in the shortcut text come from the plug-in's
 * resource file, which must be set for modifier names to appear.
 */
#include "panes/VKeyBinding.h"

#include <algorithm>

#include "foundation/collections/PointerList.h"
#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/resources/VResourceFile.h"
#include "foundation/streams/ByteOrder.h"
#include "foundation/strings/VString.h"
#include "foundation/strings/VUniStr.h"

namespace {

constexpr uint32_t kKeyBindingResource = 0x584B4559;  // XKEY

// The resource, once swapped: a 16-bit count, then 6-byte entries of a
// 32-bit command number, a key code byte and a flag byte.
constexpr int32_t kCountOffset = 0;
constexpr int32_t kEntriesOffset = 2;
constexpr int32_t kEntrySize = 6;
constexpr int32_t kCommandOffset = 0;
constexpr int32_t kKeyCodeOffset = 4;
constexpr int32_t kFlagsOffset = 5;

constexpr char16_t kJoiner = u'+';

void AppendKeyName(VString& text, int16_t item) {
  VUniStr255 name;
  if (VResourceFile* file = GetPlugInResourceFile()) {
    file->GetIndexedString(name, kKeyNameList, item);
  }
  text.Append(name);
}

uint8_t MustBitsFrom(uint8_t flags) {
  uint8_t must = 0;
  if (flags & kBindingCommandMust) must |= kKeyModCommandMust;
  if (flags & kBindingOptionMust) must |= kKeyModOptionMust;
  if (flags & kBindingShiftMust) must |= kKeyModShiftMust;
  return must;
}

// Entries are appended as VStreamable pointers, so they are read back through that type before the
// cast down.
VKeyBinding* BindingAt(PointerList& list, int32_t index) {
  return static_cast<VKeyBinding*>(static_cast<VStreamable*>(list.GetAt(index)));
}

}  // namespace

VKeyBinding::VKeyBinding(int32_t command, int16_t keyCode, bool commandKey, bool option,
                         bool shift, bool extraFlag)
    : VKeyStroke(0, keyCode, commandKey, option, shift),
      command_(command),
      extraFlag_(extraFlag ? 1 : 0) {}

void VKeyBinding::GetShortcutText(VString& text) const {
  // Old text must go first, because the loop takes a length above 0 to mean that a modifier is
  // already written.
  text.SetEmpty(false);
  bool anyModifier = false;
  const struct {
    bool set;
    int16_t item;
  } kModifiers[] = {
      {IsCommand(), kKeyNameCommand},
      {IsOption(), kKeyNameOption},
      {IsShift(), kKeyNameShift},
  };
  for (const auto& modifier : kModifiers) {
    if (!modifier.set) continue;
    if (text.GetLength() > 0) text.AppendUniChar(kJoiner);
    AppendKeyName(text, modifier.item);
    anyModifier = true;
  }
  // For Ctrl+Shift+S the loop has written Ctrl+Shift and this adds the last joiner; a key without
  // modifiers gets none.
  if (anyModifier) text.AppendUniChar(kJoiner);
  VUniStr255 key;
  GetKeyName(key);
  text.Append(key);
}

void LoadKeyBindings(PointerList& list, VResourceFile* file, int16_t id) {
  if (!file) return;
  const ResHandle resource = file->GetResource(kKeyBindingResource, id, nullptr);
  if (resource == kNoResHandle) return;
  const int32_t size = file->GetDataSize(resource);
  const auto* data = static_cast<const uint8_t*>(file->LockData(resource));
  // Shorter than its count: as good as missing.
  if (!data || size < kEntriesOffset) {
    if (data) file->UnlockData(resource);
    file->ReleaseResourceHandle(resource);
    return;
  }
  const int32_t claimed = LoadNative<int16_t>(data + kCountOffset);
  // 19 bytes hold (19 - 2) / 6 = 2 entries, whatever larger count is claimed; a negative count
  // becomes 0.
  const int32_t count = std::clamp(claimed, 0, (size - kEntriesOffset) / kEntrySize);
  // Emptied only now that the data has proved readable, so the early returns leave the list
  // untouched. A count of 0 still empties it.
  list.RemoveAll(false);
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t* entry = data + kEntriesOffset + i * kEntrySize;
    const uint8_t flags = entry[kFlagsOffset];
    auto* binding = new VKeyBinding(LoadNative<int32_t>(entry + kCommandOffset),
                                    entry[kKeyCodeOffset], (flags & kBindingCommand) != 0,
                                    (flags & kBindingOption) != 0, (flags & kBindingShift) != 0,
                                    (flags & kBindingExtra) != 0);
    // The constructor takes no must bits, so they are added to the modifiers it set.
    binding->SetModifiers(binding->GetModifiers() | MustBitsFrom(flags));
    list.Append(static_cast<VStreamable*>(binding));
  }
  file->UnlockData(resource);
  file->ReleaseResourceHandle(resource);
}

VKeyBinding* FindBindingOfCommand(PointerList& list, int32_t command) {
  // The list counts from 1.
  for (int32_t i = 1; i <= list.Count(); ++i) {
    VKeyBinding* binding = BindingAt(list, i);
    if (binding && binding->GetCommand() == command) return binding;
  }
  return nullptr;
}

VKeyBinding* FindMatchingBinding(PointerList& list, const VKeyStroke& typed) {
  for (int32_t i = 1; i <= list.Count(); ++i) {
    VKeyBinding* binding = BindingAt(list, i);
    if (binding && typed.Matches(*binding)) return binding;
  }
  return nullptr;
}
