// Zero-terminated and count-prefixed texts as plain memory.

#include "foundation/strings/RawText.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace raw_text_test {

namespace {

using Bytes = std::vector<uint8_t>;

// Differs from every byte the copies are expected to write, so an untouched place can be
// recognised.
constexpr uint8_t kUntouched = 0xEE;
constexpr size_t kBuffer = 6;

// Pads the expected bytes to the full buffer with the fill value, so that a comparison also
// catches writes past the end of the copy.
Bytes Image(Bytes written) {
  written.resize(kBuffer, kUntouched);
  return written;
}

TEST(VStringConvertRawText, LengthsCountUpToTheTerminator) {
  EXPECT_EQ(CStringLength("abc"), 3);
  EXPECT_EQ(CStringLength(""), 0);
  EXPECT_EQ(CStringLength(nullptr), 0);
  // The 0 inside the literal ends the count, and the c after it is not reached.
  EXPECT_EQ(UniStringLength(u"ab\0c"), 2);
  EXPECT_EQ(UniStringLength(nullptr), 0);
}

// Every copy stays within its size, and a count always tells the
// characters that are really there.
TEST(VStringConvertRawText, CopiesStayWithinTheirSize) {
  // Static, so that the lambdas below can use it without capturing it.
  static const uint8_t kPascal[] = {4, 'w', 'x', 'y', 'z'};
  struct Case {
    const char* name;
    std::function<void(uint8_t*)> copy;
    Bytes expected;
  };
  // Size 6 holds each text whole. Size 3 leaves two characters beside the terminator or count
  // byte: abcdef becomes a, b, 0 or 2, a, b.
  const Case kCases[] = {
      {"CopyCString whole", [](uint8_t* b) { CopyCString("abc", reinterpret_cast<char*>(b), 6); },
       Image({'a', 'b', 'c', 0})},
      {"CopyCString cut", [](uint8_t* b) { CopyCString("abcdef", reinterpret_cast<char*>(b), 3); },
       Image({'a', 'b', 0})},
      {"CopyCString of size 0", [](uint8_t* b) { CopyCString("abc", reinterpret_cast<char*>(b), 0); },
       Image({})},
      {"CopyPascalString whole", [](uint8_t* b) { CopyPascalString(kPascal, b, 6); },
       Image({4, 'w', 'x', 'y', 'z'})},
      {"CopyPascalString cut counts what it copied", [](uint8_t* b) { CopyPascalString(kPascal, b, 3); },
       Image({2, 'w', 'x'})},
      {"PascalToCString whole",
       [](uint8_t* b) { PascalToCString(kPascal, reinterpret_cast<char*>(b), 6); },
       Image({'w', 'x', 'y', 'z', 0})},
      {"PascalToCString cut",
       [](uint8_t* b) { PascalToCString(kPascal, reinterpret_cast<char*>(b), 2); },
       Image({'w', 0})},
      {"CStringToPascal whole", [](uint8_t* b) { CStringToPascal("abc", b, 6); },
       Image({3, 'a', 'b', 'c'})},
      {"CStringToPascal cut", [](uint8_t* b) { CStringToPascal("abcdef", b, 3); },
       Image({2, 'a', 'b'})},
      {"CStringToPascal of none", [](uint8_t* b) { CStringToPascal(nullptr, b, 3); }, Image({0})},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Filled anew for each case, so nothing left by one copy can pass for the work of the next.
    Bytes buffer(kBuffer, kUntouched);
    c.copy(buffer.data());
    EXPECT_EQ(buffer, c.expected);
  }
}

// A count byte cannot count past 255.
TEST(VStringConvertRawText, CStringToPascalStopsAt255) {
  // Text and buffer are both larger than 255, which leaves the count byte as the only limit.
  const std::string text(300, 'q');
  Bytes buffer(400, kUntouched);
  CStringToPascal(text.c_str(), buffer.data(), 400);
  EXPECT_EQ(buffer[0], 255);
  EXPECT_EQ(buffer[255], 'q');
  // The count and 255 characters fill places 0 to 255. No terminator follows them.
  EXPECT_EQ(buffer[256], kUntouched);
}

}  // namespace

}  // namespace raw_text_test
