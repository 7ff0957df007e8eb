#pragma once

#include <cstdint>

#include "foundation/memory/VMemoryHandle.h"
#include "foundation/values/VValue.h"

/// The blob (kind 9): an uninterpreted block of bytes in a handle of the
/// global memory manager, which the blob owns. It has no numeric or text
/// meaning, compares with nothing, and has neither a stream nor a flat form.
///
/// A blob whose handle could not be made has no handle and length 0, so a
/// caller never takes GetLength bytes from a null Lock.
class VBlobValue : public VSingleValue {
 public:
  /// No handle, length 0.
  VBlobValue() = default;
  /// A new handle holding a copy of the bytes. Without bytes, or with a
  /// length of 0 or less, the handle is empty and the length 0.
  VBlobValue(const void* bytes, int32_t length);
  /// Unlocks once and disposes of the handle.
  ~VBlobValue() override;
  // It owns its handle.
  VBlobValue(const VBlobValue&) = delete;
  VBlobValue& operator=(const VBlobValue&) = delete;

  int32_t GetLength() const { return length_; }
  /// The bytes, locked until the matching Unlock; null without a handle or
  /// for an empty one.
  void* Lock();
  void Unlock();

  /// A new blob with its own handle holding the same bytes; a blob without
  /// a handle gives an empty one.
  VValue* Clone() override;
  bool IsData() override { return false; }
  VValueKind GetKind() override { return kBlobKind; }
  /// -1000 for anything, even a blob with the same bytes.
  int32_t Compare(VValue& other, bool exact, int32_t index = -1) override;

 private:
  VMemoryHandle handle_ = 0;
  int32_t length_ = 0;
};
