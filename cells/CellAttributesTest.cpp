/*
 * Pins down the cell attribute record: its stream image, the packed face word, the layer
 * operations, style resolution and the conversions from legacy styles and the system font. Most
 * tests start from Distinct(), a record with nothing unset, or from a default record, which is all
 * unset, and compare the result with a hand-built expectation through Equals. Equals leaves out
 * reserved and realsAsTimes, so tests that care about those check them separately. The resolve
 * tests share an area with default attributes, header attributes and three styles.
 */
#include "cells/CellAttributes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>

#include "cells/CellAreaTestSupport.h"
#include "cells/CellTablesTestSupport.h"
#include "foundation/strings/VUniStr.h"
#include "graphics/looks/VLookTestFixture.h"
#include "graphics/port/VGraphicsModule.h"
#include "graphics/port/VGraphicsPort.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/GdiObjects.h"
#include "testing/HostSession.h"
#include "testing/host/StandInHost.h"

namespace cell_attributes_test {

namespace {

using cell_area_test::TestCellArea;
using cell_tables_test::Bytes;
using cell_tables_test::Image;
using cell_tables_test::kOrders;
using cell_tables_test::Order;
using cell_tables_test::Text;
using Attr = CellAttributes;

constexpr uint32_t kUnsetColor = Attr::kUnsetColor;

// A record whose every field holds a value of its own, so a field written in
// another's place shows.
Attr Distinct() {
  Attr a;
  // The flags can only repeat 1 and 0, so they alternate: a flag written in its neighbour's place
  // still shows.
  a.locked = 1;
  a.hidden = 0;
  a.joined = 1;
  a.spellCheck = 0;
  a.fifthFlag = 1;
  a.style = 0x0102;
  a.inputFilter = 0x0304;
  a.backgroundEven = 0x00A1B2C3;
  a.backgroundOdd = 0x00D4E5F6;
  a.font = 0x0506;
  a.size = 12;
  // The face word holds two bits per field, bold topmost: 0 is off, 1 on, 2 unset. 0x5000 is 01 01
  // 00 00 00 00 00 plus two spare bits, so bold and italic are on and the other five fields off.
  a.face = 0x5000;
  a.textEven = 0x00010203;
  a.textOdd = 0x00040506;
  a.zeroEven = 0x00070809;
  a.zeroOdd = 0x000A0B0C;
  a.minusEven = 0x000D0E0F;
  a.minusOdd = 0x00101112;
  a.horizontal = 3;
  a.vertical = 2;
  a.rotation = 1;
  a.numericFormat = 0x0100;
  a.stringFormat = 0x0201;
  a.booleanFormat = 0x0302;
  a.dateTimeFormat = 0x0014;
  a.pictureFormat = 0x0005;
  return a;
}

// Distinct() as the 62-byte form lays it out.
Bytes DistinctImage(int16_t order) {
  Image image(order);
  // Five flags and a zero byte, in the order of the stream.
  image.Byte(1).Byte(0).Byte(1).Byte(0).Byte(1).Byte(0);
  image.Word(0x0102).Word(0x0304).Long(0x00A1B2C3).Long(0x00D4E5F6);
  image.Word(0x0506).Word(12).Word(0x5000);
  image.Long(0x00010203).Long(0x00040506).Long(0x00070809).Long(0x000A0B0C);
  image.Long(0x000D0E0F).Long(0x00101112);
  // Three alignment bytes and a zero byte end at offset 52; the five format words bring the image
  // to 62 bytes.
  image.Byte(3).Byte(2).Byte(1).Byte(0);
  image.Word(0x0100).Word(0x0201).Word(0x0302).Word(0x0014).Word(0x0005);
  return image.bytes();
}

// The all-unset record, written out byte by byte.
const Bytes kUnsetBigEndian = [] {
  // Unset flags are 2, followed by a zero byte; style and input filter are 0xFFFF.
  Bytes b = {0x02, 0x02, 0x02, 0x02, 0x02, 0x00, 0xFF, 0xFF, 0xFF, 0xFF};
  b.insert(b.end(), 8, 0xFF);
  // Font 0xFFFF, size 0x00FF and face 0xAAA8, where each of the seven fields holds binary 10 and
  // the two spare bits stay 0.
  for (uint8_t byte : {0xFF, 0xFF, 0x00, 0xFF, 0xAA, 0xA8}) b.push_back(byte);
  b.insert(b.end(), 24, 0xFF);
  // The three alignments are 255 when unset; the byte after them is zero here too.
  for (uint8_t byte : {0xFF, 0xFF, 0xFF, 0x00}) b.push_back(byte);
  b.insert(b.end(), 10, 0xFF);
  return b;
}();
const Bytes kUnsetLittleEndian = [] {
  // Only size and face change with the byte order, because the other unset words and colours are
  // 0xFF in each byte. Size starts at 6 + 4 + 8 + 2 = 20 and face at 22.
  Bytes b = kUnsetBigEndian;
  b[20] = 0xFF;  // size 255
  b[21] = 0x00;
  b[22] = 0xA8;  // face 0xAAA8
  b[23] = 0xAA;
  return b;
}();

const Bytes& UnsetImage(int16_t order) {
  return order == kBigEndian ? kUnsetBigEndian : kUnsetLittleEndian;
}

Bytes WithVersion(int16_t order, uint16_t version, const Bytes& body) {
  // The version word goes in front of the body in the same byte order, so the image grows from 62
  // to 64 bytes.
  return Image(order).Word(version).Append(body).bytes();
}

// The parameter is the byte order, so each stream test runs once for each entry of kOrders.
class CellAttributesStream : public ::testing::TestWithParam<Order> {
 protected:
  int16_t order() const { return GetParam().code; }
};

TEST_P(CellAttributesStream, RecordsWriteAndReadTheirHandWrittenImages) {
  // Checks the hand-written image itself: 6 + 4 + 8 + 6 + 24 + 4 + 10 = 62 bytes. A slip there
  // would otherwise look like a fault in Write.
  ASSERT_EQ(kUnsetBigEndian.size(), size_t{Attr::kStreamSize});
  Attr written = Distinct();
  written.reserved = 7;      // written as 0
  written.realsAsTimes = 1;  // not stored
  struct Case {
    const char* name;
    Attr record;
    Bytes image;
  };
  const Case kCases[] = {
      {"all unset", Attr(), UnsetImage(order())},
      {"every field its own value", written, DistinctImage(order())},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    for (bool withVersion : {false, true}) {
      SCOPED_TRACE(withVersion ? "with version" : "without version");
      const Bytes image = withVersion ? WithVersion(order(), 1, c.image) : c.image;
      ASSERT_EQ(image.size(), size_t(withVersion ? Attr::kStreamSizeWithVersion : Attr::kStreamSize));
      EXPECT_EQ(cell_tables_test::Written(order(),
                                          [&](VStream& s) { c.record.Write(s, withVersion); }),
                image);

      // Reading into a filled record makes a skipped field visible, since it would keep its old
      // value. For the same reason realsAsTimes is raised first and must come back as 0.
      Attr read = Distinct();
      read.realsAsTimes = 1;
      EXPECT_EQ(cell_tables_test::ReadBack(image, order(),
                                           [&](VStream& s) { read.Read(s, withVersion); }),
                kStreamOK);
      EXPECT_TRUE(read.Equals(c.record));
      EXPECT_EQ(read.face, c.record.face);
      EXPECT_EQ(read.realsAsTimes, 0) << "reals-as-times is not stored";
      EXPECT_EQ(read.reserved, 0);
    }
  }
}

TEST_P(CellAttributesStream, ANewerVersionIsRefusedBeforeAnythingElseIsRead) {
  // The body is valid, so the version number alone can cause the refusal; the round trip above
  // uses version 1.
  const Bytes image = WithVersion(order(), 2, UnsetImage(order()));
  Attr read = Distinct();
  stream_test::Reading reading(image, order());
  EXPECT_TRUE(cell_tables_test::ThrowsVersionTooNew([&] { read.Read(reading.stream(), true); }));
  // Position 2 means only the version word was consumed. The record must also still hold its old
  // values after the throw.
  EXPECT_EQ(reading.stream().GetPosition(), 2);
  EXPECT_TRUE(read.Equals(Distinct()));
}

INSTANTIATE_TEST_SUITE_P(Orders, CellAttributesStream, ::testing::ValuesIn(kOrders),
                         [](const auto& info) {
                           return info.param.code == kBigEndian ? "BigEndian" : "LittleEndian";
                         });

TEST(CellAttributesTest, FaceWordAndStyleByteConvertBothWays) {
  struct ToStyle {
    uint16_t face;
    uint8_t style;
  };
  // The two encodings run in opposite directions. Bold is the top face field but style bit 0x01,
  // and extend is the lowest face field (0x0004) but style bit 0x40. A style bit is set only for a
  // field that is 1; both 0 and 2 give a clear bit.
  const ToStyle kToStyle[] = {
      {0xAAA8, 0},     // all unset counts as off
      {0x6AA8, 1},     // bold alone, the rest unset
      {0x5000, 3},     // bold and italic on, the rest off
      {0x5554, 0x7F},  // every field on
      {0x9AA8, 2},     // bold unset, italic on
      {0x0004, 0x40},  // extend alone
  };
  for (const ToStyle& c : kToStyle) {
    SCOPED_TRACE(c.face);
    EXPECT_EQ(Attr::FaceToStyle(c.face), c.style);
  }
  struct ToFace {
    uint8_t style;
    uint16_t face;
  };
  // A style byte cannot say unset, so the resulting fields are 0 or 1. Bit 0x80 belongs to no face
  // field and is dropped.
  const ToFace kToFace[] = {{0, 0x0000},  {1, 0x4000},    {3, 0x5000},
                            {0x7F, 0x5554}, {0x40, 0x0004}, {0x80, 0x0000}};
  for (const ToFace& c : kToFace) {
    SCOPED_TRACE(c.style);
    EXPECT_EQ(Attr::StyleToFace(c.style), c.face);
  }
  Attr a = Distinct();
  a.SetFaceUnset();
  EXPECT_EQ(a.face, 0xAAA8);
}

TEST(CellAttributesTest, ClearByMaskUnsetsExactlyTheFieldsOfEachBit) {
  using Edit = std::function<void(Attr&)>;
  const auto flag = static_cast<uint8_t>(Attr::kUnsetFlag);
  const auto word = static_cast<uint16_t>(Attr::kUnsetWord);
  auto sixColours = [](Attr& a) {
    a.textEven = a.textOdd = a.zeroEven = a.zeroOdd = a.minusEven = a.minusOdd = kUnsetColor;
  };
  struct Case {
    uint16_t mask;
    Edit expected;  // what the mask unsets in Distinct()
  };
  // Bit 0x0080 unsets the whole font group, while 0x0800, 0x1000, 0x2000 and 0x4000 unset its
  // face, size, font and colours separately. The expectations start from Distinct(), so a bit that
  // clears too much fails as well as one that clears too little.
  const Case kCases[] = {
      {0x0001, [&](Attr& a) { a.style = word; }},
      {0x0002, [&](Attr& a) { a.inputFilter = word; }},
      {0x0004, [&](Attr& a) { a.hidden = flag; }},
      {0x0008, [&](Attr& a) { a.locked = flag; }},
      {0x0010, [&](Attr& a) { a.spellCheck = flag; }},
      {0x0020, [&](Attr& a) { a.fifthFlag = flag; }},
      {0x0040, [&](Attr& a) { a.backgroundEven = a.backgroundOdd = kUnsetColor; }},
      {0x0080,
       [&](Attr& a) {
         a.font = word;
         a.size = Attr::kUnsetSize;
         a.face = Attr::kUnsetFace;
         sixColours(a);
       }},
      {0x0100, [&](Attr& a) { a.horizontal = a.vertical = a.rotation = Attr::kUnsetAlignment; }},
      {0x0200,
       [&](Attr& a) {
         a.numericFormat = a.stringFormat = a.booleanFormat = a.dateTimeFormat = a.pictureFormat =
             word;
       }},
      {0x0400, [&](Attr& a) { a.joined = flag; }},
      {0x0800, [&](Attr& a) { a.face = Attr::kUnsetFace; }},
      {0x1000, [&](Attr& a) { a.size = Attr::kUnsetSize; }},
      {0x2000, [&](Attr& a) { a.font = word; }},
      {0x4000, sixColours},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mask);
    Attr cleared = Distinct();
    cleared.realsAsTimes = 1;
    cleared.ClearByMask(c.mask);
    Attr expected = Distinct();
    c.expected(expected);
    EXPECT_TRUE(cleared.Equals(expected));
    EXPECT_EQ(cleared.realsAsTimes, 1) << "reals-as-times is no layer field";
  }
  Attr all = Distinct();
  // 0x7FFF joins all fifteen bits of the table. Together they must reach each field that
  // IsAllUnset looks at.
  all.ClearByMask(0x7FFF);
  EXPECT_TRUE(all.IsAllUnset());
}

TEST(CellAttributesTest, AllUnsetAndCompleteLookAtEveryFieldAndEachFaceField) {
  EXPECT_TRUE(Attr().IsAllUnset());
  EXPECT_FALSE(Attr().IsComplete());
  EXPECT_TRUE(Distinct().IsComplete());
  EXPECT_FALSE(Distinct().IsAllUnset());

  Attr oneFace;
  // A single face field is enough to make a record count as not all unset, although the face word
  // as a whole is mostly unset.
  oneFace.face = 0xAAA4;  // extend on, the rest unset
  EXPECT_FALSE(oneFace.IsAllUnset());
  // The opposite case: one unset face field, or one unset format word, makes an otherwise full
  // record incomplete.
  Attr partFace = Distinct();
  partFace.face = 0x5008;  // extend unset
  EXPECT_FALSE(partFace.IsComplete());
  Attr lastFormat = Distinct();
  lastFormat.pictureFormat = Attr::kUnsetWord;
  EXPECT_FALSE(lastFormat.IsComplete());

  Attr reservedOnly;
  reservedOnly.reserved = 5;
  reservedOnly.realsAsTimes = 1;
  EXPECT_TRUE(reservedOnly.IsAllUnset()) << "neither has an unset marker";

  // SetUnset must leave alone the two members that have no unset marker, so they get values that
  // would show a reset.
  Attr unset = Distinct();
  unset.reserved = 9;
  unset.realsAsTimes = 1;
  unset.SetUnset();
  EXPECT_TRUE(unset.IsAllUnset());
  EXPECT_EQ(unset.reserved, 9);
  EXPECT_EQ(unset.realsAsTimes, 1);
}

TEST(CellAttributesTest, InheritingTakesExactlyTheFaceFieldsLeftUnset) {
  constexpr int32_t kShifts[] = {Attr::kBoldShift,   Attr::kItalicShift,  Attr::kUnderlineShift,
                                 Attr::kOutlineShift, Attr::kShadowShift, Attr::kCondenseShift,
                                 Attr::kExtendShift};
  // Fields on, off, unset (2) and 3, which reads as unset; and the two low
  // bits, which are no field.
  const uint16_t kFaces[] = {0xAAA8, 0x0000, 0x5554, 0xFFFF, 0x9C63, 0x3AB1, 0xE4D6, 0x0003};
  for (const uint16_t mine : kFaces) {
    for (const uint16_t theirs : kFaces) {
      SCOPED_TRACE(std::to_string(mine) + " from " + std::to_string(theirs));
      // Builds the answer one field at a time. With mine 0x9C63 and theirs 0x5554, bold (2),
      // underline (3) and condense (2) are taken over and the result is 0x5453; the two spare low
      // bits stay mine.
      uint16_t expected = mine;
      bool complete = true;
      for (const int32_t shift : kShifts) {
        const uint16_t field = Attr::FaceField(mine, shift);
        // The upper bit of a field marks it unset, so this catches 3 as well as 2. The other
        // record's field is then taken as it is, even if it is unset too.
        if ((field & 2) != 0) {
          expected = Attr::WithFaceField(expected, shift, Attr::FaceField(theirs, shift));
          complete = false;
        }
      }
      Attr inherited = Distinct();
      inherited.face = mine;
      // Distinct() has nothing else unset, so completeness here depends on the face word alone.
      EXPECT_EQ(inherited.IsComplete(), complete);
      Attr other = Distinct();
      other.face = theirs;
      inherited.InheritFrom(other, false);
      EXPECT_EQ(inherited.face, expected);
    }
  }
}

TEST(CellAttributesTest, LayerOperationsWorkFieldByFieldAndFaceFieldByFaceField) {
  // A layer with a few fields set, the face setting italic only.
  Attr layer;
  layer.font = 7;
  layer.backgroundOdd = 0x00FF00;
  layer.face = 0x9AA8;  // italic on
  layer.vertical = 1;

  // Overwrite lets the layer win wherever it is set and keeps the receiver's value wherever the
  // layer is unset.
  Attr overwritten = Distinct();
  overwritten.Overwrite(layer);
  Attr expected = Distinct();
  expected.font = 7;
  expected.backgroundOdd = 0x00FF00;
  expected.face = 0x5000;  // italic was on already: unchanged
  expected.vertical = 1;
  EXPECT_TRUE(overwritten.Equals(expected));

  // Bold changes from off to on while italic stays, because the layer's italic field is unset:
  // 0x1000 becomes 0x5000. Replacing the whole word would give 0x6AA8.
  Attr boldOff = Distinct();
  boldOff.face = 0x1000;  // bold off, italic on
  Attr faceOnly;
  faceOnly.face = 0x6AA8;  // bold on
  boldOff.Overwrite(faceOnly);
  EXPECT_EQ(boldOff.face, 0x5000);

  // Unlike Overwrite, CopyFrom also carries over the unset fields, so nothing of the old record
  // remains.
  Attr copy = Distinct();
  copy.CopyFrom(layer);
  EXPECT_TRUE(copy.Equals(layer));

  // ClearWhereSet looks only at whether the layer sets a field, not at its value. In the face word
  // italic goes from 01 to 10, which turns 0x5000 into 0x6000.
  Attr cleared = Distinct();
  cleared.ClearWhereSet(layer);
  expected = Distinct();
  expected.font = Attr::kUnsetWord;
  expected.backgroundOdd = kUnsetColor;
  expected.face = 0x6000;  // bold on, italic unset, the rest off
  expected.vertical = Attr::kUnsetAlignment;
  EXPECT_TRUE(cleared.Equals(expected));

  // InheritFrom is the mirror of Overwrite: the receiver's own set fields win and only its gaps
  // are filled. The layer brings italic, Distinct() supplies bold and the fields that are off,
  // which makes 0x5000.
  Attr inherited = layer;
  inherited.InheritFrom(Distinct(), false);
  expected = Distinct();
  expected.font = 7;
  expected.backgroundOdd = 0x00FF00;
  expected.face = 0x5000;
  expected.vertical = 1;
  EXPECT_TRUE(inherited.Equals(expected));

  // With the second argument true, the three alignment fields are left out of the inheritance,
  // while the other gaps are filled as before.
  Attr keepAlignment = layer;
  keepAlignment.InheritFrom(Distinct(), true);
  EXPECT_EQ(keepAlignment.horizontal, Attr::kUnsetAlignment) << "an unset alignment stays unset";
  EXPECT_EQ(keepAlignment.rotation, Attr::kUnsetAlignment);
  EXPECT_EQ(keepAlignment.vertical, 1);
  EXPECT_EQ(keepAlignment.font, 7);
  EXPECT_EQ(keepAlignment.size, 12);
  EXPECT_EQ(keepAlignment.numericFormat, 0x0100);
}

TEST(CellAttributesTest, MatchesEqualsAndIntersectWith) {
  Attr other = Distinct();
  other.realsAsTimes = 1;
  other.reserved = 3;
  EXPECT_TRUE(Attr().Matches(other)) << "unset fields match anything";
  EXPECT_TRUE(Distinct().Equals(other)) << "reals-as-times and the reserved byte do not count";

  // Matching compares only what the receiver sets, down to single face fields. Bold on agrees with
  // 0x5000 although the rest of the face word differs.
  Attr partial;
  partial.size = 12;
  partial.face = 0x6AA8;  // bold on
  EXPECT_TRUE(partial.Matches(Distinct()));
  partial.face = 0xAA68;  // shadow on, where Distinct has it off
  EXPECT_FALSE(partial.Matches(Distinct()));
  // Matches is not symmetric: a set field on the left does not match an unset one on the right.
  // Equals needs agreement in both directions.
  EXPECT_FALSE(Distinct().Matches(Attr()));
  EXPECT_FALSE(Attr().Equals(Distinct()));

  // Records that differ only in the fifth flag.
  Attr fifth = Distinct();
  fifth.fifthFlag = 0;
  Attr intersected = Distinct();
  // IntersectWith unsets the fields that differ and returns true only when nothing set remains.
  // Here all the other fields survive, so it returns false.
  EXPECT_FALSE(intersected.IntersectWith(fifth));
  Attr expected = Distinct();
  expected.fifthFlag = Attr::kUnsetFlag;
  EXPECT_TRUE(intersected.Equals(expected));

  // The flag is the only set field on either side and the two disagree, so the intersection ends
  // up all unset.
  Attr onlyFifth;
  onlyFifth.fifthFlag = 1;
  Attr onlyFifthOff;
  onlyFifthOff.fifthFlag = 0;
  EXPECT_TRUE(onlyFifth.IntersectWith(onlyFifthOff)) << "nothing is left in common";

  Attr faces = Distinct();
  Attr otherFaces = Distinct();
  // 0x5000 and 0x4000 agree on bold and on the five fields that are off. Italic becomes 2, which
  // gives 0x6000.
  otherFaces.face = 0x4000;  // italic off where Distinct has it on
  faces.IntersectWith(otherFaces);
  EXPECT_EQ(faces.face, 0x6000) << "only the italic field is unset";
}

// An area with styles 1 "Plain", 2 (size 12, naming 3) and 3 (bold).
class CellAttributesResolve : public ::testing::Test {
 protected:
  void SetUp() override {
    Attr defaults;
    defaults.font = 1;
    defaults.size = 9;
    // Zero means each face field is off, not unset, so a resolved face is complete and can be
    // compared as a plain number.
    defaults.face = 0;
    area_.SetDefaultAttributes(defaults);
    Attr heading;
    // The header attributes set only a font, and one that nothing else here uses, so font 4 in a
    // result shows that they took part.
    heading.font = 4;
    area_.SetHeaderAttributes(heading);
    // Ids are given in order of adding, from 1, which is why the style numbers below are 1, 2 and
    // 3.
    for (const char* name : {"Plain", "Big", "Bold"}) {
      VUniStr40 text;
      text.SetFromWinCString(name);
      area_.GetStyleTable().AddByName(text);
    }
    Attr big;
    big.size = 12;
    big.style = 3;
    area_.GetStyleTable().SetAttributes(2, big);
    Attr bold;
    bold.face = 0x6AA8;
    area_.GetStyleTable().SetAttributes(3, bold);
  }
  void SetStyle(uint16_t id, const Attr& attributes) {
    area_.GetStyleTable().SetAttributes(id, attributes);
  }

  TestCellArea area_;
};

TEST_F(CellAttributesResolve, DefaultsThenTheChainOfStylesThenTheRecord) {
  Attr record;
  record.style = 2;
  record.face = 0x9AA8;  // italic on
  Attr out;
  // The defaults give font 1, size 9 and face 0. Style 3 turns bold on (0x4000), style 2 sets size
  // 12, and the record adds italic (0x5000).
  record.Resolve(area_, out, true, false);
  EXPECT_EQ(out.font, 1);
  EXPECT_EQ(out.size, 12);
  EXPECT_EQ(out.face, 0x5000) << "bold from style 3, italic from the record";
  EXPECT_EQ(out.style, 3) << "the innermost style named";

  Attr heading;
  record.Resolve(area_, heading, true, true);
  EXPECT_EQ(heading.font, 4);
  EXPECT_EQ(heading.size, 12);

  // With the third argument false no defaults are applied, so the output must arrive initialized:
  // what it holds shows through wherever the record and its styles set nothing.
  Attr kept;
  kept.locked = 1;
  kept.size = 20;
  Attr plain;
  plain.hidden = 0;
  plain.Resolve(area_, kept, false, false);
  EXPECT_EQ(kept.locked, 1) << "without defaults out keeps what it holds";
  EXPECT_EQ(kept.size, 20);
  EXPECT_EQ(kept.hidden, 0);

  // The table holds only styles 1 to 3. An id it does not know adds no attributes, yet the result
  // still names it.
  Attr missing;
  missing.style = 77;
  Attr out77;
  missing.Resolve(area_, out77, true, false);
  EXPECT_EQ(out77.style, 77);
  EXPECT_EQ(out77.size, 9);
}

TEST_F(CellAttributesResolve, StylesThatLeadBackToThemselvesEnd) {
  // The shortest ring: style 1 names itself. It must be applied once and then end the walk.
  Attr self;
  self.style = 1;
  self.size = 14;
  SetStyle(1, self);
  Attr record;
  record.style = 1;
  Attr out;
  record.Resolve(area_, out, true, false);
  EXPECT_EQ(out.size, 14);
  EXPECT_EQ(out.style, 1);

  // 2 names 3, and 3 names 2 again.
  Attr three;
  three.face = 0x6AA8;
  three.style = 2;
  SetStyle(3, three);
  // The walk goes 2, 3 and then meets 2 again, where it stops. Both styles have contributed by
  // then: size 12 from 2 and bold from 3.
  record.style = 2;
  Attr loop;
  record.Resolve(area_, loop, true, false);
  EXPECT_EQ(loop.size, 12);
  EXPECT_EQ(loop.face, 0x4000) << "bold over the defaults' face";
  EXPECT_EQ(loop.style, 3) << "the last style resolved";
}

// Where two styles of a chain set the same field, the nearer one (the one
// named first) wins; the record over both wins again.
TEST_F(CellAttributesResolve, TheNearerStyleOfAChainWins) {
  // Replaces the fixture's style 3 with one that also sets a size, so that it competes with the 12
  // of style 2.
  Attr three;
  three.size = 16;
  three.face = 0x6AA8;
  three.font = 5;
  SetStyle(3, three);
  struct Case {
    const char* name;
    uint16_t style;
    uint16_t size;  // of the record; unset to leave it to the styles
    uint16_t wantSize;
  };
  // Sizes compete in three rows: 12 beats 16 because style 2 is named first, 16 applies when 3 is
  // named directly, and the record's own 20 beats both.
  const Case kCases[] = {
      {"2 over the 3 it names", 2, Attr::kUnsetSize, 12},
      {"3 alone", 3, Attr::kUnsetSize, 16},
      {"the record over both", 2, 20, 20},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Attr record;
    record.style = c.style;
    record.size = c.size;
    Attr out;
    record.Resolve(area_, out, true, false);
    EXPECT_EQ(out.size, c.wantSize);
    EXPECT_EQ(out.font, 5) << "only 3 sets the font";
    EXPECT_EQ(out.face, 0x4000) << "3's bold over the defaults' face";
  }
}

// A chain longer than a few styles is followed to its end, and a ring of
// that many still ends. Styles 4 to 23 each name the next; 23 sets the size.
TEST_F(CellAttributesResolve, LongChainsAreFollowedAndLongRingsEnd) {
  // The fixture already uses ids 1 to 3, so the twenty styles of the chain start at 4. The
  // assertion below makes sure of it, as the links are built from the numbers.
  constexpr uint16_t kFirst = 4;
  constexpr uint16_t kLast = 23;
  for (uint16_t id = kFirst; id <= kLast; ++id) {
    VUniStr40 text;
    text.SetFromWinCString(("Chain " + std::to_string(id)).c_str());
    ASSERT_EQ(area_.GetStyleTable().AddByName(text), id);
  }
  for (const bool ring : {false, true}) {
    SCOPED_TRACE(ring ? "the last names the first" : "the last names none");
    for (uint16_t id = kFirst; id <= kLast; ++id) {
      Attr link;
      const uint16_t end = ring ? kFirst : uint16_t{Attr::kUnsetWord};
      link.style = id < kLast ? id + 1 : end;
      // Size is set only at the far end and font only at the near end, so the result has both only
      // if the walk covers the whole chain.
      if (id == kLast) link.size = 30;
      if (id == kFirst) link.font = 6;
      SetStyle(id, link);
    }
    Attr record;
    record.style = kFirst;
    Attr out;
    record.Resolve(area_, out, true, false);
    EXPECT_EQ(out.size, 30);
    EXPECT_EQ(out.font, 6);
    // In the ring style 23 names 4 again, but the result still names 23, the last style not met
    // before.
    EXPECT_EQ(out.style, kLast);
  }
}

TEST_F(CellAttributesResolve, AccumulateCommonKeepsWhatEveryLayerResolvesTo) {
  Attr first;
  first.style = 2;
  Attr second;
  second.size = 12;
  second.face = 0x4000;
  Attr accumulated;
  // While this is true, the call takes the resolved record as the starting point and sets it to
  // false. Later calls intersect with what has been gathered.
  bool isFirst = true;
  EXPECT_FALSE(first.AccumulateCommon(area_, accumulated, isFirst, true, false));
  EXPECT_FALSE(isFirst);
  EXPECT_EQ(accumulated.size, 12);
  // The first record resolves to font 1, size 12, bold and style 3; the second to the same font,
  // size and face but no style. Only the style is lost.
  EXPECT_FALSE(second.AccumulateCommon(area_, accumulated, isFirst, true, false));
  EXPECT_EQ(accumulated.size, 12);
  EXPECT_EQ(accumulated.font, 1);
  EXPECT_EQ(accumulated.style, Attr::kUnsetWord) << "the second names no style";
  EXPECT_EQ(accumulated.face, 0x4000);

  Attr nothingShared;
  nothingShared.font = 2;
  nothingShared.size = 3;
  // Without defaults this resolves to font 2 and size 3 alone. These clash with 1 and 12, and the
  // gathered face meets an unset one, so nothing common remains and the call returns true.
  EXPECT_TRUE(nothingShared.AccumulateCommon(area_, accumulated, isFirst, false, false));
}

TEST(CellAttributesTest, FromLegacyStyleDecodesEachField) {
  TestCellArea area;
  // A legacy style record as the reader leaves it, little-endian.
  auto legacy = [](uint16_t font, uint16_t size, uint8_t style, uint32_t text, uint32_t background,
                   uint8_t alignment, uint16_t flags) {
    std::array<uint8_t, Attr::kLegacyStyleSize> r{};
    auto put = [&](int32_t at, uint32_t value, int32_t width) {
      // Writes the value low byte first, whatever the byte order of the machine. Bytes 5 and 15
      // are never written and stay zero.
      for (int32_t i = 0; i < width; ++i) r[at + i] = static_cast<uint8_t>(value >> (8 * i));
    };
    put(0, font, 2);
    put(2, size, 2);
    r[4] = style;
    put(6, text, 4);
    put(10, background, 4);
    r[14] = alignment;
    put(16, flags, 2);
    return r;
  };
  struct Case {
    const char* name;
    std::array<uint8_t, Attr::kLegacyStyleSize> style;
    uint8_t horizontal, vertical, rotation;
    uint8_t hidden, locked;
    uint16_t face;
    uint16_t size;
    uint32_t text, background;
  };
  // The alignment byte holds three two-bit values: horizontal lowest, then vertical, then
  // rotation. The first two are stored one lower, wrapping at 4: 0x19 is 01 10 01, giving rotation
  // 1, vertical 2 + 1 = 3 and horizontal 1 + 1 = 2, while a stored 3 becomes 0. Flag bit 0 is
  // hidden and bit 15 locked. Size 0x010A yields its low byte, 10.
  const Case kCases[] = {
      {"alignment 0x19, hidden and locked, style byte 3",
       legacy(0xFFFF, 0x010A, 3, 0x0000FF, 0x00FFFF, 0x19, 0x8001), 2, 3, 1, 1, 1, 0x5000, 10,
       0x0000FF, 0x00FFFF},
      {"alignment 0x40 has no rotation; nothing given",
       legacy(0xFFFF, 0xFFFF, 0x80, 0xFFFFFFFF, 0xFFFFFFFF, 0x40, 0), 1, 1, 0, 0, 0,
       Attr::kUnsetFace, Attr::kUnsetSize, kUnsetColor, kUnsetColor},
      {"alignment 0x3F: standard both ways, rotation 3",
       legacy(0xFFFF, 0xFFFF, 0, 0xFFFFFFFF, 0xFFFFFFFF, 0x3F, 0x0001), 0, 0, 3, 1, 0, 0x0000,
       Attr::kUnsetSize, kUnsetColor, kUnsetColor},
      {"alignment 0x26", legacy(0xFFFF, 0xFFFF, 0x80, 0xFFFFFFFF, 0xFFFFFFFF, 0x26, 0x8000), 3, 2,
       2, 0, 1, Attr::kUnsetFace, Attr::kUnsetSize, kUnsetColor, kUnsetColor},
  };
  // The first two longs carry two formats each, low word first: 0x00020101 gives numeric 0x0101
  // and string 0x0002. The picture format is the low word of the third.
  const uint32_t formats[Attr::kLegacyFormatWords] = {0x00020101, 0x00110003, 0xEE010005};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Starting from a full record shows that fields without a legacy counterpart, such as joined
    // and the input filter, are actively unset.
    Attr a = Distinct();
    uint8_t style[Attr::kLegacyStyleSize];
    std::copy(c.style.begin(), c.style.end(), style);
    a.FromLegacyStyle(area, style, formats);
    EXPECT_EQ(a.horizontal, c.horizontal);
    EXPECT_EQ(a.vertical, c.vertical);
    EXPECT_EQ(a.rotation, c.rotation);
    EXPECT_EQ(a.hidden, c.hidden);
    EXPECT_EQ(a.locked, c.locked);
    EXPECT_EQ(a.spellCheck, 0);
    EXPECT_EQ(a.fifthFlag, 0);
    EXPECT_EQ(a.joined, Attr::kUnsetFlag);
    EXPECT_EQ(a.style, Attr::kUnsetWord);
    EXPECT_EQ(a.inputFilter, Attr::kUnsetWord);
    EXPECT_EQ(a.font, Attr::kUnsetWord);
    EXPECT_EQ(a.face, c.face);
    EXPECT_EQ(a.size, c.size);
    EXPECT_EQ(a.backgroundEven, c.background);
    EXPECT_EQ(a.backgroundOdd, c.background);
    for (uint32_t colour : {a.textEven, a.textOdd, a.zeroEven, a.zeroOdd, a.minusEven, a.minusOdd})
      EXPECT_EQ(colour, c.text);
    EXPECT_EQ(a.numericFormat, 0x0101);
    EXPECT_EQ(a.stringFormat, 0x0002);
    EXPECT_EQ(a.booleanFormat, 0x0003);
    EXPECT_EQ(a.dateTimeFormat, 0x0011);
    EXPECT_EQ(a.pictureFormat, 0x0005);
    EXPECT_EQ(a.realsAsTimes, 1);
  }
}

// A system font number becomes a font id of the area through its name.
TEST(CellAttributesTest, FromLegacyStyleTurnsTheSystemFontIntoAnId) {
  TestCellArea area;
  VUniStr63 existing;
  existing.SetFromWinCString("Courier New");
  // This font takes id 1, so the converted font has to be added under id 2. An id of 1 would mean
  // the name was ignored.
  area.GetFontTable().AddByName(existing);
  uint8_t style[Attr::kLegacyStyleSize] = {};
  style[0] = 1;  // the application face
  style[2] = 10;
  const uint32_t formats[Attr::kLegacyFormatWords] = {};
  Attr a;
  a.FromLegacyStyle(area, style, formats);
  EXPECT_EQ(a.font, 2);
  VUniStr63 name;
  ASSERT_TRUE(area.GetFontTable().GetFont(2, name));
  EXPECT_EQ(Text(name), u"Arial");
}

// Without the graphics module there is no look: "Courier" 9.
TEST(CellAttributesTest, FromSystemFontWithoutALookTakesCourierNine) {
  // Counted before the port exists and again after the block, so a GDI object left behind by the
  // conversion would show.
  const int32_t baseline = w32::hooks::LiveObjectCount();
  {
    const w32::HDC dc = w32::CreateCompatibleDC(w32::HDC());
    VGraphicsPort port(dc);
    // Bold is on beforehand to show that the conversion also resets the style of the port it is
    // given.
    port.SetBold(true);
    TestCellArea area;
    // Zoom reaches only the port, which gets 9 * 1.5 = 13.5. The record keeps the unzoomed size 9,
    // to be scaled again when drawn.
    area.SetZoom(1.5);
    Attr a;
    a.realsAsTimes = 1;
    a.FromSystemFont(area, port);
    EXPECT_EQ(a.font, 1);
    VUniStr63 name;
    ASSERT_TRUE(area.GetFontTable().GetFont(1, name));
    EXPECT_EQ(Text(name), u"Courier");
    EXPECT_EQ(a.size, 9);
    EXPECT_EQ(a.face, 0) << "every face field off, not unset";
    EXPECT_EQ(a.locked, 0);
    EXPECT_EQ(a.hidden, 0);
    EXPECT_EQ(a.joined, 0);
    EXPECT_EQ(a.spellCheck, 0);
    EXPECT_EQ(a.fifthFlag, 0);
    EXPECT_EQ(a.style, Attr::kUnsetWord);
    EXPECT_EQ(a.inputFilter, 0);
    EXPECT_EQ(a.backgroundEven, 0xFFFFFFu);
    EXPECT_EQ(a.backgroundOdd, 0xFFFFFFu);
    EXPECT_EQ(a.textEven, 0u);
    EXPECT_EQ(a.textOdd, 0u);
    // Windows colour values keep red in the lowest byte and blue in the third, so 0xFF0000 is blue
    // and 0x0000FF red.
    EXPECT_EQ(a.zeroEven, 0xFF0000u) << "blue";
    EXPECT_EQ(a.zeroOdd, 0xFF0000u);
    EXPECT_EQ(a.minusEven, 0x0000FFu) << "red";
    EXPECT_EQ(a.minusOdd, 0x0000FFu);
    EXPECT_EQ(a.horizontal, 0);
    EXPECT_EQ(a.vertical, 0);
    EXPECT_EQ(a.rotation, 0);
    EXPECT_EQ(a.numericFormat, 0);
    EXPECT_EQ(a.pictureFormat, 0);
    EXPECT_EQ(a.realsAsTimes, 1);
    // The style is the one field left unset, so a copy with a style filled in proves that the rest
    // are set.
    Attr styled = a;
    styled.style = 1;
    EXPECT_TRUE(styled.IsComplete()) << "every field but the style is set";

    VUniStr63 portFont;
    port.GetFontName(portFont);
    EXPECT_EQ(Text(portFont), u"Courier");
    EXPECT_DOUBLE_EQ(port.GetFontSize(), 13.5) << "9 points at zoom 1.5";
    EXPECT_FALSE(port.IsBold());
    EXPECT_FALSE(port.IsItalic());
    w32::DeleteDC(dc);
  }
  EXPECT_EQ(w32::hooks::LiveObjectCount(), baseline);
}

class FromSystemFontWithALook : public LookDrawingTest {
 protected:
  standin::StandInHost host_;
};

TEST_F(FromSystemFontWithALook, TakesTheLooksFieldFontButNotItsStyle) {
  HostSession session(host_);
  host_.SetLookIndex(kMac);  // its field font: "MS Sans Serif" 8
  TestCellArea area;
  VUniStr63 existing;
  existing.SetFromWinCString("Arial");
  // Takes id 1, so the look's font must be looked up by name and added as id 2.
  area.GetFontTable().AddByName(existing);
  area.SetZoom(2.0);
  // The look supplies name and size only. Italic set here must be gone from the port afterwards,
  // and must not reach the record's face.
  Port().SetItalic(true);
  Attr a;
  a.FromSystemFont(area, Port());
  EXPECT_EQ(a.font, 2);
  VUniStr63 name;
  ASSERT_TRUE(area.GetFontTable().GetFont(2, name));
  EXPECT_EQ(Text(name), u"MS Sans Serif");
  EXPECT_EQ(a.size, 8);
  EXPECT_EQ(a.face, 0);
  EXPECT_EQ(a.textEven, StandardColor(10));
  EXPECT_EQ(a.backgroundOdd, StandardColor(0));

  VUniStr63 portFont;
  Port().GetFontName(portFont);
  EXPECT_EQ(Text(portFont), u"MS Sans Serif");
  // The look's size 8 is stored as it is, and the port gets 8 * 2.0 = 16.
  EXPECT_DOUBLE_EQ(Port().GetFontSize(), 16.0);
  EXPECT_FALSE(Port().IsItalic());
}

}  // namespace

}  // namespace cell_attributes_test
