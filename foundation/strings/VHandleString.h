#pragma once

#include <cstdint>

#include "foundation/memory/VMemoryHandle.h"
#include "foundation/strings/VString.h"

/// Storage in a memory-manager handle holding the characters and a 0 unit,
/// with no length in the handle; after SetLength(n) it holds exactly n + 1
/// units. A borrowed handle belongs to someone else and is never disposed
/// of by the string.
template <class Family>
class VHandleStringOf : public Family {
 public:
  using Unit = typename Family::Unit;

  ~VHandleStringOf() override;

  bool IsHandleBased() override { return true; }
  VStringStorageKind GetStorageKind() override { return Family::kHandleKind; }
  /// Only the length changes; with shrink the handle goes back to its
  /// starting size.
  void SetEmpty(bool shrink) override;
  int32_t GetLength() override { return length_; }
  /// Locks the handle (locks nest); null when there are no characters to
  /// point at.
  void* LockChars() override;
  void UnlockChars() override;
  /// Resizes the handle to count + 1 units first.
  bool SetLength(int32_t count) override;

 protected:
  static constexpr int32_t kHandleCapacity = 2147483647;

  /// Empty, in a new handle of the starting size.
  VHandleStringOf();
  /// Over an existing handle holding the characters and a 0 unit.
  VHandleStringOf(VMemoryHandle handle, bool borrowed);
  /// A duplicate of the other's handle; not null, like every new string.
  VHandleStringOf(const VHandleStringOf& other);
  /// A duplicate of the other's handle and its null flag. When the handle
  /// cannot be duplicated the string keeps its own handle, emptied.
  VHandleStringOf& operator=(const VHandleStringOf& other);

 private:
  // UTF-16 handles start with two units and grow in 32-byte steps; 8-bit
  // handles start with two bytes and grow exactly.
  static constexpr uint32_t kStartBytes = sizeof(Unit) == 2 ? 4 : 2;
  static constexpr uint16_t kGranularity = sizeof(Unit) == 2 ? 32 : 0;

  /// A new empty handle of the starting size, or none.
  void MakeEmptyHandle();
  void Attach(VMemoryHandle handle, bool borrowed);
  void DisposeOwnHandle();

  int32_t length_ = 0;
  VMemoryHandle handle_ = 0;
  bool borrowed_ = false;
};

/// A UTF-16 string in a memory-manager handle.
class VUniHandleString : public VHandleStringOf<VUniString> {
 public:
  VUniHandleString() = default;
  VUniHandleString(const VUniHandleString& other) = default;
  /// The other's text, converted, and null flag.
  explicit VUniHandleString(VString& other);
  VUniHandleString(VMemoryHandle handle, bool borrowed) : VHandleStringOf(handle, borrowed) {}
  VUniHandleString& operator=(const VUniHandleString& other) = default;

  /// A duplicate of the handle, with the null flag.
  VValue* Clone() override;
};

/// A Windows string in a memory-manager handle.
class VWinHandleString : public VHandleStringOf<VWinString> {
 public:
  VWinHandleString() = default;
  VWinHandleString(const VWinHandleString& other) = default;
  explicit VWinHandleString(VString& other);
  VWinHandleString(VMemoryHandle handle, bool borrowed) : VHandleStringOf(handle, borrowed) {}
  VWinHandleString& operator=(const VWinHandleString& other) = default;

  VValue* Clone() override;
};

/// A Mac string in a memory-manager handle.
class VMacHandleString : public VHandleStringOf<VMacString> {
 public:
  VMacHandleString() = default;
  VMacHandleString(const VMacHandleString& other) = default;
  explicit VMacHandleString(VString& other);
  VMacHandleString(VMemoryHandle handle, bool borrowed) : VHandleStringOf(handle, borrowed) {}
  VMacHandleString& operator=(const VMacHandleString& other) = default;

  VValue* Clone() override;
};
