#pragma once

#include <cstdint>

#include "foundation/memory/VMemoryHandle.h"
#include "foundation/memory/VStreamable.h"

class PointerList;
class VCommand;
class VResourceFile;
class VString;

/// The resource type of command lists.
constexpr uint32_t kCommandListResource = 0x58434F4D;  // 'XCOM'

/// The commands of a window by number: slot n - 1 holds command n or
/// nothing. The slots live in a memory-manager handle (native pointers,
/// never stored). The list owns its commands.
///
/// 'XCOM' (big-endian on disk, swapped on load): an int16 count, then
/// 36-byte entries: an int32 number (positive a command, negative a radio
/// group whose members are the entries of the 'XCOM' named by this entry's
/// name, 0 unused) and a 32-byte count-byte name, which may be a string
/// reference.
class VCommandList : public VStreamable {
 public:
  /// Empty; with a resource file, loaded from its 'XCOM' of that id.
  explicit VCommandList(VResourceFile* file = nullptr, int16_t id = 0);
  ~VCommandList() override;
  VCommandList(const VCommandList&) = delete;
  VCommandList& operator=(const VCommandList&) = delete;

  /// Deletes every command and the slots.
  void Clear();
  /// True when count >= n; else grows to n slots (new ones empty); false,
  /// with nothing changed, when memory fails.
  bool EnsureCapacity(int32_t count);
  /// Null outside 1..count.
  VCommand* Get(int32_t number);
  /// False without a command of that number.
  bool IsEnabled(int32_t number);
  /// Null for a number below 1 or one in use; else a new ordinary command.
  VCommand* Add(int32_t number, VString& name);
  /// Nothing out of range.
  void Delete(int32_t number);
  /// Replaces the list by the 'XCOM' of that id; a missing one leaves it
  /// empty.
  void Load(VResourceFile* file, int16_t id);
  /// Enables commands 1 to 7 from the edit flags (bit n - 1 for command n)
  /// and names 1 and 2 after the undo and redo texts. False when nothing
  /// had to change and the redraw mode is 0.
  bool SetEditCommands(int32_t flags, VString& undoText, VString& redoText, int32_t redrawMode);

  int32_t GetCount() const { return count_; }

 private:
  /// The slot array, locked for as long as the view lives.
  class Slots;

  /// Puts the command in its slot; a command already there leaves its
  /// group (a group frees its members first) and is deleted.
  void Store(int32_t number, VCommand* command);
  /// Cuts the array to `count` slots.
  void Shrink(int32_t count);

  int32_t count_ = 0;
  VMemoryHandle slots_ = 0;  // VCommand* per slot
};

/// Reads the 'XCOM' of that id into a list of commands (emptied first,
/// without deleting): every command in order, group members after their
/// group. The caller owns the commands.
void LoadCommandsIntoList(PointerList& list, VResourceFile* file, int16_t id);
