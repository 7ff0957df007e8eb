#pragma once

#include <cstdint>
#include <type_traits>

/// The parameter block of a host call: 452 bytes whose fields sit at offsets
/// fixed by the host interface, in the machine's own byte order. Every block
/// starts zeroed, so whatever the host leaves in a field it did not write is
/// defined. The bytes are the object's only member: the block's address is
/// the address the host reads from.
class VHostCallBlock {
 public:
  static constexpr int32_t kSize = 452;

  /// Field offsets; each selector gives them its own meaning.
  enum Field : int32_t {
    kFirstShort = 0,       // table, process or file reference number
    kSecondShort = 2,      // field number, resource id
    kLongArgument = 4,     // record position
    kFirstFlag = 8,
    kSecondFlag = 9,
    kText = 10,            // count byte and up to 255 Mac characters
    kHandle = 266,
    kError = 270,          // 16 bits; non-zero: the call failed
    kFirstLong = 272,
    kSecondLong = 276,
    kThirdLong = 280,
    kFourthLong = 284,     // the alternative-numbering flag of table services
    kReal = 288,
    kDate = 298,           // day, month, year
    kFifthLong = 304,
    kShortValue = 308,
    kSecondText = 310,     // count byte and up to 80 Mac characters
    kHandleLength = 392,
    kTextHandle = 394,
    kCallerFlag = 398,
    kClearedShort = 400,
  };

  /// Most characters each text field takes.
  static constexpr int32_t kTextMax = 255;
  static constexpr int32_t kSecondTextMax = 80;
  /// The time texts of selectors 61 and 47 run two characters further.
  static constexpr int32_t kTimeTextMax = 82;

  VHostCallBlock();

  // Reads answer 0 and writes do nothing for a field that would not fit in
  // the block.
  int16_t GetI16(int32_t offset) const;
  void SetI16(int32_t offset, int16_t value);
  int32_t GetI32(int32_t offset) const;
  void SetI32(int32_t offset, int32_t value);
  uint32_t GetU32(int32_t offset) const;
  void SetU32(int32_t offset, uint32_t value);
  /// Copies count bytes out; false (nothing copied) when they are not all
  /// inside the block.
  bool GetBytes(int32_t offset, void* out, int32_t count) const;
  bool SetBytes(int32_t offset, const void* bytes, int32_t count);

  /// Writes a count byte and the first max characters at most (never past
  /// the block's end).
  void SetPascal(int32_t offset, const uint8_t* chars, int32_t count, int32_t max);
  /// Copies the characters of the counted text at offset into out (room for
  /// max) and answers how many: the count byte as written, but never more
  /// than max nor past the block's end.
  int32_t GetPascal(int32_t offset, uint8_t* out, int32_t max) const;

  /// True when the host marked the call failed (error field non-zero).
  bool Failed() const { return GetI16(kError) != 0; }

  const uint8_t* Bytes() const { return bytes_; }
  uint8_t* Bytes() { return bytes_; }

 private:
  static bool Fits(int32_t offset, int32_t count);

  uint8_t bytes_[kSize];
};

static_assert(sizeof(VHostCallBlock) == VHostCallBlock::kSize);
// The host is handed the block's address and reads bytes from there.
static_assert(std::is_standard_layout_v<VHostCallBlock>);
