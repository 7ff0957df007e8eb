/*
 * Checks formula cells in two halves. The first builds 'FORM' records byte by byte, reads them in
 * both byte orders, and compares the compiled block, error code and cached result, then writes
 * them again. The second compiles formulas at positions of an area and follows them through
 * inserted and deleted columns or rows, change notices, copies and text requests. There the order
 * of calls matters: a band is inserted or deleted first and the content is then told with the
 * cell's new position. The dependency index is asked along the way which cells still hear of a
 * change.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cells/CellAttributes.h"
#include "cells/CompiledFormula.h"
#include "cells/ConstantContent.h"
#include "cells/DependencyIndex.h"
#include "cells/NextChangeStamp.h"
#include "formula/FormulaContent.h"
#include "formula/FormulaEvaluator.h"
#include "foundation/streams/LumoLanguageErrorKind.h"
#include "foundation/streams/StreamTestSupport.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/values/VBlobValue.h"
#include "foundation/values/VScalarValues.h"
#include "testing/SheetSession.h"

namespace formula_content_cell_test {

namespace {

using stream_test::Bytes;
using stream_test::Reading;
using stream_test::Writing;

// Makes the library's string from a literal; the 0 is the first unit taken, the size the number of
// units.
VUniHandleString Text(const std::u16string& text) {
  VUniHandleString out;
  out.SetFromUniChars(text.data(), 0, static_cast<int32_t>(text.size()));
  return out;
}

// The string counts its characters from 1, so the loop runs up to and including the length; an
// empty string gives an empty result.
std::u16string Units(VString& text) {
  std::u16string out;
  for (int32_t i = 1; i <= text.GetLength(); ++i) out.push_back(text.GetCharAt(i));
  return out;
}

// --- 'FORM' records ---------------------------------------------------------------

/// One number of a record and its width in bytes, or raw bytes as they
/// stand whatever the order.
struct Field {
  // Used only when the width is not 0. Bytes above the width are cut off, so a 16-bit -3 is passed
  // as 0xFFFD.
  uint64_t value;
  int32_t width;
  Bytes raw = {};
};

// Lays the fields end to end without padding. The number 44 at width 4 becomes 2C 00 00 00 in
// little-endian order and 00 00 00 2C in big-endian order.
Bytes Image(const std::vector<Field>& fields, int16_t order) {
  Bytes bytes;
  for (const Field& field : fields) {
    if (field.width == 0) {
      // Raw bytes go in unturned; whoever supplies them must already have put them in the record's
      // order.
      bytes.insert(bytes.end(), field.raw.begin(), field.raw.end());
      continue;
    }
    for (int32_t i = 0; i < field.width; ++i) {
      const int32_t shift = order == kBigEndian ? (field.width - 1 - i) * 8 : i * 8;
      bytes.push_back(static_cast<uint8_t>(field.value >> shift));
    }
  }
  return bytes;
}

// The width 0 is what makes Image take the raw bytes and ignore the value.
Field Raw(Bytes bytes) { return Field{0, 0, std::move(bytes)}; }

constexpr Field kTag{0x464F524D, 4};  // 'FORM'
constexpr Field kNull{0, 4};         // a null value: its kind only

// =A1+B2 entered in C3: T 15, P 5, the token list, the program 1 8 -3 7 -1000.
const Bytes kSumBlock = {
    0x0F, 0x00, 0x05, 0x00, 0x01, 0x00,                                      //
    0x07, 0x04, 0xFE, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0x02, 0x02,  // A1
    0x08, 0x02,                                                              // +
    0x07, 0x04, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0x02,  // B2
    0x00, 0x00,                                                              //
    0x01, 0x00, 0x08, 0x00, 0xFD, 0xFF, 0x07, 0x00, 0x18, 0xFC};
// The same block as a big-endian document carries it: each field turned.
const Bytes kSumBlockTurned = {
    0x00, 0x0F, 0x00, 0x05, 0x00, 0x01,                                      //
    0x04, 0x07, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFE, 0x02, 0x02,  //
    0x02, 0x08,                                                              //
    0x04, 0x07, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0x02,  //
    0x00, 0x00,                                                              //
    0x00, 0x01, 0x00, 0x08, 0xFF, 0xFD, 0x00, 0x07, 0xFC, 0x18};

// Both forms are 44 bytes long: 4 for T and P, 15 token words of 2 bytes and 5 program words of 2
// bytes. That is the 44 in the records' length fields.
const Bytes& SumBlock(int16_t order) { return order == kBigEndian ? kSumBlockTurned : kSumBlock; }

/// A block of 16-bit words in the order: T, P, then the words.
Bytes Block(const std::vector<int32_t>& tokens, const std::vector<int32_t>& program, int16_t order) {
  // T and P are taken from the lists, so a block made here has counts that fit its length; what is
  // wrong with it must lie in its words. Negative words keep their two's complement form: -1000 is
  // written as 0xFC18.
  std::vector<Field> fields{{tokens.size(), 2}, {program.size(), 2}};
  for (int32_t word : tokens) fields.push_back({static_cast<uint16_t>(word), 2});
  for (int32_t word : program) fields.push_back({static_cast<uint16_t>(word), 2});
  return Image(fields, order);
}

/// The text value "x" in its tagged form: kind 8, storage 2 (a handle
/// string), length, character set 2, the unit and a 0 unit.
std::vector<Field> TextX() { return {{8, 4}, {2, 4}, {1, 4}, {2, 4}, {'x', 2}, {0, 2}}; }

// The head is taken by value, so the caller's own list stays as it was unless it is assigned the
// result.
std::vector<Field> Join(std::vector<Field> head, const std::vector<Field>& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// Runs each test once per byte order. Read takes a record without its tag while Written returns
// one with it, so a comparison must add or drop those 4 bytes.
class FormulaRecordTest : public ::testing::TestWithParam<int16_t> {
 protected:
  int16_t Order() const { return GetParam(); }
  /// The content read from the record's body (the tag is the factory's).
  std::unique_ptr<FormulaContent> Read(const std::vector<Field>& body) {
    // The image is laid out and read in the same order. The position 3, 3 is C3, the cell the sum
    // block's offsets are counted from.
    Reading reading(Image(body, Order()), Order());
    return std::make_unique<FormulaContent>(3, 3, reading.stream());
  }
  Bytes Written(FormulaContent& content) {
    Writing writing(Order());
    content.WriteContent(writing.stream());
    return writing.Close();
  }
  // Tells three states apart: "(none)" for no result or one that is not a text, an empty string
  // for an empty text, and otherwise the text itself.
  std::u16string CachedText(FormulaContent& content) {
    VValue* cached = content.GetCachedResult();
    if (!cached || cached->GetKind() != kTextKind) return u"(none)";
    return Units(*static_cast<VString*>(cached));
  }

  // The session is built with the host, so the host is declared first: it is constructed before
  // the session and destroyed after it.
  standin::StandInHost host_;
  SheetSession session_{host_, 10, 10};
};

// The block in memory is the little-endian form whichever order the record had, while writing
// turns it back to the order of the stream.
TEST_P(FormulaRecordTest, TheSumReadsToTheSameTokensAndWritesTheSameRecord) {
  const std::vector<Field> body{{3, 2}, {0, 4}, {0, 4}, {0, 4}, kNull, {44, 4}, Raw(SumBlock(Order()))};
  std::unique_ptr<FormulaContent> content = Read(body);
  EXPECT_EQ(content->GetCompiled(), kSumBlock);
  EXPECT_EQ(content->GetErrorCode(), 0);
  EXPECT_EQ(content->GetCachedResult(), nullptr);
  EXPECT_EQ(Written(*content), Image(Join({kTag}, body), Order()));
}

// The versions differ in which fields follow the number. Version 1 goes from the error code
// straight to the block when the code is 0, and has a value but no block when it is not. Version 2
// carries both the value and the block length. Version 3 puts the volatile count before the error
// code.
TEST_P(FormulaRecordTest, EachVersionReadsItsOwnFields) {
  struct Case {
    const char* what;
    std::vector<Field> body;
    int32_t error;
    bool block;
    std::u16string cached;
    int32_t volatileCount;
  };
  // In the last case the error 8 and the volatile count 1 are both read as 0, since there is
  // neither a text to show nor a block to run. With a block, the missing text is made from the
  // formula instead.
  const std::vector<Case> cases = {
      {"version 1 with an error: no block, its text kept",
       Join({{1, 2}, {1, 4}, {8, 4}}, TextX()), 8, false, u"x", 0},
      {"version 1 without an error: no result, the block",
       {{1, 2}, {0, 4}, {0, 4}, {44, 4}, Raw(SumBlock(Order()))}, 0, true, u"(none)", 0},
      {"version 2: no volatile count",
       {{2, 2}, {0, 4}, {0, 4}, kNull, {44, 4}, Raw(SumBlock(Order()))}, 0, true, u"(none)", 0},
      {"version 3: the volatile count",
       {{3, 2}, {0, 4}, {2, 4}, {0, 4}, kNull, {44, 4}, Raw(SumBlock(Order()))}, 0, true, u"(none)", 2},
      {"an error without text gets the formula's",
       {{3, 2}, {0, 4}, {0, 4}, {8, 4}, kNull, {44, 4}, Raw(SumBlock(Order()))}, 8, true, u"=A1+B2", 0},
      {"an error without text or block is cleared",
       {{3, 2}, {1, 4}, {1, 4}, {8, 4}, kNull, {0, 4}}, 0, false, u"(none)", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<FormulaContent> content = Read(c.body);
    EXPECT_EQ(content->GetErrorCode(), c.error);
    EXPECT_EQ(content->HasCompiled(), c.block);
    // Only compared where a block is expected; the other cases have no bytes to look at.
    if (c.block) {
      EXPECT_EQ(content->GetCompiled(), kSumBlock);
    }
    EXPECT_EQ(CachedText(*content), c.cached);
    EXPECT_EQ(content->GetVolatileCount(), c.volatileCount);
  }
  // A newer version is refused by an exception, not by an error code in the content, so reaching
  // the line after the read is itself a failure.
  try {
    Read({{4, 2}, {0, 4}, {0, 4}, {0, 4}, kNull, {0, 4}});
    ADD_FAILURE() << "version 4 was read";
  } catch (const LumoLanguageErrorKind& error) {
    EXPECT_EQ(error.kind, LumoLanguageErrorKind::kVersionTooNew);
  }
}

TEST_P(FormulaRecordTest, ADamagedBlockIsDroppedWithError13AndTheTextKept) {
  // Two bytes are added to the block but not to its counts: T 15 and P 5 account for 44 bytes, the
  // length field says 46.
  Bytes longer = SumBlock(Order());
  longer.insert(longer.end(), {0, 0});
  // ="ab": 771 counts 2 units; the program names the string's length word.
  const Bytes intoString = Block({1, 771, 2, 'a', 'b', 0}, {2, -1000}, Order());
  // TRUE, then a jump whose distance leads past the program.
  const Bytes jumpOut = Block({1, 768, 0}, {1, -2000, 5, -1000}, Order());
  // The block is well formed but for the token code 999, so nothing else can be the reason it is
  // dropped.
  const Bytes unknownCode = Block({1, 999, 0}, {1, -1000}, Order());
  // T is 4, so the end word belongs at index 3, but a 0 already stands at index 2.
  const Bytes endTooEarly = Block({1, 768, 0, 0}, {1, -1000}, Order());
  // P is 3, so the program's end belongs at index 2, but -1000 stands at index 1 with another word
  // behind it.
  const Bytes endInside = Block({1, 768, 0}, {1, -1000, -2}, Order());
  struct Case {
    const char* what;
    Field length;
    Bytes block;
  };
  // The length is given apart from the bytes, so that the two can disagree: too long for the
  // counts, too large for a signed 32-bit number, odd, too short, or more than the stream has
  // left.
  const std::vector<Case> cases = {
      {"a length beyond T and P", {46, 4}, longer},
      {"a length of 2^31", {0x80000000u, 4}, {}},
      {"an odd length", {43, 4}, SumBlock(Order())},
      {"a length below the shortest block", {4, 4}, Bytes(4, 0)},
      {"a length beyond the bytes left", {44, 4}, Bytes(20, 0)},
      {"a position into a counted string", {static_cast<uint64_t>(intoString.size()), 4}, intoString},
      {"a jump out of the program", {static_cast<uint64_t>(jumpOut.size()), 4}, jumpOut},
      {"an unknown token code", {static_cast<uint64_t>(unknownCode.size()), 4}, unknownCode},
      {"the end word before T - 1", {static_cast<uint64_t>(endTooEarly.size()), 4}, endTooEarly},
      {"the end of the program before its last word",
       {static_cast<uint64_t>(endInside.size()), 4}, endInside},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A text stored before the block survives the block's loss. Without one the content still gets
    // a text as its result, an empty one, and not no result at all.
    for (bool withText : {true, false}) {
      std::vector<Field> body{{3, 2}, {0, 4}, {0, 4}, {0, 4}};
      body = Join(body, withText ? TextX() : std::vector<Field>{kNull});
      body = Join(body, {c.length, Raw(c.block)});
      std::unique_ptr<FormulaContent> content = Read(body);
      EXPECT_EQ(content->GetErrorCode(), 13);
      EXPECT_FALSE(content->HasCompiled());
      EXPECT_EQ(CachedText(*content), withText ? u"x" : u"");
      // It shows its error and never runs.
      SheetArea& area = session_.GetArea();
      // Evaluating returns the stored 13 again, and the kind is null although a text is cached:
      // the text is there to be shown, not to be a value.
      EXPECT_EQ(content->Evaluate(area, 3, 3), 13);
      EXPECT_EQ(content->GetValueKind(area, 3, 3), kNullKind);
    }
  }
}

// The reader's checks must not refuse what the compiler itself produces, so jumps, strings, ranges
// and a reference into another area go through both.
TEST_P(FormulaRecordTest, WhatTheCompilerMakesReadsBackIntact) {
  SheetArea& area = session_.GetArea();
  // The IF's distance lies beyond T; the jump lands in the program.
  for (const std::u16string& text :
       {std::u16string(u"=IF(TRUE;TRUE;PI%%%%%%%%%%)"), std::u16string(u"=\"ab\"&IF(A1>0;1;-1)"),
        std::u16string(u"=SUM(A1:B2;Other.C3)*2")}) {
    // The texts are plain ASCII, so narrowing each unit to a char keeps them readable in the
    // trace.
    SCOPED_TRACE(std::string(text.begin(), text.end()));
    FormulaContent compiled;
    VUniHandleString source = Text(text);
    ASSERT_TRUE(compiled.CompileText(area, source, 3, 3));
    Writing writing(Order());
    compiled.WriteContent(writing.stream());
    Bytes record = writing.Close();
    // The reading constructor starts at the version number, so the 4 bytes of the tag are taken
    // off first.
    record.erase(record.begin(), record.begin() + 4);
    Reading reading(record, Order());
    FormulaContent read(3, 3, reading.stream());
    EXPECT_EQ(read.GetErrorCode(), 0);
    EXPECT_EQ(read.GetCompiled(), compiled.GetCompiled());
  }
}

// Records read one after another: a block equal to the one before shares
// its image; a block of the same length that differs, damaged or not, is
// read and checked for itself.
TEST_P(FormulaRecordTest, RecordsInARowShareOnlyTheirEqualBlocks) {
  // =B1+B2: the first reference's column offset -1, not -2.
  Bytes other = SumBlock(Order());
  // The token words start at byte 4, and the first reference's column offset at word 2, byte 8.
  // Its low byte is byte 8 in little-endian order and byte 11 in big-endian order; 0xFF there
  // turns -2 into -1.
  other[Order() == kBigEndian ? 11 : 8] = 0xFF;
  Bytes otherLittle = kSumBlock;
  otherLittle[8] = 0xFF;
  // An unknown token code in place of the +.
  Bytes damaged = SumBlock(Order());
  // The + is token word 7, at bytes 18 and 19. It becomes 999, 0x03E7, and the block keeps its
  // length of 44, so the length alone cannot tell it from the sum.
  damaged[18] = Order() == kBigEndian ? 0x03 : 0xE7;
  damaged[19] = Order() == kBigEndian ? 0xE7 : 0x03;
  const auto body = [](const Bytes& block) {
    return std::vector<Field>{{3, 2}, {0, 4}, {0, 4}, {0, 4}, kNull, {44, 4}, Raw(block)};
  };
  std::vector<Field> records;
  const Bytes& sum = SumBlock(Order());
  // The order matters: an equal pair, a damaged block straight after a good one, a good pair after
  // the damaged one, and at last the first block again with another in between.
  for (const Bytes* block : std::vector<const Bytes*>{&sum, &sum, &damaged, &other, &other, &sum}) {
    records = Join(records, body(*block));
  }
  Reading reading(Image(records, Order()), Order());
  // Passed to each read in turn, it carries the image of an earlier block to the next record,
  // which is what lets equal neighbours share.
  FormulaImageRef lastBlock;
  std::vector<std::unique_ptr<FormulaContent>> read;
  for (int i = 0; i < 6; ++i) {
    read.push_back(std::make_unique<FormulaContent>(3, 3, reading.stream(), &lastBlock));
  }
  // A damaged block must still be passed over in full; otherwise the records after it would start
  // at the wrong byte.
  EXPECT_EQ(reading.stream().GetStatus(), kStreamOK);

  // Only the const bytes: the changeable ones would be a copy of their own.
  const auto bytes = [&](int i) { return std::as_const(*read[i]).GetCompiled(); };
  EXPECT_EQ(bytes(0), kSumBlock);
  // Equal images mean shared storage here, not just equal bytes.
  EXPECT_EQ(read[1]->GetImage(), read[0]->GetImage());
  EXPECT_EQ(read[2]->GetErrorCode(), 13);
  EXPECT_FALSE(read[2]->HasCompiled());
  EXPECT_EQ(read[3]->GetErrorCode(), 0);
  EXPECT_EQ(bytes(3), otherLittle);
  EXPECT_EQ(read[4]->GetImage(), read[3]->GetImage());
  EXPECT_EQ(bytes(5), kSumBlock);
  // The sixth block equals the first but follows a different one, so it must not be given its
  // neighbour's image.
  EXPECT_NE(read[5]->GetImage(), read[3]->GetImage());
  SheetArea& area = session_.GetArea();
  // The text is worked out from the offsets at C3: -2 and -2 lead to A1, -1 and -1 to B2.
  for (int i : {0, 1, 5}) {
    VUniHandleString text;
    read[i]->GetText(text, area, 3, 3);
    EXPECT_EQ(Units(text), u"=A1+B2") << i;
  }
  VUniHandleString text;
  read[4]->GetText(text, area, 3, 3);
  EXPECT_EQ(Units(text), u"=B1+B2");
  // A shared block is the holder's own to change: the other keeps its bytes.
  read[1]->GetCompiled()[8] = 0xFF;
  // Byte 8 is the right one in both orders, since the block in memory is little-endian; the
  // changed content now holds the bytes of =B1+B2.
  EXPECT_EQ(bytes(0), kSumBlock);
  EXPECT_EQ(bytes(1), otherLittle);
}

// A result kept in its compact form goes out as the value it stands for
// and reads back as that value.
TEST_P(FormulaRecordTest, CompactResultsAreWrittenAsTheirValues) {
  // Makers, because KeepResult takes its object over and the expected record needs an equal one.
  const std::vector<std::function<VValue*()>> makers = {
      [] { return new VReal(2.5); },
      [] { return new VBoolean(true); },
      [] { return new VShort(-7); },
  };
  for (const auto& make : makers) {
    FormulaContent content;
    content.KeepResult(make());
    const std::unique_ptr<VValue> value(make());
    SCOPED_TRACE(value->GetKind());
    // The expected record is put together by hand from the tag, the version, three zero numbers,
    // the value in its ordinary stream form and a block length of 0, as this content was never
    // compiled.
    Writing expected(Order());
    VStream& stream = expected.stream();
    stream << FormulaContent::kFormulaTag;
    stream << FormulaContent::kFormulaVersion;
    for (int i = 0; i < 3; ++i) stream << int32_t{0};
    stream.PutValue(*value, true);
    stream << int32_t{0};
    const Bytes record = Written(content);
    EXPECT_EQ(record, expected.Close());

    // Skips the tag, as the factory would, and reads the rest.
    Reading reading(Bytes(record.begin() + 4, record.end()), Order());
    FormulaContent read(3, 3, reading.stream());
    VValue* cached = read.GetCachedResult();
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(cached->GetKind(), value->GetKind());
    // The real form serves for all three: 2.5 for the real, -7 for the short and the boolean's
    // number.
    EXPECT_EQ(cached->GetReal(), value->GetReal());
  }
}

// The null kind takes the value's place and the fields around it stay, so the record keeps the
// layout a reader expects.
TEST_P(FormulaRecordTest, AResultWithoutStreamFormIsWrittenAsNull) {
  FormulaContent content;
  content.SetCachedResult(new VBlobValue());
  EXPECT_EQ(Written(content), Image({kTag, {3, 2}, {0, 4}, {0, 4}, {0, 4}, kNull, {0, 4}}, Order()));
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, FormulaRecordTest, ::testing::Values(kLittleEndian, kBigEndian));

// --- Cells of an area ----------------------------------------------------------------

class FormulaCellTest : public ::testing::Test {
 protected:
  // Places contents in a real area, so that registrations, notices and evaluation run through it.
  // The pointers returned by Place belong to the area and are good only until the cell is replaced
  // or cleared.
  SheetArea& Area() { return session_.GetArea(); }
  FormulaContent* Place(int32_t column, int32_t row, const std::u16string& text,
                        SheetArea* area = nullptr) {
    SheetArea& target = area ? *area : Area();
    auto* content = new FormulaContent();
    VUniHandleString source = Text(text);
    // The outcome is not checked here, because some tests place a text that does not compile, such
    // as =_x, to look at its error.
    content->CompileText(target, source, column, row);
    target.SetCell(column, row, content, true);
    return content;
  }
  void PlaceNumber(int32_t column, int32_t row, double value, SheetArea* area = nullptr) {
    (area ? *area : Area()).SetCell(column, row, new ConstantContent(new VReal(value)), true);
  }
  /// The formula cells that hear of a change of the cell.
  std::vector<DependentCell> Dependents(int32_t column, int32_t row) {
    // Asks the index itself and not the contents, so a registration left at an old position would
    // show up here.
    std::vector<DependentCell> out;
    Area().GetDependencyIndex().Collect(DependencyChange::Cell(column, row, 0, 0), out);
    return out;
  }
  DependentCell Cell(int32_t column, int32_t row) { return DependentCell{&Area(), column, row}; }
  std::u16string FormulaText(FormulaContent& content, int32_t column, int32_t row) {
    VUniHandleString text;
    content.GetText(text, Area(), column, row);
    return Units(text);
  }
  double Number(FormulaContent& content, int32_t column, int32_t row) {
    // A failed read is reported but does not end the test; the caller then gets the -1.
    double value = -1;
    EXPECT_TRUE(content.GetNumber(value, Area(), column, row));
    return value;
  }

  standin::StandInHost host_;
  SheetSession session_{host_, 20, 20};
};

TEST_F(FormulaCellTest, RewritingFollowsInsertedAndDeletedColumns) {
  // The formula starts in D1 and reads B1, an offset of 2 - 4 = -2. The area's store moves the
  // cells, and the content is told separately, with the position the cell has afterwards.
  PlaceNumber(2, 1, 7);
  FormulaContent* content = Place(4, 1, u"=B1");
  ASSERT_EQ(Dependents(2, 1), std::vector<DependentCell>{Cell(4, 1)});

  // A column left of both: the cell moves, its offset stays.
  Area().ColumnStore().InsertSlots(1, 1);
  content->ColumnsInserted(Area(), 5, 1, 1, 1);
  // Word 2 is where the first reference begins, after the opening word and the token code. The
  // target moved from 2 to 3 and the cell from 4 to 5, so the offset stays 3 - 5 = -2.
  EXPECT_EQ(CompiledFormula(content->GetCompiled()).Ref(2).column, -2);
  EXPECT_EQ(FormulaText(*content, 5, 1), u"=C1");
  EXPECT_EQ(Dependents(3, 1), std::vector<DependentCell>{Cell(5, 1)});
  EXPECT_TRUE(Dependents(2, 1).empty());

  // A column between them: the offset grows.
  Area().ColumnStore().InsertSlots(4, 1);
  content->ColumnsInserted(Area(), 6, 1, 4, 4);
  // The target stays in column 3 while the cell moves to 6: 3 - 6 = -3.
  EXPECT_EQ(CompiledFormula(content->GetCompiled()).Ref(2).column, -3);
  EXPECT_EQ(FormulaText(*content, 6, 1), u"=C1");
  EXPECT_EQ(Dependents(3, 1), std::vector<DependentCell>{Cell(6, 1)});
  EXPECT_EQ(Number(*content, 6, 1), 7);

  // The target's column goes: told first, as the area's deletion does,
  // then a deleted reference, unregistered.
  Area().NotifyColumnsChanged(3, 1);
  // The cell's content is cleared before its column is taken out of the store.
  Area().SetCell(3, 1, nullptr, true);
  Area().ColumnStore().DeleteSlots(3, 1, false);
  content->ColumnsDeleted(Area(), 5, 1, 3, 3);
  const FormulaRef deleted = CompiledFormula(content->GetCompiled()).Ref(2);
  EXPECT_EQ(deleted.columnKind, kColumnDeletedRelative);
  // The deleted state lives in the reference's kind, which the text shows as #REF! and which makes
  // evaluation return 29.
  EXPECT_TRUE(content->HasDeletedColumn());
  EXPECT_EQ(FormulaText(*content, 5, 1), u"=#REF!");
  EXPECT_TRUE(Dependents(3, 1).empty());
  EXPECT_TRUE(Dependents(2, 1).empty());
  EXPECT_EQ(content->Evaluate(Area(), 5, 1), 29);

  // It comes back: relative again and registered.
  Area().ColumnStore().InsertSlots(3, 1);
  PlaceNumber(3, 1, 9);
  // Given the band that came back and the cell's position after the insertion, column 6.
  content->RestoreDeletedColumns(Area(), 6, 1, 3, 3);
  EXPECT_EQ(CompiledFormula(content->GetCompiled()).Ref(2).columnKind, kColumnRelative);
  EXPECT_FALSE(content->HasDeletedColumn());
  EXPECT_EQ(FormulaText(*content, 6, 1), u"=C1");
  EXPECT_EQ(Dependents(3, 1), std::vector<DependentCell>{Cell(6, 1)});
  EXPECT_EQ(Number(*content, 6, 1), 9);
}

// Compares a reference's text before and after one band is inserted or deleted. The band runs from
// first to last inclusive, in the numbering an insertion gives the new slots or a deletion found
// the old ones in.
TEST_F(FormulaCellTest, RewritingCasesByBand) {
  struct Case {
    const char* what;
    std::u16string text;
    int32_t column, row;       // where the formula was
    bool columns, inserted;
    int32_t first, last;
    int32_t newColumn, newRow;  // where it is afterwards
    std::u16string after;
    int32_t deletedKinds;       // 0, or the kinds the reference took
  };
  // Two rules give the results. A relative offset changes only if the band parts cell and target:
  // =B2 in row 5 with row 3 deleted goes from -3 to -2 and still names B2 from row 4. If both move
  // alike it stays: with two rows inserted above, 5 becomes 7 and B2 becomes B4. Absolute parts in
  // these cases keep their number even when a band lies before them.
  const std::vector<Case> cases = {
      {"absolute keeps its column", u"=$B$1", 4, 1, true, true, 1, 1, 5, 1, u"=$B$1", 0},
      {"rows inserted above both", u"=B2", 4, 5, false, true, 1, 2, 4, 7, u"=B4", 0},
      {"rows inserted between", u"=B2", 4, 5, false, true, 3, 3, 4, 6, u"=B2", 0},
      {"a row deleted between", u"=B2", 4, 5, false, false, 3, 3, 4, 4, u"=B2", 0},
      {"a row deleted above both", u"=B2", 4, 5, false, false, 1, 1, 4, 4, u"=B1", 0},
      {"the target row deleted", u"=B2", 4, 5, false, false, 2, 2, 4, 4, u"=#REF!",
       kRowDeletedRelative},
      {"a range's corner deleted", u"=SUM(A1:B2)", 4, 5, true, false, 2, 2, 3, 5, u"=SUM(A1:#REF!)",
       kColumnDeletedRelative},
      {"columns inserted right of both", u"=B1", 4, 1, true, true, 6, 8, 4, 1, u"=B1", 0},
      // Bands of several columns, with the cell on either side of its target.
      {"columns inserted at the target, cell left", u"=E1", 2, 1, true, true, 5, 6, 2, 1, u"=G1", 0},
      {"columns inserted at the target, cell right", u"=E1", 8, 1, true, true, 5, 6, 10, 1, u"=G1", 0},
      {"columns inserted at the cell, target left", u"=B1", 5, 1, true, true, 5, 6, 7, 1, u"=B1", 0},
      {"columns inserted at the cell, target right", u"=H1", 5, 1, true, true, 5, 6, 7, 1, u"=J1", 0},
      {"two columns deleted between, target right", u"=G1", 2, 1, true, false, 4, 5, 2, 1, u"=E1", 0},
      {"two columns deleted between, target left", u"=B1", 8, 1, true, false, 4, 5, 6, 1, u"=B1", 0},
      {"two columns deleted past the target", u"=C1", 8, 1, true, false, 4, 5, 6, 1, u"=C1", 0},
      {"the target inside three deleted columns", u"=D1", 8, 1, true, false, 3, 5, 5, 1, u"=#REF!",
       kColumnDeletedRelative},
      {"a range across deleted columns", u"=SUM(B1:H1)", 10, 1, true, false, 4, 5, 8, 1,
       u"=SUM(B1:F1)", 0},
      {"a range across inserted columns, cell right", u"=SUM(B1:H1)", 10, 1, true, true, 4, 5, 12, 1,
       u"=SUM(B1:J1)", 0},
      {"a range across inserted columns, cell left", u"=SUM(C1:H1)", 1, 1, true, true, 4, 5, 1, 1,
       u"=SUM(C1:J1)", 0},
      {"absolute, columns inserted between", u"=$D$1", 1, 1, true, true, 2, 3, 1, 1, u"=$D$1", 0},
      {"absolute, columns deleted between", u"=$D$1", 1, 1, true, false, 2, 3, 1, 1, u"=$D$1", 0},
      {"absolute column, columns inserted between", u"=$D4", 1, 1, true, true, 2, 3, 1, 1, u"=$D4", 0},
      {"absolute column, rows inserted between", u"=$D4", 1, 1, false, true, 2, 3, 1, 1, u"=$D6", 0},
      // The same on rows.
      {"rows inserted at the target, cell above", u"=A5", 1, 2, false, true, 5, 6, 1, 2, u"=A7", 0},
      {"rows inserted at the target, cell below", u"=A5", 1, 8, false, true, 5, 6, 1, 10, u"=A7", 0},
      {"rows inserted at the cell, target above", u"=A2", 1, 5, false, true, 5, 6, 1, 7, u"=A2", 0},
      {"rows inserted at the cell, target below", u"=A8", 1, 5, false, true, 5, 6, 1, 7, u"=A10", 0},
      {"two rows deleted between, target below", u"=A7", 1, 2, false, false, 4, 5, 1, 2, u"=A5", 0},
      {"two rows deleted between, target above", u"=A2", 1, 8, false, false, 4, 5, 1, 6, u"=A2", 0},
      {"the target inside three deleted rows", u"=A4", 1, 8, false, false, 3, 5, 1, 5, u"=#REF!",
       kRowDeletedRelative},
      {"a range across deleted rows", u"=SUM(A2:A8)", 1, 10, false, false, 4, 5, 1, 8,
       u"=SUM(A2:A6)", 0},
      {"absolute row, rows inserted between", u"=A$4", 1, 1, false, true, 2, 3, 1, 1, u"=A$4", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The content is never put into the area, whose cells do not move either; only the rewriting
    // is under test, and the positions are handed in.
    FormulaContent content;
    VUniHandleString source = Text(c.text);
    ASSERT_TRUE(content.CompileText(Area(), source, c.column, c.row));
    // Exactly one of the four calls applies to a case, and each is given the cell's new position.
    if (c.columns && c.inserted) content.ColumnsInserted(Area(), c.newColumn, c.newRow, c.first, c.last);
    if (c.columns && !c.inserted) content.ColumnsDeleted(Area(), c.newColumn, c.newRow, c.first, c.last);
    if (!c.columns && c.inserted) content.RowsInserted(Area(), c.newColumn, c.newRow, c.first, c.last);
    if (!c.columns && !c.inserted) content.RowsDeleted(Area(), c.newColumn, c.newRow, c.first, c.last);
    EXPECT_EQ(FormulaText(content, c.newColumn, c.newRow), c.after);
    // The kinds column of the table is only checked for being 0 or not; the text shows which part
    // was lost.
    EXPECT_EQ(content.HasDeletedColumn() || content.HasDeletedRow(), c.deletedKinds != 0);
    // Undone: the band comes back first, then the references.
    if (c.deletedKinds != 0 && !c.columns) {
      // The position is the original one again, because the cell has moved back along with the
      // band. Inserting adjusts the references still alive; restoring then revives those the
      // deletion took.
      content.RowsInserted(Area(), c.column, c.row, c.first, c.last);
      content.RestoreDeletedRows(Area(), c.column, c.row, c.first, c.last);
      EXPECT_FALSE(content.HasDeletedRow());
      EXPECT_EQ(FormulaText(content, c.column, c.row), c.text);
    }
    if (c.deletedKinds != 0 && c.columns) {
      content.ColumnsInserted(Area(), c.column, c.row, c.first, c.last);
      content.RestoreDeletedColumns(Area(), c.column, c.row, c.first, c.last);
      EXPECT_FALSE(content.HasDeletedColumn());
      EXPECT_EQ(FormulaText(content, c.column, c.row), c.text);
    }
    // Compiling and rewriting register the cell with the area's index although it was never
    // placed. Both positions are cleared so that no registration carries over into the next case.
    Area().RemoveDependencies(&Area(), c.column, c.row);
    Area().RemoveDependencies(&Area(), c.newColumn, c.newRow);
  }
}

// Two deletions undone one at a time, the last first: the first undo
// brings back only the reference into its own band.
TEST_F(FormulaCellTest, UndoingOneOfTwoDeletionsLeavesTheOtherDeleted) {
  // The columns case is =B1+D1 in F1 and the rows case the same turned on its side. Deleting band
  // 4 and then band 2 moves the cell from 6 to 5 and to 4.
  struct Case {
    const char* what;
    bool columns;
    std::u16string text;
    int32_t column, row;  // where the formula is before both deletions
    std::u16string afterFirstUndo;
  };
  const Case cases[] = {
      {"columns", true, u"=B1+D1", 6, 1, u"=B1+#REF!"},
      {"rows", false, u"=A2+A4", 1, 6, u"=A2+#REF!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FormulaContent content;
    VUniHandleString source = Text(c.text);
    ASSERT_TRUE(content.CompileText(Area(), source, c.column, c.row));
    // The cell's position when n of the bands before it are gone.
    auto at = [&c](int32_t gone) {
      return std::pair<int32_t, int32_t>{c.columns ? c.column - gone : c.column,
                                         c.columns ? c.row : c.row - gone};
    };
    // The count of bands gone is the one after the deletion, so that the position passed is the
    // new one.
    auto deleted = [&](int32_t gone, int32_t band) {
      const auto [column, row] = at(gone);
      if (c.columns) content.ColumnsDeleted(Area(), column, row, band, band);
      if (!c.columns) content.RowsDeleted(Area(), column, row, band, band);
    };
    // Here the count is the one after the band has come back: the first undo puts the cell at 5,
    // the second at 6.
    auto restored = [&](int32_t gone, int32_t band) {
      const auto [column, row] = at(gone);
      if (c.columns) {
        content.ColumnsInserted(Area(), column, row, band, band);
        content.RestoreDeletedColumns(Area(), column, row, band, band);
      } else {
        content.RowsInserted(Area(), column, row, band, band);
        content.RestoreDeletedRows(Area(), column, row, band, band);
      }
    };
    auto isDeleted = [&] { return c.columns ? content.HasDeletedColumn() : content.HasDeletedRow(); };
    // The second target's band (4) first, then the first target's (2).
    deleted(1, 4);
    deleted(2, 2);
    EXPECT_EQ(FormulaText(content, at(2).first, at(2).second), u"=#REF!+#REF!");

    restored(1, 2);
    EXPECT_EQ(FormulaText(content, at(1).first, at(1).second), c.afterFirstUndo);
    EXPECT_TRUE(isDeleted());
    // One deleted reference keeps the whole formula out of the index: even the cell whose
    // reference has just come back has no dependents, and evaluation gives no result.
    EXPECT_TRUE(Dependents(c.columns ? 2 : 1, c.columns ? 1 : 2).empty());
    EXPECT_EQ(content.Evaluate(Area(), at(1).first, at(1).second), kFormulaErrorNoResult);

    restored(0, 4);
    EXPECT_EQ(FormulaText(content, c.column, c.row), c.text);
    EXPECT_FALSE(isDeleted());
    // With the last reference back the formula is registered again, here seen from the second
    // target.
    EXPECT_EQ(Dependents(c.columns ? 4 : 1, c.columns ? 1 : 4),
              std::vector<DependentCell>{Cell(c.column, c.row)});
    Area().RemoveDependencies(&Area(), c.column, c.row);
  }
}

TEST_F(FormulaCellTest, OffsetsBeyond32BitsNameNoCell) {
  // =B1 in A1 with its offset made 2147483647 by hand.
  FormulaContent* content = Place(1, 1, u"=B1");
  // Changed in place: the content's own bytes are edited as a compiled formula and the new image
  // is assigned back through the reference.
  std::vector<uint8_t>& image = content->GetCompiled();
  CompiledFormula formula(image);
  FormulaRef ref = formula.Ref(2);
  ref.column = std::numeric_limits<int32_t>::max();
  formula.SetRef(2, ref);
  image = formula.Image();
  content->SetCachedResult(nullptr);
  // Column 1 plus 2147483647 is 2147483648, one more than a signed 32-bit number holds. The sum
  // must end in error 21 and not wrap round to some other cell.
  EXPECT_EQ(content->Evaluate(Area(), 1, 1), 21);
  // A column inserted between would carry it past 32 bits.
  content->ColumnsInserted(Area(), 1, 1, 2, 2);
  // An offset that cannot grow any further makes the reference a deleted one, and from then on the
  // error is 29 as for any deleted column.
  EXPECT_EQ(CompiledFormula(content->GetCompiled()).Ref(2).columnKind, kColumnDeletedRelative);
  EXPECT_TRUE(content->HasDeletedColumn());
  EXPECT_EQ(content->Evaluate(Area(), 1, 1), 29);
}

// A notice carries the stamp of its wave. The content remembers the last one it handled, so a cell
// reached twice in a wave drops its result once.
TEST_F(FormulaCellTest, OneStampIsHandledOnce) {
  PlaceNumber(1, 1, 1);
  FormulaContent* sum = Place(2, 1, u"=A1+1");
  EXPECT_EQ(Number(*sum, 2, 1), 2);
  const int64_t stamp = NextChangeStamp();
  // Sent to the content directly and not through the area, so that the very same stamp can be sent
  // again below.
  sum->DependencyNotice(Area(), 2, 1, stamp);
  EXPECT_EQ(sum->GetCachedResult(), nullptr);
  EXPECT_EQ(Number(*sum, 2, 1), 2);
  // The same wave again: the result computed since stays.
  VValue* cached = sum->GetCachedResult();
  sum->DependencyNotice(Area(), 2, 1, stamp);
  // The same pointer as before shows that the result was neither dropped nor computed anew.
  EXPECT_EQ(sum->GetCachedResult(), cached);

  // A new stamp drops it; the next read computes the new value.
  PlaceNumber(1, 1, 5);
  Area().NotifyCellChanged(1, 1, NextChangeStamp());
  EXPECT_EQ(sum->GetCachedResult(), nullptr);
  EXPECT_EQ(Number(*sum, 2, 1), 6);

  // Stamps taken elsewhere never come round to the one the cell holds.
  const int64_t held = sum->GetChangeStamp();
  for (int32_t i = 0; i < 65536; ++i) NextChangeStamp();
  PlaceNumber(1, 1, 8);
  Area().NotifyCellChanged(1, 1, NextChangeStamp());
  EXPECT_NE(sum->GetChangeStamp(), held);
  EXPECT_EQ(Number(*sum, 2, 1), 9);
}

TEST_F(FormulaCellTest, AFormulaInErrorKeepsItsTextThroughNotices) {
  // The text does not compile, so the source is kept as a text in the place of the cached result.
  // Dropping it like an ordinary result would lose what was entered.
  FormulaContent* underscore = Place(1, 2, u"=_x+A1");
  EXPECT_EQ(underscore->Evaluate(Area(), 1, 2), 16);
  ASSERT_NE(underscore->GetCachedResult(), nullptr);
  Area().NotifyCellChanged(1, 1, NextChangeStamp());
  EXPECT_EQ(underscore->GetErrorCode(), 16);
  EXPECT_EQ(FormulaText(*underscore, 1, 2), u"=_x+A1");
  // The kept text is no result of the formula, so there is nothing to hand over.
  EXPECT_EQ(underscore->TakeResult(), nullptr);
  // A full recalculation keeps it too, and drops the others' results.
  PlaceNumber(1, 1, 1);
  FormulaContent* sum = Place(2, 1, u"=A1+1");
  EXPECT_EQ(Number(*sum, 2, 1), 2);
  Area().Recalculate(true);
  // A full recalculation only drops the result; it is computed at the next read.
  EXPECT_EQ(sum->GetCachedResult(), nullptr);
  EXPECT_EQ(underscore->GetErrorCode(), 16);
  EXPECT_EQ(FormulaText(*underscore, 1, 2), u"=_x+A1");
}

TEST_F(FormulaCellTest, CopiesTakeTheTextOfAnErrorOnly) {
  PlaceNumber(1, 1, 1);
  FormulaContent* sum = Place(2, 1, u"=A1+1");
  EXPECT_EQ(Number(*sum, 2, 1), 2);
  // The copy gets the compiled bytes but not the result, which it can work out for itself.
  std::unique_ptr<CellContent> copy(sum->Clone());
  EXPECT_EQ(static_cast<FormulaContent*>(copy.get())->GetCachedResult(), nullptr);
  EXPECT_EQ(static_cast<FormulaContent*>(copy.get())->GetCompiled(), sum->GetCompiled());

  FormulaContent* underscore = Place(1, 2, u"=_x");
  // Evaluated only to have the error 16 settled before the copy is made; the copy must bring the
  // code and the text along.
  underscore->Evaluate(Area(), 1, 2);
  std::unique_ptr<CellContent> errorCopy(underscore->Clone());
  auto* copied = static_cast<FormulaContent*>(errorCopy.get());
  EXPECT_EQ(copied->GetErrorCode(), 16);
  EXPECT_EQ(FormulaText(*copied, 1, 2), u"=_x");
}

TEST_F(FormulaCellTest, ValuesAndTextsFollowTheErrorState) {
  PlaceNumber(1, 1, 4);
  FormulaContent* sum = Place(2, 1, u"=A1+1");
  FormulaContent* byZero = Place(3, 1, u"=A1/0");
  FormulaContent* underscore = Place(4, 1, u"=_x");
  CellAttributes plain;
  // Three states of a formula: A1 + 1 gives 5, A1 / 0 compiles but fails with 23 when it runs, and
  // =_x fails with 16 already as a text.
  struct Case {
    const char* what;
    FormulaContent* content;
    int32_t column;
    int32_t code;  // 0: the value shows
    VValueKind kind;
  };
  const std::vector<Case> cases = {
      {"a value", sum, 2, 0, kRealKind},
      {"a runtime error", byZero, 3, 23, kNullKind},
      {"a syntax error", underscore, 4, 16, kNullKind},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VUniHandleString shown;
    const int16_t sign = c.content->GetDisplayText(shown, Area(), c.column, 1, plain);
    VUniHandleString expected;
    if (c.code != 0) {
      // The expected text comes from the same formatting the cell should use, so the test does not
      // depend on the wording of the error.
      FormulaContent::FormatError(Area(), c.code, expected);
      EXPECT_EQ(sign, CellAttributes::kSignPlus);
    } else {
      expected.AppendUniChar(u'5');
    }
    EXPECT_EQ(Units(shown), Units(expected));
    EXPECT_EQ(c.content->GetValueKind(Area(), c.column, 1), c.kind);
    std::unique_ptr<VValue> value(c.content->NewValue(Area(), c.column, 1));
    // No value at all counts as the null kind, so a formula in error may answer with either.
    EXPECT_EQ(value ? value->GetKind() : kNullKind, c.kind);
  }
  // The result handed over leaves the cell; the next read computes again.
  std::unique_ptr<VValue> taken(sum->TakeResult());
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(taken->GetReal(), 5);
  EXPECT_EQ(sum->GetCachedResult(), nullptr);
  EXPECT_EQ(Number(*sum, 2, 1), 5);
  // The entry text of an error is its cached text, cut to the room.
  VUniHandleString entry;
  // The room is 2 units, so =_x comes back as =_. With room for 255 below, the sum's text comes
  // back whole.
  underscore->GetEntryText(entry, 2, 4, 1, FormulaContent::FunctionListFor(Area()));
  EXPECT_EQ(Units(entry), u"=_");
  sum->GetEntryText(entry, 255, 2, 1, FormulaContent::FunctionListFor(Area()));
  EXPECT_EQ(Units(entry), u"=A1+1");
  sum->GetExchangeText(entry, Area(), 2, 1);
  // The exchange text gives references as offsets: from B1, A1 is in the same row and one column
  // to the left.
  EXPECT_EQ(Units(entry), u"=R[0]C[-1]+1");
}

TEST_F(FormulaCellTest, AReferenceIntoAnotherAreaFollowsItsChanges) {
  // A second area outside the session, found by the name it is given below; the formula names it
  // in front of the dot.
  SheetArea other;
  other.SetColumnCount(5, false);
  other.SetRowCount(5, false);
  VUniHandleString name = Text(u"Other");
  other.SetName(name);
  PlaceNumber(1, 1, 3, &other);
  FormulaContent* reader = Place(2, 2, u"=Other.A1+1");
  FormulaContent* missing = Place(3, 3, u"=Nowhere.A1");
  EXPECT_EQ(Number(*reader, 2, 2), 4);
  // A name that belongs to no area gives error 22 when the formula runs.
  EXPECT_EQ(missing->Evaluate(Area(), 3, 3), 22);

  PlaceNumber(1, 1, 10, &other);
  // The notice is sent in the other area, yet must reach a cell of the session's area and drop its
  // result there.
  other.NotifyCellChanged(1, 1, NextChangeStamp());
  EXPECT_EQ(reader->GetCachedResult(), nullptr);
  EXPECT_EQ(Number(*reader, 2, 2), 11);

  // The registration goes with the cell.
  std::vector<DependentCell> readers;
  // References into other areas are looked up by the area's name in the index of the area that
  // holds the formula.
  Area().GetDependencyIndex().CollectForeign(name, DependencyChange::Cell(1, 1, 0, 0), readers);
  EXPECT_EQ(readers, std::vector<DependentCell>{Cell(2, 2)});
  // Clearing the cell ends the content's life as well, so the reader pointer must not be used
  // after this.
  Area().SetCell(2, 2, nullptr, true);
  // Emptied so that the reader found above cannot be mistaken for one found now.
  readers.clear();
  Area().GetDependencyIndex().CollectForeign(name, DependencyChange::Cell(1, 1, 0, 0), readers);
  EXPECT_TRUE(readers.empty());
}

}  // namespace

}  // namespace formula_content_cell_test
