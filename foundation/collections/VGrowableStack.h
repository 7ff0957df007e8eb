#pragma once

#include <cstdint>

#include "foundation/memory/VMemoryHandle.h"
#include "foundation/memory/VStreamable.h"

/// A last-in first-out store of fixed-width slots in one memory-manager
/// handle that stays locked while the stack lives, growing by 10 slots and
/// never shrinking. The element classes below fix the slot type. A push that
/// cannot grow the storage is refused and leaves the stack as it was.
class VGrowableStack : public VStreamable {
 public:
  explicit VGrowableStack(int32_t elementWidth) : width_(elementWidth) {}
  VGrowableStack(const VGrowableStack&) = delete;
  VGrowableStack& operator=(const VGrowableStack&) = delete;
  /// Unlocks and disposes of the storage.
  ~VGrowableStack() override;

  bool IsEmpty() const { return count_ == 0; }
  /// Empties the stack; the storage stays.
  void Clear() { count_ = 0; }
  /// Makes room for count slots: nothing while they fit, else 10 more.
  /// False when the storage cannot grow.
  bool Reserve();

 protected:
  static constexpr int32_t kGrowth = 10;

  /// Raises the count and makes room; answers the new top slot, or null
  /// (the count as before) when there is no room.
  uint8_t* PushSlot();
  /// Lowers the count and answers the old top slot; null when empty.
  const uint8_t* PopSlot();
  /// The address of slot index (1-based) at the given spacing.
  uint8_t* SlotAt(int32_t index, int32_t spacing) const {
    return data_ + int64_t{index - 1} * spacing;
  }

  VMemoryHandle handle_ = 0;
  uint8_t* data_ = nullptr;
  int32_t width_;
  int32_t count_ = 0;
  int32_t capacity_ = 0;
};

/// Pointers to objects it does not own.
class VPointerStack : public VGrowableStack {
 public:
  VPointerStack() : VGrowableStack(static_cast<int32_t>(sizeof(void*))) {}
  /// False, nothing pushed, when the storage cannot grow.
  bool Push(void* item);
  /// Null when empty.
  void* Pop();
};

/// Objects it owns: whatever is left on it when it goes is deleted.
class VOwningPointerStack : public VGrowableStack {
 public:
  VOwningPointerStack() : VGrowableStack(static_cast<int32_t>(sizeof(VStreamable*))) {}
  /// Deletes every item still on the stack, nulls included or not.
  ~VOwningPointerStack() override;
  /// False, nothing pushed, when the storage cannot grow; the caller keeps
  /// the item then.
  bool Push(VStreamable* item);
  /// Null when empty; the caller owns what it answers.
  VStreamable* Pop();
};

class VByteStack : public VGrowableStack {
 public:
  VByteStack() : VGrowableStack(1) {}
  bool Push(uint8_t value);
  /// 0 when empty.
  uint8_t Pop();
};

class VDoubleStack : public VGrowableStack {
 public:
  VDoubleStack() : VGrowableStack(static_cast<int32_t>(sizeof(double))) {}
  bool Push(double value);
  /// 0.0 when empty.
  double Pop();
};

/// 16-bit values kept at 2-byte spacing in 8-byte slots: the storage is
/// counted in 8-byte slots though the values take 2.
class VPairStack : public VGrowableStack {
 public:
  VPairStack() : VGrowableStack(kSlotWidth) {}
  bool Push(int16_t value);
  /// 0 when empty.
  int16_t Pop();

 private:
  static constexpr int32_t kSlotWidth = 8;
  static constexpr int32_t kValueSpacing = 2;
};
