/*
 * Checks the reading of packed cell styles at two levels. The plain tests write a single stored
 * entry, or call FormatWords directly, and compare the resulting fields and words. The fixture
 * tests build a whole document in memory, read it into a live sheet area and ask that area for the
 * attributes its cells ended up with. Where both byte orders are run, the expected values are the
 * same for both, because the stored order must not show in the result.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cells/CellAttributes.h"
#include "document/formats/LegacyStylePrivate.h"
#include "foundation/streams/ByteOrder.h"
#include "foundation/streams/VMemoryStream.h"
#include "foundation/strings/VHandleString.h"
#include "sheet/SheetArea.h"
#include "testing/DocumentSession.h"
#include "testing/LegacyImage.h"
#include "testing/LegacyReading.h"
#include "testing/PlainText.h"
#include "testing/host/StandInHost.h"

namespace legacy_style_test {

namespace {

using legacy_document::FormatWords;
using legacy_document::PackedStyle;
using legacy_document::ReadStyleEntry;
using legacy_test::ByteList;
using legacy_test::Document;
using legacy_test::NativeImage;
using legacy_test::Rect;
using legacy_test::Style;
using Field = CellAttributes::LegacyStyleField;

constexpr bool kOrders[] = {false, true};
const char* OrderName(bool bigEndian) { return bigEndian ? "Mac order" : "Windows order"; }

/// The stored entry of the style as the version lays it out.
PackedStyle ReadEntry(const Style& style, bool wide, bool bigEndian) {
  NativeImage image(bigEndian);
  image.Short(style.font).Short(style.size).Byte(style.face).Byte(style.filler).Long(style.text);
  // With this long the entry has 20 bytes, without it 2+2+1+1+4+1+1+2+2 = 16, and the fields after
  // it move up by four.
  if (wide) image.Long(style.second);
  image.Byte(style.alignment).Byte(static_cast<uint8_t>(style.format)).Short(style.flags);
  image.Short(style.last);
  const ByteList& bytes = image.Data();
  VMemoryStream in(bytes.data(), static_cast<int32_t>(bytes.size()));
  in.OpenForReading();
  // Only the big-endian image needs an order set; the stream's default already fits the
  // little-endian one.
  if (bigEndian) in.SetByteOrders(kByteOrderBig, kByteOrderKeep);
  const PackedStyle packed = ReadStyleEntry(in, wide);
  EXPECT_EQ(in.GetStatus(), kStreamOK);
  // Ending exactly at the image's end shows that 16 or 20 bytes were taken. In a list of entries,
  // a wrong width would shift every entry after the first.
  EXPECT_EQ(in.GetPosition(), static_cast<int32_t>(bytes.size()));
  in.CloseReading();
  return packed;
}

TEST(LegacyStyleTest, EntriesAreWidenedAndTurnedToTheMachinesOrder) {
  // The multi-byte values change when their bytes are swapped, so a field read in the wrong order
  // or from a neighbour's offset shows: 0x0102 would come back as 0x0201.
  Style style;
  style.font = 3;
  style.size = 12;
  style.face = 1;
  style.text = 0x00112233;
  style.second = 0x00445566;
  style.alignment = 0x19;
  // A negative code checks the sign: the byte 0xFD has to come back as -3, not 253.
  style.format = -3;
  style.flags = 0x8001;
  style.last = 0x0102;
  for (const bool bigEndian : kOrders) {
    for (const bool wide : {false, true}) {
      SCOPED_TRACE(std::string(OrderName(bigEndian)) + (wide ? ", 20 bytes" : ", 16 bytes"));
      const PackedStyle packed = ReadEntry(style, wide, bigEndian);
      // The packed image is in the machine's order whatever the stored one was, so these
      // little-endian reads expect a little-endian machine.
      EXPECT_EQ(ReadLE16(packed.bytes, Field::kLegacyFont), 3);
      EXPECT_EQ(ReadLE16(packed.bytes, Field::kLegacySize), 12);
      EXPECT_EQ(packed.bytes[Field::kLegacyStyle], 1);
      EXPECT_EQ(ReadLE32(packed.bytes, Field::kLegacyTextColor), 0x00112233u);
      // The narrow entry never stored style.second, so its value here can only come from the
      // widening.
      EXPECT_EQ(ReadLE32(packed.bytes, Field::kLegacyBackground), wide ? 0x00445566u : 0x00FFFFFFu);
      EXPECT_EQ(packed.bytes[Field::kLegacyAlignment], 0x19);
      EXPECT_EQ(packed.FormatCode(), -3);
      EXPECT_EQ(ReadLE16(packed.bytes, Field::kLegacyFlags), 0x8001);
      EXPECT_EQ(ReadLE16(packed.bytes, legacy_document::kPackedLastShort), 0x0102);
    }
  }
}

TEST(LegacyStyleTest, FormatCodesChooseTheFirstOrTheFourthFormat) {
  struct Case {
    int8_t code;
    uint16_t customId;
    uint16_t first;
    uint16_t fourth;
  };
  constexpr uint16_t kUnset = CellAttributes::kUnsetWord;
  // The codes sit on both sides of each boundary: 18 is still the first format, 19 becomes the
  // fourth as 19 - 18 = 1, 39 gives 21, and 40 starts the custom texts. From there on the id
  // decides: 45 with id 0 stays unset, while 127, the largest code, passes 300 through.
  const Case kCases[] = {
      {0, 0, kUnset, kUnset},    {-128, 0, kUnset, kUnset}, {-1, 0, kUnset, kUnset},
      {1, 0, 1, kUnset},         {18, 0, 18, kUnset},       {19, 0, kUnset, 1},
      {20, 0, kUnset, 2},        {39, 0, kUnset, 21},       {40, 256, 256, kUnset},
      {45, 0, kUnset, kUnset},   {127, 300, 300, kUnset},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE("code " + std::to_string(c.code));
    uint32_t words[CellAttributes::kLegacyFormatWords];
    FormatWords(c.code, c.customId, words);
    // Two formats share a word, the lower-numbered one in the low half: the first and second in
    // words[0], the third and fourth in words[1]. The second and third must stay unset for every
    // code.
    EXPECT_EQ(static_cast<uint16_t>(words[0]), c.first);
    EXPECT_EQ(static_cast<uint16_t>(words[0] >> 16), kUnset);
    EXPECT_EQ(static_cast<uint16_t>(words[1]), kUnset);
    EXPECT_EQ(static_cast<uint16_t>(words[1] >> 16), c.fourth);
    EXPECT_EQ(words[2], 0x0000FFFFu) << "the picture format unset, reals as times 0";
  }
}

// Reads document images into one area that lives as long as the test, so a test that reads twice
// puts the second document over the first.
class LegacyStyleReadingTest : public ::testing::Test {
 protected:
  LegacyStyleReadingTest() : session_(host_, {SheetArea::kTaloWindowId, 96}) {}

  SheetArea& Area() { return session_.Area(); }
  std::optional<int32_t> Read(const ByteList& bytes) {
    return legacy_test::ReadInto(Area(), bytes);
  }
  /// The attributes the reader gave the cell, its own or its range's;
  /// none when it gave none.
  std::optional<CellAttributes> StyleAt(int32_t column, int32_t row) {
    CellAttributes attributes;
    Area().GetCellAttributes(attributes, column, row, false);
    if (attributes.IsAllUnset()) return std::nullopt;
    return attributes;
  }

  // Declared before session_, which is constructed with it: members are built in this order and
  // destroyed in reverse, so the host outlives the session.
  standin::StandInHost host_;
  DocumentSession session_;
};

TEST_F(LegacyStyleReadingTest, AVersion14StyleIsWidenedAndAppliedToItsRectangle) {
  for (const bool bigEndian : kOrders) {
    SCOPED_TRACE(OrderName(bigEndian));
    Document document;
    // One below kWideStyleVersion, so the styles are stored in 16 bytes without a second colour.
    document.header.version = 14;
    Style style;
    style.font = 3;
    style.size = 12;
    style.face = CellAttributes::kStyleBold;
    // One byte that has to yield three attributes, checked below: centred, bottom and rotation 1.
    style.alignment = 0x19;
    document.styles = {style};
    // The rectangle is top, left, bottom, right, counted from 0 with the ends left out: row 1 and
    // columns 1 to 2 become row 2, columns 2 and 3. The style number after it counts from 1.
    document.styleRects = {{Rect{1, 1, 2, 3}, 1}};  // B2:C2
    ASSERT_EQ(Read(document.Build(bigEndian)), std::nullopt);
    for (const int32_t column : {2, 3}) {
      const std::optional<CellAttributes> applied = StyleAt(column, 2);
      ASSERT_TRUE(applied.has_value()) << column;
      // The colour supplied by the widening must reach both the even and the odd background.
      EXPECT_EQ(applied->backgroundEven, 0x00FFFFFFu);
      EXPECT_EQ(applied->backgroundOdd, 0x00FFFFFFu);
      EXPECT_EQ(applied->horizontal, CellAttributes::kAlignCentre);
      EXPECT_EQ(applied->vertical, CellAttributes::kAlignEnd) << "bottom";
      EXPECT_EQ(applied->rotation, 1);
      EXPECT_EQ(applied->size, 12);
      EXPECT_EQ(CellAttributes::FaceField(applied->face, CellAttributes::kBoldShift),
                CellAttributes::kFaceOn);
      // The document stores a system font number and the cell holds the area's own id, so the
      // expectation goes through the same mapping.
      EXPECT_EQ(applied->font, Area().FontIdForSystemFont(3));
      EXPECT_EQ(applied->textEven, CellAttributes::kUnsetColor);
    }
    // The cells just right of and just below the rectangle stay unstyled, which holds only if its
    // ends are exclusive.
    EXPECT_FALSE(StyleAt(4, 2).has_value());
    EXPECT_FALSE(StyleAt(2, 3).has_value());
  }
}

TEST_F(LegacyStyleReadingTest, AStyleTheDefaultsAlreadyGiveChangesNothing) {
  Document document;
  document.header.cellStyle.font = 3;
  document.header.cellStyle.size = 10;
  document.header.cellStyle.face = 0;
  // ReadHeaderStyle takes no alignment from the header, so this value matters through the copy
  // below.
  document.header.cellStyle.alignment = 0x0F;
  Style same = document.header.cellStyle;
  Style bold = same;
  bold.face = CellAttributes::kStyleBold;
  document.styles = {same, bold};
  document.styleRects = {{Rect{0, 0, 2, 2}, 1}, {Rect{4, 4, 5, 5}, 2}, {Rect{6, 6, 7, 7}, 3}};
  ASSERT_EQ(Read(document.Build(false)), std::nullopt);
  EXPECT_FALSE(StyleAt(1, 1).has_value()) << "the style equal to the defaults";
  // The bold style differs from the defaults in its face alone. Its presence proves that
  // rectangles were applied at all; without it, the two checks for missing attributes would also
  // pass if nothing had been read.
  ASSERT_TRUE(StyleAt(5, 5).has_value());
  EXPECT_FALSE(StyleAt(7, 7).has_value()) << "style 3 does not exist";
}

TEST_F(LegacyStyleReadingTest, FormatCodesNameBuiltInAndCustomFormats) {
  struct Case {
    int8_t code;
    uint16_t first;
    uint16_t fourth;
  };
  constexpr uint16_t kUnset = CellAttributes::kUnsetWord;
  // Code 45 takes the sixth text; code 60 names a text the chunk lacks.
  const Case kCases[] = {{20, kUnset, 2}, {7, 7, kUnset}, {45, 256, kUnset}, {60, kUnset, kUnset}};
  Document document;
  // The space after \xB4 is needed: a hex escape takes every hex digit that follows, so a 0
  // directly behind it would become part of the character.
  document.formats = {"0.0", "0.00", "#,##0", "0%", "0.0%", "\xB4 0.00", "mmm"};
  for (size_t i = 0; i < std::size(kCases); ++i) {
    Style style;
    style.format = kCases[i].code;
    // Code 60 yields no format, and StyleAt reports a cell with nothing set as none. The alignment
    // gives such a cell something to show.
    style.alignment = 0x15;
    document.styles.push_back(style);
    const auto row = static_cast<int16_t>(i);
    // Case i takes row i + 1 of column A and style i + 1; code 45, at i = 2, lands in A3 with
    // style 3.
    document.styleRects.push_back({Rect{row, 0, static_cast<int16_t>(row + 1), 1},
                                   static_cast<int16_t>(i + 1)});
  }
  for (const bool bigEndian : kOrders) {
    SCOPED_TRACE(OrderName(bigEndian));
    ASSERT_EQ(Read(document.Build(bigEndian)), std::nullopt);
    for (size_t i = 0; i < std::size(kCases); ++i) {
      SCOPED_TRACE("code " + std::to_string(kCases[i].code));
      const std::optional<CellAttributes> applied = StyleAt(1, static_cast<int32_t>(i) + 1);
      ASSERT_TRUE(applied.has_value());
      EXPECT_EQ(applied->numericFormat, kCases[i].first);
      EXPECT_EQ(applied->dateTimeFormat, kCases[i].fourth);
    }
    VUniHandleString text;
    // Code 45 names text 45 - 40 = 5 counted from 0, the only one of the seven in use, and it gets
    // id 256. The second reading into the same area expects 256 again, so ids must not pile up
    // from document to document.
    ASSERT_TRUE(Area().GetDisplayFormatText(256, text));
    EXPECT_EQ(text.GetCharAt(1), u'\u00A5') << "the sixth text, Mac bytes";
    EXPECT_EQ(plain_text::Narrow(text).substr(1), " 0.00");
    EXPECT_FALSE(Area().GetDisplayFormatText(257, text)) << "only the text a code names";
  }
}

}  // namespace

}  // namespace legacy_style_test
