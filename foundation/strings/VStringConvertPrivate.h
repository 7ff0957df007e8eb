#pragma once

// Conversion of runs of text between the three character sets, shared by
// the string operations.

#include <cstdint>

#include "foundation/strings/VString.h"

namespace string_convert {

/// A single character converts into at most this many bytes.
inline constexpr int32_t kCharBytes = 8;

/// Bytes per unit of the set.
inline int32_t UnitSize(VStringCharset charset) { return charset == kUnicodeCharset ? 2 : 1; }

/// Converts count units of the from set at source into units of the to set
/// (the two differ) at destination, stopping before end. Characters the
/// target set lacks are dropped. Answers the units written; *complete
/// tells whether the whole source was consumed.
int32_t ConvertUnits(const void* source, int32_t count, VStringCharset from, VStringCharset to,
                     void* destination, void* end, bool* complete);

/// Units before the first 0 among the first length ones.
int32_t TextLength(const void* chars, int32_t length, int32_t charSize);

/// Text of one character set turned into the units of another, in room of
/// its own: on the stack up to a threshold, else a memory-manager pointer.
/// Each room holds the largest possible result, so a conversion that gets
/// its room always completes. Text already in the wanted set is used where
/// it lies unless a copy is asked for.
class ConvertedText {
 public:
  ConvertedText() = default;
  ConvertedText(const void* chars, int32_t count, VStringCharset from, VStringCharset to,
                bool copy = false) {
    Convert(chars, count, from, to, copy);
  }
  ~ConvertedText();
  ConvertedText(const ConvertedText&) = delete;
  ConvertedText& operator=(const ConvertedText&) = delete;

  /// Once only, on a text made by the default constructor.
  void Convert(const void* chars, int32_t count, VStringCharset from, VStringCharset to,
               bool copy);

  /// False when the room could not be had or the conversion stopped early.
  bool IsComplete() const { return complete_; }
  /// True when the units are the source's own, not a copy.
  bool IsBorrowed() const { return borrowed_; }
  const void* Units() const { return units_; }
  int32_t Count() const { return count_; }

 private:
  static constexpr int32_t kStackBytes = 1024;

  /// Room of the size: the stack buffer when allowed, else a pointer.
  void* Room(bool onStack, int64_t bytes, int64_t* size);

  alignas(char16_t) uint8_t stack_[kStackBytes];
  void* pointer_ = nullptr;
  const void* units_ = nullptr;
  int32_t count_ = 0;
  bool complete_ = false;
  bool borrowed_ = false;
};

/// A string's whole text in a target set, valid while this lives. The
/// source stays locked only while its own units are used in place.
class StringText {
 public:
  StringText(VString& source, VStringCharset to, bool copy);
  ~StringText();
  StringText(const StringText&) = delete;
  StringText& operator=(const StringText&) = delete;

  bool IsComplete() const { return text_.IsComplete(); }
  const void* Units() const { return text_.Units(); }
  int32_t Count() const { return text_.Count(); }

 private:
  VString& source_;
  ConvertedText text_;
  bool locked_ = false;
};

}  // namespace string_convert
