#pragma once

#include <algorithm>
#include <cstdint>

#include "foundation/strings/VString.h"

/// Fixed-capacity storage over a buffer: a length unit, then room for
/// capacity characters and a terminating 0 unit. The storage never grows.
template <class Family>
class VFixedString : public Family {
 public:
  using Unit = typename Family::Unit;

  // A copy would share the buffer; the sized classes copy their own.
  VFixedString(const VFixedString&) = delete;
  VFixedString& operator=(const VFixedString&) = delete;

  bool IsHandleBased() override { return false; }
  VStringStorageKind GetStorageKind() override { return Family::kFixedKind; }
  void SetEmpty(bool shrink) override;
  /// A caller's length unit may count past the buffer; the text ends there.
  int32_t GetLength() override { return std::min<int32_t>(buffer_[0], this->capacity_); }
  /// Just past the length unit; fixed characters need no lock.
  void* LockChars() override { return buffer_ + 1; }
  void UnlockChars() override {}
  bool SetLength(int32_t count) override;

 protected:
  /// With clear the string is emptied; otherwise the buffer's length unit
  /// and characters are taken as they stand. The capacity is cut to what
  /// the length unit can count.
  VFixedString(Unit* buffer, int32_t capacity, bool clear);

 private:
  Unit* buffer_;
};

/// A fixed string carrying its buffer of N characters inside the object.
/// Self is the sized class itself, so that a clone is of the same class.
template <class Self, class Fixed, int32_t N>
class VSizedString : public Fixed {
 public:
  using Unit = typename Fixed::Unit;
  static constexpr int32_t kCapacity = N;

  VSizedString() : Fixed(storage_, N, false) {
    storage_[0] = 0;
    storage_[1] = 0;
  }
  /// The other's text, in storage of its own; not null, like every new
  /// string.
  VSizedString(const VSizedString& other) : VSizedString() { CopyText(other); }
  /// The other's text and null flag.
  VSizedString& operator=(const VSizedString& other) {
    if (this == &other) return *this;
    CopyText(other);
    this->SetNull(other.null_, -1);
    return *this;
  }

  /// A new string of the same class with the same text and null flag.
  VValue* Clone() override {
    Self* copy = new Self();
    copy->Assign(*this);
    return copy;
  }

 private:
  // The length unit, the characters and the terminator.
  void CopyText(const VSizedString& other) {
    const int32_t units = other.storage_[0] + 2;
    for (int32_t i = 0; i < units; ++i) storage_[i] = other.storage_[i];
  }

  Unit storage_[N + 2];
};

/// An owning copy of a string over a caller's buffer: a sized class of
/// capacity 255 when the text fits, otherwise a handle string.
template <class Sized, class Handle>
VValue* NewOwningCopy(VString& source) {
  VString* copy = nullptr;
  if (source.GetLength() <= Sized::kCapacity) {
    copy = new Sized();
  } else {
    copy = new Handle();
  }
  copy->Assign(source);
  return copy;
}
