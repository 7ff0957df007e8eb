/*
 * Checks the stream records of empty, constant, variable and field contents byte by byte, with
 * each test run in both byte orders. Image builds the expected bytes from pairs of number and
 * width, and Written captures what a content really writes. For reading, Body drops the tag from
 * such an image, because the stream constructors of the contents start at the version.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "cells/ConstantContent.h"
#include "cells/EmptyContent.h"
#include "cells/FieldContent.h"
#include "cells/VariableContent.h"
#include "foundation/streams/LumoLanguageErrorKind.h"
#include "foundation/streams/StreamTestSupport.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/values/VBlobValue.h"
#include "foundation/values/VScalarValues.h"
#include "services/pictures/VPictData.h"

namespace cell_content_stream_test {

namespace {

using stream_test::Bytes;
using stream_test::Reading;
using stream_test::Writing;

/// One number of a record image and its width in bytes.
struct Field {
  // Held in 64 bits whatever the width; only the lowest width bytes reach the image.
  uint64_t value;
  int32_t width;
};

/// The image of the fields in the byte order: most significant byte first
/// for kBigEndian, least significant first for kLittleEndian.
Bytes Image(const std::vector<Field>& fields, int16_t order) {
  Bytes bytes;
  for (const Field& field : fields) {
    for (int32_t i = 0; i < field.width; ++i) {
      // The value 1 in two bytes gets the shifts 8 and 0 in big-endian order, giving 00 01, and
      // the shifts 0 and 8 in little-endian order, giving 01 00.
      const int32_t shift = order == kBigEndian ? (field.width - 1 - i) * 8 : i * 8;
      bytes.push_back(static_cast<uint8_t>(field.value >> shift));
    }
  }
  return bytes;
}

// Tags as 32-bit numbers: "VVAL" is 56 56 41 4C big-endian.
constexpr Field kEmpty{0x454D5054, 4};
constexpr Field kConstant{0x5656414C, 4};
// Takes the place of a value's kind inside a constant's record, with nothing following it.
constexpr Field kNone{0x4E4F4E45, 4};
constexpr Field kVariable{0x56415234, 4};
constexpr Field kFieldTag{0x46494C44, 4};
constexpr Field kVersion1{1, 2};

// The length leaves out the closing 0 unit: five characters take 4 + 4 + 10 + 2 = 20 bytes.
std::vector<Field> TotalName() {
  // Length, character set 2 (UTF-16), the units, a 0 unit.
  return {{5, 4}, {2, 4}, {'T', 2}, {'o', 2}, {'t', 2}, {'a', 2}, {'l', 2}, {0, 2}};
}

std::vector<Field> Join(std::vector<Field> head, const std::vector<Field>& tail) {
  // head is a copy, so the caller's list keeps its length.
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

/// The body: the record without its tag, which the enclosing reader takes.
Bytes Body(const std::vector<Field>& fields, int16_t order) {
  Bytes bytes = Image(fields, order);
  // Works in either order because the tag is four bytes wide in both; the fields must therefore
  // begin with a tag.
  bytes.erase(bytes.begin(), bytes.begin() + 4);
  return bytes;
}

Bytes Written(CellContent& content, int16_t order) {
  // A fresh stream for each call, so the result holds this one record and nothing written before.
  Writing writing(order);
  content.WriteContent(writing.stream());
  return writing.Close();
}

class CellContentStreamTest : public ::testing::TestWithParam<int16_t> {
 protected:
  int16_t Order() const { return GetParam(); }
};

TEST_P(CellContentStreamTest, EachKindWritesItsTagAndBody) {
  VUniStr31 total;
  total.SetFromCString8("Total", 1);
  // The last argument is the scope, which the record carries in two bytes after the version. The
  // column and row given first do not appear in the record.
  VariableContent variable(1, 1, total, 2);
  FieldContent field(1, 1, 3, 7);
  EmptyContent empty;
  ConstantContent number(new VLong(7));
  ConstantContent none(nullptr);

  EXPECT_EQ(Written(empty, Order()), Image({kEmpty, kVersion1}, Order()));
  // The kind comes as a 32-bit 3, then the number itself in four bytes; the next test reads the
  // same record back as kLongKind.
  EXPECT_EQ(Written(number, Order()), Image({kConstant, kVersion1, {3, 4}, {7, 4}}, Order()));
  EXPECT_EQ(Written(none, Order()), Image({kConstant, kVersion1, kNone}, Order()));
  EXPECT_EQ(Written(variable, Order()),
            Image(Join({kVariable, kVersion1, {2, 2}}, TotalName()), Order()));
  EXPECT_EQ(Written(field, Order()), Image({kFieldTag, kVersion1, {3, 2}, {7, 2}}, Order()));
}

TEST_P(CellContentStreamTest, BodiesReadBackIntoTheirKinds) {
  {
    Reading reading(Body({kConstant, kVersion1, {3, 4}, {7, 4}}, Order()), Order());
    ConstantContent constant(reading.stream());
    // An assertion that stops the test, since the next checks dereference the value.
    ASSERT_NE(constant.GetValue(), nullptr);
    EXPECT_EQ(constant.GetValue()->GetKind(), kLongKind);
    EXPECT_EQ(constant.GetValue()->GetLong(), 7);
  }
  {
    // "NONE" leaves the constant without a value, and it writes the same
    // bytes again.
    const std::vector<Field> image{kConstant, kVersion1, kNone};
    Reading reading(Body(image, Order()), Order());
    ConstantContent constant(reading.stream());
    EXPECT_EQ(constant.GetValue(), nullptr);
    // Having no value is not the same as being empty: this content has neither attributes nor
    // views and still may not be disposed of.
    EXPECT_FALSE(constant.IsEmpty());
    EXPECT_FALSE(constant.IsDisposable());
    EXPECT_EQ(Written(constant, Order()), Image(image, Order()));
  }
  {
    Reading reading(Body(Join({kVariable, kVersion1, {2, 2}}, TotalName()), Order()), Order());
    // The position comes from the constructor's arguments, so 4 and 5 are expected back although
    // the bytes do not contain them.
    VariableContent variable(4, 5, reading.stream());
    EXPECT_EQ(variable.GetScope(), 2);
    VUniStr31 total;
    total.SetFromCString8("Total", 1);
    EXPECT_EQ(variable.GetName().Compare(total, true), 0);
    EXPECT_EQ(variable.GetColumn(), 4);
    EXPECT_EQ(variable.GetRow(), 5);
  }
  {
    Reading reading(Body({kFieldTag, kVersion1, {3, 2}, {7, 2}}, Order()), Order());
    FieldContent field(1, 1, reading.stream());
    EXPECT_EQ(field.GetTable(), 3);
    EXPECT_EQ(field.GetField(), 7);
  }
}

TEST_P(CellContentStreamTest, VersionZeroIsReadAndTwoIsRefused) {
  using Reader = void (*)(VStream&);
  // Each kind is given by what follows its version, so one loop can put any version in front of
  // it. The lambdas capture nothing and so convert to the plain function pointer.
  struct Case {
    const char* kind;
    std::vector<Field> rest;  // after the version
    Reader read;
  };
  const Case cases[] = {
      {"EMPT", {}, [](VStream& s) { EmptyContent content(s); }},
      {"VVAL", {kNone}, [](VStream& s) { ConstantContent content(s); }},
      {"VAR4", Join({{2, 2}}, TotalName()), [](VStream& s) { VariableContent content(1, 1, s); }},
      {"FILD", {{3, 2}, {7, 2}}, [](VStream& s) { FieldContent content(1, 1, s); }},
  };
  for (const Case& c : cases) {
    // Image serves here and not Body, as the list already starts at the version and has no tag to
    // drop. The rest is laid out as for version 1.
    Reading zero(Image(Join({{0, 2}}, c.rest), Order()), Order());
    EXPECT_NO_THROW(c.read(zero.stream())) << c.kind;

    // The rest of the record is complete, so a refusal can only come from the version number.
    Reading two(Image(Join({{2, 2}}, c.rest), Order()), Order());
    // Caught by hand so that the error's kind can be compared; the failure line is reached only
    // when nothing was thrown.
    try {
      c.read(two.stream());
      ADD_FAILURE() << c.kind << " took version 2";
    } catch (const LumoLanguageErrorKind& error) {
      EXPECT_EQ(error.kind, 24) << c.kind;
    }
  }
}

// A blob has no stream form: writing it would end the record after its
// version, and the next record would be read as its value.
TEST_P(CellContentStreamTest, AValueWithoutStreamFormIsWrittenAsNone) {
  ConstantContent blob(new VBlobValue());
  EXPECT_EQ(Written(blob, Order()), Image({kConstant, kVersion1, kNone}, Order()));
}

TEST_P(CellContentStreamTest, APictureIsWrittenAsItsValue) {
  // A picture in the host's order; streams carry its head big-endian.
  const Bytes host = {0x00, 0x00, 0x02, 0x00, 0x03, 0x00, 0x16, 0x00,
                      0x21, 0x00, 0x00, 0x11, 0x02, 0xFF, 0x00, 0xFF};
  // The first ten bytes are five 16-bit numbers with their bytes swapped, 02 00 becoming 00 02;
  // the last six bytes are the same in both forms.
  const Bytes carried = {0x00, 0x00, 0x00, 0x02, 0x00, 0x03, 0x00, 0x16,
                         0x00, 0x21, 0x00, 0x11, 0x02, 0xFF, 0x00, 0xFF};
  auto* picture = new VPictData();
  picture->SetBytes(host.data(), static_cast<int32_t>(host.size()));
  ConstantContent content(picture);

  // Kind, format and the byte count 16 follow the stream's order, but the picture's own bytes are
  // appended unchanged for both orders.
  Bytes expected = Image({kConstant, kVersion1, {kPictureKind, 4}, {kPictFormat, 4}, {16, 4}}, Order());
  expected.insert(expected.end(), carried.begin(), carried.end());
  const Bytes written = Written(content, Order());
  EXPECT_EQ(written, expected);

  // Skips the four tag bytes, as Body does for an image.
  Reading reading(Bytes(written.begin() + 4, written.end()), Order());
  ConstantContent read(reading.stream());
  ASSERT_NE(read.GetValue(), nullptr);
  EXPECT_EQ(read.GetValue()->GetKind(), kPictureKind);
  // The right edge 0x21 less the left edge 0x03 is 33 - 3 = 30. With the head left unswapped the
  // difference would be 0x1E00, or 7680, so this shows that reading restores the host's order.
  EXPECT_EQ(static_cast<VPictData*>(read.GetValue())->Width(), 30);
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, CellContentStreamTest,
                         ::testing::Values(int16_t{kBigEndian}, int16_t{kLittleEndian}),
                         [](const ::testing::TestParamInfo<int16_t>& info) {
                           return info.param == kBigEndian ? "BigEndian" : "LittleEndian";
                         });

}  // namespace

}  // namespace cell_content_stream_test
