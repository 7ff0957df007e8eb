// The stream form of strings, against hand-written byte images.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/strings/VString.h"
#include "foundation/strings/VStringTestSupportPrivate.h"
#include "platform/win32/GlobalMemory.h"

namespace vstring_stream_test {

namespace {

using namespace string_test;

// Placed after a string in the stream. Its four bytes all differ, so a read that starts at a wrong
// offset does not give this value.
constexpr int32_t kMarker = 0x12345678;

// The caller owns the string. An empty argument still goes through PutAscii, which leaves the
// string not null.
std::unique_ptr<VString> NewString(int32_t kind, std::string_view ascii = {}) {
  std::unique_ptr<VString> text(NewStringOfStorageKind(kind));
  PutAscii(*text, ascii);
  return text;
}

// An image of the data after the kind and storage kind.
struct ImageCase {
  const char* name;
  int32_t kind;
  const char* text;
  // 0 writes the bare data; kValueStreamTag puts the kind and the storage kind in front, 8 bytes
  // in all.
  int32_t tag;
  bool bigEndian;
  Bytes image;
};

// The first long is the same in the three prefixes, and the second is the storage kind: 1, 4 or 6.
const Bytes kVvalUniFixed = Join({Be32(8), Be32(1)});
const Bytes kVvalMacHandle = Join({Be32(8), Be32(4)});
const Bytes kVvalWinHandle = Join({Be32(8), Be32(6)});

// After the optional prefix come the length, the charset, the characters and a terminator of one
// unit. "ab" in UTF-16 takes 4 + 4 + 4 + 2 = 14 bytes. An empty text stops after its length of 0,
// with neither charset nor terminator. The byte order applies to the longs and to UTF-16 units
// alike.
const ImageCase kImages[] = {
    {"empty UTF-16 with VVAL", kUniFixedStorage, "", kValueStreamTag, true,
     Join({kVvalUniFixed, Be32(0)})},
    {"empty Mac handle with VVAL", kMacHandleStorage, "", kValueStreamTag, true,
     Join({kVvalMacHandle, Be32(0)})},
    {"Mac abc without tag", kMacFixedStorage, "abc", 0, true,
     Join({Be32(3), Be32(0), {'a', 'b', 'c', 0}})},
    {"Windows abc with VVAL", kWinHandleStorage, "abc", kValueStreamTag, true,
     Join({kVvalWinHandle, Be32(3), Be32(1), {'a', 'b', 'c', 0}})},
    {"UTF-16 ab big-endian", kUniHandleStorage, "ab", 0, true,
     Join({Be32(2), Be32(2), {0, 'a', 0, 'b', 0, 0}})},
    {"UTF-16 ab little-endian", kUniFixedStorage, "ab", 0, false,
     {2, 0, 0, 0, 2, 0, 0, 0, 'a', 0, 'b', 0, 0, 0}},
    {"Windows fixed little-endian with VVAL", kWinFixedStorage, "abc", kValueStreamTag, false,
     {8, 0, 0, 0, 5, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 'a', 'b', 'c', 0}},
};

TEST(VStringStream, WritesTheDocumentedImages) {
  for (const ImageCase& c : kImages) {
    SCOPED_TRACE(c.name);
    auto text = NewString(c.kind, c.text);
    EXPECT_EQ(WrittenBytes(*text, c.tag, c.bigEndian), c.image);
  }
}

TEST(VStringStream, ReadsTheDocumentedImagesFromTheLengthOn) {
  constexpr int32_t kKindAndStorageBytes = 8;
  for (const ImageCase& c : kImages) {
    SCOPED_TRACE(c.name);
    // ReadFrom expects the stream to stand at the length, so the 8 prefix bytes are cut off where
    // the image has them.
    const Bytes data(c.image.begin() + (c.tag == kValueStreamTag ? kKindAndStorageBytes : 0),
                     c.image.end());
    ReadingStream stream(data, c.bigEndian);
    // Filled and null beforehand: reading makes it not null either way.
    auto text = NewString(c.kind, "old");
    text->SetNull(true);
    const bool empty = std::string(c.text).empty();
    // An empty text answers -3 instead of kStreamOK, although the string is set and the stream has
    // advanced normally.
    EXPECT_EQ(text->ReadFrom(*stream, 0), empty ? -3 : kStreamOK);
    EXPECT_EQ(Ascii(*text), c.text);
    EXPECT_FALSE(text->IsNull());
    // The whole image must be consumed, terminator included, or a following value would be read
    // from the wrong place.
    EXPECT_EQ(stream->GetPosition(), static_cast<int32_t>(data.size()));
  }
}

// The terminator is written after the characters whatever the stream held,
// so the string's own invariant stands after a read.
TEST(VStringStream, ReadingTerminatesWhateverTheStreamHeld) {
  const int32_t kKinds[] = {kUniFixedStorage, kUniHandleStorage, kMacFixedStorage,
                            kMacHandleStorage, kWinFixedStorage, kWinHandleStorage};
  for (int32_t kind : kKinds) {
    SCOPED_TRACE(kind);
    auto text = NewString(kind);
    // The stored charset is the string's own, so the characters are read without conversion. The
    // terminator's place holds X bytes, two for UTF-16 and one for the 8-bit sets, which must not
    // survive in the string.
    const Bytes image = text->IsUnicode()
                            ? Join({Be32(3), Be32(2), {0, 'a', 0, 'b', 0, 'c', 'X', 'X'}})
                            : Join({Be32(3), Be32(text->GetCharset()), {'a', 'b', 'c', 'X'}});
    ReadingStream stream(image);
    EXPECT_EQ(text->ReadFrom(*stream, 0), kStreamOK);
    EXPECT_EQ(Ascii(*text), "abc");
    EXPECT_EQ(UnitAfterText(*text), 0);
  }
}

// A text longer than the capacity is stepped over, stored width and all, so
// the value after it still reads.
TEST(VStringStream, TextBeyondTheCapacityIsSkippedAndTheNextValueReads) {
  struct Case {
    const char* name;
    int32_t charset;
    int32_t skipped;
  };
  // The skipped bytes are 300 characters and the terminator: 301 * 2 = 602 in UTF-16 and 301 in an
  // 8-bit set. The width follows the stored charset, not that of the reading string, which is
  // UTF-16 in each case.
  const Case kCases[] = {
      {"300 UTF-16 characters", kUnicodeCharset, 602},
      {"300 Mac characters", kMacCharset, 301},
      {"300 Windows characters", kWindowsCharset, 301},
  };
  constexpr int32_t kHeaderBytes = 8;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Bytes image = Join({Be32(300), Be32(c.charset)});
    image.resize(image.size() + c.skipped, c.charset == kUnicodeCharset ? 0 : 'x');
    image = Join({image, Be32(kMarker)});
    ReadingStream stream(image);
    auto text = NewString(kUniFixedStorage, "keep");
    // The answer 100 reports that the text was not taken, while the old text stays and the stream
    // can still be used.
    EXPECT_EQ(text->ReadFrom(*stream, 0), 100);
    EXPECT_EQ(Ascii(*text), "keep");
    EXPECT_EQ(stream->GetPosition(), kHeaderBytes + c.skipped);
    EXPECT_EQ(stream->GetLong(), kMarker);
  }
}

// A length the stream cannot hold is refused before anything is allocated:
// trusting it would size a handle from it.
TEST(VStringStream, LengthBeyondTheStreamIsRefusedWithoutAllocating) {
  struct Case {
    const char* name;
    int32_t length;
    int32_t charset;
    int32_t following;
    int32_t kind;
  };
  // The fourth case needs (3 + 1) * 2 = 8 bytes and has 7; the fifth needs 101 and has 50. For the
  // largest length, adding the terminator already exceeds 32 signed bits, so a size computed that
  // way would wrap and could pass the check.
  const Case kCases[] = {
      {"largest length, UTF-16 handle", 0x7FFFFFFF, kUnicodeCharset, 16, kUniHandleStorage},
      {"largest length, Mac handle", 0x7FFFFFFF, kMacCharset, 16, kMacHandleStorage},
      {"largest length, fixed", 0x7FFFFFFF, kUnicodeCharset, 16, kUniFixedStorage},
      {"one byte short of the terminator", 3, kUnicodeCharset, 7, kUniHandleStorage},
      {"other charset, short", 100, kWindowsCharset, 50, kUniHandleStorage},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Bytes image = Join({Be32(c.length), Be32(c.charset)});
    image.resize(image.size() + c.following, 'x');
    ReadingStream stream(image);
    auto text = NewString(c.kind, "keep");
    w32::hooks::Reset();
    // Taken after the string and the stream exist, so their own allocations do not count. An
    // unchanged number proves that the refusal came first.
    const uint64_t attempts = w32::hooks::AllocationAttempts();
    EXPECT_EQ(text->ReadFrom(*stream, 0), kStreamEndOfData);
    EXPECT_EQ(w32::hooks::AllocationAttempts(), attempts);
    // The error stays on the stream as well, unlike after a corrupt charset, where the status
    // remains kStreamOK.
    EXPECT_EQ(stream->GetStatus(), kStreamEndOfData);
    EXPECT_EQ(Ascii(*text), "keep");
    EXPECT_FALSE(text->IsNull());
  }
}

// The unit width follows from the charset: past a corrupt one nothing more
// can be skipped, and nothing is taken.
TEST(VStringStream, CorruptCharsetIsNotTaken) {
  // The known charsets are 0, 1 and 2, so these values lie on both sides of the range.
  for (int32_t charset : {3, 7, -1}) {
    SCOPED_TRACE(charset);
    const Bytes image = Join({Be32(3), Be32(charset), {'a', 'b', 'c', 0}});
    ReadingStream stream(image);
    auto text = NewString(kMacHandleStorage, "keep");
    EXPECT_EQ(text->ReadFrom(*stream, 0), 100);
    EXPECT_EQ(Ascii(*text), "keep");
    // The length and the charset have been read, 4 bytes each, and nothing after them.
    EXPECT_EQ(stream->GetPosition(), 8);
    EXPECT_EQ(stream->GetStatus(), kStreamOK);
  }
}

// Without room to convert in, the string is cleared as before, but the
// stored characters are skipped so the next value still reads.
TEST(VStringStream, NoRoomToConvertClearsAndSkips) {
  const Bytes image = Join({Be32(3), Be32(kMacCharset), {'a', 'b', 'c', 0}, Be32(kMarker)});
  ReadingStream stream(image);
  auto text = NewString(kUniFixedStorage, "keep");
  // Set after the string and the stream are built, so the failure falls within ReadFrom. Mac text
  // going into a UTF-16 string is what makes a conversion buffer necessary.
  w32::hooks::FailAllocations(1, -1);
  const int32_t answer = text->ReadFrom(*stream, 0);
  w32::hooks::Reset();
  EXPECT_EQ(answer, 100);
  // The old text is lost here, whereas a text beyond the capacity leaves it in place.
  EXPECT_EQ(text->GetLength(), 0);
  EXPECT_FALSE(text->IsNull());
  EXPECT_EQ(stream->GetLong(), kMarker);
}

TEST(VStringStream, ReadingIntoAHandleThatCannotGrowSkips) {
  const Bytes image = Join({Be32(3), Be32(kMacCharset), {'a', 'b', 'c', 0}, Be32(kMarker)});
  ReadingStream stream(image);
  // The stored set is the string's own, so no conversion is involved. Three characters do not fit
  // where one was, and the failure hits the growth of the handle; the old "k" must stay.
  auto text = NewString(kMacHandleStorage, "k");
  w32::hooks::FailAllocations(1, -1);
  const int32_t answer = text->ReadFrom(*stream, 0);
  w32::hooks::Reset();
  EXPECT_EQ(answer, 100);
  EXPECT_EQ(Ascii(*text), "k");
  EXPECT_EQ(stream->GetLong(), kMarker);
}

// Text stored in another set is converted on the way in.
TEST(VStringStream, ReadsTextOfAnotherCharset) {
  struct Case {
    const char* name;
    Bytes image;
    int32_t kind;
    std::vector<uint16_t> units;
  };
  // The euro appears in three forms: 173 in the Mac set, 0x80 in the Windows set and 0x20AC in
  // UTF-16. Cases that go from one 8-bit set to the other show that the byte itself changes, not
  // just its label.
  const Case kCases[] = {
      {"Mac abc into UTF-16", Join({Be32(3), Be32(kMacCharset), {'a', 'b', 'c', 0}}),
       kUniHandleStorage, {'a', 'b', 'c'}},
      {"Windows euro into Mac", Join({Be32(1), Be32(kWindowsCharset), {0x80, 0}}),
       kMacFixedStorage, {173}},
      {"Mac 173 into Windows", Join({Be32(1), Be32(kMacCharset), {173, 0}}), kWinHandleStorage,
       {0x80}},
      {"UTF-16 euro into Mac", Join({Be32(1), Be32(kUnicodeCharset), {0x20, 0xAC, 0, 0}}),
       kMacHandleStorage, {173}},
      {"Mac 173 into UTF-16", Join({Be32(1), Be32(kMacCharset), {173, 0}}), kUniFixedStorage,
       {0x20AC}},
      {"Windows e acute into UTF-16", Join({Be32(1), Be32(kWindowsCharset), {0xE9, 0}}),
       kUniFixedStorage, {0xE9}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ReadingStream stream(c.image);
    auto text = NewString(c.kind, "old");
    // A successful read has to lift the null flag, in addition to replacing the old text.
    text->SetNull(true);
    EXPECT_EQ(text->ReadFrom(*stream, 0), kStreamOK);
    EXPECT_EQ(Units(*text), c.units);
    EXPECT_FALSE(text->IsNull());
    EXPECT_EQ(stream->GetPosition(), static_cast<int32_t>(c.image.size()));
  }
}

}  // namespace

}  // namespace vstring_stream_test
