#pragma once

#include <cstdint>

#include "foundation/values/VValue.h"

/// The character set of a string or of an 8-bit text.
enum VStringCharset : int32_t {
  kMacCharset = 0,
  kWindowsCharset = 1,
  kUnicodeCharset = 2,
};

/// Stands for the string's own character set where a charset is asked for.
constexpr int32_t kOwnCharset = -1;

/// Character set and storage of a string, as the "VVAL" form stores it.
enum VStringStorageKind : int32_t {
  kUniFixedStorage = 1,
  kUniHandleStorage = 2,
  kMacFixedStorage = 3,
  kMacHandleStorage = 4,
  kWinFixedStorage = 5,
  kWinHandleStorage = 6,
};

/// The text value (kind 8). A string holds UTF-16 units or 8-bit codes of its
/// own character set, in fixed storage (a length unit, the characters and a
/// 0 unit) or in a memory-manager handle (the characters and a 0 unit).
/// Positions are 1-based; characters handed out are UTF-16.
class VString : public VSingleValue {
 public:
  /// Length n, then (n > 0) the charset and n + 1 units ending in 0; under
  /// the tag "VVAL" the kind and the storage kind come first.
  int32_t WriteTo(VStream& stream, int32_t tag) override;
  /// Reads from the length on; the string is then not null. -3 for an empty
  /// text (the string is cleared); 100 for a text beyond the capacity (its
  /// characters are skipped) or a corrupt charset, and for a text there is
  /// no room to convert (skipped, the string cleared); 200 for a length the
  /// stream cannot hold, refused before anything is allocated. Refused texts
  /// leave the string unchanged.
  int32_t ReadFrom(VStream& stream, int32_t tag) override;

  bool IsData() override { return true; }
  /// A null string is empty: setting null empties it first.
  void SetNull(bool isNull, int32_t index = -1) override;
  /// Empty and not null.
  void Clear() override;
  VValueKind GetKind() override { return kTextKind; }
  /// Placeholder: text comparison comes with the collation.
  int32_t Compare(VValue& other, bool exact, int32_t index = -1) override;
  /// Takes the counted form written by WriteToBuffer.
  const uint8_t* ReadFromBuffer(const uint8_t* buffer, int32_t index = -1) override;
  /// A count unit, at most 255 characters (8-bit strings in the Windows set)
  /// and a spare 0 unit.
  uint8_t* WriteToBuffer(uint8_t* buffer, int32_t index = -1) override;
  /// (characters written + 2) x character size.
  int32_t GetFlatSize() override;

  virtual bool IsUnicode() { return GetCharset() == kUnicodeCharset; }
  virtual bool IsWindowsCharset() { return GetCharset() == kWindowsCharset; }
  virtual bool IsMacCharset() { return GetCharset() == kMacCharset; }
  virtual bool IsHandleBased() = 0;
  virtual VStringCharset GetCharset() = 0;
  /// Bytes per character unit: 1 or 2.
  virtual int16_t GetCharSize() = 0;
  virtual VStringStorageKind GetStorageKind() = 0;
  /// Length 0. Handle strings with shrink give back all but the smallest
  /// handle.
  virtual void SetEmpty(bool shrink) = 0;
  virtual int32_t GetLength() = 0;
  /// Writes a 0 unit after the last character.
  virtual void Terminate();
  /// The first character; handle strings lock their handle (locks nest).
  virtual void* LockChars() = 0;
  virtual void UnlockChars() = 0;
  virtual bool AlwaysTrue() { return true; }
  /// The count UTF-16 characters at chars + offset, in the own set and cut
  /// to the capacity; not null. Unchanged when the text cannot be converted.
  virtual void SetFromUniChars(const char16_t* chars, int32_t offset, int32_t count);
  /// The count bytes at chars + offset of the charset (0 Mac, any other code
  /// Windows, -1 the own set), as SetFromUniChars.
  virtual void SetFromChars8(const uint8_t* chars, int32_t offset, int32_t count,
                             int32_t charset);
  /// The UTF-16 character at a 1-based position; 0 outside 1..length or when
  /// the byte does not convert.
  virtual char16_t GetCharAt(int32_t position) = 0;
  /// Nothing outside 1..length; 8-bit strings store the first byte of the
  /// character's conversion, nothing when it does not convert.
  virtual void SetCharAt(int32_t position, char16_t character) = 0;
  /// False above the capacity or when the handle cannot be resized; the
  /// characters between the old and new length are not initialised.
  virtual bool SetLength(int32_t count) = 0;

  /// The other's text (read up to its first 0 character) and null flag.
  void Assign(VString& other);
  /// A count byte and at most max characters in the 8-bit set (0 Mac, other
  /// codes Windows, -1 own); a converted text fills at most max - 1 bytes
  /// after the count. The buffer holds max + 1 bytes.
  void GetPascal8(uint8_t* buffer, int32_t max, int32_t charset);

 protected:
  explicit VString(int32_t capacity);
  VString(const VString&) = default;
  VString& operator=(const VString&) = default;

  /// Appends units of the own set, cut to the capacity.
  virtual void AppendOwnUnits(const void* units, int32_t count) = 0;
  /// Empties, then takes the text of the source charset; unchanged when it
  /// cannot be converted.
  void SetFromText(const void* chars, int32_t count, VStringCharset from);
  /// The charset of an 8-bit text code: 0 Mac, anything else Windows.
  static VStringCharset Charset8(int32_t code) {
    return code == kMacCharset ? kMacCharset : kWindowsCharset;
  }

  int32_t capacity_;

 private:
  int32_t ReadCharsFrom(VStream& stream, int32_t count, VStringCharset stored);
  int32_t ReadConvertedFrom(VStream& stream, int32_t count, VStringCharset stored);
  /// The characters of the flat form: at most 255, 8-bit ones in the
  /// Windows set. Answers the number written after the count unit.
  int32_t WriteFlatChars(uint8_t* buffer);
};

/// The UTF-16 strings.
class VUniString : public VString {
 public:
  using Unit = char16_t;
  static constexpr VStringCharset kCharset = kUnicodeCharset;
  static constexpr VStringStorageKind kFixedKind = kUniFixedStorage;
  static constexpr VStringStorageKind kHandleKind = kUniHandleStorage;

  VStringCharset GetCharset() override { return kUnicodeCharset; }
  int16_t GetCharSize() override { return 2; }
  char16_t GetCharAt(int32_t position) override;
  void SetCharAt(int32_t position, char16_t character) override;

 protected:
  explicit VUniString(int32_t capacity) : VString(capacity) {}

  void AppendOwnUnits(const void* units, int32_t count) override;
  /// Copies count units, cut to capacity - length.
  void AppendUniChars(const char16_t* chars, int32_t count);
};

/// The 8-bit strings.
class VByteString : public VString {
 public:
  using Unit = uint8_t;

  int16_t GetCharSize() override { return 1; }
  char16_t GetCharAt(int32_t position) override;
  void SetCharAt(int32_t position, char16_t character) override;

 protected:
  explicit VByteString(int32_t capacity) : VString(capacity) {}

  void AppendOwnUnits(const void* units, int32_t count) override;
  /// Copies count bytes, cut to capacity - length.
  void AppendBytes(const uint8_t* bytes, int32_t count);
};

/// 8-bit strings in the Windows character set of the machine's code page.
class VWinString : public VByteString {
 public:
  static constexpr VStringCharset kCharset = kWindowsCharset;
  static constexpr VStringStorageKind kFixedKind = kWinFixedStorage;
  static constexpr VStringStorageKind kHandleKind = kWinHandleStorage;

  VStringCharset GetCharset() override { return kWindowsCharset; }

 protected:
  explicit VWinString(int32_t capacity) : VByteString(capacity) {}
};

/// 8-bit strings in the Mac character set.
class VMacString : public VByteString {
 public:
  static constexpr VStringCharset kCharset = kMacCharset;
  static constexpr VStringStorageKind kFixedKind = kMacFixedStorage;
  static constexpr VStringStorageKind kHandleKind = kMacHandleStorage;

  VStringCharset GetCharset() override { return kMacCharset; }

 protected:
  explicit VMacString(int32_t capacity) : VByteString(capacity) {}
};

/// A new empty string of the storage kind (1 to 6), owned by the caller;
/// null for any other code.
VString* NewStringOfStorageKind(int32_t kind);
