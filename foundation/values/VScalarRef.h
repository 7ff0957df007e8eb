#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "foundation/values/VValue.h"

/// The flat form of a stored value: its bytes in memory order, unaligned.
template <typename T>
struct VFlatForm {
  static_assert(std::is_arithmetic_v<T>);
  static constexpr int32_t kSize = sizeof(T);
  static void Write(uint8_t* out, T value) { std::memcpy(out, &value, sizeof(T)); }
  static T Read(const uint8_t* in) {
    T value;
    std::memcpy(&value, in, sizeof(T));
    return value;
  }
};

/// A date's flat form: day, month, year, each 16 bits in memory order.
template <>
struct VFlatForm<VDateRecord> {
  static constexpr int32_t kSize = 6;
  static void Write(uint8_t* out, const VDateRecord& date) {
    VFlatForm<int16_t>::Write(out, date.day);
    VFlatForm<int16_t>::Write(out + 2, date.month);
    VFlatForm<int16_t>::Write(out + 4, date.year);
  }
  static VDateRecord Read(const uint8_t* in) {
    return {VFlatForm<int16_t>::Read(in), VFlatForm<int16_t>::Read(in + 2),
            VFlatForm<int16_t>::Read(in + 4)};
  }
};

/// What every Ref class shares: a data pointer to storage the value does not
/// own. The pointer may be null: the value then reads as zero, its flat form
/// is zeros, and it stores nothing, while its own null flag still follows the
/// null protocol. A copy would aim at the source's storage, so the Ref
/// classes are not copied; the owning classes define their own copy.
template <typename T>
class VScalarRef : public VSingleValue {
 public:
  VScalarRef(const VScalarRef&) = delete;
  VScalarRef& operator=(const VScalarRef&) = delete;

  bool IsData() override { return true; }
  void Clear() override { Set(T{}); }
  /// Takes the stored bytes and makes the value not null.
  const uint8_t* ReadFromBuffer(const uint8_t* buffer, int32_t = -1) override {
    Set(VFlatForm<T>::Read(buffer));
    return buffer + VFlatForm<T>::kSize;
  }
  uint8_t* WriteToBuffer(uint8_t* buffer, int32_t = -1) override {
    VFlatForm<T>::Write(buffer, Stored());
    return buffer + VFlatForm<T>::kSize;
  }
  int32_t GetFlatSize() override { return VFlatForm<T>::kSize; }

  /// The storage the value reads and writes, or null.
  T* GetData() const { return data_; }

 protected:
  explicit VScalarRef(T* data) : data_(data) {}

  T Stored() const { return data_ != nullptr ? *data_ : T{}; }
  /// Stores, then makes the value not null.
  void Set(const T& value) {
    Put(value);
    SetNull(false, -1);
  }
  /// Stores and leaves the null flag alone.
  void Put(const T& value) {
    if (data_ != nullptr) *data_ = value;
  }

  T* data_;
};

/// A Ref class with its own storage: the data pointer aims at the value
/// inside, and a copy takes the stored value and the null flag.
template <typename Ref, typename T>
class VOwnedScalar : public Ref {
 public:
  VOwnedScalar(const VOwnedScalar& other) : Ref(&value_, false), value_(other.value_) {
    this->null_ = other.null_;
  }
  VOwnedScalar& operator=(const VOwnedScalar& other) {
    value_ = other.value_;
    this->null_ = other.null_;
    return *this;
  }

 protected:
  explicit VOwnedScalar(const T& value) : Ref(&value_, false), value_(value) {}

 private:
  T value_;
};
