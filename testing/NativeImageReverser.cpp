/*
 * Turns a document image of either byte order into its twin in the other. The twin starts as a
 * copy, and one walk from the first byte reads fields from the unchanged input and reverses them
 * at the same position in the copy; single bytes and opaque runs stay as copied. The order, form
 * and version found at the start decide how later items are read. Items must be walked in document
 * order, since lengths read on the way fix where the next one begins. Input that does not fit
 * throws Cut, which Reverse turns into false and a reason.
 */
#include "testing/NativeImageReverser.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "cells/CompiledFormula.h"
#include "testing/NativeImage.h"

namespace native_image {
namespace {

// Four-character codes, first character in the most significant byte.
uint32_t Code(const char (&text)[5]) {
  // The parameter type accepts just an array of five chars, so a literal that is not four
  // characters and its closing 0 fails to compile.
  return static_cast<uint32_t>(native_test::NativeImage::TagValue(text));
}

// The fewest bytes of one entry of each counted list, so that a count the
// bytes left cannot hold is caught before its entries are walked.
constexpr size_t kByteEntry = 1;
constexpr size_t kShortEntry = 2;
constexpr size_t kLongEntry = 4;
constexpr size_t kBitEntry = 0;  // bits packed into bytes, checked when read
constexpr size_t kRangeEntry = 4 * 4;
constexpr size_t kSizeEntry = 4 + 4 + 1;
constexpr size_t kTitleEntry = 4 + 4;
// A column source's tag, short and column long; what follows depends on the tag, so this is a
// lower bound.
constexpr size_t kSourceEntry = 10;
constexpr size_t kTaloCellEntry = 4 + 4 + 4;
constexpr size_t kLumoCellEntry = 4 + kTaloCellEntry;
constexpr size_t kNamedCellEntry = 12;
constexpr size_t kBorderEntry = 20;
constexpr size_t kRangeAttributesEntry = 78;
// 2 for the short, 16 for four longs, 4 bytes, 8 for two longs, 4 for the long that picks the form
// and 4 for the smallest value, a lone kind 0.
constexpr size_t kPictureEntry = 38;

// Value kinds of the tagged value form.
enum Kind : int32_t {
  kNull = 0,
  kBoolean = 1,
  kShort = 2,
  kLong = 3,
  kReal = 5,
  kTime = 6,
  kDate = 7,
  kText = 8,
  kPicture = 10,
  kLongLong = 12,
};

constexpr int32_t kUtf16Charset = 2;
constexpr int32_t kTitlesFrom = 2;
constexpr int32_t kAttributeByteFrom = 4;
constexpr int32_t kNameUnitsOfFormats = 42;
constexpr int32_t kNameUnitsOfFonts = 62;
constexpr int32_t kUniversalPrintBytes = 34;
constexpr int32_t kEndLongsAfterZero = 5;

// Ends the walk from any depth when the image cannot be followed; its text becomes the reason
// Reverse gives.
struct Cut : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// Walks the image from its first byte, reading each field in the image's
/// order and reversing it in the twin.
class Walk {
 public:
  Walk(const std::vector<uint8_t>& in, std::vector<uint8_t>& out) : in_(in), out_(out) {
    // Starting from a full copy means that passing over bytes is enough to keep them, and that the
    // twin has the image's size.
    out_ = in_;
  }

  void Document() {
    Need(4);
    // The image's order is the one in which the tag reads as a form.
    const uint32_t asBig = ReadAt(0, 4, true);
    // A little-endian image stores the tag's long reversed, so LUTD stands there as the bytes D,
    // T, U, L and matches in this reading only.
    const uint32_t asLittle = ReadAt(0, 4, false);
    if (asBig == Code("LUMD") || asBig == Code("LUTD")) {
      big_ = true;
    } else if (asLittle == Code("LUMD") || asLittle == Code("LUTD")) {
      big_ = false;
    } else {
      throw Cut("no document tag");
    }
    talo_ = (big_ ? asBig : asLittle) == Code("LUTD");
    // The tag was only peeked at above; this reads it as a field, so that it is reversed in the
    // twin too.
    Long();
    version_ = Long();
    Settings();
    Long();
    Long();
    Short();
    Short();
    Long();
    Long();
    if (!talo_) Long();  // formula option
    Sizes();
    if (version_ >= kTitlesFrom) Titles();
    Sizes();
    if (version_ >= kTitlesFrom) Titles();
    // This long is there either way: 0 when there is no link, otherwise the tag, which TableLink
    // therefore does not read again.
    if (static_cast<uint32_t>(Long()) == Code("DYNR")) TableLink();
    Cells();
    NamedCells();
    NameTable(kNameUnitsOfFormats, 0);                           // display formats
    Borders();
    Attributes(true);                                            // default cell attributes
    Rects();                                                     // output ranges
    NameTable(kNameUnitsOfFonts, 0);                             // fonts
    NameTable(kNameUnitsOfFonts, 0);                             // id names
    Pictures();
    if (static_cast<uint32_t>(Long()) == Code("XPRI")) PrintRecord();
    PageSetup();
    RangeAttributes();
    NameTable(kNameUnitsOfFormats, 62);                          // styles
    // The display options: six bytes, two colour longs, six bytes.
    Bytes(6);
    Long();
    Long();
    Bytes(6);
    if (talo_) Bytes(1);                                         // tool bars
    Attributes(true);                                            // header attributes
    const int32_t ranges = Count(kRangeEntry);
    for (int32_t i = 0; i < ranges * 4; ++i) Long();
    Long();
    Long();
    if (talo_) {
      Long();
      Long();
    }
    Blocks();
  }

  size_t Position() const { return at_; }

 private:
  // Checks before at_ moves, so at_ never passes the end of the image; Count relies on that when
  // it subtracts.
  void Need(size_t bytes) const {
    if (at_ + bytes > in_.size()) throw Cut("cut at " + std::to_string(at_));
  }
  // Neither checks bounds nor moves at_, so callers make sure the bytes are there first. With the
  // bytes 01 00 and width 2, little-endian takes 00 and then 01 and gives 1; big-endian gives 256.
  uint32_t ReadAt(size_t at, int32_t width, bool big) const {
    uint32_t value = 0;
    for (int32_t i = 0; i < width; ++i) {
      const uint32_t byte = in_[at + (big ? i : width - 1 - i)];
      value = (value << 8) | byte;
    }
    return value;
  }
  // Reverses a field of the width where it stands and answers its value.
  uint32_t Field(int32_t width) {
    Need(static_cast<size_t>(width));
    // The value comes from in_, which is never changed, so it is right whatever has been reversed
    // in out_ already.
    const uint32_t value = ReadAt(at_, width, big_);
    std::reverse(out_.begin() + static_cast<std::ptrdiff_t>(at_),
                 out_.begin() + static_cast<std::ptrdiff_t>(at_ + width));
    at_ += static_cast<size_t>(width);
    return value;
  }
  int32_t Long() { return static_cast<int32_t>(Field(4)); }
  int16_t Short() { return static_cast<int16_t>(Field(2)); }
  // Serves any eight-byte field, long longs included; no value is given because the walk never
  // depends on one.
  void Real() {
    Need(8);
    std::reverse(out_.begin() + static_cast<std::ptrdiff_t>(at_),
                 out_.begin() + static_cast<std::ptrdiff_t>(at_ + 8));
    at_ += 8;
  }
  uint8_t Byte() {
    Need(1);
    return in_[at_++];
  }
  void Bytes(size_t count) {
    Need(count);
    at_ += count;
  }
  /// A count whose entries of the least size must fit what is left.
  int32_t Count(size_t leastEntry) {
    const int32_t count = Long();
    // The sign is tested first, as a negative count would turn huge in the cast. For example, 3
    // ranges need 48 bytes, so with 40 left the count is refused before any entry is read.
    if (count < 0 || static_cast<size_t>(count) * leastEntry > in_.size() - at_) {
      // Long has already moved past the count, so 4 is taken off to name where it stands.
      throw Cut("count " + std::to_string(count) + " at " + std::to_string(at_ - 4));
    }
    return count;
  }

  // Length, then (above 0) the charset and the units with their 0.
  void String() {
    const int32_t length = Count(kByteEntry);
    if (length == 0) return;
    const int32_t charset = Long();
    if (charset == kUtf16Charset) {
      // Runs to length inclusive to take the closing 0: for "ab" the length is 2 and three shorts
      // are reversed. Count allowed for one byte a character only, so Short's own check catches a
      // text cut in its units.
      for (int32_t i = 0; i <= length; ++i) Short();
    } else {
      // In other charsets a character is one byte, so the text and its closing 0 have no order to
      // reverse.
      Bytes(static_cast<size_t>(length) + 1);
    }
  }

  // Kind, then the kind's data.
  void Value() {
    const int32_t kind = Long();
    switch (kind) {
      case kNull:
        return;
      case kBoolean:
      case kShort:
        Short();
        return;
      case kLong:
      case kTime:
        Long();
        return;
      case kReal:
      case kLongLong:
        Real();
        return;
      case kDate:
        Short();
        Short();
        Short();
        return;
      case kText:
        Long();  // storage kind
        String();
        return;
      case kPicture: {
        Long();  // format
        const int32_t size = Count(kByteEntry);
        Bytes(static_cast<size_t>(size));
        return;
      }
      default:
        // An unknown kind has an unknown length, so the walk could not find the next field.
        throw Cut("value kind " + std::to_string(kind) + " at " + std::to_string(at_ - 4));
    }
  }

  void Settings() {
    Short();
    for (int32_t i = 0; i < 5; ++i) String();
    for (int32_t i = 0; i < 2; ++i) {
      Short();
      Short();
      Short();
      Long();
    }
  }

  void Sizes() {
    const int32_t count = Count(kSizeEntry);
    for (int32_t i = 0; i < count; ++i) {
      Long();
      Long();
      Byte();
    }
  }

  void Titles() {
    const int32_t count = Count(kTitleEntry);
    for (int32_t i = 0; i < count; ++i) {
      Long();
      String();
    }
  }

  void TableLink() {
    Short();
    Long();
    Long();
    Long();
    const int32_t sources = Count(kSourceEntry);
    for (int32_t i = 0; i < sources; ++i) {
      const auto tag = static_cast<uint32_t>(Long());
      Short();
      Long();  // column
      if (tag == Code("DYNA")) {
        Short();
        String();
      } else if (tag == Code("DYNF")) {
        for (int32_t k = 0; k < 4; ++k) Short();
      } else if (tag == Code("DYNK")) {
        Long();
        String();
      } else {
        // The tag, short and column just read take 10 bytes, so this names the tag's position.
        throw Cut("column source tag at " + std::to_string(at_ - 10));
      }
    }
  }

  // The token block stays in the order of its writer's memory; the formula
  // reader turns it when the stream's order is reversed.
  void TokenBlock() {
    const int32_t length = Count(kByteEntry);
    if (length == 0) return;
    Need(static_cast<size_t>(length));
    std::vector<uint8_t> block(in_.begin() + static_cast<std::ptrdiff_t>(at_),
                               in_.begin() + static_cast<std::ptrdiff_t>(at_ + length));
    // Works on a copy because the input is const. A big-endian image counts as foreign and is
    // turned from that order, a little-endian one is turned to it; the block is written back at
    // the same length only when this succeeds.
    if (!SwapFormulaImage(block.data(), block.size(),
                          big_ ? FormulaImageOrder::kFromForeign : FormulaImageOrder::kToForeign)) {
      throw Cut("token block at " + std::to_string(at_));
    }
    std::copy(block.begin(), block.end(), out_.begin() + static_cast<std::ptrdiff_t>(at_));
    at_ += static_cast<size_t>(length);
  }

  void Content() {
    const auto tag = static_cast<uint32_t>(Long());
    if (tag == Code("EMPT")) {
      Short();
    } else if (tag == Code("VVAL")) {
      Short();
      Need(4);
      // NONE may stand where a value's kind would be. Peeking leaves at_ in place, so Value can
      // still read the kind itself.
      if (ReadAt(at_, 4, big_) == Code("NONE")) {
        Long();
      } else {
        Value();
      }
    } else if (tag == Code("VAR4")) {
      Short();
      Short();
      String();
    } else if (tag == Code("FILD")) {
      Short();
      Short();
      Short();
    } else if (tag == Code("FORM")) {
      Short();
      Long();
      Long();
      Long();
      Value();
      TokenBlock();
    } else if (tag == Code("LUCC")) {
      Long();  // kind
      Short();
      Short();
      String();
      String();
      Long();
      // The second text is there only when this byte is 'T'; reading it unasked would take the
      // next cell's bytes.
      if (Byte() == 'T') String();
    } else {
      throw Cut("content tag at " + std::to_string(at_ - 4));
    }
  }

  // What a Lumo size covers past the fields known here stays as it is.
  void SkipTo(size_t start, int32_t size) {
    if (size < 0) throw Cut("size at " + std::to_string(start));
    // The size counts from its own long. A Lumo cell holding EMPT takes 4 + 8 + 4 + 2 = 18 bytes,
    // so a size of 21 passes over 3 more, while one of 17 is refused.
    const size_t end = start + static_cast<size_t>(size);
    if (end < at_) throw Cut("size shorter than its record at " + std::to_string(start));
    Bytes(end - at_);
  }

  void Cells() {
    const int32_t count = Count(talo_ ? kTaloCellEntry : kLumoCellEntry);
    for (int32_t i = 0; i < count; ++i) {
      const size_t start = at_;
      // Only Lumo records carry a size; in the Talo form a cell ends where its known fields end.
      const int32_t size = talo_ ? 0 : Long();
      Long();
      Long();
      Content();
      if (!talo_) SkipTo(start, size);
      // Before version 4 there is no attribute byte, and the next cell follows at once.
      if (version_ < kAttributeByteFrom) continue;
      if (Byte() != 1) continue;
      const size_t attributesAt = at_;
      const int32_t attributesSize = talo_ ? 0 : Long();
      Attributes(true);
      if (!talo_) SkipTo(attributesAt, attributesSize);
    }
  }

  // The 62-byte record, after its version when it carries one.
  void Attributes(bool withVersion) {
    if (withVersion) Short();
    Bytes(6);
    Short();
    Short();
    Long();
    Long();
    Short();
    Short();
    Short();
    for (int32_t i = 0; i < 6; ++i) Long();
    Bytes(4);
    for (int32_t i = 0; i < 5; ++i) Short();
  }

  void Rect() {
    for (int32_t i = 0; i < 4; ++i) Long();
  }

  void Rects() {
    Short();
    const int32_t count = Count(kRangeEntry);
    for (int32_t i = 0; i < count; ++i) Rect();
  }

  void NamedCells() {
    Short();
    const int32_t count = Count(kNamedCellEntry);
    for (int32_t i = 0; i < count; ++i) {
      Long();
      Long();
      String();
    }
  }

  // Version, next id, count, then each: id, the name's units and, for the
  // styles, the attributes without their version.
  void NameTable(int32_t units, int32_t attributeBytes) {
    Short();
    Short();
    // Names fill a fixed number of units, so the entry size is exact: 2 + 84 = 86 bytes for a
    // display format, 126 for a font and 148 for a style with its 62 attribute bytes.
    const int32_t count = Count(static_cast<size_t>(2 + units * 2 + attributeBytes));
    for (int32_t i = 0; i < count; ++i) {
      Short();
      for (int32_t k = 0; k < units; ++k) Short();
      if (attributeBytes != 0) Attributes(false);
    }
  }

  void Borders() {
    Short();
    // One version short covers both lists, each with its own count.
    for (int32_t lines = 0; lines < 2; ++lines) {
      const int32_t count = Count(kBorderEntry);
      for (int32_t i = 0; i < count; ++i) {
        Bytes(4);
        Rect();
      }
    }
  }

  void RangeAttributes() {
    Short();
    const int32_t count = Count(kRangeAttributesEntry);
    for (int32_t i = 0; i < count; ++i) {
      Rect();
      Attributes(false);
    }
  }

  void HostReference() {
    Long();  // its tag
    Short();
    Short();
    Bytes(2);
    String();
    const int32_t length = Count(kByteEntry);
    Bytes(static_cast<size_t>(length));
  }

  void Pictures() {
    Short();
    const int32_t count = Count(kPictureEntry);
    for (int32_t i = 0; i < count; ++i) {
      Short();
      for (int32_t k = 0; k < 4; ++k) Long();
      Bytes(4);
      Long();
      Long();
      // This long chooses the form: 1 is followed by a host reference, anything else by a tagged
      // value with a kind long of its own.
      if (Long() == 1) {
        HostReference();
      } else {
        Value();  // a picture, or 0 for none
      }
    }
  }

  // The record's own tag and version, then its chunks up to the first tag
  // it does not know.
  void PrintRecord() {
    Long();
    Long();
    for (;;) {
      // With too few bytes for a tag this just returns; the page setup read next then raises the
      // Cut.
      if (at_ + 4 > in_.size()) return;
      // Only peeked at, because the first four bytes that are no known tag already belong to the
      // page setup.
      const uint32_t tag = ReadAt(at_, 4, big_);
      if (tag == Code("UPRI")) {
        Long();
        Short();
        Short();
        for (int32_t i = 0; i < 6; ++i) Long();
        Short();
        Short();
        Short();
        static_assert(2 + 2 + 6 * 4 + 3 * 2 == kUniversalPrintBytes);
      } else if (tag == Code("MPRI") || tag == Code("WPRI") || tag == Code("CPRI")) {
        Long();
        // These chunks carry their own length, and their contents are kept in the order they have.
        Bytes(static_cast<size_t>(Count(kByteEntry)));
      } else {
        return;
      }
    }
  }

  // With no print ranges and six empty values this comes to 2 + 8 + 5 + 16 + 6 + 64 + 24 = 125
  // bytes.
  void PageSetup() {
    Short();
    for (int32_t i = 0; i < 4; ++i) Short();
    Bytes(5);
    for (int32_t i = 0; i < 4; ++i) Long();
    Rects();
    Attributes(true);
    for (int32_t i = 0; i < 6; ++i) Value();
  }

  void Blocks() {
    for (;;) {
      const auto tag = static_cast<uint32_t>(Long());
      if (tag == 0) break;
      // An absolute position compared with at_, so the document must start at the image's first
      // byte.
      const int32_t end = Long();
      if (tag == Code("VSPI") || tag == Code("HSPI")) {
        // A first count of 0 stands alone. Otherwise the sizes follow under a count of their own,
        // then the lock flags under another.
        if (Long() != 0) {
          const int32_t sizes = Count(kShortEntry);
          for (int32_t i = 0; i < sizes; ++i) Short();
          const int32_t flags = Count(kBitEntry);
          // Flags are packed eight to a byte and rounded up, so 10 flags take (10 + 7) / 8 = 2
          // bytes.
          Bytes((static_cast<size_t>(flags) + 7) / 8);
        }
      } else if (tag == Code("COLB") || tag == Code("ROWB")) {
        const int32_t count = Count(kLongEntry);
        for (int32_t i = 0; i < count; ++i) Long();
      } else if (tag == Code("PRFS")) {
        Bytes(4);
      } else if (end == 0) {
        continue;
      }
      // An end of 0 gives no extent to pass over, so the next tag is read right after the fields
      // walked so far.
      if (end == 0) continue;
      if (static_cast<size_t>(end) < at_) throw Cut("block end before its data at " + std::to_string(at_));
      // Passes over what a block holds beyond the fields read here, which is the whole body of an
      // unknown one; those bytes keep their order. A negative end becomes huge in the cast and
      // fails the bounds check.
      Bytes(static_cast<size_t>(end) - at_);
    }
    // The five longs after the end, when the image holds them.
    for (int32_t i = 0; i < kEndLongsAfterZero && at_ + 4 <= in_.size(); ++i) Long();
  }

  // Must not be the same vector as out_, or values would be read from bytes already reversed.
  const std::vector<uint8_t>& in_;
  std::vector<uint8_t>& out_;
  size_t at_ = 0;
  bool big_ = false;
  bool talo_ = false;
  int32_t version_ = 0;
};

}  // namespace

bool Reverse(const std::vector<uint8_t>& image, std::vector<uint8_t>& twin, std::string* why) {
  std::vector<uint8_t> out;
  // The walk fills a local vector, so twin keeps its old contents on failure and may even be the
  // same object as image.
  Walk walk(image, out);
  try {
    walk.Document();
  } catch (const Cut& cut) {
    // Set only on failure. An empty image, for instance, fails the first check and gives "cut at
    // 0".
    if (why != nullptr) *why = cut.what();
    return false;
  }
  twin = std::move(out);
  return true;
}

}  // namespace native_image
