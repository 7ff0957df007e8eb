#pragma once

#include <cstdint>

#include "foundation/values/VValue.h"
#include "routines/RoutineTable.h"

class SheetPackage;
class VString;

/// The parameter block and the result cell of one routine call, read and
/// written in the host's forms (routines/RoutineTable.h). Parameters are
/// counted from 1. A routine asks Require first: what it then reads and
/// writes is there.
class RoutineArguments {
 public:
  /// The longest text a text parameter or answer holds.
  static constexpr int32_t kTextMax = 255;

  /// The block (null: none) and the result cell (null: none).
  RoutineArguments(void* parameters, int32_t* result);

  /// Throws 1 unless every parameter the routine reads or writes has its
  /// pointer and the answer has its cell and, by token, its buffer. Nothing
  /// has been read or written then.
  void Require(const RoutineSignature& signature) const;

  // --- Parameters ---
  uint32_t GetArea(int32_t index) const { return static_cast<uint32_t>(GetLong(index)); }
  int16_t GetInteger(int32_t index) const;
  int32_t GetLong(int32_t index) const;
  double GetReal(int32_t index) const;
  uint32_t GetHandle(int32_t index) const;
  /// At most limit characters of the text.
  void GetText(int32_t index, VString& out, int32_t limit = kTextMax) const;
  /// Never past the handle's end: a negative length or a handle that names
  /// nothing reads as empty.
  void GetHostText(int32_t index, VString& out) const;
  /// The record as it stands.
  VDateRecord GetDate(int32_t index) const;
  void SetInteger(int32_t index, int16_t value);
  void SetLong(int32_t index, int32_t value);
  /// At most limit characters, in the Mac set.
  void SetText(int32_t index, VString& text, int32_t limit = kTextMax);

  // --- The answer (nothing is written where the host gave no place) ---
  /// A long or a handle, in the cell.
  void SetLongResult(int32_t value);
  void SetRealResult(double value);
  void SetTextResult(VString& text, int32_t limit = kTextMax);
  void SetDateResult(const VDateRecord& date);
  /// The host-text record the answer goes into; null when there is none.
  uint8_t* GetHostTextResult() const;

 private:
  /// The parameter's storage; null when the block has none there.
  uint8_t* At(int32_t index) const;
  /// The host's buffer the cell's token names; null when it names none.
  /// Resolved once: the host lends it for the whole call.
  uint8_t* ResultBuffer() const;

  void* const* block_;
  int32_t* result_;
  mutable uint8_t* buffer_ = nullptr;
  mutable bool bufferResolved_ = false;
};

/// One call of a language routine: its number, its arguments and the
/// package it runs in.
struct RoutineCall {
  SheetPackage& package;
  int32_t routine;
  RoutineArguments& arguments;
};
