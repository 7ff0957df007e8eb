/*
 * Calls numbered cell routines the way a host would, through parameter blocks, and checks the
 * answers, the last error and what is left in the area. A test fills a RoutineBlock in the
 * routine's parameter order, passes it to Call, then reads the answer from the same block and the
 * error from the package. Cells travel as one packed 32-bit reference with the column in the high
 * half and the row in the low half, both counted from zero. A derived fixture swaps the plug-in's
 * resource file for one in memory, so that palettes can be missing or malformed. Handles made for
 * the host side belong to the test, which disposes of them.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cells/CellContent.h"
#include "cells/ConstantContent.h"
#include "foundation/memory/VGlobalMemoryManager.h"
#include "foundation/resources/VMemoryResourceSet.h"
#include "foundation/values/VBlobValue.h"
#include "foundation/values/VDateTime.h"
#include "foundation/values/VScalarValues.h"
#include "platform/tbport/Memory.h"
#include "platform/win32/GlobalMemory.h"
#include "plugin/VPackage.h"
#include "routines/CellRoutines.h"
#include "routines/Palette.h"
#include "routines/RoutineTestSupport.h"
#include "services/pictures/VPictureData.h"
#include "testing/host/HostValueCodec.h"

namespace cell_routines_test {

namespace {

using routine_testing::RoutineBlock;

// The column half is 0xFFFF, which is -1 counted from zero and so column 0, while the row half 0
// is row 1.
constexpr int32_t kColumn0 = static_cast<int32_t>(0xFFFF0000);
// The mirror case: column half 0 is column 1, and row half 0xFFFF is row 0.
constexpr int32_t kRow0 = 0x0000FFFF;

// Takes the column and row counted from one, as Cell(3, 5) packs to 0x00020004.
int32_t Cell(int32_t column, int32_t row) { return PackCellReference(column, row); }

/// A handle of the host's holding the bytes.
ToolboxHandle HostHandle(const std::string& bytes) {
  // An empty string still yields a handle, of size zero, and the copy is skipped for it. The
  // caller must dispose of the handle.
  const ToolboxHandle handle = tbport::NewHandle(static_cast<int32_t>(bytes.size()));
  if (!bytes.empty()) {
    std::memcpy(tbport::HLock(handle), bytes.data(), bytes.size());
    tbport::HUnlock(handle);
  }
  return handle;
}

class CellRoutinesTest : public routine_testing::RoutineTest {
 protected:
  /// Routine 51 with the text into the cell.
  void EnterText(int32_t cell, const std::string& text) {
    // The order of the chained calls is the order of the routine's parameters, so area, cell and
    // text must not be swapped.
    RoutineBlock block;
    block.Area(AreaToken()).Long(cell).Text(text);
    Call(51, block);
  }
  /// A text answer of a routine taking the area and a cell.
  std::string TextOf(int32_t routine, int32_t cell) {
    RoutineBlock block;
    block.Area(AreaToken()).Long(cell);
    Call(routine, block);
    return block.TextResult();
  }
  // Goes through routine 74, which answers 0.0 for a cell that holds no real, so a zero alone does
  // not prove that a number is there.
  double RealOf(int32_t cell) {
    RoutineBlock block;
    block.Area(AreaToken()).Long(cell);
    Call(74, block);
    return block.RealResult();
  }
  // Routine 76 answers day, month and year. The buffer is filled with 0x55 first, so the three
  // zeros expected for a cell without a date must have been written by the routine and cannot be
  // left over from a fresh block.
  std::array<int16_t, 3> DateOf(int32_t cell) {
    RoutineBlock block;
    block.Buffer().fill(0x55);
    block.Area(AreaToken()).Long(cell);
    Call(76, block);
    return block.DateResult();
  }
  // Reflects the latest routine call, so it has to be read before a helper such as TextOf or
  // RealOf makes another one.
  int32_t LastError() { return Package().GetLastError(); }
  /// The constant content of the value (taken over) in the cell.
  void Hold(int32_t column, int32_t row, VValue* value) {
    // Puts the value straight into the cell without an entry routine, which lets a test hold kinds
    // of value that typing would not produce.
    Area().SetCellContent(column, row, new ConstantContent(value), false);
  }
};

// --- References, colours, fonts and the palette --------------------------------

TEST_F(CellRoutinesTest, MakeCellReferenceMarksTheHalfOutOfRangeAndNeverRaises) {
  // Installed through routine 87 below, this method makes the test fail if a refused reference is
  // raised to the host instead of only being recorded as the last error.
  host_.Methods().Define("OnErr", [](standin::MethodCall&) { FAIL() << "nothing is raised"; });
  RoutineBlock install;
  install.Text("OnErr");
  Call(87, install);
  struct Case {
    int16_t column;
    int16_t row;
    uint32_t packed;
    int32_t error;
  };
  // A valid pair packs as column minus one and row minus one: 256 and 8190 give 0x00FF and 0x1FFD.
  // When one number is out of range, its own half still holds the number minus one and the other
  // half becomes 0x8000: column 0 gives 0xFFFF8000 and row 0 gives 0x8000FFFF. Column -32768 wraps
  // to 0x7FFF. With both out of range both halves are 0x8000 and the row's error 61 is the one
  // reported.
  const Case cases[] = {
      {1, 1, 0x00000000, 0},          {256, 8190, 0x00FF1FFD, 0},
      {3, 5, 0x00020004, 0},          {0, 5, 0xFFFF8000, 60},
      {257, 1, 0x01008000, 60},       {-32768, 1, 0x7FFF8000, 60},
      {5, 0, 0x8000FFFF, 61},         {1, 8191, 0x80001FFE, 61},
      {0, 0, 0x80008000, 61},         {300, -4, 0x80008000, 61},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.column << ", " << c.row);
    RoutineBlock block;
    block.Integer(c.column).Integer(c.row);
    Call(11, block);
    EXPECT_EQ(static_cast<uint32_t>(block.Cell()), c.packed);
    EXPECT_EQ(LastError(), c.error);
    EXPECT_EQ(Package().GetErrorWindow(), 0u);
  }
}

// Routine 13 adds signed offsets to a packed cell and refuses a sum outside columns 1 to 256 with
// 60 or outside rows 1 to 8190 with 61.
TEST_F(CellRoutinesTest, OffsetCellReferenceChecksTheSumWithoutWrapping) {
  struct Case {
    int32_t cell;
    int16_t columns;
    int16_t rows;
    uint32_t packed;
    int32_t error;
  };
  // The first case reaches both upper limits exactly, 1 + 255 = 256 and 1 + 8189 = 8190. Where
  // both sums are too large, as for Cell(256, 1), the column's error 60 wins. In the last two
  // cases the true sum is -32768 - 32767 = -65535, whose low 16 bits are 1, so the sum needs more
  // than 16 bits to be seen as out of range.
  const Case cases[] = {
      {Cell(1, 1), 255, 8189, 0x00FF1FFD, 0}, {Cell(3, 5), -2, -4, 0x00000000, 0},
      {Cell(1, 1), 256, 0, 0, 60},            {Cell(1, 1), -1, 0, 0, 60},
      {Cell(1, 1), 0, 32767, 0, 61},          {Cell(1, 1), 0, -1, 0, 61},
      {Cell(1, 1), 0, 8190, 0, 61},           {Cell(256, 1), 32767, 32767, 0, 60},
      // Halves that unpack to -32768: a 16-bit sum would wrap back to 1.
      {0x7FFF0000, -32767, 0, 0, 60},         {0x00007FFF, 0, -32767, 0, 61},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.columns << ", " << c.rows);
    RoutineBlock block;
    block.Long(c.cell).Integer(c.columns).Integer(c.rows);
    Call(13, block);
    EXPECT_EQ(LastError(), c.error);
    // The packed answer is compared only for accepted offsets; the 0 in the refused rows makes no
    // claim about what the block then holds.
    if (c.error == 0) {
      EXPECT_EQ(static_cast<uint32_t>(block.Cell()), c.packed);
    }
  }
}

TEST_F(CellRoutinesTest, CellsSplitAndMeasureInSixteenBits) {
  struct Split {
    int32_t cell;
    int16_t column;
    int16_t row;
  };
  // Each half is sign-extended and raised by one in 16 bits. So -1 splits into 0 and 0, and 0x7FFF
  // in the column half becomes -32768 rather than 32768.
  const Split splits[] = {
      {-1, 0, 0},       {0, 1, 1},          {0x00FF1FFD, 256, 8190},
      {kRow0, 1, 0},    {kColumn0, 0, 1},   {0x7FFF0000, -32768, 1},
  };
  for (const Split& s : splits) {
    SCOPED_TRACE(s.cell);
    RoutineBlock block;
    // The two sevens occupy the output parameters and match no expected result, so an output that
    // was not written shows up.
    block.Long(s.cell).Integer(7).Integer(7);
    Call(12, block);
    EXPECT_EQ(block.IntegerAt(2), s.column);
    EXPECT_EQ(block.IntegerAt(3), s.row);
  }
  RoutineBlock distance;
  // The distance is the second cell minus the first: 3 - 1 = 2 columns and 5 - 1 = 4 rows.
  // Swapping the cells below gives the same numbers with the sign reversed.
  distance.Long(Cell(1, 1)).Long(Cell(3, 5)).Integer(0).Integer(0);
  Call(14, distance);
  EXPECT_EQ(distance.IntegerAt(3), 2);
  EXPECT_EQ(distance.IntegerAt(4), 4);
  RoutineBlock back;
  back.Long(Cell(3, 5)).Long(Cell(1, 1)).Integer(0).Integer(0);
  Call(14, back);
  EXPECT_EQ(back.IntegerAt(3), -2);
  EXPECT_EQ(back.IntegerAt(4), -4);
}

TEST_F(CellRoutinesTest, ColoursKeepTheLowByteOfEachComponent) {
  struct Case {
    int16_t red;
    int16_t green;
    int16_t blue;
    uint32_t colour;
  };
  // Red sits in the lowest byte, then green, then blue. 511 is 0x1FF and keeps 0xFF, so 511, 2, 3
  // becomes 0x000302FF; 256 has a low byte of 0 and leaves black.
  const Case cases[] = {{511, 2, 3, 0x000302FF}, {-1, -1, -1, 0x00FFFFFF}, {0, 256, 0, 0}};
  for (const Case& c : cases) {
    RoutineBlock make;
    make.Integer(c.red).Integer(c.green).Integer(c.blue);
    Call(15, make);
    EXPECT_EQ(static_cast<uint32_t>(make.Cell()), c.colour) << c.red;
  }
  RoutineBlock split;
  // The top byte 0xAB belongs to no component and must not leak into an answer. The outputs start
  // at -1, which no component can be.
  split.Long(static_cast<int32_t>(0xAB0302FF)).Long(-1).Long(-1).Long(-1);
  Call(16, split);
  EXPECT_EQ(split.LongAt(2), 255);
  EXPECT_EQ(split.LongAt(3), 2);
  EXPECT_EQ(split.LongAt(4), 3);
}

TEST_F(CellRoutinesTest, FontNamesAndNumbersComeFromTheFontModel) {
  struct Case {
    const char* name;
    int32_t number;
  };
  // A name the font model does not know answers number 0 instead of failing.
  const Case cases[] = {{"Arial", 1}, {"times new roman", 2}, {"Nowhere", 0}};
  for (const Case& c : cases) {
    RoutineBlock number;
    number.Text(c.name);
    Call(89, number);
    EXPECT_EQ(number.Cell(), c.number) << c.name;
  }
  RoutineBlock name;
  name.Integer(1);
  Call(90, name);
  EXPECT_EQ(name.TextResult(), "Arial");
  RoutineBlock unknown;
  // The reverse lookup behaves alike: an unknown number answers an empty text.
  unknown.Integer(999);
  Call(90, unknown);
  EXPECT_EQ(unknown.TextResult(), "");
}

TEST_F(CellRoutinesTest, PaletteIndicesWrapAroundTheTwoHundredFiftySixEntries) {
  struct Case {
    int32_t index;
    int32_t entry;
  };
  // Indices wrap into 1 to 256, not 0 to 255: 257 becomes 1, 0 becomes 256 and -1 becomes 255.
  // INT32_MIN is a multiple of 256 and lands on 256 as 0 does, which also covers arithmetic that
  // could overflow at the lowest integer.
  const Case cases[] = {{1, 1}, {256, 256}, {257, 1}, {0, 256}, {-1, 255}, {-256, 256},
                        {513, 1}, {INT32_MIN, 256}};
  for (const Case& c : cases) {
    EXPECT_EQ(PaletteEntryOfIndex(c.index), c.entry) << c.index;
    EXPECT_EQ(Package().PaletteColor(c.index), Package().PaletteColor(c.entry)) << c.index;
  }
  EXPECT_EQ(Package().PaletteColor(1), 0u) << "entry 1 is black";
  EXPECT_EQ(Package().PaletteColor(216), 0x00FFFFFFu);

  struct Routine {
    int32_t routine;
    int32_t argument;
    int32_t answer;
    int32_t error;
  };
  // Unlike PaletteColor, routine 94 does not wrap and refuses 0 and 257 with error 46. Routine 93
  // goes from a colour to the nearest entry: 0x00340000 is not an exact match but still finds
  // entry 2, the same as 0x00330000. One step of blue moves one entry on from black, one step of
  // red 36 entries, hence 37.
  const Routine routines[] = {
      {94, 1, 0, 0},           {94, 216, 0x00FFFFFF, 0}, {94, 0, 0, 46},
      {94, 257, 0, 46},        {93, 0, 1, 0},            {93, 0x00FFFFFF, 216, 0},
      {93, 0x00330000, 2, 0},  {93, 0x00340000, 2, 0},   {93, 0x00000033, 37, 0},
  };
  for (const Routine& r : routines) {
    SCOPED_TRACE(testing::Message() << r.routine << "(" << r.argument << ")");
    RoutineBlock block;
    // Routine 94 takes a 16-bit index and routine 93 a 32-bit colour; the wrong width would shift
    // what the routine reads from the block.
    if (r.routine == 94) {
      block.Integer(static_cast<int16_t>(r.argument));
    } else {
      block.Long(r.argument);
    }
    Call(r.routine, block);
    EXPECT_EQ(LastError(), r.error);
    if (r.error == 0) {
      EXPECT_EQ(block.Cell(), r.answer);
    }
  }
}

/// The plug-in's resource file replaced by a set in memory, which holds a
/// palette of the test's bytes or none.
class PaletteInMemoryTest : public CellRoutinesTest {
 protected:
  // The previous resource file is remembered here because it is shared state of the package, which
  // later tests rely on.
  void SetUp() override {
    saved_ = VPackage::GetResourceFile();
    image_ = gMemoryManager->NewHandle(0, 0);
    set_ = std::make_unique<VMemoryResourceSet>(image_, true);
    VPackage::SetResourceFile(set_.get());
  }
  void TearDown() override {
    // The package must let go of the set before the set is destroyed, and the set must be gone
    // before the memory it was built over is disposed of.
    VPackage::SetResourceFile(saved_);
    set_.reset();
    gMemoryManager->DisposeHandle(image_);
  }
  /// A palette whose header claims count entries, holding the colours
  /// (16-bit components, big-endian).
  void AddPalette(int16_t count, const std::vector<std::array<uint16_t, 3>>& colours) {
    // A 16-byte header is followed by 16 bytes for each colour, of which the first six hold the
    // components and the rest stay zero.
    std::vector<uint8_t> bytes(16 + 16 * colours.size());
    // The claimed count is stored as given, high byte first, and is deliberately independent of
    // how many colours follow.
    bytes[0] = static_cast<uint8_t>(count >> 8);
    bytes[1] = static_cast<uint8_t>(count);
    for (size_t i = 0; i < colours.size(); ++i) {
      for (size_t c = 0; c < 3; ++c) {
        // Colour i starts at 16 * (i + 1), past the header, so the second component of the first
        // colour fills bytes 18 and 19.
        bytes[16 * (i + 1) + 2 * c] = static_cast<uint8_t>(colours[i][c] >> 8);
        bytes[16 * (i + 1) + 2 * c + 1] = static_cast<uint8_t>(colours[i][c]);
      }
    }
    ASSERT_EQ(set_->AddResource(kPaletteType, kPaletteId, nullptr, bytes.data(),
                                static_cast<int32_t>(bytes.size())),
              kPaletteId);
  }
  // Returns the answer together with the error. The answer means something only when the error is
  // 0, which is why refused cases look at the second member alone.
  std::pair<int32_t, int32_t> Routine(int32_t routine, int32_t argument) {
    RoutineBlock block;
    if (routine == 94) {
      block.Integer(static_cast<int16_t>(argument));
    } else {
      block.Long(argument);
    }
    Call(routine, block);
    return {block.Cell(), LastError()};
  }

  VResourceFile* saved_ = nullptr;
  VMemoryHandle image_ = 0;
  std::unique_ptr<VMemoryResourceSet> set_;
};

TEST_F(PaletteInMemoryTest, WithoutAPaletteTheNearestIsOneAndNoColourIsThere) {
  // With no palette to search, the nearest-colour routine falls back to entry 1 without an error,
  // whereas reading an entry fails with error 1.
  EXPECT_EQ(Routine(93, 0x00123456).first, 1);
  EXPECT_EQ(LastError(), 0);
  EXPECT_EQ(Routine(94, 1).second, 1);
}

TEST_F(PaletteInMemoryTest, AnEntryThePaletteDoesNotHoldIsNoColour) {
  // Two entries, the second of them also what the count claims beyond.
  for (int16_t count : {2, 200}) {
    // Both passes supply bytes for two colours. With a count of 200 the header promises more than
    // the resource holds, and the results must be the same as with the honest count.
    SCOPED_TRACE(count);
    // Clears the palette of the pass before, so that the same type and id can be added again.
    set_->RemoveResource(kPaletteType, kPaletteId);
    AddPalette(count, {{0xFFFF, 0, 0}, {0, 0x8000, 0xFFFF}});
    // The high byte of each component is kept: green 0x8000 gives 0x80 and blue 0xFFFF gives 0xFF,
    // so red 0 makes 0x00FF8000.
    EXPECT_EQ(Routine(94, 2), std::make_pair(0x00FF8000, 0));
    EXPECT_EQ(Routine(94, 5).second, 1);
    EXPECT_EQ(Routine(94, 3).second, 1);
    EXPECT_EQ(Routine(93, 0x00FF8000), std::make_pair(2, 0));
    // White differs from entry 1 by the whole of green and blue, but from entry 2 by the whole of
    // red and only half of green.
    EXPECT_EQ(Routine(93, 0x00FFFFFF), std::make_pair(2, 0)) << "the nearest of the two";
    EXPECT_EQ(Routine(93, 0x000000FF), std::make_pair(1, 0));
  }
  set_->RemoveResource(kPaletteType, kPaletteId);
  AddPalette(-3, {{0xFFFF, 0, 0}});
  EXPECT_EQ(Routine(94, 1).second, 1) << "a negative count holds nothing";
  // With no usable entry the search answers 1, just as it does when there is no palette at all.
  EXPECT_EQ(Routine(93, 0x000000FF), std::make_pair(1, 0));
}

// --- Values and entries -----------------------------------------------------------

TEST_F(CellRoutinesTest, ATypedFormulaReadsBackAsItsValueAndItsText) {
  // Typed text starting with an equals sign is compiled, so the cell holds a formula; routine 53
  // then answers its result and routine 54 its source.
  EnterText(Cell(1, 1), "=1+1");
  EXPECT_EQ(LastError(), 0);
  VGridItem* item = Area().GetCell(1, 1);
  ASSERT_NE(item, nullptr);
  ASSERT_NE(item->AsContent(), nullptr);
  EXPECT_TRUE(item->AsContent()->IsFormula());
  EXPECT_EQ(TextOf(53, Cell(1, 1)), "2");
  EXPECT_EQ(TextOf(54, Cell(1, 1)), "=1+1");
  EXPECT_DOUBLE_EQ(RealOf(Cell(1, 1)), 2.0);
  // Entering through a routine marks the area as changed; the test for cells outside the area
  // relies on having to clear this mark.
  EXPECT_TRUE(Area().IsChanged());

  EnterText(Cell(3, 1), "abc");
  EXPECT_EQ(TextOf(53, Cell(3, 1)), "abc");
  EXPECT_EQ(TextOf(54, Cell(3, 1)), "") << "no formula";
  EXPECT_EQ(RealOf(Cell(3, 1)), 0.0) << "no real";
  EXPECT_EQ(TextOf(53, Cell(4, 4)), "") << "an empty cell";
}

TEST_F(CellRoutinesTest, RealsAndDatesGoInAndComeBack) {
  RoutineBlock real;
  // 2.5 has an exact binary form, so the value read back can be compared for equality.
  real.Area(AreaToken()).Long(Cell(2, 1)).Real(2.5);
  Call(75, real);
  EXPECT_EQ(RealOf(Cell(2, 1)), 2.5);

  RoutineBlock date;
  date.Area(AreaToken()).Long(Cell(2, 2)).Date(31, 12, 2024);
  Call(77, date);
  EXPECT_EQ(LastError(), 0);
  // Day, month and year come back in the order they were passed. The next two checks show that a
  // real and an empty cell both answer three zeros.
  EXPECT_EQ(DateOf(Cell(2, 2)), (std::array<int16_t, 3>{31, 12, 2024}));
  EXPECT_EQ(DateOf(Cell(2, 1)), (std::array<int16_t, 3>{0, 0, 0})) << "a real";
  EXPECT_EQ(DateOf(Cell(5, 5)), (std::array<int16_t, 3>{0, 0, 0})) << "an empty cell";

  // A 64-bit number counts seconds from the start of year 0.
  Hold(3, 3, new VLongLong(int64_t{730485} * 86400 + 3600));
  // 730485 whole days lead to 1 January 2000, and the extra 3600 seconds are an hour of that day
  // which must not alter the date.
  EXPECT_EQ(DateOf(Cell(3, 3)), (std::array<int16_t, 3>{1, 1, 2000}));
}

/// A cell content that takes entries itself and refuses them.
class RefusingContent : public CellContent {
 public:
  CellContent* Clone() override { return new RefusingContent; }
  // Saying yes here makes an entry go to EnterValue instead of replacing this content.
  bool AcceptsEntry() override { return true; }
  // The value is owned here once it is passed in, so it is deleted even though the entry is
  // refused.
  bool EnterValue(VValue* value) override {
    delete value;
    ++refused;
    return false;
  }
  // Static, so the test can read the count without holding on to the content object; it has to be
  // reset before use because it outlives a single test.
  static inline int32_t refused = 0;
};

TEST_F(CellRoutinesTest, OnlyTypedEntriesReportARefusal) {
  EnterText(Cell(1, 1), "=1+");
  EXPECT_EQ(LastError(), 66) << "a formula that does not compile";
  // The failed formula leaves nothing behind, so the cell stays without an item rather than
  // keeping the broken text.
  EXPECT_EQ(Area().GetCell(1, 1), nullptr);

  Area().SetCellContent(2, 2, new RefusingContent, false);
  RefusingContent::refused = 0;
  struct Case {
    int32_t routine;
    std::function<void(RoutineBlock&)> value;
    int32_t error;
  };
  const ToolboxHandle text = HostHandle("12");
  // The same refusal is reported as error 66 by the two routines that enter text, 50 and 51, but
  // passes silently for the real of 75 and the date of 77.
  const Case cases[] = {
      {50, [&](RoutineBlock& b) { b.HostText(2, text); }, 66},
      {51, [](RoutineBlock& b) { b.Text("12"); }, 66},
      {75, [](RoutineBlock& b) { b.Real(12); }, 0},
      {77, [](RoutineBlock& b) { b.Date(1, 2, 2003); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.routine);
    RoutineBlock block;
    block.Area(AreaToken()).Long(Cell(2, 2));
    c.value(block);
    Call(c.routine, block);
    EXPECT_EQ(LastError(), c.error);
  }
  // All four calls reached the content, so the two zeros above stand for a refusal that went
  // unreported and not for a value that was never offered.
  EXPECT_EQ(RefusingContent::refused, 4);
  tbport::DisposeHandle(text);
}

TEST_F(CellRoutinesTest, AHostTextIsReadNoFurtherThanItsHandle) {
  const ToolboxHandle handle = HostHandle("4567");
  struct Case {
    const char* name;
    int16_t length;
    uint32_t handle;
    const char* entered;
  };
  // The length used is the smaller of the one passed and the handle's size: 300 against 4 bytes
  // enters "4567", and 2 enters "45". A negative length, an unknown handle and no handle each
  // enter an empty text without an error.
  const Case cases[] = {
      {"as long as its handle", 4, handle, "4567"},
      {"shorter", 2, handle, "45"},
      {"longer than its handle", 300, handle, "4567"},
      {"a negative length", -2, handle, ""},
      {"a handle that names nothing", 4, handle + 100000, ""},
      {"no handle", 4, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting from "old" proves that the cases expecting an empty text really replaced the
    // content.
    EnterText(Cell(1, 1), "old");
    RoutineBlock block;
    block.Area(AreaToken()).Long(Cell(1, 1)).HostText(c.length, c.handle);
    Call(50, block);
    EXPECT_EQ(LastError(), 0);
    EXPECT_EQ(TextOf(53, Cell(1, 1)), c.entered);
  }
  EXPECT_EQ(tbport::GetHandleSize(handle), 4) << "the host's text stays the host's";
  tbport::DisposeHandle(handle);
}

TEST_F(CellRoutinesTest, LongTextAnswersTheHostsKindOfTheValue) {
  struct Case {
    const char* name;
    VValue* value;
    int32_t kind;
  };
  const uint8_t blob[] = {1, 2, 3};
  VDateRecord day{2, 3, 2004};
  // Numbers of 16 and 32 bits share kind 1 with reals, while a 64-bit number and a blob have no
  // kind of the host's and answer -1. Each value is created once and handed to the cell by Hold.
  const Case cases[] = {
      {"boolean", new VBoolean(1), 6},     {"16-bit", new VShort(3), 1},
      {"32-bit", new VLong(3), 1},         {"real", new VReal(7), 1},
      {"time", new VTime(60), 11},         {"date", new VDate(day), 4},
      {"64-bit", new VLongLong(5), -1},    {"blob", new VBlobValue(blob, 3), -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Hold(1, 1, c.value);
    RoutineBlock block;
    // 99 is none of the expected kinds, so a kind that was not written would be noticed.
    block.Area(AreaToken()).Long(Cell(1, 1)).Long(99);
    Call(52, block);
    EXPECT_EQ(LastError(), 0);
    EXPECT_EQ(block.LongAt(3), c.kind);
    // A text handle in the answer belongs to the caller and has to be freed; it may also be 0,
    // when there is nothing to free.
    if (block.HostTextHandle() != 0) tbport::DisposeHandle(block.HostTextHandle());
  }
  EnterText(Cell(1, 1), "some text");
  RoutineBlock text;
  text.Area(AreaToken()).Long(Cell(1, 1)).Long(99);
  Call(52, text);
  EXPECT_EQ(text.LongAt(3), 0);
  EXPECT_EQ(text.HostTextResult(), "some text");
  tbport::DisposeHandle(text.HostTextHandle());
}

TEST_F(CellRoutinesTest, LongTextFreesTheOldCharactersOnceAndKeepsTheKindOfAnEmptyCell) {
  struct Case {
    const char* name;
    std::function<void()> fill;
    int32_t kind;
    std::string text;
    int32_t blocksMore;
  };
  // The last number is the change in live memory blocks across the call. For the empty cell the
  // old text is freed and nothing replaces it, giving -1; for the real the old block goes and one
  // for "7" comes, giving 0.
  const Case cases[] = {
      {"an empty cell", [] {}, 99, "", -1},
      {"the real 7", [this] { Hold(1, 1, new VReal(7)); }, 1, "7", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Empties the cell first, so the first case finds nothing and the second does not build on it.
    Area().SetCellContent(1, 1, nullptr, false);
    c.fill();
    RoutineBlock block;
    const ToolboxHandle old = HostHandle("old text");
    const int16_t length = 8;
    // The answer lies at the start of the buffer as a 16-bit length followed by the handle at
    // offset 2. Filling it in by hand imitates a host variable that already holds eight
    // characters.
    std::memcpy(block.Buffer().data(), &length, 2);
    std::memcpy(block.Buffer().data() + 2, &old, 4);
    block.Area(AreaToken()).Long(Cell(1, 1)).Long(99);
    // Taken after the old handle exists and directly before the call, so the difference counts
    // only what the routine frees and allocates.
    const size_t live = w32::hooks::LiveBlockCount();
    Call(52, block);
    EXPECT_EQ(LastError(), 0);
    // The empty cell leaves the 99 untouched, since the kind is written only when there is a
    // value.
    EXPECT_EQ(block.LongAt(3), c.kind);
    EXPECT_EQ(block.HostTextResult(), c.text);
    EXPECT_EQ(tbport::GetHandleSize(old), 0) << "the old characters are gone";
    EXPECT_EQ(static_cast<int64_t>(w32::hooks::LiveBlockCount()) - static_cast<int64_t>(live),
              c.blocksMore);
    if (block.HostTextHandle() != 0) tbport::DisposeHandle(block.HostTextHandle());
  }
}

// --- Names ----------------------------------------------------------------------

TEST_F(CellRoutinesTest, CellNamesFollowTheNameRule) {
  struct Case {
    const char* name;
    int32_t error;
    const char* stored;
  };
  // Spaces are dropped before the name is judged: "Tax 1" is stored as "Tax1", and "a b1" is
  // refused just as "ab1" is. Two letters and a digit read like a cell reference, whereas three
  // letters, as in "abc1", pass. A leading digit and the punctuation tried here are refused with
  // 69, while a character above 0x7F is accepted.
  const Case cases[] = {
      {"Tax 1", 0, "Tax1"},     {"abc1", 0, "abc1"},     {" x y z ", 0, "xyz"},
      {"caf\x8E", 0, "caf\x8E"}, {"1ab", 69, nullptr},    {"ab1", 69, nullptr},
      {"a b1", 69, nullptr},    {"total_2", 69, nullptr}, {"a-b", 69, nullptr},
      {"a@b", 69, nullptr},     {"x~y", 69, nullptr},     {"b[1]", 69, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from the name "keep", so a refused name can be shown to leave the earlier
    // one in place.
    RoutineBlock clear;
    clear.Area(AreaToken()).Long(Cell(2, 2)).Text("");
    Call(29, clear);
    RoutineBlock named;
    named.Area(AreaToken()).Long(Cell(2, 2)).Text("keep");
    Call(29, named);

    RoutineBlock block;
    block.Area(AreaToken()).Long(Cell(2, 2)).Text(c.name);
    Call(29, block);
    EXPECT_EQ(LastError(), c.error);
    const std::string expected = c.stored != nullptr ? c.stored : "keep";
    EXPECT_EQ(TextOf(31, Cell(2, 2)), expected);
    // Looks the name up again by its stored spelling, which checks that both directions, cell to
    // name and name to cell, agree.
    RoutineBlock find;
    find.Area(AreaToken()).Text(expected);
    Call(30, find);
    EXPECT_EQ(find.Cell(), Cell(2, 2));
  }
  // An empty name removes the cell's name.
  RoutineBlock remove;
  remove.Area(AreaToken()).Long(Cell(2, 2)).Text("");
  Call(29, remove);
  EXPECT_EQ(TextOf(31, Cell(2, 2)), "");
  RoutineBlock nope;
  nope.Area(AreaToken()).Text("nope");
  Call(30, nope);
  // Not finding a name is an ordinary answer of -1 and sets no error.
  EXPECT_EQ(nope.Cell(), -1);
  EXPECT_EQ(LastError(), 0);
}

// --- Pictures --------------------------------------------------------------------

TEST_F(CellRoutinesTest, APictureComesFromAHandleOrAPictureField) {
  host_.Tables().AddTable(1, "People");
  host_.Tables().AddField(1, 1, standin::HostKind::kDate, "Born");
  host_.Tables().AddField(1, 2, standin::HostKind::kFieldPicture, "Photo");
  // The size word and a frame of 20 by 30, the head in the machine's order.
  std::string picture(200, '\0');
  // The size word says 194 although the handle has 200 bytes; the six bytes left over are the
  // trailer that must be cut off.
  picture[0] = static_cast<char>(194);
  picture[6] = 20;
  picture[8] = 30;
  const ToolboxHandle handles[] = {HostHandle(picture), HostHandle(std::string(4, '\0')),
                                   HostHandle(std::string(15, '\0'))};
  struct Case {
    const char* name;
    uint32_t handle;
    int16_t table;
    int16_t field;
    int32_t error;
  };
  // Handles that are missing or too short for a picture give 13. In the last three cases a good
  // handle is passed together with a table, and the field decides: a field of the wrong type gives
  // 78 and one that does not exist 75.
  const Case cases[] = {
      {"no handle", 0, 0, 0, 13},
      {"4 bytes", handles[1], 0, 0, 13},
      {"15 bytes", handles[2], 0, 0, 13},
      {"a date field", handles[0], 1, 1, 78},
      {"a missing field", handles[0], 1, 9, 75},
      {"a missing table", handles[0], 7, 1, 75},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RoutineBlock block;
    // Here the handle stands between the area and the cell, unlike in the other cell routines.
    block.Area(AreaToken()).Handle(c.handle).Long(Cell(2, 3)).Integer(c.table).Integer(c.field);
    Call(59, block);
    EXPECT_EQ(LastError(), c.error);
    // A refused picture must not leave a half-made object in the area's list.
    EXPECT_EQ(Area().GetPictures().Count(), 0);
  }

  RoutineBlock fromHandle;
  fromHandle.Area(AreaToken()).Handle(handles[0]).Long(Cell(2, 3)).Integer(0).Integer(0);
  Call(59, fromHandle);
  EXPECT_EQ(LastError(), 0);
  ASSERT_EQ(Area().GetPictures().Count(), 1);
  // The list counts from one.
  PictureObject* anchored = Area().GetPictures().GetAt(1);
  EXPECT_EQ(anchored->GetColumn(), 2);
  EXPECT_EQ(anchored->GetRow(), 3);
  ASSERT_NE(anchored->GetPicture(), nullptr);
  EXPECT_EQ(gMemoryManager->GetHandleSize(anchored->GetPicture()->NativeHandle()), 194u)
      << "without the host's 6-byte trailer";

  RoutineBlock fromField;
  // With handle 0 and a table and field given, the picture comes from the field, and the object
  // keeps a host object for it, as checked below.
  fromField.Area(AreaToken()).Handle(0).Long(Cell(4, 1)).Integer(1).Integer(2);
  Call(59, fromField);
  EXPECT_EQ(LastError(), 0);
  ASSERT_EQ(Area().GetPictures().Count(), 2);
  EXPECT_NE(Area().GetPictures().GetAt(2)->GetHostObject(), nullptr);
  for (ToolboxHandle handle : handles) tbport::DisposeHandle(handle);
}

// --- Cells outside the area ------------------------------------------------------

TEST_F(CellRoutinesTest, EveryCellRoutineRefusesACellOutsideTheAreaAndChangesNothing) {
  EnterText(Cell(1, 1), "kept");
  // The entry above marked the area, so both marks are cleared to let the final checks see only
  // what the refused calls do.
  Area().ClearChanged();
  Area().SetDocumentModified(false);
  const ToolboxHandle hostText = HostHandle("host");
  // Each routine's parameters after the area and the cell.
  struct Case {
    int32_t routine;
    std::function<void(RoutineBlock&, int32_t cell)> fill;
  };
  // Puts the cell right after the area and then appends the routine's own parameters. Routine 59
  // has its own function in the table because its handle comes before the cell.
  const auto cellThen = [](std::function<void(RoutineBlock&)> rest) {
    return [rest](RoutineBlock& b, int32_t cell) {
      b.Long(cell);
      rest(b);
    };
  };
  const auto none = [](RoutineBlock&) {};
  const Case cases[] = {
      {29, cellThen([](RoutineBlock& b) { b.Text("name"); })},
      {31, cellThen(none)},
      {50, cellThen([&](RoutineBlock& b) { b.HostText(4, hostText); })},
      {51, cellThen([](RoutineBlock& b) { b.Text("1"); })},
      {52, cellThen([](RoutineBlock& b) { b.Long(99); })},
      {53, cellThen(none)},
      {54, cellThen(none)},
      {59, [](RoutineBlock& b, int32_t cell) { b.Handle(0).Long(cell).Integer(1).Integer(2); }},
      {74, cellThen(none)},
      {75, cellThen([](RoutineBlock& b) { b.Real(1); })},
      {76, cellThen(none)},
      {77, cellThen([](RoutineBlock& b) { b.Date(1, 1, 2000); })},
  };
  struct Outside {
    int32_t cell;
    int32_t error;
  };
  // The first two are references with column 0 or row 0. The other two are well-formed and far
  // below the limits of 256 and 8190, but lie beyond this area's own extent. A column fault
  // answers 60 and a row fault 61.
  const Outside outside[] = {{kColumn0, 60}, {kRow0, 61}, {Cell(11, 1), 60}, {Cell(1, 21), 61}};
  for (const Case& c : cases) {
    for (const Outside& o : outside) {
      SCOPED_TRACE(testing::Message() << c.routine << " on " << o.cell);
      RoutineBlock block;
      block.Buffer().fill(0x55);
      // Overlays the answer's handle position with a real handle. Routine 52 frees the old
      // characters it finds there, so if it did so before checking the cell, the size check at the
      // end would fail.
      std::memcpy(block.Buffer().data() + 2, &hostText, 4);
      block.Area(AreaToken());
      c.fill(block, o.cell);
      Call(c.routine, block);
      EXPECT_EQ(LastError(), o.error);
      EXPECT_EQ(block.Buffer()[0], 0x55) << "the answer is not written";
      if (c.routine == 52) {
        // The kind passed in also has to survive the refusal.
        EXPECT_EQ(block.LongAt(3), 99);
      }
    }
  }
  // Reading the cell does not mark the area as changed, so this may come before the checks of the
  // marks.
  EXPECT_EQ(TextOf(53, Cell(1, 1)), "kept");
  EXPECT_FALSE(Area().IsChanged());
  EXPECT_FALSE(Area().IsDocumentModified());
  EXPECT_EQ(Area().GetPictures().Count(), 0);
  EXPECT_EQ(Area().GetNamedCells().Count(), 0);
  EXPECT_EQ(tbport::GetHandleSize(hostText), 4) << "the host's text stays";
  tbport::DisposeHandle(hostText);
}

}  // namespace

}  // namespace cell_routines_test
