#pragma once

#include <cstdint>

#include "foundation/memory/VMemoryHandle.h"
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

class VStream;

/// The text value (kind 8). A string holds UTF-16 units or 8-bit codes of its
/// own character set, in fixed storage (a length unit, the characters and a
/// 0 unit) or in a memory-manager handle (the characters and a 0 unit).
/// Positions are 1-based; characters handed out are UTF-16. Texts given to
/// an operation may be in any character set and are converted; fixed
/// strings cut what does not fit after conversion.
///
/// An 8-bit argument names its set by an isWindows value: 0 the Mac set, -1
/// the string's own 8-bit set (the Windows set for UTF-16 strings), anything
/// else the Windows set. A charset code names it as 0 Mac, -1 the string's
/// own, any other code Windows.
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
  /// As ReadFrom; lost tells a text skipped for want of memory from one
  /// refused for its length or charset, which ReadFrom answers alike.
  int32_t ReadFromTellingLoss(VStream& stream, bool* lost);

  bool IsData() override { return true; }
  /// A null string is empty: setting null empties it first.
  void SetNull(bool isNull, int32_t index = -1) override;
  /// Empty and not null.
  void Clear() override;
  VValueKind GetKind() override { return kTextKind; }
  /// Against another string with Compare; against any other value with the
  /// value's text. The exact flag makes case count.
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
  /// The most characters the string can hold.
  int32_t GetCapacity() const { return capacity_; }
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
  /// Appends a zero-terminated UTF-16 text.
  virtual void AppendUniCString(const char16_t* text);
  /// Appends a text of a 16-bit count and that many UTF-16 characters.
  virtual void AppendUniPascal(const char16_t* text);
  /// Appends a text of a count byte and that many 8-bit characters.
  virtual void AppendPascal8(const uint8_t* text, int32_t isWindows);
  virtual void AppendCString8(const char* text, int32_t isWindows);
  virtual void AppendChar8(uint8_t character, int32_t isWindows);
  /// Nothing for a character the own set lacks.
  virtual void AppendUniChar(char16_t character);
  /// Keeps count characters from start; a start past the end clears the
  /// string.
  virtual void Keep(int32_t start, int32_t count);
  /// Inserts the other's text at the position (clamped to 1..length + 1). A
  /// fixed string gives up the end of its old text first, then the end of
  /// the inserted one. False, unchanged, when the string cannot grow.
  virtual bool Insert(VString& other, int32_t position);
  /// Inserts the character's units in the own set (none for a character the
  /// set lacks). False, unchanged, when they do not fit.
  virtual bool InsertChar(char16_t character, int32_t position);
  /// Puts the other's text in place of count characters from start; nothing
  /// for a start past the end. False, unchanged, when the result does not
  /// fit.
  virtual bool Replace(VString& other, int32_t start, int32_t count);
  /// Removes count characters from start; nothing for a start past the end.
  virtual void Delete(int32_t start, int32_t count);
  /// The first position from start whose characters compare equal to the
  /// pattern (a pattern ending in the wildcard matches any continuation);
  /// 0 when none. Exact makes case count.
  virtual int32_t Find(VString& pattern, int32_t start, bool exact);
  /// The first position holding the character, searching from the position
  /// toward the end or, backward, toward 1; 0 when none.
  virtual int32_t FindChar(char16_t character, int32_t from, bool backward);
  /// The UTF-16 character at a 1-based position; 0 outside 1..length or when
  /// the byte does not convert.
  virtual char16_t GetCharAt(int32_t position) = 0;
  /// Nothing outside 1..length; 8-bit strings store the first byte of the
  /// character's conversion, nothing when it does not convert.
  virtual void SetCharAt(int32_t position, char16_t character) = 0;
  /// False above the capacity or when the handle cannot be resized; the
  /// characters between the old and new length are not initialised.
  virtual bool SetLength(int32_t count) = 0;

  // --- Setters and appends across character sets -------------------------
  // Setters leave the string not null; only Assign copies a null flag. An
  // append or insertion that adds characters to a null string makes it not
  // null, since a null string is empty.

  /// Appends the other's text, read up to its first 0 character.
  void Append(VString& other);
  /// The other's text (read up to its first 0 character) and null flag.
  void Assign(VString& other);
  void SetFromUniChar(char16_t character);
  void SetFromChar8(uint8_t character, int32_t isWindows);
  void SetFromUniCString(const char16_t* text);
  void SetFromUniPascal(const char16_t* text);
  void SetFromCString8(const char* text, int32_t isWindows);
  void SetFromPascal8(const uint8_t* text, int32_t isWindows);
  void SetFromMacPascal(const uint8_t* text);
  void SetFromMacCString(const char* text);
  void SetFromWinPascal(const uint8_t* text);
  void SetFromWinCString(const char* text);
  /// The isWindows appends, the set named by a charset code.
  void AppendCStringInCharset(const char* text, int32_t charset);
  void AppendPascalInCharset(const uint8_t* text, int32_t charset);
  void AppendCharInCharset(uint8_t character, int32_t charset);
  /// Appends the value's text.
  void AppendValueText(VValue& value);

  // --- Copies out --------------------------------------------------------
  // In the string's own set at most the limit is copied; a converted text
  // stops at the buffer's end, so a counted one holds at most max - 1
  // characters.

  /// A count byte and at most max (<= 255) characters in the 8-bit set.
  /// The buffer holds max + 1 bytes.
  void GetPascal8(uint8_t* buffer, int32_t max, int32_t charset);
  /// A 16-bit count and at most max UTF-16 characters; max + 1 units.
  void GetUniPascal(char16_t* buffer, int32_t max);
  /// At most size - 1 characters and a 0 byte; nothing when size < 1.
  void GetCString8(char* buffer, int32_t size, int32_t charset);
  /// At most size - 1 characters and a 0 unit; nothing when size < 1.
  void GetUniCString(char16_t* buffer, int32_t size);
  /// At most max bytes, no count and no terminator; answers the number.
  int32_t GetChars8(uint8_t* buffer, int32_t max, int32_t charset);
  /// At most max UTF-16 units, no count and no terminator; answers the number.
  int32_t GetUniChars(char16_t* buffer, int32_t max);

  // --- Handles, hexadecimal and HTML -------------------------------------

  /// The text a memory-manager handle holds in the charset (2 UTF-16); one
  /// trailing 0 unit is dropped. Not null; empty without a handle.
  void SetFromHandle(VMemoryHandle handle, int32_t charset);
  /// The text into an existing handle, resized to fit it and, with the
  /// terminator flag, a 0 unit. False, the handle as it was, when it cannot
  /// be resized.
  bool CopyToHandle(VMemoryHandle handle, int32_t charset, bool terminator);
  /// A new handle holding the text as CopyToHandle leaves it; 0 when it
  /// cannot be had or filled.
  VMemoryHandle NewTextHandle(int32_t charset, bool terminator);
  /// Two upper-case hexadecimal digits per byte, high nibble first; not null.
  void SetFromHexBytes(const uint8_t* bytes, int32_t count);
  /// One byte per pair of hexadecimal digits (either case), at most size
  /// bytes; a last unpaired character is left over. Answers the bytes
  /// written, or -1, writing nothing, when a pair holds anything else.
  int32_t GetHexBytes(uint8_t* buffer, int32_t size);
  /// Each character as its HTML form; a surrogate pair as one character
  /// reference. Answers the stream's status.
  int32_t WriteHtmlEncoded(VStream& stream);

  // --- Comparison and editing --------------------------------------------
  // Comparisons answer -1, 0 or 1 (-2 when the system's comparison fails);
  // the low byte of flags not 0 makes case count. The other text is the
  // second one, so a wildcard at its end stands for any continuation.

  int32_t Compare(VString& other, int32_t flags);
  /// Compare with the exact flag as the flags; spares callers an ambiguous
  /// call between the two above.
  int32_t Compare(VString& other, bool exact) { return Compare(other, exact ? 1 : 0); }
  /// Against a count-byte text of the charset.
  int32_t ComparePascal8(const uint8_t* text, int32_t charset, int32_t flags);
  /// Against a zero-terminated 8-bit text of the charset.
  int32_t CompareCString(const char* text, int32_t charset, int32_t flags);
  int32_t CompareUniCString(const char16_t* text, int32_t flags);
  /// Against a text of a 16-bit count and that many UTF-16 characters.
  int32_t CompareUniPascal(const char16_t* text, int32_t flags);
  /// Replaces successive case-blind occurrences from start, at most count of
  /// them (negative: all); the search goes on after each replacement. An
  /// empty pattern replaces nothing; a replacement that does not fit ends
  /// the work.
  void ReplaceAll(VString& pattern, VString& replacement, int32_t start, int32_t count);
  /// Removes a first and a last character equal to the given one, when the
  /// string has both.
  bool StripEnclosing(char16_t character);
  bool StripLeading(char16_t character);
  /// Removes every leading and every trailing occurrence of the character.
  void Trim(char16_t character);
  /// Maps every character through the case tables; variant takes the "a"
  /// pair.
  void ToUpper(bool variant);
  void ToLower(bool variant);

  // === Numbers and values as text (VStringNumbers.cpp, VStringDates.cpp,
  // VStringValues.cpp, VStringHostText.cpp) ================================
  // Locale characters (separators, date order, AM and PM suffixes, the
  // texts for true and false) come from the installed locale
  // (foundation/strings/VLocale.h); without one the United States settings
  // hold and there are no boolean texts. Number formats: 0 decimal, 1 fixed
  // (%.pf), 2 exponent (%E), 3 general (%.pG), 16 four-character code, 17
  // hexadecimal, 18 to 21 exactly 2, 4, 8 or 16 hexadecimal digits.
  // Exponents have a sign and at least three digits.

  // --- The value protocol: a string parses itself and writes values ------
  /// True only for the environment's text for true, case-blind; the
  /// wildcard does not stand in for it.
  bool GetBoolean(int32_t index = -1) override;
  /// GetLong cut to 16 bits.
  int16_t GetShort(int32_t index = -1) override;
  /// The integer of the first 79 characters: digits count, a minus sign
  /// counts while the value is still 0, the decimal separator ends the
  /// integer part, e or E starts an exponent, anything else is skipped.
  /// Saturates at the 32-bit range.
  int32_t GetLong(int32_t index = -1) override;
  /// As GetLong with 64 bits and no exponent.
  int64_t GetLongLong(int32_t index = -1) override;
  /// Seconds of a time of day such as "10:30:15 PM"; kNotATime otherwise.
  int32_t GetTime(int32_t index = -1) override;
  /// The real with the environment's decimal separator.
  double GetReal(int32_t index = -1) override;
  /// The destination's SetFromString with this string.
  void ConvertTo(VValue& destination, int32_t index = -1) override;
  /// The date the text names in the environment's date order, two-digit
  /// years expanded by the host's pivot; the zero date when it names none.
  VDateRecord& GetDate(VDateRecord& date, int32_t index = -1) override;
  /// This string, then reformatted by the format's text (ApplyTextFormat).
  void GetText(VString& text, VValue* format, int32_t index = -1) override;
  /// The destination's SetFromString with this string.
  void CopyTo(VValue& destination, int32_t index = -1) override;
  /// The environment's text for true or false.
  void SetBoolean(bool value, int32_t index = -1) override;
  void SetShort(int16_t value, int32_t index = -1) override;
  void SetLong(int32_t value, int32_t index = -1) override;
  void SetLongLong(uint32_t low, int32_t high, int32_t index = -1) override;
  /// The host's text of the time in its time format 0.
  void SetTime(int32_t seconds, int32_t index = -1) override;
  /// General format with 14 significant digits.
  void SetReal(double value, int32_t index = -1) override;
  /// The source's null flag, then (not null) the source's text.
  void AssignFromValue(VValue& source, int32_t index = -1) override;
  /// The host's text of the date in its date format 0.
  void SetDate(const VDateRecord& date, int32_t index = -1) override;
  /// Assign.
  void SetFromString(VString& text, int32_t index = -1) override;
  /// Null for a null source; otherwise the source's text.
  void AssignFrom(VValue& source, int32_t index = -1) override;

  // --- Number appends and setters ----------------------------------------
  // Signed forms write Windows characters, unsigned ones Mac characters.
  // Formats outside 0 and 16 to 21 go through AppendReal; hexadecimal and
  // four-character formats take the low 32 bits.

  void AppendNumber(int32_t value, int32_t format);
  void AppendUnsigned(uint32_t value, int32_t format);
  void AppendLongLong(int64_t value, int32_t format);
  void AppendULongLong(uint64_t value, int32_t format);
  /// With the environment's decimal separator; precision -1 is 14.
  void AppendReal(double value, int32_t format, int32_t precision = -1);
  /// Format 1 to 3: the real notations, the separator in place of the
  /// point; 16 to 21: the truncated value's integer formats; any other:
  /// the value truncated toward zero. A NaN is "NaN", an infinity its sign
  /// and U+221E.
  void AppendRealWithSeparator(double value, int32_t format, char16_t separator,
                               int32_t precision);
  // Each empties the string, appends and leaves it not null.
  void SetFromInteger(int32_t value, int32_t format);
  void SetFromUnsigned(uint32_t value, int32_t format);
  void SetFromLongLong(int64_t value, int32_t format);
  void SetFromReal(double value, int32_t format, int32_t precision);
  /// Exactly four hexadecimal digits (format 19).
  void SetFromHex4(uint32_t value);
  /// The four characters of the code (format 16).
  void SetFromFourCharCode(uint32_t code);

  // --- Parsing -----------------------------------------------------------

  /// The real of the first 79 characters with the given decimal separator:
  /// signs in the integer part, a fraction, an exponent; a second separator
  /// ends the number. Other characters are skipped.
  double GetRealWithSeparator(char16_t separator);
  /// The first four characters as Windows bytes, the first in the most
  /// significant byte; missing ones count as 0.
  uint32_t GetFourCharCode();
  /// The hexadecimal digits of the text, either case, other characters
  /// skipped; the low 32 bits of a longer number.
  uint32_t GetHex();
  /// A new value of the kind the text stands for when typed: a date, a
  /// 32-bit integer or a real, a time, a boolean. When none fits, this
  /// string itself, or its clone when clone is set.
  VValue* ToValue(bool clone);

  // --- Texts from the host's formatting routines -------------------------
  // The routines come from the host's text services
  // (foundation/strings/VHostTextServices.h), fetched before every use.
  // Without the host's routine nothing is appended and formats leave the
  // text as it is.

  /// Appends the host's text of the date in its date format.
  void AppendDateText(const VDateRecord& date, int32_t format);
  /// Appends the host's text of the time value's seconds.
  void FormatTime(VValue& time, int32_t format);
  void AppendTimeText(int32_t seconds, int32_t format);
  void AppendDateValueText(VValue& date, int32_t format);
  // Clear, then the append.
  void SetFromDate(const VDateRecord& date, int32_t format);
  void SetFromTimeRef(int32_t seconds, int32_t format);
  void SetFromDateValue(VValue& date, int32_t format = 0);
  void SetFromTimeValue(VValue& time, int32_t format = 0);
  /// Rewrites the text by the host's number format routine. Both texts go
  /// as Mac texts of at most 255 characters; an empty format does nothing.
  void ApplyNumberFormat(VString& format);
  /// As ApplyNumberFormat, by the host's text format routine.
  void ApplyTextFormat(VString& format);
  // === End of numbers and values as text ==================================

  // --- Resource strings (VStringResources.cpp) ----------------------------
  // Texts in the STR#, "STR " and "TEXT" resources of any container, stored
  // there in the Mac set. A name, when given, replaces the id: it is looked
  // up among the resources of the operation's type. Id -1 names nothing.
  // Loads leave the string empty and not null when nothing is found.

  /// String index of STR# listId; index 0 or below: the "STR " listId.
  void LoadFromStringList(class VResourceFile& file, int16_t listId, int16_t index,
                          VString* name);
  void AppendFromStringList(VResourceFile& file, int16_t listId, int16_t index, VString* name);
  void LoadFromStrResource(VResourceFile& file, int16_t id, VString* name);
  void AppendFromStrResource(VResourceFile& file, int16_t id, VString* name);
  void LoadFromTextResource(VResourceFile& file, int16_t id, VString* name);
  /// Stores the text in place of the resource's data, or as a new resource
  /// (id -1: an id the container chooses). The id, -1 on failure.
  int16_t SaveToTextResource(VResourceFile& file, int16_t id, VString* name);
  /// As SaveToTextResource, with a count byte and at most 255 characters.
  int16_t SaveToStrResource(VResourceFile& file, int16_t id, VString* name);
  /// Lists are not written from here: -1, nothing changed.
  int16_t SaveToStringList(VResourceFile& file, int16_t listId, int16_t index, VString* name);
  // --- End of resource strings ---------------------------------------------

 protected:
  explicit VString(int32_t capacity);
  VString(const VString&) = default;
  VString& operator=(const VString&) = default;

  /// Appends units of the own set, cut to the capacity.
  virtual void AppendOwnUnits(const void* units, int32_t count) = 0;
  /// Empties, then takes the text of the source charset; unchanged when it
  /// cannot be converted.
  void SetFromText(const void* chars, int32_t count, VStringCharset from);
  /// Appends the text of the source charset; nothing when it cannot be
  /// converted.
  void AppendText(const void* chars, int32_t count, VStringCharset from);
  /// The charset of an 8-bit text code: 0 Mac, anything else Windows.
  static VStringCharset Charset8(int32_t code) {
    return code == kMacCharset ? kMacCharset : kWindowsCharset;
  }
  /// The 8-bit set named by a charset code, -1 resolved to the own set.
  VStringCharset Resolve8(int32_t charset) {
    return Charset8(charset == kOwnCharset ? GetCharset() : charset);
  }
  /// The set an isWindows value names.
  VStringCharset CharsetOfIsWindows(int32_t isWindows);
  /// A null string is empty: one that has been given characters is no
  /// longer null.
  void LeaveNullWhenFilled();

  int32_t capacity_;

 private:
  int32_t ReadCharsFrom(VStream& stream, int32_t count, VStringCharset stored, bool* lost);
  int32_t ReadConvertedFrom(VStream& stream, int32_t count, VStringCharset stored, bool* lost);
  /// The characters of the flat form: at most 255, 8-bit ones in the
  /// Windows set. Answers the number written after the count unit.
  int32_t WriteFlatChars(uint8_t* buffer);
  /// True when the text lies in this string's own characters.
  bool HoldsText(const void* chars);
  /// Copies or converts the text into the target set at buffer: at most
  /// copyLimit units when no conversion is needed, otherwise as many as fit
  /// in room units. Answers the units written.
  int32_t CopyOut(void* buffer, int32_t copyLimit, int32_t room, VStringCharset target);
  /// Moves the units at 0-based positions from..end - 1 by shift (up when
  /// positive); the storage must already hold them. The length is the
  /// caller's to set.
  void ShiftUnits(int32_t from, int32_t end, int32_t shift);
  /// Copies count units of the own set to the 0-based position.
  void PutUnits(int32_t at, const void* units, int32_t count);
  /// Find on a UTF-16 string.
  int32_t FindUnicode(VString& pattern, int32_t start, bool exact);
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
