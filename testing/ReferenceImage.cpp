/*
 * Compares what a device context holds with a stored PNG picture and says where the two differ.
 * The pixels are read from the context, the reference is decoded, and a mismatch leaves the
 * drawing, and for equal sizes a difference picture, in a failure folder; an environment variable
 * turns the comparison into rewriting the reference. Pictures pass through a small PNG codec:
 * writing filters each row, deflates all rows into one fixed-code block and wraps that in zlib and
 * chunks, while reading undoes these steps in reverse. Both directions share the row predictor and
 * the length and distance tables, so a change there affects writing and reading alike.
 */
#include "testing/ReferenceImage.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/win32/Blit.h"
#include "platform/win32/DeviceBitmaps.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/PngWriter.h"

namespace testimages {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Only its presence counts: the value 0 turns rewriting on just as 1 does.
constexpr const char* kRewriteVariable = "SHEETPACK_REWRITE_REFERENCES";

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr size_t kChunkOverhead = 12;  // length, type, CRC
constexpr size_t kHeaderSize = 13;
constexpr uint8_t kBitDepth = 8;
constexpr uint8_t kColorTypeRgb = 2;
constexpr size_t kBytesPerPixel = 3;
constexpr uint8_t kZlibMethod = 0x78;  // deflate, 32 KiB window
constexpr uint8_t kZlibFlags = 0x01;   // makes the header a multiple of 31
// The two header bytes, read as one big-endian number, must divide by this: 0x7801 is 30721 = 31 *
// 991.
constexpr uint32_t kZlibCheckModulus = 31;
constexpr uint8_t kZlibDeflate = 8;
constexpr uint8_t kZlibPresetDictionary = 0x20;
// Bounds the memory a file's header can ask for: at most 16384 * (16384 * 3 + 1) = 805322752 bytes
// of rows.
constexpr int32_t kLargestImageSide = 1 << 14;
constexpr uint16_t kDirectDepth = 32;
constexpr size_t kDirectBytesPerPixel = 4;

// The row filters.
enum Filter : uint8_t {
  kFilterNone = 0,
  kFilterSub = 1,
  kFilterUp = 2,
  kFilterAverage = 3,
  kFilterPaeth = 4,
};
// One past the last filter. The encoder tries 0 to 4; the decoder refuses a larger filter byte,
// which Predict would otherwise treat as no filter.
constexpr uint8_t kFilterCount = 5;

// Deflate's block kinds.
enum BlockKind : uint32_t {
  kBlockStored = 0,
  kBlockFixed = 1,
  kBlockDynamic = 2,
};

constexpr int32_t kLongestCode = 15;
constexpr int32_t kEndOfBlock = 256;
constexpr int32_t kFirstLengthSymbol = 257;
// Only symbols up to 285 have a meaning, but the fixed code is complete only with all 288;
// InflateCodes refuses the last two.
constexpr int32_t kLiteralLengthSymbols = 288;
constexpr int32_t kDistanceSymbols = 30;
constexpr int32_t kCodeLengthSymbols = 19;
constexpr int32_t kShortestMatch = 3;
constexpr int32_t kLongestMatch = 258;
constexpr int32_t kWindow = 32768;
// Limits the earlier positions tried for each match. A smaller number costs compression, not
// correctness.
constexpr int32_t kMatchChain = 64;
constexpr int32_t kHashBits = 15;

// Indexed by symbol - 257; the length is the base plus the value of the extra bits. Length 20 has
// index 12: base 19, two extra bits holding 1.
constexpr std::array<uint16_t, 29> kLengthBase = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                  15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                  67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<uint8_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                  2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// The distances work like the lengths: 100 has index 13, base 97 and five extra bits holding 3.
// The last entry reaches 24577 + 8191 = 32768, the whole window.
constexpr std::array<uint16_t, 30> kDistanceBase = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<uint8_t, 30> kDistanceExtra = {0, 0, 0,  0,  1,  1,  2,  2,  3,  3,
                                                    4, 4, 5,  5,  6,  6,  7,  7,  8,  8,
                                                    9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order code lengths of the code-length code arrive in.
constexpr std::array<uint8_t, kCodeLengthSymbols> kCodeLengthOrder = {
    16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
// Code-length symbols that repeat: the previous length, or zeros.
constexpr int32_t kRepeatPrevious = 16;
constexpr int32_t kRepeatZeros = 17;
constexpr int32_t kRepeatManyZeros = 18;

// --- byte helpers ---

uint32_t ReadBE32(const Bytes& bytes, size_t at) {
  // Needs four bytes from `at` on and doesn't check for them, so callers test the size first.
  return uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 | uint32_t{bytes[at + 2]} << 8 |
         bytes[at + 3];
}

void WriteBE32(Bytes& out, uint32_t value) {
  for (int32_t shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<uint8_t>(value >> shift));
}

void PutChunk(Bytes& out, const char type[4], const Bytes& data) {
  WriteBE32(out, static_cast<uint32_t>(data.size()));
  // Taken after the length was written, because the CRC covers the type and the data but not the
  // length.
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  WriteBE32(out, w32::Crc32(out.data() + start, out.size() - start));
}

// --- row filters ---

uint8_t Paeth(uint8_t left, uint8_t up, uint8_t upLeft) {
  // Computed in 32 bits, as p runs from -255 to 510. With left 100, up 110 and upLeft 105, p is
  // 105 and the distances are 5, 5 and 0, so upLeft wins. Ties go to left, then up; the format
  // fixes that order, and another one would decode wrongly.
  const int32_t p = int32_t{left} + up - upLeft;
  const int32_t pa = std::abs(p - left);
  const int32_t pb = std::abs(p - up);
  const int32_t pc = std::abs(p - upLeft);
  if (pa <= pb && pa <= pc) return left;
  return pb <= pc ? up : upLeft;
}

/// What the filter predicts for byte i of a row from the row above and the
/// bytes already known.
uint8_t Predict(uint8_t filter, const uint8_t* row, const uint8_t* above, size_t i) {
  // The left neighbour is the same channel of the previous pixel, three bytes back; neighbours
  // outside the picture count as 0. Only bytes before i are read from the row, so the encoder's
  // full row and the decoder's half-rebuilt one give the same prediction.
  const uint8_t left = i >= kBytesPerPixel ? row[i - kBytesPerPixel] : 0;
  const uint8_t up = above ? above[i] : 0;
  const uint8_t upLeft = above && i >= kBytesPerPixel ? above[i - kBytesPerPixel] : 0;
  switch (filter) {
    case kFilterSub:
      return left;
    case kFilterUp:
      return up;
    case kFilterAverage:
      return static_cast<uint8_t>((int32_t{left} + up) / 2);
    case kFilterPaeth:
      return Paeth(left, up, upLeft);
    default:
      return 0;
  }
}

// --- deflate, written ---

class BitWriter {
 public:
  /// Bits of a value, least significant first.
  void Put(uint32_t value, int32_t count) {
    // Used for header fields and extra bits: the value 6 in 3 bits goes out as 0, 1, 1.
    for (int32_t i = 0; i < count; ++i) PutBit((value >> i) & 1);
  }
  /// A Huffman code, most significant bit first.
  void PutCode(uint32_t code, int32_t length) {
    // The reader extends a code one bit at a time from its top, so the order is the reverse of
    // Put's: the code 6 in 3 bits goes out as 1, 1, 0.
    for (int32_t i = length - 1; i >= 0; --i) PutBit((code >> i) & 1);
  }
  // Flushes a partly filled last byte, its unused high bits 0, and moves the buffer out, so call
  // it once, after the last Put.
  Bytes Finish() {
    if (used_ > 0) bytes_.push_back(current_);
    return std::move(bytes_);
  }

 private:
  void PutBit(uint32_t bit) {
    // Each byte fills from its lowest bit upwards, the order in which BitReader takes the bits
    // out.
    current_ = static_cast<uint8_t>(current_ | bit << used_);
    if (++used_ < 8) return;
    bytes_.push_back(current_);
    current_ = 0;
    used_ = 0;
  }
  Bytes bytes_;
  uint8_t current_ = 0;
  int32_t used_ = 0;
};

// Writes the code that FixedCodes describes by lengths alone. Literal 65 becomes 0x30 + 65 = 0x71
// in 8 bits, and the end of block becomes seven 0 bits.
void PutFixedSymbol(BitWriter& bits, int32_t symbol) {
  if (symbol < 144) return bits.PutCode(0x30 + static_cast<uint32_t>(symbol), 8);
  if (symbol < 256) return bits.PutCode(0x190 + static_cast<uint32_t>(symbol - 144), 9);
  if (symbol < 280) return bits.PutCode(static_cast<uint32_t>(symbol - 256), 7);
  bits.PutCode(0xC0 + static_cast<uint32_t>(symbol - 280), 8);
}

// Takes lengths 3 to 258 and distances 1 to 32768; below the first base the searches would run off
// the tables. Length 20 at distance 100 gives symbol 269 with extra 1, then distance code 13 with
// extra 3. Searching from the top gives length 258 its own symbol rather than 227 plus 31.
void PutMatch(BitWriter& bits, int32_t length, int32_t distance) {
  size_t code = kLengthBase.size() - 1;
  while (kLengthBase[code] > length) --code;
  PutFixedSymbol(bits, kFirstLengthSymbol + static_cast<int32_t>(code));
  bits.Put(static_cast<uint32_t>(length - kLengthBase[code]), kLengthExtra[code]);
  size_t dcode = kDistanceBase.size() - 1;
  while (kDistanceBase[dcode] > distance) --dcode;
  // The fixed distance codes all have 5 bits, so the code equals its symbol.
  bits.PutCode(static_cast<uint32_t>(dcode), 5);
  bits.Put(static_cast<uint32_t>(distance - kDistanceBase[dcode]), kDistanceExtra[dcode]);
}

// Needs three bytes at `at`. The product wraps and its top 15 bits pick the chain. Different bytes
// may share a chain, which is harmless because Deflate compares the bytes themselves.
uint32_t HashAt(const Bytes& raw, size_t at) {
  const uint32_t key = uint32_t{raw[at]} << 16 | uint32_t{raw[at + 1]} << 8 | raw[at + 2];
  return (key * 2654435761u) >> (32 - kHashBits);
}

/// One fixed-code block, with matches found through chains of earlier
/// positions of the same three bytes.
Bytes Deflate(const Bytes& raw) {
  BitWriter bits;
  bits.Put(1, 1);  // the last block
  bits.Put(kBlockFixed, 2);
  // `head` holds the newest position for each hash and `previous` the next older one for each
  // position; -1 ends a chain.
  std::vector<int32_t> head(size_t{1} << kHashBits, -1);
  std::vector<int32_t> previous(raw.size(), -1);
  const auto insert = [&](size_t at) {
    // The last two positions have no three bytes to hash and so never start a match.
    if (at + kShortestMatch > raw.size()) return;
    const uint32_t hash = HashAt(raw, at);
    previous[at] = head[hash];
    head[hash] = static_cast<int32_t>(at);
  };
  size_t at = 0;
  while (at < raw.size()) {
    int32_t bestLength = 0;
    int32_t bestDistance = 0;
    if (at + kShortestMatch <= raw.size()) {
      const size_t longest = std::min<size_t>(kLongestMatch, raw.size() - at);
      int32_t candidate = head[HashAt(raw, at)];
      for (int32_t tries = 0; candidate >= 0 && tries < kMatchChain; ++tries) {
        const auto distance = static_cast<int32_t>(at) - candidate;
        // A chain leads to ever older positions, so once one is outside the window the rest are
        // too.
        if (distance > kWindow) break;
        size_t length = 0;
        // The earlier text may run into the text being matched: four equal bytes become one
        // literal and a match of length 3 at distance 1.
        while (length < longest && raw[static_cast<size_t>(candidate) + length] == raw[at + length])
          ++length;
        // Only a longer match replaces the best one, so among equals the nearest stays, which
        // needs no more extra bits.
        if (static_cast<int32_t>(length) > bestLength) {
          bestLength = static_cast<int32_t>(length);
          bestDistance = distance;
          if (length == longest) break;
        }
        candidate = previous[static_cast<size_t>(candidate)];
      }
    }
    // The format has no shorter match. This also covers an empty chain and candidates that merely
    // share the hash.
    if (bestLength < kShortestMatch) {
      PutFixedSymbol(bits, raw[at]);
      // Inserted only after the search, or the position would find itself at distance 0.
      insert(at);
      ++at;
      continue;
    }
    PutMatch(bits, bestLength, bestDistance);
    // Every position inside the match joins the chains, so that later matches can start there as
    // well.
    for (int32_t i = 0; i < bestLength; ++i) insert(at + static_cast<size_t>(i));
    at += static_cast<size_t>(bestLength);
  }
  PutFixedSymbol(bits, kEndOfBlock);
  return bits.Finish();
}

// --- deflate, read ---

class BitReader {
 public:
  // Keeps a reference, so the bytes must outlive the reader.
  explicit BitReader(const Bytes& bytes) : bytes_(bytes) {}
  bool Get(int32_t count, uint32_t& value) {
    // A count of 0 succeeds with 0, even at the end of the data; codes without extra bits rely on
    // that.
    value = 0;
    for (int32_t i = 0; i < count; ++i) {
      uint32_t bit = 0;
      if (!GetBit(bit)) return false;
      value |= bit << i;
    }
    return true;
  }
  bool GetBit(uint32_t& bit) {
    if (at_ >= bytes_.size()) return false;
    bit = (bytes_[at_] >> used_) & 1;
    if (++used_ == 8) {
      used_ = 0;
      ++at_;
    }
    return true;
  }
  // Stored blocks and the closing checksum start on a byte boundary. A reader already on one stays
  // there.
  void ToByte() {
    if (used_ == 0) return;
    used_ = 0;
    ++at_;
  }
  size_t Position() const { return at_; }
  void Skip(size_t count) { at_ += count; }
  // Counts a partly read byte as whole, so call ToByte first when whole bytes are wanted. The test
  // keeps the subtraction from wrapping.
  size_t Left() const { return at_ < bytes_.size() ? bytes_.size() - at_ : 0; }

 private:
  const Bytes& bytes_;
  size_t at_ = 0;
  int32_t used_ = 0;
};

/// A canonical Huffman code: how many codes of each length, and the symbols
/// in code order.
struct Huffman {
  // Entry 0 counts the symbols without a code, which Decode never looks at.
  std::array<int32_t, kLongestCode + 1> count{};
  std::vector<int32_t> symbols;

  /// False when the lengths over-fill the code.
  bool Build(const int32_t* lengths, int32_t n) {
    count.fill(0);
    for (int32_t i = 0; i < n; ++i) ++count[static_cast<size_t>(lengths[i])];
    // The codes still free at this length: each added bit doubles them and the symbols of that
    // length use some up. Three symbols of length 1 leave 2 - 3 = -1 and are refused. Codes left
    // over are accepted; Decode answers -1 when it meets one.
    int32_t left = 1;
    for (int32_t len = 1; len <= kLongestCode; ++len) {
      left = left * 2 - count[static_cast<size_t>(len)];
      if (left < 0) return false;
    }
    // Where each length's symbols start, which sorts them by length and then by number. Lengths 2,
    // 1, 2 give the symbols 1, 0, 2, with the codes 0, 10 and 11. The extra entry takes the write
    // at len + 1 for the longest length.
    std::array<int32_t, kLongestCode + 2> offset{};
    for (int32_t len = 1; len <= kLongestCode; ++len)
      offset[static_cast<size_t>(len + 1)] =
          offset[static_cast<size_t>(len)] + count[static_cast<size_t>(len)];
    symbols.assign(static_cast<size_t>(n), 0);
    for (int32_t i = 0; i < n; ++i) {
      if (lengths[i] != 0)
        symbols[static_cast<size_t>(offset[static_cast<size_t>(lengths[i])]++)] = i;
    }
    return true;
  }

  /// The next symbol, or -1.
  int32_t Decode(BitReader& bits) const {
    // `first` is the lowest code of the current length and `index` the number of symbols with
    // shorter codes. With lengths 2, 1, 2 and the bits 1, 1: after one bit, code 1 is past the
    // single code 0, so index becomes 1 and first 2; after two, code 3 gives symbols[1 + 3 - 2],
    // which is symbol 2.
    int32_t code = 0;
    int32_t first = 0;
    int32_t index = 0;
    for (int32_t len = 1; len <= kLongestCode; ++len) {
      uint32_t bit = 0;
      if (!bits.GetBit(bit)) return -1;
      code |= static_cast<int32_t>(bit);
      const int32_t here = count[static_cast<size_t>(len)];
      if (code - here < first) return symbols[static_cast<size_t>(index + code - first)];
      index += here;
      first = (first + here) << 1;
      code <<= 1;
    }
    return -1;
  }
};

bool InflateCodes(BitReader& bits, const Huffman& literals, const Huffman& distances, Bytes& out,
                  size_t limit) {
  for (;;) {
    const int32_t symbol = literals.Decode(bits);
    if (symbol < 0) return false;
    if (symbol < kEndOfBlock) {
      // Checked before each byte is added, so damaged data can't make the output grow beyond the
      // limit.
      if (out.size() >= limit) return false;
      out.push_back(static_cast<uint8_t>(symbol));
      continue;
    }
    if (symbol == kEndOfBlock) return true;
    const auto code = static_cast<size_t>(symbol - kFirstLengthSymbol);
    if (code >= kLengthBase.size()) return false;
    uint32_t extra = 0;
    if (!bits.Get(kLengthExtra[code], extra)) return false;
    const size_t length = kLengthBase[code] + extra;
    const int32_t dsymbol = distances.Decode(bits);
    if (dsymbol < 0 || static_cast<size_t>(dsymbol) >= kDistanceBase.size()) return false;
    const auto dcode = static_cast<size_t>(dsymbol);
    if (!bits.Get(kDistanceExtra[dcode], extra)) return false;
    const size_t distance = kDistanceBase[dcode] + extra;
    // A distance may not reach back before the first byte of the output, which is shared by all
    // blocks of the stream.
    if (distance > out.size() || out.size() + length > limit) return false;
    // One byte at a time, because a match may overlap its own output: after "a", length 3 at
    // distance 1 reads bytes this loop has just added.
    for (size_t i = 0; i < length; ++i) out.push_back(out[out.size() - distance]);
  }
}

void FixedCodes(Huffman& literals, Huffman& distances) {
  std::array<int32_t, kLiteralLengthSymbols> lengths{};
  for (size_t i = 0; i < lengths.size(); ++i)
    lengths[i] = i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8;
  literals.Build(lengths.data(), kLiteralLengthSymbols);
  // 30 of the 32 five-bit codes are used. The other two make Decode return -1, which InflateCodes
  // treats as damage.
  std::array<int32_t, kDistanceSymbols> dlengths{};
  dlengths.fill(5);
  distances.Build(dlengths.data(), kDistanceSymbols);
}

bool DynamicCodes(BitReader& bits, Huffman& literals, Huffman& distances) {
  uint32_t nlen = 0;
  uint32_t ndist = 0;
  uint32_t ncode = 0;
  if (!bits.Get(5, nlen) || !bits.Get(5, ndist) || !bits.Get(4, ncode)) return false;
  // The fields store the counts less their smallest values, so 257 literal and length symbols, 1
  // distance and 4 code lengths are the least.
  nlen += 257;
  ndist += 1;
  ncode += 4;
  if (nlen > kLiteralLengthSymbols || ndist > kDistanceSymbols) return false;
  std::array<int32_t, kCodeLengthSymbols> codeLengths{};
  // Lengths not sent stay 0, meaning that the symbol isn't used.
  for (uint32_t i = 0; i < ncode; ++i) {
    uint32_t length = 0;
    if (!bits.Get(3, length)) return false;
    codeLengths[kCodeLengthOrder[i]] = static_cast<int32_t>(length);
  }
  Huffman lengthCode;
  if (!lengthCode.Build(codeLengths.data(), kCodeLengthSymbols)) return false;
  std::vector<int32_t> lengths;
  // Both codes' lengths arrive as one sequence, and a repeat may cross from the first into the
  // second, so they are split only after the loop.
  while (lengths.size() < nlen + ndist) {
    const int32_t symbol = lengthCode.Decode(bits);
    if (symbol < 0) return false;
    if (symbol < kRepeatPrevious) {
      lengths.push_back(symbol);
      continue;
    }
    uint32_t repeat = 0;
    int32_t value = 0;
    if (symbol == kRepeatPrevious) {
      if (lengths.empty() || !bits.Get(2, repeat)) return false;
      value = lengths.back();
      repeat += 3;
    } else if (symbol == kRepeatZeros) {
      if (!bits.Get(3, repeat)) return false;
      repeat += 3;
    } else {
      // kRepeatManyZeros, the last symbol of the code.
      static_assert(kRepeatManyZeros == kCodeLengthSymbols - 1);
      if (!bits.Get(7, repeat)) return false;
      repeat += 11;
    }
    // A repeat must end within the sequence, so the loop leaves exactly nlen + ndist lengths and
    // the split at nlen holds.
    if (lengths.size() + repeat > nlen + ndist) return false;
    lengths.insert(lengths.end(), repeat, value);
  }
  // Without a code for the end of block, the block could never finish properly.
  if (lengths[kEndOfBlock] == 0) return false;
  return literals.Build(lengths.data(), static_cast<int32_t>(nlen)) &&
         distances.Build(lengths.data() + nlen, static_cast<int32_t>(ndist));
}

/// The bytes of a zlib stream, at most `limit` of them; false when damaged.
bool Inflate(const Bytes& zlib, size_t limit, Bytes& out) {
  // Two header bytes and four of checksum are the least a stream has.
  if (zlib.size() < 6) return false;
  if ((zlib[0] & 0x0F) != kZlibDeflate || (zlib[1] & kZlibPresetDictionary) != 0 ||
      (uint32_t{zlib[0]} << 8 | zlib[1]) % kZlibCheckModulus != 0)
    return false;
  // Without the header, so the reader's positions index this copy directly.
  const Bytes body(zlib.begin() + 2, zlib.end());
  BitReader bits(body);
  uint32_t last = 0;
  while (last == 0) {
    uint32_t kind = 0;
    if (!bits.Get(1, last) || !bits.Get(2, kind)) return false;
    if (kind == kBlockStored) {
      bits.ToByte();
      const size_t at = bits.Position();
      if (bits.Left() < 4) return false;
      // The length is followed by its complement as a check: 5 comes with 0xFFFA. Both are
      // little-endian, unlike the checksum at the end.
      const uint32_t length = body[at] | uint32_t{body[at + 1]} << 8;
      const uint32_t check = body[at + 2] | uint32_t{body[at + 3]} << 8;
      if ((length ^ 0xFFFF) != check || bits.Left() < 4 + length || out.size() + length > limit)
        return false;
      out.insert(out.end(), body.begin() + static_cast<std::ptrdiff_t>(at + 4),
                 body.begin() + static_cast<std::ptrdiff_t>(at + 4 + length));
      bits.Skip(4 + length);
      continue;
    }
    Huffman literals;
    Huffman distances;
    if (kind == kBlockFixed) {
      FixedCodes(literals, distances);
    } else if (kind != kBlockDynamic || !DynamicCodes(bits, literals, distances)) {
      return false;
    }
    if (!InflateCodes(bits, literals, distances, out, limit)) return false;
  }
  // The checksum covers the unpacked bytes and starts at the next whole byte; anything after it is
  // ignored.
  bits.ToByte();
  if (bits.Left() < 4) return false;
  return ReadBE32(body, bits.Position()) == w32::Adler32(out.data(), out.size());
}

// --- files ---

bool ReadFile(const fs::path& path, Bytes& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

bool WriteFile(const fs::path& path, const Bytes& bytes) {
  // An error here isn't thrown or reported; if the folder is missing, the file doesn't open and
  // the stream's state gives false.
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

std::string Hex(w32::COLORREF color) {
  // The channels are printed in decimal, widened first because a uint8_t would print as a
  // character.
  std::ostringstream text;
  text << "RGB(" << int32_t{w32::GetRValue(color)} << "," << int32_t{w32::GetGValue(color)} << ","
       << int32_t{w32::GetBValue(color)} << ")";
  return text.str();
}

}  // namespace

Image ImageOfDc(w32::HDC dc) {
  Image image;
  // A 32-bit bitmap reads fastest as its bits (blue, green, red, unused);
  // any other through the stand-in's own PNG writer.
  const w32::HBITMAP bitmap(w32::GetCurrentObject(dc, w32::OBJ_BITMAP));
  w32::BITMAP description{};
  if (bitmap && w32::GetObjectA(bitmap, sizeof description, &description) != 0 &&
      description.bmBitsPixel == kDirectDepth && description.bmWidth > 0 &&
      description.bmHeight > 0) {
    const auto width = static_cast<size_t>(description.bmWidth);
    const auto height = static_cast<size_t>(description.bmHeight);
    // Rows of 32-bit pixels need no padding, so width * height * 4 is the exact size; if fewer
    // bytes arrive, the PNG route below is taken.
    Bytes bits(width * height * kDirectBytesPerPixel);
    const auto size = static_cast<int32_t>(bits.size());
    if (w32::GetBitmapBits(bitmap, size, bits.data()) == size) {
      image.width = description.bmWidth;
      image.height = description.bmHeight;
      image.pixels.reserve(width * height);
      for (size_t i = 0; i < bits.size(); i += kDirectBytesPerPixel)
        image.pixels.push_back(w32::RGB(bits[i + 2], bits[i + 1], bits[i]));
      return image;
    }
  }
  // A failure gives an image without pixels, which MatchesReference reports.
  if (!DecodePng(w32::EncodeDcAsPng(dc), image)) return {};
  return image;
}

std::vector<uint8_t> EncodeCompressedPng(const Image& image) {
  const auto width = static_cast<size_t>(image.width);
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != width * static_cast<size_t>(image.height))
    return {};
  Bytes out(std::begin(kSignature), std::end(kSignature));
  Bytes header;
  WriteBE32(header, static_cast<uint32_t>(image.width));
  WriteBE32(header, static_cast<uint32_t>(image.height));
  header.insert(header.end(), {kBitDepth, kColorTypeRgb, 0, 0, 0});
  PutChunk(out, "IHDR", header);

  const size_t rowBytes = width * kBytesPerPixel;
  Bytes raw;
  Bytes row(rowBytes);
  Bytes above;
  Bytes filtered(rowBytes);
  Bytes best(rowBytes);
  for (int32_t y = 0; y < image.height; ++y) {
    for (size_t x = 0; x < width; ++x) {
      const w32::COLORREF color = image.At(static_cast<int32_t>(x), y);
      row[x * 3] = w32::GetRValue(color);
      row[x * 3 + 1] = w32::GetGValue(color);
      row[x * 3 + 2] = w32::GetBValue(color);
    }
    // The usual choice: the filter whose bytes, taken as signed, sum
    // smallest.
    uint8_t bestFilter = kFilterNone;
    // Negative means that no filter has been tried yet, so the first is taken whatever its sum.
    int64_t bestSum = -1;
    for (uint8_t filter = kFilterNone; filter < kFilterCount; ++filter) {
      int64_t sum = 0;
      for (size_t i = 0; i < rowBytes; ++i) {
        // The difference wraps modulo 256 and the decoder's addition wraps back: 10 - 250 is
        // stored as 16, and 250 + 16 gives 10 again.
        filtered[i] = static_cast<uint8_t>(
            row[i] - Predict(filter, row.data(), above.empty() ? nullptr : above.data(), i));
        sum += std::abs(static_cast<int8_t>(filtered[i]));
      }
      // On a tie the lower filter number stays, so the same picture gives the same bytes.
      if (bestSum >= 0 && sum >= bestSum) continue;
      bestSum = sum;
      bestFilter = filter;
      best = filtered;
    }
    raw.push_back(bestFilter);
    raw.insert(raw.end(), best.begin(), best.end());
    // The next row is predicted from the unfiltered bytes, which are what the decoder has rebuilt
    // by then.
    above = row;
  }
  Bytes zlib{kZlibMethod, kZlibFlags};
  const Bytes compressed = Deflate(raw);
  zlib.insert(zlib.end(), compressed.begin(), compressed.end());
  // Taken over the filtered rows before compression, because Inflate checks what it has unpacked.
  WriteBE32(zlib, w32::Adler32(raw.data(), raw.size()));
  PutChunk(out, "IDAT", zlib);
  PutChunk(out, "IEND", {});
  return out;
}

// Reads just the kind of PNG written here, 8-bit RGB without interlace, though with any deflate
// blocks and any number of data chunks.
bool DecodePng(const std::vector<uint8_t>& bytes, Image& image) {
  if (bytes.size() < sizeof kSignature ||
      !std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin()))
    return false;
  Bytes header;
  Bytes zlib;
  bool ended = false;
  for (size_t at = sizeof kSignature; !ended;) {
    // The checks keep `at` within the bytes, so this subtraction can't wrap. A file that stops
    // before IEND ends here.
    if (bytes.size() - at < kChunkOverhead) return false;
    const uint32_t length = ReadBE32(bytes, at);
    // Compared by subtracting from what is left, since adding to a huge length could overflow.
    if (length > bytes.size() - at - kChunkOverhead) return false;
    if (ReadBE32(bytes, at + 8 + length) != w32::Crc32(bytes.data() + at + 4, 4 + length))
      return false;
    const std::string type(bytes.begin() + static_cast<std::ptrdiff_t>(at + 4),
                           bytes.begin() + static_cast<std::ptrdiff_t>(at + 8));
    const auto data = bytes.begin() + static_cast<std::ptrdiff_t>(at + 8);
    if (type == "IHDR") header.assign(data, data + length);
    // The compressed data may be split over several chunks and is joined before unpacking. Other
    // chunk types are skipped once their CRC matches.
    if (type == "IDAT") zlib.insert(zlib.end(), data, data + length);
    ended = type == "IEND";
    at += kChunkOverhead + length;
  }
  if (header.size() != kHeaderSize) return false;
  const uint32_t width = ReadBE32(header, 0);
  const uint32_t height = ReadBE32(header, 4);
  // Depth, colour type, compression, filter method, interlace.
  if (width == 0 || height == 0 || width > kLargestImageSide || height > kLargestImageSide ||
      header[8] != kBitDepth || header[9] != kColorTypeRgb || header[10] != 0 || header[11] != 0 ||
      header[12] != 0)
    return false;
  const size_t rowBytes = width * kBytesPerPixel;
  // Each row is preceded by its filter byte. The total serves both as Inflate's limit and as the
  // exact size required.
  const size_t expected = height * (rowBytes + 1);
  Bytes raw;
  if (!Inflate(zlib, expected, raw) || raw.size() != expected) return false;

  // From here on the caller's image changes, even if a bad filter byte makes the result false.
  image.width = static_cast<int32_t>(width);
  image.height = static_cast<int32_t>(height);
  image.pixels.assign(static_cast<size_t>(width) * height, 0);
  Bytes row(rowBytes);
  Bytes above;
  for (size_t y = 0; y < height; ++y) {
    const uint8_t* line = raw.data() + y * (rowBytes + 1);
    const uint8_t filter = line[0];
    if (filter >= kFilterCount) return false;
    for (size_t i = 0; i < rowBytes; ++i)
      row[i] = static_cast<uint8_t>(
          line[1 + i] + Predict(filter, row.data(), above.empty() ? nullptr : above.data(), i));
    for (size_t x = 0; x < width; ++x)
      image.pixels[y * width + x] = w32::RGB(row[x * 3], row[x * 3 + 1], row[x * 3 + 2]);
    above = row;
  }
  return true;
}

// Both images must have the same size, as the loop uses one index for both; MatchesReferenceIn
// checks that beforehand.
Image DifferenceImage(const Image& expected, const Image& actual) {
  constexpr w32::COLORREF kChanged = w32::RGB(255, 0, 0);
  constexpr int32_t kFade = 4;  // the unchanged pixels keep a quarter of their contrast
  constexpr int32_t kFull = 255;
  Image diff{expected.width, expected.height, expected.pixels};
  for (size_t i = 0; i < diff.pixels.size(); ++i) {
    if (expected.pixels[i] != actual.pixels[i]) {
      diff.pixels[i] = kChanged;
      continue;
    }
    const w32::COLORREF c = expected.pixels[i];
    // Pulls a channel towards white so that the red stands out: 0 becomes 192, 100 becomes 217 and
    // 255 stays.
    const auto fade = [&](uint8_t v) { return static_cast<uint8_t>(kFull - (kFull - v) / kFade); };
    diff.pixels[i] =
        w32::RGB(fade(w32::GetRValue(c)), fade(w32::GetGValue(c)), fade(w32::GetBValue(c)));
  }
  return diff;
}

::testing::AssertionResult MatchesReference(w32::HDC dc, const std::string& name) {
  const Image actual = ImageOfDc(dc);
  if (actual.pixels.empty()) return ::testing::AssertionFailure() << "no bitmap to compare";
  return MatchesReferenceIn(actual, name, SHEETPACK_REFERENCE_FOLDER, SHEETPACK_REFERENCE_FAILURES);
}

::testing::AssertionResult MatchesReferenceIn(const Image& actual, const std::string& name,
                                              const std::string& folder,
                                              const std::string& failureFolder) {
  const fs::path reference = fs::path(folder) / (name + ".png");
  // Nothing is compared in this mode, so the test passes with whatever was drawn.
  if (std::getenv(kRewriteVariable)) {
    if (!WriteFile(reference, EncodeCompressedPng(actual)))
      return ::testing::AssertionFailure() << "cannot write " << reference;
    return ::testing::AssertionSuccess() << "rewrote " << reference;
  }
  const fs::path failures = failureFolder;
  const fs::path drawn = failures / (name + "-drawn.png");
  Bytes bytes;
  Image expected;
  if (!ReadFile(reference, bytes) || !DecodePng(bytes, expected)) {
    WriteFile(drawn, EncodeCompressedPng(actual));
    return ::testing::AssertionFailure()
           << "no readable reference " << reference << "; the drawing is " << drawn << "; set "
           << kRewriteVariable << "=1 to write it";
  }
  // Must come before the pixels are compared, because the loops below index both images alike.
  if (expected.width != actual.width || expected.height != actual.height) {
    WriteFile(drawn, EncodeCompressedPng(actual));
    return ::testing::AssertionFailure()
           << name << " is " << actual.width << "x" << actual.height << ", its reference "
           << expected.width << "x" << expected.height << "; the drawing is " << drawn;
  }
  if (expected.pixels == actual.pixels) return ::testing::AssertionSuccess();
  size_t changed = 0;
  // Starts past the end so that the first differing index replaces it. That index becomes a
  // position by the width: 250 in a picture 100 wide is (50,2).
  size_t first = expected.pixels.size();
  for (size_t i = 0; i < expected.pixels.size(); ++i) {
    if (expected.pixels[i] == actual.pixels[i]) continue;
    ++changed;
    first = std::min(first, i);
  }
  const fs::path difference = failures / (name + "-difference.png");
  WriteFile(drawn, EncodeCompressedPng(actual));
  WriteFile(difference, EncodeCompressedPng(DifferenceImage(expected, actual)));
  const auto width = static_cast<size_t>(actual.width);
  return ::testing::AssertionFailure()
         << name << ": " << changed << " pixels differ from " << reference << ", the first at ("
         << first % width << "," << first / width << "): " << Hex(expected.pixels[first])
         << " expected, " << Hex(actual.pixels[first]) << " drawn; the drawing is " << drawn
         << ", the differences " << difference << "; after an intended change run with "
         << kRewriteVariable << "=1";
}

}  // namespace testimages
