#pragma once

// SYLK text as records and fields. A record is the bytes up to the next CR;
// an LF that starts a record is dropped, so CR and CR LF files read alike
// and an LF inside a record is data. Files whose first record ends at a
// bare LF (no CR before it) use LF as the record end throughout: some
// programs write them so, and read by CR they would be one long record.
//
// Fields split at a single ";"; a doubled ";;" stays in its field (only the
// value and name fields turn it into ";"). Numbers in a field are leading
// decimal digits, without a sign; they saturate at the 32-bit maximum, as
// the text comes from outside.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class VStream;

namespace sylk {

/// Reads records from the stream's position through a buffer; when it goes,
/// the stream stands right after the last record it handed out.
class RecordReader {
 public:
  explicit RecordReader(VStream& stream);
  RecordReader(const RecordReader&) = delete;
  RecordReader& operator=(const RecordReader&) = delete;
  ~RecordReader();

  /// The next record's bytes without its end. A last record may end with
  /// the stream. False when nothing is left or the stream failed.
  bool Next(std::string& record);
  /// The first record ended at a bare LF.
  bool EndsAtLineFeeds() const { return lineFeeds_; }

 private:
  /// More bytes into the buffer; false when none came.
  bool Fill();

  VStream& stream_;
  std::vector<uint8_t> buffer_;
  size_t at_ = 0;
  size_t end_ = 0;
  int64_t start_ = -1;
  int64_t consumed_ = 0;
  bool first_ = true;
  bool lineFeeds_ = false;
  bool drained_ = false;
};

/// The record's fields, the record type first, each still holding its
/// ";;". Views into the record.
void SplitFields(std::string_view record, std::vector<std::string_view>& fields);

/// The leading decimal digits of text from at on, which moves past them; 0
/// without digits. Saturates at 2,147,483,647.
int32_t ReadNumber(std::string_view text, size_t& at);
inline int32_t LeadingNumber(std::string_view text) {
  size_t at = 0;
  return ReadNumber(text, at);
}

/// Every ";;" as ";".
std::string Unescaped(std::string_view text);

}  // namespace sylk
