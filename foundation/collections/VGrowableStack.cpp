/*
 * Keeps fixed-width slots in one memory-manager handle and builds the typed stacks on two
 * primitives. PushSlot raises the count and has Reserve make room; PopSlot lowers the count and
 * hands back the old top. The typed classes copy their value into or out of that slot, and a null
 * slot becomes a refused push or the empty value. The handle is locked whenever it is nonzero, so
 * data_ stays usable between calls.
 */
#include "foundation/collections/VGrowableStack.h"

#include <cstring>

#include "foundation/memory/VMemoryManager.h"

VGrowableStack::~VGrowableStack() {
  if (handle_ == 0) return;
  // Undoes the lock that Reserve leaves in place after each call that has storage.
  gMemoryManager->UnlockHandle(handle_);
  gMemoryManager->DisposeHandle(handle_);
}

// The storage is unlocked only around the resize. When the resize fails the
// old storage is locked again and kept.
bool VGrowableStack::Reserve() {
  if (count_ <= capacity_) return true;
  // Computed in 64 bits so that neither the sum nor the byte count can overflow before the limit
  // is checked.
  const int64_t capacity = int64_t{capacity_} + kGrowth;
  const int64_t bytes = capacity * width_;
  if (bytes > INT32_MAX) return false;
  if (handle_ == 0) {
    handle_ = gMemoryManager->NewHandleClear(static_cast<uint32_t>(bytes), 0);
    if (handle_ == 0) return false;
  } else {
    // The block may move while it is resized, so data_ is stale from here until the handle is
    // locked again.
    gMemoryManager->UnlockHandle(handle_);
    const bool grown = gMemoryManager->SetHandleSizeClear(handle_, static_cast<uint32_t>(bytes));
    if (!grown) {
      data_ = static_cast<uint8_t*>(gMemoryManager->LockHandle(handle_));
      return false;
    }
  }
  data_ = static_cast<uint8_t*>(gMemoryManager->LockHandle(handle_));
  // Set only after success, so a failed growth is tried again by the next push that needs it.
  capacity_ = static_cast<int32_t>(capacity);
  return true;
}

uint8_t* VGrowableStack::PushSlot() {
  // Reserve compares count_ with the capacity, so the count must include the new slot first: with
  // 10 slots full it becomes 11 and triggers growth to 20. A refusal takes it back.
  ++count_;
  if (!Reserve()) {
    --count_;
    return nullptr;
  }
  return SlotAt(count_, width_);
}

const uint8_t* VGrowableStack::PopSlot() {
  if (count_ < 1) return nullptr;
  // Indexes with the count before it is lowered. The slot keeps its bytes until a later push
  // reuses it, so callers copy the value at once.
  return SlotAt(count_--, width_);
}

bool VPointerStack::Push(void* item) {
  uint8_t* slot = PushSlot();
  // Copies the pointer itself, not what it points to.
  if (slot) std::memcpy(slot, &item, sizeof item);
  return slot != nullptr;
}

void* VPointerStack::Pop() {
  const uint8_t* slot = PopSlot();
  void* item = nullptr;
  if (slot) std::memcpy(&item, slot, sizeof item);
  // A stored null and an empty stack give the same answer; IsEmpty tells them apart.
  return item;
}

// Popping count times, not until the first null, so that a null in the
// middle does not strand the items below it.
VOwningPointerStack::~VOwningPointerStack() {
  while (count_ > 0) delete Pop();
}

bool VOwningPointerStack::Push(VStreamable* item) {
  uint8_t* slot = PushSlot();
  if (slot) std::memcpy(slot, &item, sizeof item);
  return slot != nullptr;
}

VStreamable* VOwningPointerStack::Pop() {
  const uint8_t* slot = PopSlot();
  VStreamable* item = nullptr;
  if (slot) std::memcpy(&item, slot, sizeof item);
  return item;
}

bool VByteStack::Push(uint8_t value) {
  uint8_t* slot = PushSlot();
  if (slot) *slot = value;
  return slot != nullptr;
}

uint8_t VByteStack::Pop() {
  const uint8_t* slot = PopSlot();
  return slot ? *slot : 0;
}

bool VDoubleStack::Push(double value) {
  uint8_t* slot = PushSlot();
  if (slot) std::memcpy(slot, &value, sizeof value);
  return slot != nullptr;
}

double VDoubleStack::Pop() {
  const uint8_t* slot = PopSlot();
  double value = 0.0;
  if (slot) std::memcpy(&value, slot, sizeof value);
  return value;
}

bool VPairStack::Push(int16_t value) {
  if (!PushSlot()) return false;
  // PushSlot serves only to count and make room here. Its address assumes 8-byte slots, so the
  // value's place is worked out anew: the third value goes to byte 4, not 16.
  std::memcpy(SlotAt(count_, kValueSpacing), &value, sizeof value);
  return true;
}

int16_t VPairStack::Pop() {
  if (!PopSlot()) return 0;
  int16_t value = 0;
  // PopSlot has already lowered the count, so the old top is at count_ + 1.
  std::memcpy(&value, SlotAt(count_ + 1, kValueSpacing), sizeof value);
  return value;
}
