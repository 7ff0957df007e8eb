/*
 * Checks how the fixed decimal scales, compares, copies and lays out its 12-byte integer. Values
 * go in through the setters and are read back as digits and as flat bytes, since GetLong and
 * GetReal answer 0 whatever is held. Null flags and neighbouring bytes are checked alongside, to
 * show what a call must leave alone.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "foundation/streams/VStream.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/values/VFixedDecimal.h"
#include "foundation/values/VScalarValues.h"
#include "foundation/values/ValueTestSupportPrivate.h"

namespace vfixed_decimal_test {

namespace {

using valuetest::Bytes;
using valuetest::Reader;
using valuetest::Writer;

void SetText(VString& text, const char* chars) {
  // The length leaves out the terminating zero.
  text.SetFromChars8(reinterpret_cast<const uint8_t*>(chars), 0,
                     static_cast<int32_t>(std::strlen(chars)), kWindowsCharset);
}

std::string TextOf(VValue& value) {
  // Works through VValue, so it reads a clone as well as the value itself.
  VUniStr255 text;
  value.GetText(text, nullptr);
  char buffer[256];
  text.GetCString8(buffer, sizeof buffer, kWindowsCharset);
  return buffer;
}

// 12 bytes, the given ones lowest first and the rest the fill.
Bytes Image(Bytes low, uint8_t fill) {
  // Expects at most 12 bytes, as resize would cut off more. A fill of 0x00 suits a positive number
  // and 0xFF a negative one: -10000 ends in 0xD8F0, so it is F0 D8 followed by ten bytes of FF.
  low.resize(12, fill);
  return low;
}

Bytes FlatOf(VValue& value) {
  // WriteToBuffer is given no length, so the buffer must have its full size beforehand.
  Bytes bytes(value.GetFlatSize());
  value.WriteToBuffer(bytes.data());
  return bytes;
}

TEST(VFixedDecimalUnits, WholeNumbersScaleAndTheRestIsTheScaledInteger) {
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*set)(VValue&);
    const char* text;
    Bytes image;
  };
  // 2^32 + 1 keeps only its low 32 bits, which are 1, and so becomes 10000 units. The text 1.5
  // gives 15 units, not 15000: its digits are taken and the point is ignored.
  const Case kCases[] = {
      {"SetLong 3", [](VValue& v) { v.SetLong(3); }, "30000", Image({0x30, 0x75}, 0x00)},
      {"SetLong -1", [](VValue& v) { v.SetLong(-1); }, "-10000", Image({0xF0, 0xD8}, 0xFF)},
      // Past 64 bits of units, in 12 bytes without loss.
      {"SetLong min", [](VValue& v) { v.SetLong(INT32_MIN); }, "-21474836480000",
       Image({0x00, 0x00, 0x00, 0x00, 0x78, 0xEC}, 0xFF)},
      // The real loses its fraction before the scaling.
      {"SetReal -2.75", [](VValue& v) { v.SetReal(-2.75); }, "-20000", Image({0xE0, 0xB1}, 0xFF)},
      {"SetReal 2^32 + 1", [](VValue& v) { v.SetReal(4294967297.0); }, "10000",
       Image({0x10, 0x27}, 0x00)},
      {"SetReal 1e30", [](VValue& v) { v.SetReal(1e30); }, "0", Image({}, 0x00)},
      {"SetLongLong 12345", [](VValue& v) { v.SetLongLong(12345, 0); }, "12345",
       Image({0x39, 0x30}, 0x00)},
      {"SetLongLong -1", [](VValue& v) { v.SetLongLong(0xFFFFFFFF, -1); }, "-1", Image({}, 0xFF)},
      {"SetFromString 1.5",
       [](VValue& v) {
         VUniStr255 text;
         SetText(text, "1.5");
         v.SetFromString(text);
       },
       "15", Image({0x0F}, 0x00)},
      // These it does not take: the value stays 7 units.
      {"Clear", [](VValue& v) { v.Clear(); }, "7", Image({0x07}, 0x00)},
      {"SetBoolean", [](VValue& v) { v.SetBoolean(true); }, "7", Image({0x07}, 0x00)},
      {"SetShort", [](VValue& v) { v.SetShort(4); }, "7", Image({0x07}, 0x00)},
      {"AssignFromValue",
       [](VValue& v) {
         VLong source(4);
         v.AssignFromValue(source);
       },
       "7", Image({0x07}, 0x00)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    VFixedDecimal value;
    // 7 units is the result of no setter that stores, so both a missing change and an unwanted one
    // can be seen.
    value.SetLongLong(7, 0);
    value.SetNull(true);
    c.set(value);
    EXPECT_EQ(TextOf(value), c.text);
    EXPECT_EQ(FlatOf(value), c.image);
    // The setters never touch this value's own null flag.
    EXPECT_TRUE(value.IsNull());
    // Nor does it answer the getters.
    EXPECT_EQ(value.GetLong(), 0);
    EXPECT_EQ(value.GetReal(), 0.0);
  }
}

TEST(VFixedDecimalUnits, NullTextKeepsTheScaledIntegerAndTheFlag) {
  VFixedDecimal value;
  // 2 is held as 20000 units; the null text must neither replace them nor make the value null.
  value.SetLong(2);
  VUniStr255 text;
  text.SetNull(true);
  value.SetFromString(text);
  EXPECT_FALSE(value.IsNull());
  EXPECT_EQ(TextOf(value), "20000");
}

TEST(VFixedDecimalCompare, TheScaledIntegerAgainstTheOtherUnscaled) {
  // The value is 30000 units, so it equals the number 30000 and is greater than 5; the other side
  // is never multiplied by 10000.
  struct Case {
    const char* name;
    std::unique_ptr<VValue> other;
    int32_t order;
  };
  Case cases[] = {
      {"32-bit 30000", std::make_unique<VLong>(30000), 0},
      {"32-bit 5", std::make_unique<VLong>(5), 1},
      {"64-bit 30001", std::make_unique<VLongLong>(30001), -1},
      {"real 29999.9", std::make_unique<VReal>(29999.9), 1},
      {"fixed decimal", std::make_unique<VFixedDecimal>(), 0},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    VFixedDecimal value;
    value.SetLong(3);
    // A fixed decimal does not convert into a wide integer: it counts as 0,
    // so here it is compared with a value of 0.
    if (c.other->GetKind() == kFixedDecimalKind) value.SetLong(0);
    EXPECT_EQ(value.Compare(*c.other, false), c.order);
  }
}

TEST(VFixedDecimalCopies, CloneAndCopyKeepTheScaledInteger) {
  VFixedDecimal value;
  value.SetLong(3);
  // Null on purpose: the clone comes out not null, while the copy keeps the flag.
  value.SetNull(true);
  std::unique_ptr<VValue> clone(value.Clone());
  VFixedDecimal copy(value);
  // Changed only after both copies exist, so shared storage would show as 90000 in them.
  value.SetLong(9);
  EXPECT_EQ(clone->GetKind(), kFixedDecimalKind);
  EXPECT_EQ(TextOf(*clone), "30000");
  EXPECT_FALSE(clone->IsNull());
  EXPECT_EQ(TextOf(copy), "30000");
  EXPECT_TRUE(copy.IsNull());

  copy = value;
  value.SetLong(1);
  EXPECT_EQ(TextOf(copy), "90000");
}

TEST(VFixedDecimalFlat, TwelveBytesWrittenAndReadBack) {
  VFixedDecimal value;
  value.SetLong(-3);
  EXPECT_EQ(value.GetFlatSize(), 12);

  // Packed between two other values, as a packer lays them out.
  uint8_t buffer[20];
  // A fill that stands out, so a byte left unwritten would fail the comparison.
  std::memset(buffer, 0xEE, sizeof buffer);
  VLong before(0x11223344);
  VLong after(0x55667788);
  uint8_t* next = before.WriteToBuffer(buffer);
  next = value.WriteToBuffer(next);
  // 4 bytes of the first number and 12 of the decimal; the returned pointer is where the next
  // value goes.
  EXPECT_EQ(next, buffer + 16);
  after.WriteToBuffer(next);
  // -30000 is 0x...FF8AD0.
  const Bytes want = {0x44, 0x33, 0x22, 0x11, 0xD0, 0x8A, 0xFF, 0xFF, 0xFF, 0xFF,
                      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x88, 0x77, 0x66, 0x55};
  EXPECT_EQ(Bytes(buffer, buffer + 20), want);

  // Read back in the order of writing, as the buffer holds nothing that says where one value ends.
  VLong beforeBack;
  VFixedDecimal back;
  back.SetNull(true);
  VLong afterBack;
  const uint8_t* in = beforeBack.ReadFromBuffer(want.data());
  in = back.ReadFromBuffer(in);
  EXPECT_EQ(in, want.data() + 16);
  afterBack.ReadFromBuffer(in);
  EXPECT_EQ(TextOf(back), "-30000");
  EXPECT_TRUE(back.IsNull());
  EXPECT_EQ(beforeBack.GetLong(), 0x11223344);
  EXPECT_EQ(afterBack.GetLong(), 0x55667788);
}

TEST(VFixedDecimalStream, HasNoStreamForm) {
  VFixedDecimal value;
  value.SetLong(1);
  Writer writer;
  // Two bytes written first, so that Close can show the refused calls added nothing after them.
  writer.stream().PutShort(0x0102);
  EXPECT_EQ(value.WriteTo(writer.stream(), kValueStreamTag), -2);
  EXPECT_EQ(value.WriteTo(writer.stream(), 0), -2);
  EXPECT_EQ(writer.stream().PutValue(value, true), -2);
  // The refusal is reported by the return value alone; the stream itself stays usable.
  EXPECT_EQ(writer.stream().GetStatus(), kStreamOK);
  EXPECT_EQ(writer.Close(), (Bytes{0x01, 0x02}));

  Reader reader(Bytes{0x00, 0x00, 0x00, 0x0B, 0x00, 0x00});
  EXPECT_EQ(value.ReadFrom(reader.stream(), 0), -2);
  // Nothing was consumed, and the value keeps its 10000 units.
  EXPECT_EQ(reader.stream().GetPosition(), 0);
  EXPECT_EQ(TextOf(value), "10000");
}

}  // namespace

}  // namespace vfixed_decimal_test
