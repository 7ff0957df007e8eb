/*
 * Splits a SYLK stream into records and records into fields. RecordReader reads the stream in
 * blocks and hands out one record at a time; the first line break it meets decides whether LF or
 * CR ends the later ones. SplitFields then cuts a record at single semicolons, and ReadNumber and
 * Unescaped interpret the pieces. Because the reader reads ahead, the stream's position is right
 * again only after the reader is destroyed.
 */
#include "document/formats/SylkRecord.h"

#include <cstdint>
#include <cstring>
#include <limits>

#include "foundation/streams/VStream.h"

namespace sylk {

namespace {

constexpr uint8_t kCarriageReturn = 13;
constexpr uint8_t kLineFeed = 10;
constexpr char kSeparator = ';';
constexpr size_t kBufferSize = 4096;

}  // namespace

RecordReader::RecordReader(VStream& stream) : stream_(stream), buffer_(kBufferSize) {
  if (stream_.GetStatus() == kStreamOK) start_ = stream_.GetPosition();
}

RecordReader::~RecordReader() {
  // The buffer read ahead; the caller sees the stream where the records
  // handed out end.
  if (start_ >= 0 && consumed_ > 0) {
    stream_.SetPosition(static_cast<int32_t>(start_ + consumed_));
  }
}

// The length goes in as room and comes back as bytes read; once nothing is read, the input counts
// as ended for good.
bool RecordReader::Fill() {
  if (drained_ || start_ < 0) return false;
  int32_t length = static_cast<int32_t>(buffer_.size());
  stream_.ReadBytes(buffer_.data(), &length);
  if (length <= 0) {
    drained_ = true;
    return false;
  }
  at_ = 0;
  end_ = static_cast<size_t>(length);
  return true;
}

// A last record without a line break still counts: the result is true once a byte was taken, even
// if the record is empty.
bool RecordReader::Next(std::string& record) {
  record.clear();
  bool any = false;
  bool leading = true;
  while (true) {
    if (at_ == end_ && !Fill()) return any;
    if (!leading && !first_) {
      // Inside a record whose end is known: the bytes up to it at once.
      const uint8_t* from = buffer_.data() + at_;
      const size_t left = end_ - at_;
      const void* found = std::memchr(from, lineFeeds_ ? kLineFeed : kCarriageReturn, left);
      const size_t taken = found ? static_cast<size_t>(static_cast<const uint8_t*>(found) - from) : left;
      record.append(reinterpret_cast<const char*>(from), taken);
      at_ += taken;
      consumed_ += static_cast<int64_t>(taken);
      if (!found) continue;
      ++at_;
      ++consumed_;
      return true;
    }
    const uint8_t byte = buffer_[at_++];
    ++consumed_;
    any = true;
    if (byte == kLineFeed && leading && !lineFeeds_) {
      // The LF of a CR LF pair, or of a blank LF before the first record.
      leading = false;
      continue;
    }
    leading = false;
    if (first_ && (byte == kLineFeed || byte == kCarriageReturn)) {
      first_ = false;
      lineFeeds_ = byte == kLineFeed;
      return true;
    }
    if (byte == (lineFeeds_ ? kLineFeed : kCarriageReturn)) return true;
    record.push_back(static_cast<char>(byte));
  }
}

// "C;X1;KA;;B" gives C, X1 and KA;;B. The fields are views into the record, so they hold only
// while it is unchanged.
void SplitFields(std::string_view record, std::vector<std::string_view>& fields) {
  fields.clear();
  size_t start = 0;
  size_t i = 0;
  while (i < record.size()) {
    if (record[i] != kSeparator) {
      ++i;
      continue;
    }
    if (i + 1 < record.size() && record[i + 1] == kSeparator) {
      i += 2;
      continue;
    }
    fields.push_back(record.substr(start, i - start));
    start = ++i;
  }
  fields.push_back(record.substr(start));
}

int32_t ReadNumber(std::string_view text, size_t& at) {
  constexpr int64_t kMost = std::numeric_limits<int32_t>::max();
  int64_t value = 0;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
    value = value * 10 + (text[at] - '0');
    // Clamping at each digit keeps value * 10 within 64 bits, however long the number is.
    if (value > kMost) value = kMost;
    ++at;
  }
  return static_cast<int32_t>(value);
}

std::string Unescaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    out.push_back(text[i]);
    // Skips the second of each pair, so ";;;;" becomes ";;".
    if (text[i] == kSeparator && i + 1 < text.size() && text[i + 1] == kSeparator) ++i;
  }
  return out;
}

}  // namespace sylk
