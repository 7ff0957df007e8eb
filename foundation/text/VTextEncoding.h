#pragma once

#include <cstdint>

#include "foundation/memory/VMemoryHandle.h"
#include "foundation/memory/VStreamable.h"

class VString;
class VUniString;

/// The conversion, case and character-class tables of the current language,
/// loaded from the plug-in's resource file. Conversions advance the source
/// and destination positions they are given; end is the first position past
/// the output. Bytes and codes below 128 always map to themselves.
/// Flag of CompareUniStrings and VString::Compare, beside the case bits (the
/// low 8): the texts are compared as they stand, so a trailing wildcard of
/// the second is no prefix pattern. Names in documents' tables compare so.
constexpr int32_t kCompareLiteral = 0x100;

class VTextEncoding : public VStreamable {
 public:
  /// Answer of LoadTables when a table is missing.
  static constexpr int32_t kTableMissing = -8232;

  VTextEncoding();
  VTextEncoding(const VTextEncoding&) = delete;
  VTextEncoding& operator=(const VTextEncoding&) = delete;
  ~VTextEncoding() override;

  /// Loads every table not loaded yet for the language; kTableMissing at the
  /// first one that cannot be found.
  int32_t LoadTables(int32_t language);
  /// True when every table is loaded: after the fallback to 1033 only
  /// memory running out leaves one missing.
  bool HasEveryTable() const;
  /// The language, resolving "the user's" and "the system's" defaults.
  int32_t CurrentLanguage();
  /// A table of the current resource file, copied into a memory handle.
  virtual VMemoryHandle LoadTable(uint32_t type, int16_t id);

  // 8-bit to UTF-16: true when every byte was consumed, false when the output
  // filled first.
  bool MacToUnicode(const uint8_t*& source, char16_t*& destination, char16_t* end, int32_t count);
  bool WinToUnicode(const uint8_t*& source, char16_t*& destination, char16_t* end, int32_t count);
  /// Up to the input's terminating 0 (not copied).
  bool MacCStringToUnicode(const uint8_t*& source, char16_t*& destination, char16_t* end);
  bool WinCStringToUnicode(const uint8_t*& source, char16_t*& destination, char16_t* end);
  /// One character. With a multi-byte table the input must hold the whole
  /// character or end with a 0 byte.
  void MacToUnicodeStep(const uint8_t*& source, char16_t*& destination);
  void WinToUnicodeStep(const uint8_t*& source, char16_t*& destination);
  char16_t MacCharToUnicode(uint8_t byte);
  char16_t WinCharToUnicode(uint8_t byte);

  // UTF-16 to 8-bit: true when every code was consumed, false when the output
  // filled first. Codes with no bytes vanish.
  bool UnicodeToMac(const char16_t*& source, uint8_t*& destination, uint8_t* end, int32_t count);
  bool UnicodeToWin(const char16_t*& source, uint8_t*& destination, uint8_t* end, int32_t count);
  bool UnicodeCStringToMac(const char16_t*& source, uint8_t*& destination, uint8_t* end);
  bool UnicodeCStringToWin(const char16_t*& source, uint8_t*& destination, uint8_t* end);
  /// One code; the output must have room for the table's longest character.
  void UnicodeToMacStep(const char16_t*& source, uint8_t*& destination);
  void UnicodeToWinStep(const char16_t*& source, uint8_t*& destination);

  /// Maps count codes in place; variant true takes the "a" tables.
  bool ToUpper(char16_t* buffer, int32_t count, bool variant);
  bool ToLower(char16_t* buffer, int32_t count, bool variant);
  void ToUpperChar(char16_t& code, bool variant);
  void ToLowerChar(char16_t& code, bool variant);

  /// Letters: a name in a formula starts with one.
  bool InClassSet0(char16_t code);
  /// Digits.
  bool InClassSet1(char16_t code);
  /// Other characters of a word (combining marks, connector punctuation).
  bool InClassSet2(char16_t code);
  /// White space.
  bool InClassSet3(char16_t code);
  // Sets without a table: every character belongs.
  bool InClassSet4(char16_t code);
  bool InClassSet5(char16_t code);
  bool InClassSet6(char16_t code);
  bool InClassSet7(char16_t code);

  /// Orders two UTF-16 strings: -1 when first sorts before second, 0 when
  /// equal, 1 after. Case counts when the low 8 bits of flags are not all 0.
  /// A null string (no string, or one whose null flag is set) sorts before
  /// every other. When the wildcard is on and second ends with it, second is
  /// a prefix pattern: every first that begins with the rest is equal; with
  /// kCompareLiteral in flags the wildcard is an ordinary character.
  int32_t CompareUniStrings(VUniString* first, VUniString* second, int32_t flags);
  /// As CompareUniStrings, for strings of any character set; the ones that
  /// are not UTF-16 are compared through UTF-16 copies.
  int32_t CompareStrings(VString* first, VString* second, int32_t flags);
  /// Whether CompareStrings orders the string among every other such
  /// string as one total order, case counting or not: it is not null, no
  /// character of it is weighed by the locale, and it is no prefix pattern.
  /// Such strings may be ranked once instead of compared again and again.
  bool OrdersPlainly(VString* string);

  char16_t GetWildcard() const { return wildcard_; }
  bool IsWildcardEnabled() const { return wildcardEnabled_; }
  void SetWildcard(char16_t wildcard, bool enabled) {
    wildcard_ = wildcard;
    wildcardEnabled_ = enabled;
  }

 private:
  // The tables, in the order they load.
  enum TableSlot : int32_t {
    kMacToUnicode = 0,
    kUnicodeToMac = 1,
    kWinToUnicode = 2,
    kUnicodeToWin = 3,
    kLowerN = 4,
    kLowerA = 5,
    kUpperN = 6,
    kUpperA = 7,
    kClassSet0 = 8,
    kClassSet1 = 9,
    kClassSet2 = 10,
    kClassSet3 = 11,
    kTableCount = 12,
  };

  // A loaded table, already checked against its size; data is set while it
  // is locked.
  struct Table {
    VMemoryHandle handle = 0;
    uint8_t* data = nullptr;
    uint32_t size = 0;
  };

  class TableLock;

  /// Loads one table unless it is loaded, falling back to id 0 when asked;
  /// false when it is missing.
  bool LoadSlot(TableSlot slot, uint32_t type, int16_t id, bool fallBackToZero);
  /// A malformed table counts as missing.
  bool TryLoadSlot(TableSlot slot, uint32_t type, int16_t id);
  bool ByteTextToUnicode(TableSlot slot, const uint8_t*& source, char16_t*& destination,
                         char16_t* end, int32_t count);
  bool ByteCStringToUnicode(TableSlot slot, const uint8_t*& source, char16_t*& destination,
                            char16_t* end);
  void ByteToUnicodeStep(TableSlot slot, const uint8_t*& source, char16_t*& destination);
  char16_t ByteCharToUnicode(TableSlot slot, uint8_t byte);
  bool UnicodeToByteText(TableSlot slot, const char16_t*& source, uint8_t*& destination,
                         uint8_t* end, int32_t count);
  bool UnicodeCStringToBytes(TableSlot slot, const char16_t*& source, uint8_t*& destination,
                             uint8_t* end);
  void UnicodeToByteStep(TableSlot slot, const char16_t*& source, uint8_t*& destination);
  void MapCase(TableSlot slot, char16_t* buffer, int32_t count);
  bool InClassSet(TableSlot slot, char16_t code);
  /// Says once, on stderr, that text loses characters to a missing table.
  void ReportMissing(TableSlot slot);

  /// One character of 8-bit text (remaining >= 1 bytes; the comparison
  /// never reads past them): writes its code, when it has one, and answers
  /// the bytes it took. A null table stands for a missing one.
  static int32_t DecodeByteChar(const uint8_t* table, const uint8_t* source, int32_t remaining,
                                char16_t*& destination);
  /// Writes the bytes of one code when they fit in room; false, and nothing
  /// written, when they do not.
  static bool EncodeUniChar(const uint8_t* table, char16_t code, uint8_t*& destination,
                            int64_t room);

  int32_t language_ = -2;
  char16_t wildcard_ = u'@';
  bool wildcardEnabled_ = true;
  Table tables_[kTableCount];
  bool reportedMissing_ = false;
};

/// Orders two UTF-16 characters: -1, 0 or 1. Codes up to 192 go by the
/// built-in weights (by code when case counts); others by the user's locale,
/// which ignores width and kana type and, unless case counts, case.
int32_t CompareCharacters(char16_t first, char16_t second, bool caseCounts);

/// The one global object; null before start-up.
extern VTextEncoding* gTextEncoding;

/// Creates the global object (replacing one that exists) and loads the tables
/// for the user's language; false when the fallback to 1033 was needed.
bool InitTextEncoding();
/// The table code of a Windows language id, or -1.
int32_t LanguageScriptCode(int32_t language);
/// Direct 8-bit conversion for the current language; true when every byte
/// was consumed.
bool WinToMacText(const uint8_t*& source, uint8_t*& destination, uint8_t* end, int32_t count);
bool MacToWinText(const uint8_t*& source, uint8_t*& destination, uint8_t* end, int32_t count);
/// Copies min(length, size) bytes when the two types are equal.
bool CopyIfSameType(const void* source, int32_t length, uint32_t type, void* destination,
                    int32_t& size, uint32_t wantedType);
