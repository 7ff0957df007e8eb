#pragma once

#include <cstdint>

#include "foundation/memory/VMemoryHandle.h"
#include "foundation/memory/VStreamable.h"
#include "foundation/strings/VUniStr.h"
#include "platform/tbport/ToolboxTypes.h"

class VStream;
class VString;
class VValue;

/// A source of values in the host: a field of a table, or an expression of
/// the host's language kept as the host's tokens. It evaluates into a
/// value, formats that value with a format text and date and time format
/// numbers, names itself by a title, and is stored as one record:
///
///   tag '5OBJ' (32 bits), table (16), field (16), date format (8), time
///   format (8), the format text in the string's own stream form, the
///   tokens' length (32, 0 for none), the tokens as the host made them.
///
/// Every number follows the stream's byte order. Reading also takes the
/// older '4OBJ', whose two format numbers are one 16-bit value, and a tag
/// read byte-reversed: the record was written in the other order, so the
/// stream is turned to it and the tokens go to the host once to be turned
/// as well.
class VHostFieldRef : public VStreamable {
 public:
  static constexpr uint32_t kTag = 0x354F424A;       // '5OBJ'
  static constexpr uint32_t kOlderTag = 0x344F424A;  // '4OBJ'

  /// The expression, tokenized by the host (-82); the title until Refresh
  /// replaces it.
  explicit VHostFieldRef(VString& expression);
  /// A field; with mapped the numbers are the host's shown ones and are
  /// turned into the stored ones first.
  VHostFieldRef(int16_t table, int16_t field, bool mapped);
  /// Takes the tokens handle; with swap the host turns the tokens to the
  /// other byte order first (-162).
  VHostFieldRef(ToolboxHandle tokens, bool swap);
  /// Reads the record from the bytes, when there are any.
  VHostFieldRef(const uint8_t* data, int32_t length);
  /// Reads the record from the stream.
  explicit VHostFieldRef(VStream& stream);
  /// Frees the tokens.
  ~VHostFieldRef() override;
  VHostFieldRef(const VHostFieldRef&) = delete;
  VHostFieldRef& operator=(const VHostFieldRef&) = delete;

  /// Empties the reference, then reads a record (the tag is not used); the
  /// stream's status. A tokens length beyond the stream's end allocates
  /// nothing and answers 200.
  int32_t ReadFrom(VStream& stream, int32_t tag) override;
  /// Writes the record with the tag '5OBJ'; the stream's status.
  int32_t WriteTo(VStream& stream, int32_t tag) override;

  /// A new value (the caller's), formatted: the field's value or the
  /// expression's; null when there is none.
  VValue* Evaluate();
  /// The title again: "[table]field" by the shown numbers, or the host's
  /// text of the tokens; empty when neither can be had.
  void Refresh();

  void GetFieldNumbers(int16_t* table, int16_t* field) const;
  void GetTitle(VString& out);
  void GetFormat(VString& out);
  void SetFormat(VString& format);
  int32_t GetDateFormat() const { return dateFormat_; }
  void SetDateFormat(int32_t format) { dateFormat_ = static_cast<uint8_t>(format); }
  int32_t GetTimeFormat() const { return timeFormat_; }
  void SetTimeFormat(int32_t format) { timeFormat_ = static_cast<uint8_t>(format); }
  /// The format's name from the host's file (STR# 73 for dates, 148 for
  /// times); empty for format 0.
  void GetDateFormatName(VString& out);
  void GetTimeFormatName(VString& out);

  /// A new memory handle (the caller's) holding the record; 0 when it
  /// cannot be written whole.
  VMemoryHandle SaveToNewHandle();
  /// Gives the tokens back to the host (-83), which frees them; the
  /// reference then has none.
  void ReleaseTokens();

 private:
  /// Numbers, formats, title and tokens back to none.
  void Empty();
  /// Reads the tokens' length and bytes; false, with nothing made, for a
  /// length the stream cannot hold.
  bool ReadTokens(VStream& stream);
  /// Selector -162 on the tokens.
  void SwapTokens();
  VValue* EvaluateTokens();
  /// The value's text as the formats want it; the value itself when it
  /// keeps its kind.
  VValue* Format(VValue* value);

  int16_t table_ = 0;
  int16_t field_ = 0;
  VUniStr255 title_;
  ToolboxHandle tokens_ = 0;
  VUniStr255 format_;
  uint8_t timeFormat_ = 0;
  uint8_t dateFormat_ = 0;
};
