#include "panes/VCommandList.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "foundation/collections/PointerList.h"
#include "foundation/memory/VMemoryManager.h"
#include "foundation/resources/VResourceFile.h"
#include "foundation/streams/ByteOrder.h"
#include "foundation/strings/VUniStr.h"
#include "panes/VCommand.h"
#include "panes/VPane.h"

namespace {

// 'XCOM' after the swap on load: the count and the numbers in this
// machine's order, the names as bytes.
constexpr int32_t kCountOffset = 0;
constexpr int32_t kFirstEntryOffset = 2;
constexpr int32_t kEntrySize = 36;
constexpr int32_t kNumberOffset = 0;
constexpr int32_t kNameOffset = 4;
constexpr int32_t kNameFieldSize = 32;
constexpr uint8_t kLongestName = kNameFieldSize - 1;

// Load grows the slots ahead of the numbers it meets, then cuts them back.
constexpr int32_t kLoadHeadroom = 100;

constexpr int32_t kFirstEditCommand = kEditUndo;
constexpr int32_t kLastEditCommand = kEditSelectAll;

constexpr uint32_t kSlotSize = sizeof(VCommand*);

/// One entry of an 'XCOM': its number and its name field, the length byte
/// cut to the field.
struct Entry {
  int32_t number = 0;
  uint8_t name[kNameFieldSize] = {};
};

/// The entries the resource holds: the count is cut to whole entries, and
/// a resource shorter than its count field holds none. The data is copied,
/// so the resource may be released while the entries are used.
std::vector<Entry> ReadEntries(VResourceFile& file, ResHandle resource) {
  std::vector<Entry> entries;
  const int32_t size = file.GetDataSize(resource);
  if (size < kFirstEntryOffset) return entries;
  const auto* data = static_cast<const uint8_t*>(file.LockData(resource));
  if (data == nullptr) return entries;
  const int32_t held = (size - kFirstEntryOffset) / kEntrySize;
  const int32_t count =
      std::clamp<int32_t>(static_cast<int16_t>(ReadLE16(data, kCountOffset)), 0, held);
  entries.resize(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    const int32_t at = kFirstEntryOffset + i * kEntrySize;
    Entry& entry = entries[static_cast<size_t>(i)];
    entry.number = static_cast<int32_t>(ReadLE32(data, static_cast<size_t>(at + kNumberOffset)));
    std::memcpy(entry.name, data + at + kNameOffset, kNameFieldSize);
    entry.name[0] = std::min(entry.name[0], kLongestName);
  }
  file.UnlockData(resource);
  return entries;
}

/// The entries of the 'XCOM' of that id; none when it is missing.
std::vector<Entry> EntriesById(VResourceFile& file, int16_t id) {
  const ResHandle resource = file.GetResource(kCommandListResource, id, nullptr);
  if (resource == kNoResHandle) return {};
  return ReadEntries(file, resource);
}

/// The entries of the 'XCOM' of that name, which is released after use.
std::vector<Entry> EntriesByName(VResourceFile& file, VString& name) {
  const ResHandle resource = file.GetResourceByName(kCommandListResource, name, nullptr);
  if (resource == kNoResHandle) return {};
  std::vector<Entry> entries = ReadEntries(file, resource);
  file.ReleaseResourceHandle(resource);
  return entries;
}

/// The number without its sign; a number with no positive counterpart
/// names no command.
int32_t Magnitude(int32_t number) {
  if (number == std::numeric_limits<int32_t>::min()) return 0;
  return number < 0 ? -number : number;
}

VCommand* NewCommand(VResourceFile& file, const Entry& entry, int32_t number, bool isGroup) {
  VUniStr255 name;
  file.ResolveStringReference(name, entry.name);
  return new VCommand(number, name, isGroup);
}

}  // namespace

/// The slot array locked while the view lives; no slots without a handle.
class VCommandList::Slots {
 public:
  explicit Slots(VMemoryHandle handle)
      : handle_(handle),
        data_(handle != 0 ? static_cast<uint8_t*>(gMemoryManager->LockHandle(handle)) : nullptr) {}
  ~Slots() {
    if (data_ != nullptr) gMemoryManager->UnlockHandle(handle_);
  }
  Slots(const Slots&) = delete;
  Slots& operator=(const Slots&) = delete;

  /// Slot of command number (1-based).
  VCommand* Get(int32_t number) const {
    VCommand* command = nullptr;
    if (data_ != nullptr) std::memcpy(&command, At(number), kSlotSize);
    return command;
  }
  void Set(int32_t number, VCommand* command) {
    if (data_ != nullptr) std::memcpy(At(number), &command, kSlotSize);
  }

 private:
  uint8_t* At(int32_t number) const { return data_ + int64_t{number - 1} * kSlotSize; }

  VMemoryHandle handle_;
  uint8_t* data_;
};

VCommandList::VCommandList(VResourceFile* file, int16_t id) {
  if (file != nullptr) Load(file, id);
}

VCommandList::~VCommandList() { Clear(); }

void VCommandList::Clear() {
  for (int32_t number = 1; number <= count_; ++number) {
    VCommand* command = nullptr;
    {
      Slots slots(slots_);
      command = slots.Get(number);
      slots.Set(number, nullptr);
    }
    delete command;
  }
  if (slots_ != 0) gMemoryManager->DisposeHandle(slots_);
  slots_ = 0;
  count_ = 0;
}

bool VCommandList::EnsureCapacity(int32_t count) {
  if (count_ >= count) return true;
  const uint64_t bytes = uint64_t{static_cast<uint32_t>(count)} * kSlotSize;
  if (bytes > std::numeric_limits<uint32_t>::max()) return false;
  if (slots_ == 0) {
    const VMemoryHandle handle = gMemoryManager->NewHandleClear(static_cast<uint32_t>(bytes), 0);
    if (handle == 0) return false;
    slots_ = handle;
  } else if (!gMemoryManager->SetHandleSizeClear(slots_, static_cast<uint32_t>(bytes))) {
    return false;
  }
  count_ = count;
  return true;
}

VCommand* VCommandList::Get(int32_t number) {
  if (number < 1 || number > count_) return nullptr;
  return Slots(slots_).Get(number);
}

bool VCommandList::IsEnabled(int32_t number) {
  VCommand* command = Get(number);
  return command != nullptr && command->IsEnabled();
}

VCommand* VCommandList::Add(int32_t number, VString& name) {
  if (number <= 0 || Get(number) != nullptr) return nullptr;
  if (!EnsureCapacity(number)) return nullptr;
  auto* command = new VCommand(number, name, false);
  Store(number, command);
  return command;
}

void VCommandList::Delete(int32_t number) {
  if (number < 1 || number > count_) return;
  VCommand* command = nullptr;
  {
    Slots slots(slots_);
    command = slots.Get(number);
    slots.Set(number, nullptr);
  }
  delete command;
}

void VCommandList::Store(int32_t number, VCommand* command) {
  VCommand* replaced = nullptr;
  {
    Slots slots(slots_);
    replaced = slots.Get(number);
    slots.Set(number, command);
  }
  if (replaced == nullptr || replaced == command) return;
  // A list that names a number twice: the later entry wins. The earlier
  // command leaves its group, or lets its members go, as it is deleted.
  delete replaced;
}

void VCommandList::Shrink(int32_t count) {
  if (count >= count_) return;
  if (count <= 0) {
    if (slots_ != 0) gMemoryManager->DisposeHandle(slots_);
    slots_ = 0;
    count_ = 0;
    return;
  }
  // Giving memory back cannot fail in a way that matters: the slots past
  // the count are empty and no longer read.
  gMemoryManager->SetHandleSize(slots_, static_cast<uint32_t>(count) * kSlotSize);
  count_ = count;
}

void VCommandList::Load(VResourceFile* file, int16_t id) {
  Clear();
  if (file == nullptr) return;
  const std::vector<Entry> entries = EntriesById(*file, id);
  int32_t largest = 0;
  // Grows ahead of a number; false when memory ran out.
  auto make_room = [&](int32_t number) {
    largest = std::max(largest, number);
    const int64_t wanted = int64_t{number} + kLoadHeadroom;
    return EnsureCapacity(static_cast<int32_t>(
        std::min<int64_t>(wanted, std::numeric_limits<int32_t>::max())));
  };
  bool memoryHeld = true;
  for (const Entry& entry : entries) {
    const int32_t number = Magnitude(entry.number);
    if (number == 0) continue;
    if (!make_room(number)) {
      memoryHeld = false;
      break;
    }
    const bool isGroup = entry.number < 0;
    VCommand* command = NewCommand(*file, entry, number, isGroup);
    Store(number, command);
    if (!isGroup) continue;
    VUniStr255 listName;
    command->GetName(listName);
    for (const Entry& memberEntry : EntriesByName(*file, listName)) {
      const int32_t memberNumber = Magnitude(memberEntry.number);
      // A group cannot be its own member: the member would take its slot.
      if (memberNumber == 0 || memberNumber == number) continue;
      if (!make_room(memberNumber)) {
        memoryHeld = false;
        break;
      }
      VCommand* member = NewCommand(*file, memberEntry, memberNumber, false);
      Store(memberNumber, member);
      member->SetGroup(command);
      command->AddMember(member);
    }
    if (!memoryHeld) break;
  }
  Shrink(std::min(largest, count_));
}

bool VCommandList::SetEditCommands(int32_t flags, VString& undoText, VString& redoText,
                                   int32_t redrawMode) {
  int32_t mask = 0;
  for (int32_t number = kFirstEditCommand; number <= kLastEditCommand; ++number) {
    if (IsEnabled(number)) mask |= 1 << (number - 1);
  }
  if (VCommand* undo = Get(kEditUndo)) undo->SetName(undoText, redrawMode);
  if (VCommand* redo = Get(kEditRedo)) redo->SetName(redoText, redrawMode);
  if (redrawMode == kRedrawNone && flags == mask) return false;
  for (int32_t number = kFirstEditCommand; number <= kLastEditCommand; ++number) {
    VCommand* command = Get(number);
    if (command != nullptr) command->SetEnabled((flags & (1 << (number - 1))) != 0, redrawMode);
  }
  return true;
}

void LoadCommandsIntoList(PointerList& list, VResourceFile* file, int16_t id) {
  list.RemoveAll(true);
  if (file == nullptr) return;
  for (const Entry& entry : EntriesById(*file, id)) {
    const int32_t number = Magnitude(entry.number);
    if (number == 0) continue;
    const bool isGroup = entry.number < 0;
    VCommand* command = NewCommand(*file, entry, number, isGroup);
    list.Append(command);
    if (!isGroup) continue;
    VUniStr255 listName;
    command->GetName(listName);
    for (const Entry& memberEntry : EntriesByName(*file, listName)) {
      const int32_t memberNumber = Magnitude(memberEntry.number);
      if (memberNumber == 0) continue;
      VCommand* member = NewCommand(*file, memberEntry, memberNumber, false);
      list.Append(member);
      member->SetGroup(command);
      command->AddMember(member);
    }
  }
}
