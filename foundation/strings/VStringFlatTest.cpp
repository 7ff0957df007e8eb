// The flat form of strings: values packed one after another in a buffer.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/memory/VMemoryManager.h"
#include "foundation/strings/VString.h"
#include "foundation/strings/VStringTestSupportPrivate.h"
#include "foundation/text/VTextEncoding.h"

namespace vstring_flat_test {

namespace {

using namespace string_test;

constexpr uint8_t kUntouched = 0xEE;

std::unique_ptr<VString> NewString(int32_t kind) {
  return std::unique_ptr<VString>(NewStringOfStorageKind(kind));
}

std::unique_ptr<VString> NewString(int32_t kind, const Bytes& ownUnits) {
  auto text = NewString(kind);
  if (text->IsUnicode()) {
    const std::u16string units(ownUnits.begin(), ownUnits.end());
    text->SetFromUniChars(units.data(), 0, static_cast<int32_t>(units.size()));
  } else {
    text->SetFromChars8(ownUnits.data(), 0, static_cast<int32_t>(ownUnits.size()), kOwnCharset);
  }
  return text;
}

// Images in this machine's memory order (little-endian counts).
struct ImageCase {
  const char* name;
  int32_t kind;
  Bytes units;
  Bytes image;
};

const ImageCase kImages[] = {
    {"UTF-16 ab", kUniFixedStorage, {'a', 'b'}, {2, 0, 'a', 0, 'b', 0, 0, 0}},
    {"empty UTF-16", kUniHandleStorage, {}, {0, 0, 0, 0}},
    {"Windows abc", kWinHandleStorage, {'a', 'b', 'c'}, {3, 'a', 'b', 'c', 0}},
    {"Mac euro, written as Windows", kMacFixedStorage, {173}, {1, 0x80, 0}},
    {"empty Mac", kMacHandleStorage, {}, {0, 0}},
};

TEST(VStringFlat, WritesTheCountedForm) {
  for (const ImageCase& c : kImages) {
    SCOPED_TRACE(c.name);
    auto text = NewString(c.kind, c.units);
    // Written at an odd address: the flat form is unaligned.
    Bytes buffer(c.image.size() + 2, kUntouched);
    uint8_t* end = text->WriteToBuffer(buffer.data() + 1);
    EXPECT_EQ(end, buffer.data() + 1 + c.image.size());
    EXPECT_EQ(Bytes(buffer.begin() + 1, buffer.end() - 1), c.image);
    EXPECT_EQ(buffer.back(), kUntouched);
    EXPECT_EQ(text->GetFlatSize(), static_cast<int32_t>(c.image.size()));
  }
}

TEST(VStringFlat, ReadsTheCountedForm) {
  for (const ImageCase& c : kImages) {
    SCOPED_TRACE(c.name);
    Bytes buffer(c.image.size() + 1);
    std::memcpy(buffer.data() + 1, c.image.data(), c.image.size());
    auto text = NewString(c.kind, {'o', 'l', 'd'});
    text->SetNull(true);
    const uint8_t* end = text->ReadFromBuffer(buffer.data() + 1);
    EXPECT_EQ(end, buffer.data() + buffer.size());
    EXPECT_EQ(Units(*text), std::vector<uint16_t>(c.units.begin(), c.units.end()));
    EXPECT_FALSE(text->IsNull());
  }
}

// Only 255 characters are written (254 from a Mac string, which converts
// into a count-byte text). The size, the writer and the reader agree on
// that, so the values after a long one still read.
TEST(VStringFlat, LongTextsKeepTheValuesAfterThemInStep) {
  struct Case {
    const char* name;
    int32_t kind;
    int32_t length;
    int32_t kept;
  };
  const Case kCases[] = {
      {"UTF-16, 300", kUniHandleStorage, 300, 255}, {"Windows, 300", kWinHandleStorage, 300, 255},
      {"Mac, 300", kMacHandleStorage, 300, 254},    {"Mac, 255", kMacFixedStorage, 255, 254},
      {"UTF-16, 255", kUniFixedStorage, 255, 255},  {"Windows, 3", kWinFixedStorage, 3, 3},
  };
  std::vector<std::unique_ptr<VString>> written;
  size_t total = 0;
  for (const Case& c : kCases) {
    written.push_back(NewString(c.kind, Bytes(c.length, 'x')));
    total += written.back()->GetFlatSize();
  }
  Bytes buffer(total + 1, kUntouched);
  uint8_t* at = buffer.data() + 1;
  for (size_t i = 0; i < written.size(); ++i) {
    SCOPED_TRACE(kCases[i].name);
    const int32_t size = written[i]->GetFlatSize();
    EXPECT_EQ(size, (kCases[i].kept + 2) * written[i]->GetCharSize());
    uint8_t* next = written[i]->WriteToBuffer(at);
    EXPECT_EQ(next - at, size);
    at = next;
  }
  ASSERT_EQ(at, buffer.data() + buffer.size());

  const uint8_t* from = buffer.data() + 1;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto text = NewString(c.kind);
    from = text->ReadFromBuffer(from);
    EXPECT_EQ(Ascii(*text), std::string(c.kept, 'x'));
  }
  EXPECT_EQ(from, buffer.data() + buffer.size());
}

// Text tables under which Mac byte 0xC0 is U+2200, which has no Windows
// byte; every other byte is Latin-1. Language 1049 converts between the
// 8-bit sets through UTF-16, so the character is lost on the way.
class LossyEncoding : public VTextEncoding {
 public:
  static constexpr uint8_t kMacOnly = 0xC0;
  static constexpr char16_t kMacOnlyCode = 0x2200;

  VMemoryHandle LoadTable(uint32_t type, int16_t) override {
    Bytes table;
    if (type == Type("macu") || type == Type("winu")) {
      Put(table, 1);
      for (int32_t byte = 0; byte < 256; ++byte) {
        Put(table, type == Type("macu") && byte == kMacOnly ? kMacOnlyCode : byte);
      }
    } else if (type == Type("umac")) {
      Put(table, 1);  // one byte per character
      Put(table, 2);  // ranges
      PutIdentityRange(table, 128, 255, kMacOnly);
      PutIdentityRange(table, kMacOnlyCode, kMacOnlyCode, -1, kMacOnly);
    } else if (type == Type("uwin")) {
      Put(table, 1);
      Put(table, 1);
      PutIdentityRange(table, 128, 255, -1);
    } else {
      Put(table, 0);  // no ranges: case mappings and class sets
    }
    return gMemoryManager->NewHandleFromData(table.data(), static_cast<uint32_t>(table.size()));
  }

 private:
  static constexpr uint32_t Type(const char (&code)[5]) {
    return uint32_t{uint8_t(code[0])} << 24 | uint32_t{uint8_t(code[1])} << 16 |
           uint32_t{uint8_t(code[2])} << 8 | uint8_t(code[3]);
  }
  static void Put(Bytes& table, int32_t number) {
    const auto value = static_cast<uint16_t>(number);
    uint8_t bytes[2];
    std::memcpy(bytes, &value, sizeof value);
    table.insert(table.end(), bytes, bytes + 2);
  }
  // Each code of the range maps to its own value as a byte (or to byte),
  // except missing, which has none.
  static void PutIdentityRange(Bytes& table, int32_t first, int32_t last, int32_t missing,
                               int32_t byte = -1) {
    Put(table, first);
    Put(table, last);
    for (int32_t code = first; code <= last; ++code) {
      const int32_t value = code == missing ? 0 : (byte >= 0 ? byte : code);
      table.push_back(static_cast<uint8_t>(value));
      table.push_back(0);
    }
  }
};

class VStringFlatLossy : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = gTextEncoding;
    gTextEncoding = new LossyEncoding();
    ASSERT_EQ(gTextEncoding->LoadTables(1049), 0);
  }
  void TearDown() override {
    delete gTextEncoding;
    gTextEncoding = saved_;
  }

 private:
  VTextEncoding* saved_ = nullptr;
};

TEST_F(VStringFlatLossy, SizeMatchesWhatAMacStringWithoutAWindowsCounterpartWrites) {
  // The encoding really has no Windows byte for the character.
  const char16_t code = LossyEncoding::kMacOnlyCode;
  const char16_t* source = &code;
  uint8_t byte = 0;
  uint8_t* out = &byte;
  gTextEncoding->UnicodeToWin(source, out, &byte + 1, 1);
  ASSERT_EQ(out, &byte);

  for (int32_t length : {3, 300}) {
    SCOPED_TRACE(length);
    Bytes units(length, 'y');
    units[1] = LossyEncoding::kMacOnly;
    auto text = NewString(kMacHandleStorage, units);
    auto after = NewString(kWinFixedStorage, {'e', 'n', 'd'});
    const int32_t size = text->GetFlatSize();
    Bytes buffer(size + after->GetFlatSize(), kUntouched);
    uint8_t* next = text->WriteToBuffer(buffer.data());
    EXPECT_EQ(next - buffer.data(), size);
    EXPECT_EQ(buffer[1], 'y');
    EXPECT_EQ(std::count(buffer.begin(), buffer.begin() + size, LossyEncoding::kMacOnly), 0);
    after->WriteToBuffer(next);

    auto back = NewString(kMacHandleStorage);
    auto last = NewString(kWinFixedStorage);
    const uint8_t* from = back->ReadFromBuffer(buffer.data());
    EXPECT_EQ(from, next);
    EXPECT_EQ(last->ReadFromBuffer(from), buffer.data() + buffer.size());
    EXPECT_EQ(Ascii(*last), "end");
  }
}

}  // namespace

}  // namespace vstring_flat_test
