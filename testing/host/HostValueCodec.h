#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace standin {

/// The host's kinds of values, as its value records carry them.
enum class HostKind : int32_t {
  kString = 0,        // i16 length at 2, count byte and up to 255 characters at 4
  kReal = 1,          // 8-byte real at 2
  kText = 2,          // i16 length at 2, handle at 4 holding the characters
  kFieldPicture = 3,  // the picture kind of fields; laid out as kPicture
  kDate = 4,          // day, month, year as i16 at 2, 4, 6
  kUndefined = 5,
  kBoolean = 6,          // 32-bit 0 or 1 at 2
  kShort = 8,            // 32-bit at 2 whose low half is the number
  kLong = 9,             // i32 at 2
  kPicture = 10,         // i32 size at 2, handle at 6
  kTime = 11,            // i32 seconds at 2
  kTwoDimensional = 13,  // a table of 12-byte array records, one per row
  kRealArray = 14,       // 8-byte elements
  kShortArray = 15,      // 2-byte elements
  kLongArray = 16,       // 4-byte elements
  kDateArray = 17,       // 6-byte elements
  kTextArray = 18,       // 6-byte elements: i16 length, handle
  kPictureArray = 19,    // 4-byte elements: a handle
  kFixedTextArray = 21,  // i16 width, then texts every width rounded up to even
  kBooleanArray = 22,    // element i at bit i mod 8 of byte i div 8
  kVariableRef = 23,     // a 38-byte handle at 2
  kPascalString = 24,    // as kString
  kReal28 = 28,          // as kReal
  kBlob = 30,            // i32 size at 2, handle at 6
};

/// Offsets in a value record. Arrays: the last element at 2, the data handle
/// at 6, the current element at 10.
enum RecordField : int32_t {
  kRecordKind = 0,
  kRecordPayload = 2,
  kRecordStringText = 4,
  kRecordTextHandle = 4,
  kRecordDataHandle = 6,
  kRecordLast = 2,
  kRecordArrayHandle = 6,
  kRecordCurrent = 10,
};

/// A single value's record (and a method's argument slot); an array needs
/// only the first 12 bytes, all a row of a two-dimensional table has.
constexpr int32_t kValueRecordSize = 260;
constexpr int32_t kArrayRecordSize = 12;

struct HostDate {
  int16_t day = 0;
  int16_t month = 0;
  int16_t year = 0;
  bool operator==(const HostDate&) const = default;
};

/// A value as the stand-in host holds it, of any host kind. Texts are Mac
/// characters. Arrays hold element 0 too: element i is at index i, so a
/// user array of n elements has n + 1 entries.
struct HostValue {
  HostKind kind = HostKind::kUndefined;
  std::string text;            // kString, kPascalString, kText
  double real = 0.0;           // kReal, kReal28
  int32_t number = 0;          // kBoolean (0 or 1), kShort, kLong, kTime
  HostDate date;               // kDate
  std::vector<uint8_t> bytes;  // kPicture, kFieldPicture, kBlob; kVariableRef: the 38 bytes

  int16_t current = 0;                         // arrays
  int16_t width = 0;                           // kFixedTextArray
  std::vector<double> reals;                   // kRealArray
  std::vector<int32_t> numbers;                // kShortArray, kLongArray
  std::vector<HostDate> dates;                 // kDateArray
  std::vector<std::string> texts;              // kTextArray, kFixedTextArray
  std::vector<std::vector<uint8_t>> pictures;  // kPictureArray; empty: no handle
  std::vector<bool> flags;                     // kBooleanArray
  std::vector<HostValue> rows;                 // kTwoDimensional, row 0 first; each an array

  bool operator==(const HostValue&) const = default;

  bool IsArray() const;
  /// The last element's number; -1 for a value that is no array.
  int32_t Last() const;

  static HostValue Undefined() { return {}; }
  static HostValue String(std::string text);
  static HostValue Text(std::string text);
  static HostValue Real(double real);
  static HostValue Boolean(bool flag);
  static HostValue Short(int16_t number);
  static HostValue Long(int32_t number);
  static HostValue Time(int32_t seconds);
  static HostValue Date(int16_t day, int16_t month, int16_t year);
  static HostValue Picture(std::vector<uint8_t> data);
  static HostValue Blob(std::vector<uint8_t> data);
  static HostValue Reference(std::vector<uint8_t> handleBytes);

  // Arrays of the user elements given, element 0 zero or empty; current 0.
  static HostValue Reals(std::vector<double> elements);
  static HostValue Shorts(std::vector<int32_t> elements);
  static HostValue Longs(std::vector<int32_t> elements);
  static HostValue Dates(std::vector<HostDate> elements);
  static HostValue Texts(std::vector<std::string> elements);
  static HostValue FixedTexts(int16_t width, std::vector<std::string> elements);
  static HostValue Pictures(std::vector<std::vector<uint8_t>> elements);
  static HostValue Booleans(std::vector<bool> elements);
  /// Rows 1 to n as given, row 0 an array of the first row's kind without
  /// even an element 0 (no handle).
  static HostValue Rows(std::vector<HostValue> rows);
};

/// The value a record holds, copied out of its handles, which stay where
/// they are. Lengths and element counts never reach past a handle's end.
HostValue DecodeRecord(const uint8_t* record);

/// Writes the value into the record, its data in new porting-layer handles
/// that the record now holds: 260 bytes for a single value, the first 12
/// for an array. Zeroes those bytes first.
void EncodeRecord(const HostValue& value, uint8_t* record);

/// Frees what the record holds: a text's handle, a picture's or blob's, a
/// variable reference's, an array's handle with every element's handle (and
/// every row's, for two dimensions). Those fields become 0, so releasing
/// again does nothing.
void ReleaseRecord(uint8_t* record);

/// The handles the record itself names, without looking into an array's
/// elements.
std::vector<uint32_t> RecordHandles(const uint8_t* record);

}  // namespace standin
