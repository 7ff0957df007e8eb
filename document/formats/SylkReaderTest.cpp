/*
 * Checks the SYLK import against a real sheet area: tests build SYLK text in memory, pass it to
 * ReadSylk or SylkExtent, and look at the resulting cells, styles, borders, names and widths. The
 * fixture owns a document session and points the global environment at it, so a session has to
 * exist before a read and the old pointer has to come back afterwards. Read turns the import's
 * error into an optional number, and small helpers turn cells into strings. A derived fixture
 * swaps the list of known programs, and a subclass of the area counts extent updates.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <bit>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cells/BorderSpec.h"
#include "cells/CellAttributes.h"
#include "cells/CellContent.h"
#include "cells/CellRect.h"
#include "cells/ConstantContent.h"
#include "document/formats/ExchangeTestSupport.h"
#include "formula/CoerceToCellValue.h"
#include "formula/FormulaContent.h"
#include "foundation/memory/VMemoryManager.h"
#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/resources/VMemoryResourceSet.h"
#include "foundation/streams/LumoLanguageErrorKind.h"
#include "foundation/streams/VMemoryStream.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/values/VValue.h"
#include "graphics/port/VBitmapPort.h"
#include "graphics/port/VGraphicsModule.h"
#include "grid/VGridItem.h"
#include "sheet/SheetArea.h"
#include "testing/DocumentSession.h"
#include "testing/host/StandInHost.h"

namespace sylk_reader_test {

namespace {

constexpr int32_t kSylkWithoutId = 22;
// The id of the string list that names the known programs. A name's position in it decides which
// table its format numbers use.
constexpr int16_t kProgramNames = 12276;
constexpr uint32_t kStringListType = 0x53545223;  // 'STR#'

// Characters are counted from 1, so the loop includes the length itself. Anything outside ASCII
// becomes '?', so two different non-ASCII texts can compare equal.
std::string Narrow(VString& text) {
  std::string out;
  for (int32_t i = 1; i <= text.GetLength(); ++i) {
    const char16_t c = text.GetCharAt(i);
    out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  }
  return out;
}

/// The records between an "ID" record and "E", each ended by CR LF.
std::string Sylk(std::initializer_list<std::string_view> records, std::string_view id = "ID;PTEST") {
  std::string text(id);
  text += "\r\n";
  for (std::string_view record : records) {
    text += record;
    text += "\r\n";
  }
  return text + "E\r\n";
}

// The example in the exchange notes: what a spreadsheet program wrote for a
// 3 x 5 sheet, its format records spelled out.
constexpr char kThreeByFive[] =
    "ID;PGnumeric;N;E\r\nP;PGeneral\r\nP;ESans;M200\r\n"
    "F;P0;SM1;C1\r\nF;P0;SM1;C2\r\nF;P0;SM1;C3\r\n"
    "F;P0;SM1;Y1;X1\r\nF;P0;SM1;X2\r\nF;P0;SM1;X3\r\n"
    "F;P0;SM1;Y2;X1\r\nF;P0;SM1;X2\r\nF;P0;SM1;X3\r\n"
    "F;P0;SM1;Y3;X1\r\nF;P0;SM1;X2\r\nF;P0;SM1;X3\r\n"
    "F;P0;SM1;Y4;X1\r\nF;P0;SM1;X2\r\nF;P0;SM1;X3\r\n"
    "F;P0;SM1;Y5;X1\r\nF;P0;SM1;X2\r\nF;P0;SM1;X3\r\n"
    "B;Y5;X3;D0 0 4 2\r\nO;A100 0.001000;L;V0\r\n"
    "C;Y1;X1;K1\r\nC;X2;K2\r\nC;X3;K3;ERC[-2]+RC[-1]\r\n"
    "C;Y2;X1;K3.25\r\nC;X2;K\"a;;b\"\r\nC;X3;K4.25;Esum(R[-1]C[-2]:RC[-2])\r\n"
    "C;Y3;X1;KTRUE\r\nC;X2;K\"say \"hi\"\"\r\nC;X3;K\"pos\";Eif(R[-2]C[-2]>0,\"pos\",\"neg\")\r\n"
    "C;Y4;X3;K2;ER[-3]C[-2]*R1C2\r\n"
    "C;Y5;X1;K#DIV/0!;E1/0\r\nC;X2;K\"12\"\r\nE\r\n";

// Gives each test a session with a full-size grid. Cell arguments are column first, then row, both
// counted from 1, so (3, 4) is C4.
class SylkReaderTest : public ::testing::Test {
 protected:
  void SetUp() override { Fresh(); }
  void TearDown() override {
    // The environment belongs to the session, so the global pointer has to leave it before the
    // session is destroyed.
    gEnvironment = previousEnvironment_;
    session_.reset();
  }
  /// A new document in a new session, whose environment answers the
  /// window's clock.
  void Fresh() {
    // Tests call this again between cases, so an old session is taken down first, with the global
    // pointer already moved off its environment.
    gEnvironment = previousEnvironment_;
    session_.reset();
    session_ = std::make_unique<DocumentSession>(host_);
    gEnvironment = &session_->Environment();
    // A new document's layout: 256 columns, 8190 rows.
    Area().ApplyKindDefaults(SheetArea::kTaloWindowId);
  }

  SheetArea& Area() { return session_->Area(); }

  /// The error kind the import raised; none when it read to the end.
  std::optional<int32_t> Read(std::string_view text, int32_t columnOffset = 0,
                              int32_t rowOffset = 0, bool applyFormats = true,
                              bool resetFirst = false) {
    VMemoryStream in(text.data(), static_cast<int32_t>(text.size()));
    in.OpenForReading();
    std::optional<int32_t> raised;
    // Only the import's own error type is caught, so any other exception still fails the test. The
    // stream is closed after an error too, because CloseReading follows the catch.
    try {
      Area().ReadSylk(in, columnOffset, rowOffset, applyFormats, resetFirst);
    } catch (const LumoLanguageErrorKind& error) {
      raised = error.kind;
    }
    in.CloseReading();
    return raised;
  }

  /// "none", "real 12", "text abc", "boolean 1" or the kind's number.
  /// A constant's own value (GetCellValue marks a text that reads as
  /// another kind), else the cell's value.
  std::string Value(int32_t column, int32_t row) {
    VGridItem* item = Area().GetCell(column, row);
    auto* constant = dynamic_cast<ConstantContent*>(item != nullptr ? item->AsContent() : nullptr);
    // Both branches yield an object this function owns: the constant's value is cloned because the
    // cell keeps the original, and GetCellValue hands over its result.
    std::unique_ptr<VValue> value(constant != nullptr && constant->GetValue() != nullptr
                                      ? constant->GetValue()->Clone()
                                      : Area().GetCellValue(column, row));
    if (!value) return "none";
    char number[64];
    switch (value->GetKind()) {
      case kRealKind:
        std::snprintf(number, sizeof number, "real %.15g", value->GetReal());
        return number;
      case kTextKind: {
        VUniHandleString text;
        value->GetText(text, nullptr);
        return "text " + Narrow(text);
      }
      case kBooleanKind:
        return value->GetBoolean() ? "boolean 1" : "boolean 0";
      default:
        return "kind " + std::to_string(value->GetKind());
    }
  }

  /// What typing recreates the cell from: a formula's A1 text.
  std::string Shown(int32_t column, int32_t row) {
    VUniHandleString text;
    Area().CellDisplayText(text, column, row);
    return Narrow(text);
  }

  // The text the cell would be edited as, such as "=A1+B1"; a formula that failed to compile gives
  // its source text.
  std::string Entry(int32_t column, int32_t row) {
    std::unique_ptr<VValue> value(Area().GetCellEntryValue(column, row));
    if (!value) return "none";
    VUniHandleString text;
    value->GetText(text, nullptr);
    return Narrow(text);
  }

  FormulaContent* Formula(int32_t column, int32_t row) {
    VGridItem* item = Area().GetCell(column, row);
    CellContent* content = item != nullptr ? item->AsContent() : nullptr;
    return dynamic_cast<FormulaContent*>(content);
  }

  // The last argument, false, leaves attributes that nobody set at their unset value. Column and
  // row styles still show through, as the font test relies on.
  CellAttributes Own(int32_t column, int32_t row) {
    CellAttributes attributes;
    Area().GetCellAttributes(attributes, column, row, false);
    return attributes;
  }

  standin::StandInHost host_;
  std::unique_ptr<DocumentSession> session_;
  // Taken when the fixture is constructed, before SetUp replaces the global, so it holds the
  // environment from outside the test.
  VEnvironment* previousEnvironment_ = gEnvironment;
};

// Offsets of 1 and 1 move X2, Y3 to (3, 4) and X1, Y1 to (2, 2). A record without X or Y uses the
// current position, so K13 overwrites the 12 before it. Surrounding quotes or a leading apostrophe
// make a value text, and a doubled semicolon stands for one.
TEST_F(SylkReaderTest, CellRecordsPlaceValuesAtTheirNumbersPlusTheOffsets) {
  struct Case {
    std::vector<std::string_view> records;
    const char* expected;  // at (3, 4) for the first two, else at (2, 2)
  };
  const Case kCases[] = {
      {{"C;Y3;X2;K12"}, "real 12"},
      {{"C;Y3;X2;K12", "C;K13"}, "real 13"},
      {{"C;X1;Y1;K\"abc\""}, "text abc"},
      {{"C;X1;Y1;K'abc"}, "text abc"},
      {{"C;X1;Y1;KA;;B"}, "text A;B"},
      {{"C;X1;Y1;KA;;;;B;;"}, "text A;;B;"},
      {{"C;X1;Y1;K\"12\""}, "text 12"},
      {{"C;X1;Y1;K'7'"}, "text 7"},
      {{"C;X1;Y1;K\"\"quoted\"\""}, "text \"quoted\""},
      {{"C;X1;Y1;K-2.5"}, "real -2.5"},
      {{"C;X1;Y1;K7"}, "real 7"},  // an integer becomes a real
      {{"C;X1;Y1;N;KX"}, "none"},  // an unknown field drops the record
      {{"C;X1;Y1;K"}, "none"},
      {{"C;X1;Y1;E"}, "none"},
  };
  for (const Case& c : kCases) {
    std::string text = "ID;P\r\n";
    for (std::string_view record : c.records) text += std::string(record) + "\r\n";
    SCOPED_TRACE(text);
    Fresh();
    ASSERT_EQ(Read(text, 1, 1), std::nullopt);
    const bool far = c.records[0] == "C;Y3;X2;K12";
    EXPECT_EQ(Value(far ? 3 : 2, far ? 4 : 2), c.expected);
  }
}

// Numbers as SYLK writes them read with "." in every locale, bit for bit
// what typing reads in a "." locale; anything else reads as typing reads it
// in the locale at hand.
TEST_F(SylkReaderTest, PlainNumbersReadWithAPointInEveryLocale) {
  // The reference result: the bytes go through the same conversion as typed input, under whatever
  // locale is active at the call.
  const auto typed = [](std::string_view bytes) {
    VUniHandleString text;
    text.SetFromChars8(reinterpret_cast<const uint8_t*>(bytes.data()), 0,
                       static_cast<int32_t>(bytes.size()), kWindowsCharset);
    std::unique_ptr<VValue> value(CoerceToCellValue(text.ToValue(true), false));
    return value;
  };
  // Each read replaces A1; the locales wrap the session's, which stays.
  const auto read = [&](std::string_view bytes) {
    EXPECT_EQ(Read(Sylk({"C;X1;Y1;K" + std::string(bytes)})), std::nullopt);
    VGridItem* item = Area().GetCell(1, 1);
    auto* constant = dynamic_cast<ConstantContent*>(item != nullptr ? item->AsContent() : nullptr);
    // The pointer refers to the value inside the cell, so it lasts only until the next read
    // replaces A1.
    return constant != nullptr ? constant->GetValue() : nullptr;
  };
  const std::string kDigits(100, '7');
  const std::string kPlain[] = {"3.5", "-0", "-0.0", "+7", "12345678", "-1234567", "123456789",
                                "0.1", "1E+020", "1.2345678901235E-05", "-2.5e3", "1E-400",
                                "1E+400", "0.333333333333333333333", kDigits, kDigits + ".5"};
  for (const char16_t separator : {u'.', u','}) {
    for (const std::string& plain : kPlain) {
      SCOPED_TRACE(plain + (separator == u',' ? " in a \",\" locale" : ""));
      std::unique_ptr<VValue> expected;
      {
        // The inner scope ends this locale before the next one is set, so the expected value comes
        // from a "." locale while the import below runs in the one under test.
        exchange_test::ScopedLocale point(u'.', "TRUE", "FALSE");
        expected = typed(plain);
      }
      exchange_test::ScopedLocale locale(separator, "TRUE", "FALSE");
      VValue* value = read(plain);
      ASSERT_NE(value, nullptr);
      ASSERT_EQ(value->GetKind(), kRealKind);
      ASSERT_EQ(expected->GetKind(), kRealKind);
      // Comparing bits tells -0 from 0, which == treats as equal, and catches a difference in the
      // last place.
      EXPECT_EQ(std::bit_cast<uint64_t>(value->GetReal()),
                std::bit_cast<uint64_t>(expected->GetReal()));
    }
  }
  // Not the writer's syntax: as typing reads it in the locale.
  for (const char16_t separator : {u'.', u','}) {
    exchange_test::ScopedLocale locale(separator, "TRUE", "FALSE");
    // Each of these departs from the plain number form. What they read as can differ between the
    // locales, so the expected kind is computed and not written down.
    for (const char* other : {"3,5", "1,234.5", ".5", "5.", "1E5x", "- 3", "TRUE"}) {
      SCOPED_TRACE(std::string(other) + (separator == u',' ? " in a \",\" locale" : ""));
      std::unique_ptr<VValue> expected = typed(other);
      VValue* value = read(other);
      ASSERT_NE(value, nullptr);
      ASSERT_EQ(value->GetKind(), expected->GetKind());
      if (value->GetKind() == kRealKind) {
        EXPECT_EQ(value->GetReal(), expected->GetReal());
      } else if (value->GetKind() == kBooleanKind) {
        EXPECT_EQ(value->GetBoolean(), expected->GetBoolean());
      } else {
        VUniHandleString got;
        VUniHandleString want;
        value->GetText(got, nullptr);
        expected->GetText(want, nullptr);
        EXPECT_EQ(Narrow(got), Narrow(want));
      }
    }
  }
  exchange_test::ScopedLocale comma(u',', "TRUE", "FALSE");
  read("3.5");
  EXPECT_EQ(Value(1, 1), "real 3.5");
}

// The column offset is the largest signed 32-bit number, so X1 plus the offset would wrap to a
// negative column if the sum did not saturate. X256, Y8190 is past the grid here, while the second
// read, without offsets, stores it.
TEST_F(SylkReaderTest, NumbersPastTheGridPlaceNothingAndSaturate) {
  ASSERT_EQ(Read(Sylk({"C;X99999999999;Y1;K1", "C;X1;Y99999999999;K2", "C;X257;Y1;K3",
                       "C;X1;Y8191;K4", "C;X0;Y1;K5", "F;SD;X99999999999;Y1",
                       "NN;NFar;ER1C99999999999", "C;X256;Y8190;K6"}),
                 2147483647, 0),
            std::nullopt);
  int32_t lastColumn = 0;
  int32_t lastRow = 0;
  EXPECT_FALSE(Area().GetUsedExtent(lastColumn, lastRow, nullptr));
  ASSERT_EQ(Read(Sylk({"C;X256;Y8190;K6", "NN;NLast;ER8190C256"})), std::nullopt);
  EXPECT_EQ(Value(256, 8190), "real 6");
  VUniStr31 name;
  name.SetFromWinCString("Last");
  int32_t column = 0;
  int32_t row = 0;
  EXPECT_TRUE(Area().FindNamedCell(name, &column, &row));
  EXPECT_EQ(column, 256);
  EXPECT_EQ(row, 8190);
}

// Without offsets, in the 256 x 8190 grid: the last cell is stored, one
// past it in either direction is not, and a column number past 32 bits
// saturates rather than wrapping round to column 1.
TEST_F(SylkReaderTest, ACellRecordAtTheEdgeOfTheGrid) {
  struct Case {
    const char* record;
    int32_t column;  // where the cell lands; 0: nowhere
    int32_t row;
  };
  // 4294967297 is 2 to the 32nd plus 1, so keeping only the low 32 bits would give 1 and place the
  // cell in A1.
  const Case kCases[] = {
      {"C;X256;Y8190;K1", 256, 8190},
      {"C;X257;Y1;K1", 0, 0},
      {"C;X1;Y8191;K1", 0, 0},
      {"C;X4294967297;Y1;K1", 0, 0},
      {"C;X1;Y4294967297;K1", 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.record);
    Fresh();
    ASSERT_EQ(Area().ColumnCount(), 256);
    ASSERT_EQ(Area().RowCount(), 8190);
    ASSERT_EQ(Read(Sylk({c.record})), std::nullopt);
    int32_t lastColumn = 0;
    int32_t lastRow = 0;
    const bool any = Area().GetUsedExtent(lastColumn, lastRow, nullptr);
    EXPECT_EQ(any, c.column != 0) << "up to " << lastColumn << "," << lastRow;
    if (c.column != 0) {
      EXPECT_EQ(Value(c.column, c.row), "real 1");
    }
  }
}

// The reset is asked for to show the order: the default column width, addressed as column 0,
// returns to standard even though the ID check then fails.
TEST_F(SylkReaderTest, AFirstRecordOtherThanIdIsRefusedAfterTheKindDefaults) {
  const int32_t standard = Area().ColumnWidth(0, false);
  Area().SetColumnWidth(50, 0, kRedrawNone);
  ASSERT_EQ(Read("C;X1;Y1;K1\r\nE\r\n", 0, 0, true, true), kSylkWithoutId);
  EXPECT_EQ(Value(1, 1), "none");
  EXPECT_EQ(Area().ColumnWidth(0, false), standard);
  EXPECT_EQ(Read(""), kSylkWithoutId);
  EXPECT_EQ(Read("IDX;P\r\nC;X1;Y1;K1\r\n"), kSylkWithoutId);
  EXPECT_EQ(Value(1, 1), "none");
}

TEST_F(SylkReaderTest, OnlyTheListedProgramsReadFormatNumbers) {
  // The shipped list leaves other programs' files at program 8; a name it
  // holds takes table A.
  for (const char* id : {"ID;PGnumeric", "ID;PCALCOOO32", "ID;PUNKNOWN", "ID"}) {
    SCOPED_TRACE(id);
    Fresh();
    // Both numbers have a format in the table used for TWO below, so unset attributes show that
    // they were ignored and not merely unknown.
    ASSERT_EQ(Read(Sylk({"F;P5;X1;Y1", "F;P25;X2;Y1"}, id)), std::nullopt);
    EXPECT_TRUE(Own(1, 1).IsAllUnset());
    EXPECT_TRUE(Own(2, 1).IsAllUnset());
  }
  Fresh();
  ASSERT_EQ(Read(Sylk({"F;P5;X1;Y1"}, "ID;PSHEETA")), std::nullopt);
  EXPECT_EQ(Own(1, 1).numericFormat, 12);
}

/// The plug-in's resource file replaced by one holding only STR# 12276
/// with the test's names.
class SylkProgramListTest : public SylkReaderTest {
 protected:
  void SetUp() override {
    SylkReaderTest::SetUp();
    shipped_ = GetPlugInResourceFile();
    image_ = gMemoryManager->NewHandle(0, 0);
    lists_.emplace(image_, true);
    // Positions in the list count from 1, hence the - 1. The names sit at 3, 11 and 15 of 15
    // entries, and the rest stay empty.
    std::vector<std::string> items(15, "");
    items[3 - 1] = "TWO";
    items[11 - 1] = "SIX";
    items[15 - 1] = "EIGHT";
    // The count, then count-byte texts, in the machine's order.
    std::vector<uint8_t> list(2);
    // The count takes the first two bytes, which the vector was sized for; each name then follows
    // as one length byte and its characters.
    const auto count = static_cast<int16_t>(items.size());
    std::memcpy(list.data(), &count, sizeof count);
    for (const std::string& item : items) {
      list.push_back(static_cast<uint8_t>(item.size()));
      list.insert(list.end(), item.begin(), item.end());
    }
    ASSERT_EQ(lists_->AddResource(kStringListType, kProgramNames, nullptr, list.data(),
                                  static_cast<int32_t>(list.size())),
              kProgramNames);
    // The global now points into lists_, which has to stay alive until TearDown switches back.
    SetPlugInResourceFile(&*lists_);
  }
  void TearDown() override {
    // The order matters: the global leaves the resource set, the set is destroyed, and only then
    // is the handle it was built on disposed.
    SetPlugInResourceFile(shipped_);
    lists_.reset();
    gMemoryManager->DisposeHandle(image_);
    SylkReaderTest::TearDown();
  }

  VResourceFile* shipped_ = nullptr;
  VMemoryHandle image_{};
  std::optional<VMemoryResourceSet> lists_;
};

// A known number sets one of the two formats and makes the other 0; an unknown one leaves both
// unset. For TWO, 5 gives numeric format 12 and 25 gives date format 18. Ptwo shows that case does
// not matter, and EIGHT is listed, yet number 5 sets nothing for it.
TEST_F(SylkProgramListTest, FormatNumbersFollowTheTableOfTheNamedProgram) {
  struct Case {
    const char* id;
    int32_t number;
    uint16_t first;
    uint16_t fourth;
  };
  constexpr uint16_t kUnset = CellAttributes::kUnsetWord;
  const Case kCases[] = {
      {"ID;PTWO", 25, 0, 18},          {"ID;PTWO", 5, 12, 0},           {"ID;PTWO", 1, 1, 0},
      {"ID;PTWO", 27, 0, 14},          {"ID;Ptwo", 33, 0, 12},          {"ID;PTWO", 15, kUnset, kUnset},
      {"ID;PTWO", 30, kUnset, kUnset}, {"ID;PSIX", 20, 0, 2},           {"ID;PSIX", 18, 18, 0},
      {"ID;PSIX", 40, kUnset, kUnset}, {"ID;PEIGHT", 5, kUnset, kUnset}, {"ID;P", 5, kUnset, kUnset},
  };
  // Each import names its program; each case styles a cell of its own.
  int32_t row = 0;
  for (const Case& c : kCases) {
    ++row;
    const std::string record = "F;P" + std::to_string(c.number) + ";X1;Y" + std::to_string(row);
    SCOPED_TRACE(std::string(c.id) + " " + record);
    ASSERT_EQ(Read(Sylk({record}, c.id)), std::nullopt);
    const CellAttributes own = Own(1, row);
    EXPECT_EQ(own.numericFormat, c.first);
    EXPECT_EQ(own.dateTimeFormat, c.fourth);
  }
}

/// The width of "0" in Arial 10 points, which column runs count in.
int32_t ZeroWidth() {
  VBitmapPort port;
  VUniStr15 face;
  face.SetFromWinCString("Arial");
  port.SetFontName(face);
  port.SetFontSize(10, false);
  VUniStr4 zero;
  zero.SetFromWinCString("0");
  int32_t width = 0;
  int32_t height = 0;
  port.MeasureTextBlock(zero, &width, &height);
  return width;
}

TEST_F(SylkReaderTest, ColumnRunsTakeWidthsWhateverTheFormatsAndOffsets) {
  const int32_t zeroWidth = ZeroWidth();
  ASSERT_GT(zeroWidth, 0);
  const int32_t standard = Area().ColumnWidth(4, false);

  // W1 3 10 names the first column, the last column and a width in characters. Columns 1 to 3 get
  // ten zero widths plus 4 although formats are off; had the offset of 4 applied, columns 5 to 7
  // would have changed instead.
  ASSERT_EQ(Read(Sylk({"F;W1 3 10"}), 4, 0, false), std::nullopt);
  for (int32_t column : {1, 2, 3}) EXPECT_EQ(Area().ColumnWidth(column, false), 10 * zeroWidth + 4);
  EXPECT_EQ(Area().ColumnWidth(4, false), standard);

  // A run past the grid stops at its last column.
  ASSERT_EQ(Read(Sylk({"F;W250 99999999 2", "F;W0 1 3"})), std::nullopt);
  EXPECT_EQ(Area().ColumnWidth(256, false), 2 * zeroWidth + 4);
  EXPECT_EQ(Area().ColumnWidth(1, false), 3 * zeroWidth + 4);
  EXPECT_EQ(Area().ColumnCount(), 256);
}

/// An area without a window that counts how often its column extent is
/// brought up to date.
class ExtentCountingArea : public SheetArea {
 public:
  ExtentCountingArea() : SheetArea(nullptr, SheetArea::kTaloWindowId) {
    SetColumnCount(256, true);
    SetRowCount(8190, true);
  }
  void UpdateColumnExtent(int16_t redrawMode) override {
    ++updates;
    SheetArea::UpdateColumnExtent(redrawMode);
  }
  int32_t updates = 0;
};

// A few bytes can name every column: the run is one bulk change, whose
// extent follows once, not once per column.
TEST_F(SylkReaderTest, AColumnRunUpdatesTheExtentOnce) {
  const int32_t zeroWidth = ZeroWidth();
  ASSERT_GT(zeroWidth, 0);
  ExtentCountingArea area;
  const int32_t standard = area.ColumnWidth(1, false);
  // Only the first run has columns to change: the second ends before it starts, and the third
  // begins past column 256.
  const std::string text = Sylk({"F;W1 256 3", "F;W9 5 7", "F;W300 400 9"});
  VMemoryStream in(text.data(), static_cast<int32_t>(text.size()));
  in.OpenForReading();
  area.updates = 0;
  area.ReadSylk(in, 0, 0, false, false);
  in.CloseReading();
  EXPECT_EQ(area.updates, 1) << "runs outside the grid or backwards change nothing";
  for (int32_t column = 1; column <= 256; ++column) {
    ASSERT_EQ(area.ColumnWidth(column, false), 3 * zeroWidth + 4) << column;
  }
  // Guards the loop above: if the standard width equalled the new one, columns the run never
  // touched would pass too.
  EXPECT_NE(standard, 3 * zeroWidth + 4);
}

TEST_F(SylkReaderTest, FormatRecordsSetStylesBordersSizesAndOptions) {
  // The S field gives only the sides; the line itself is the area's current border line, so a
  // recognisable one is set before the read.
  BorderSpec line;
  line.kind = 2;
  line.SetColor(0x0000FF);
  Area().SetCurrentBorderLine(line);
  ASSERT_EQ(Read(Sylk({"F;M300;R5", "F;SDIU;X2;Y2", "F;SLRTB;X3;Y3", "F;L2", "F;E", "O;M",
                       "NN;NTotal;ER3C2"}),
                 1, 1),
            std::nullopt);
  // M counts twentieths of a point: 300 / 20 is 15 points, which the area holds as 20, four units
  // for three points.
  EXPECT_EQ(Area().RowHeight(6, false), 20);  // row 5 + 1
  const CellAttributes styled = Own(3, 3);
  EXPECT_EQ(CellAttributes::FaceField(styled.face, CellAttributes::kBoldShift), 1);
  EXPECT_EQ(CellAttributes::FaceField(styled.face, CellAttributes::kItalicShift), 1);
  EXPECT_EQ(CellAttributes::FaceField(styled.face, CellAttributes::kUnderlineShift), 1);
  EXPECT_EQ(CellAttributes::FaceField(styled.face, CellAttributes::kOutlineShift), 0);

  // The sides of (4, 4): its own top and left, the top of the cell below
  // and the left of the cell to the right.
  BorderStore& borders = Area().GetBorders();
  BorderSpec top, left, ignored, bottom, right;
  borders.GetCellBorders(4, 4, top, left);
  borders.GetCellBorders(4, 5, bottom, ignored);
  borders.GetCellBorders(5, 4, ignored, right);
  EXPECT_EQ(top, line);
  EXPECT_EQ(left, line);
  EXPECT_EQ(bottom, line);
  EXPECT_EQ(right, line);
  EXPECT_EQ(borders.GetHorizontal(5, 4).kind, BorderSpec::kNone) << "only the cell's sides";

  EXPECT_EQ(Area().GetHorizontalGridColor(), StandardColor(11));
  EXPECT_EQ(Area().GetVerticalGridColor(), StandardColor(11));
  EXPECT_TRUE(Area().ShowsFormulas());
  EXPECT_FALSE(Area().IsAutoRecalculate());
  VUniStr31 name;
  name.SetFromWinCString("Total");
  int32_t column = 0;
  int32_t row = 0;
  ASSERT_TRUE(Area().FindNamedCell(name, &column, &row));
  EXPECT_EQ(column, 3);
  EXPECT_EQ(row, 4);
}

TEST_F(SylkReaderTest, FormatsOffLeaveStylesHeightsAndOptionsAlone) {
  const uint32_t grid = Area().GetHorizontalGridColor();
  const int32_t height = Area().RowHeight(5, false);
  ASSERT_EQ(Read(Sylk({"F;M300;R5", "F;SDIU;X2;Y2", "F;SLRTB;X2;Y2", "F;L2", "F;E", "F;G", "F;Z3"}),
                 0, 0, false),
            std::nullopt);
  EXPECT_EQ(Area().RowHeight(5, false), height);
  EXPECT_TRUE(Own(2, 2).IsAllUnset());
  EXPECT_EQ(Area().GetBorders().GetHorizontal(2, 2).kind, BorderSpec::kNone);
  EXPECT_EQ(Area().GetHorizontalGridColor(), grid);
  EXPECT_FALSE(Area().ShowsFormulas());
  EXPECT_TRUE(Area().ShowsHorizontalGridLines());
}

TEST_F(SylkReaderTest, AHeightGoesOnlyWithARecordThatChangesNothingElse) {
  const int32_t height = Area().RowHeight(2, false);
  // The first record also carries a style, so its M600 is dropped and row 2 keeps its height. Y3
  // and R4 both serve to name the row, and the record for row 5 has no M at all.
  ASSERT_EQ(Read(Sylk({"F;M600;SD;Y2;X1", "F;M450;Y3", "F;X2;Y5", "F;M900;R4"})), std::nullopt);
  EXPECT_EQ(Area().RowHeight(2, false), height);
  // The half point is dropped before scaling: 22 * 4 / 3 gives 29, while 22.5 would give 30.
  EXPECT_EQ(Area().RowHeight(3, false), 29);  // 450 / 20 = 22 points
  EXPECT_EQ(Area().RowHeight(4, false), 60);
  EXPECT_EQ(Area().RowHeight(5, false), height);
}

TEST_F(SylkReaderTest, DefaultsFollowTheDefaultFormatAndFontFields) {
  // M240 is 12 points. In DG0R8, R aligns to the end and 8 is a width in characters. Z2 sets both
  // zero colours, G hides the grid lines and H the column headers.
  ASSERT_EQ(Read(Sylk({"P;FCourier;M240", "F;DG0R8", "F;N1 12", "F;Z2", "F;G", "F;H"})),
            std::nullopt);
  const CellAttributes& defaults = Area().GetDefaultAttributes();
  EXPECT_EQ(defaults.horizontal, CellAttributes::kAlignEnd);
  VUniStr63 courier;
  courier.SetFromWinCString("Courier");
  EXPECT_EQ(defaults.font, Area().FindFontByName(courier));
  EXPECT_EQ(defaults.size, 12);
  EXPECT_EQ(defaults.zeroEven, StandardColor(11));
  EXPECT_EQ(defaults.zeroOdd, StandardColor(11));
  EXPECT_FALSE(Area().ShowsHorizontalGridLines());
  EXPECT_FALSE(Area().ShowsVerticalGridLines());
  EXPECT_FALSE(Area().ColumnHeadersVisible());

  // Eight "M" of the default font, measured after the font changed.
  VBitmapPort port;
  defaults.ApplyFontToPort(Area(), port, true, CellAttributes::kSignPlus, false);
  VUniStr4 letter;
  letter.SetFromWinCString("M");
  int32_t width = 0;
  int32_t height = 0;
  port.MeasureTextBlock(letter, &width, &height);
  EXPECT_EQ(Area().ColumnWidth(0, false), 8 * width);
}

TEST_F(SylkReaderTest, FontsOfTheListStyleCellsColumnsAndRows) {
  // M in an S field picks a font in the order the P records list them, counted from 1: SM1 is Sans
  // at 200 / 20 = 10 points, SM2U is Serif at 14. Serif brings bold and italic from its own P
  // record, and the U adds underline.
  ASSERT_EQ(Read(Sylk({"P;ESans;M200", "P;FSerif;M280;SBI", "F;SM1;C2", "F;SM2U;R4",
                       "F;SM9;X1;Y1"})),
            std::nullopt);
  VUniStr63 sans;
  sans.SetFromWinCString("Sans");
  VUniStr63 serif;
  serif.SetFromWinCString("Serif");
  // Row 7000 has no record of its own, so the font can only come from the column style set by C2.
  const CellAttributes column = Own(2, 7000);
  EXPECT_EQ(column.font, Area().FindFontByName(sans));
  EXPECT_EQ(column.size, 10);
  const CellAttributes row = Own(200, 4);
  EXPECT_EQ(row.font, Area().FindFontByName(serif));
  EXPECT_EQ(row.size, 14);
  EXPECT_EQ(CellAttributes::FaceField(row.face, CellAttributes::kBoldShift), 1);
  EXPECT_EQ(CellAttributes::FaceField(row.face, CellAttributes::kItalicShift), 1);
  EXPECT_EQ(CellAttributes::FaceField(row.face, CellAttributes::kUnderlineShift), 1);
  // A font the list does not have leaves the font alone.
  EXPECT_EQ(Own(1, 1).font, CellAttributes::kUnsetWord);
}

TEST_F(SylkReaderTest, FormulasCompileForTheirCellAndOneThatFailsKeepsItsText) {
  // At column 3, row 1, RC[-2] is two columns to the left, A1, and RC[-1] is B1; the absolute R1C2
  // becomes $B$1 wherever the cell stands.
  ASSERT_EQ(Read(Sylk({"C;X1;Y1;K1", "C;X2;Y1;K2", "C;X3;Y1;K3;ERC[-2]+RC[-1]",
                       "C;X2;Y3;Esum(R[-2]C:R[-1]C)", "C;X3;Y4;K2;ER[-3]C[-2]*R1C2",
                       "C;X1;Y5;E1;;2", "C;X2;Y5;K9", "C;X3;Y5;E1;2", "C;X4;Y5;Eround(RC[-3])"}),
                 0, 0),
            std::nullopt);
  EXPECT_EQ(Entry(3, 1), "=A1+B1");
  EXPECT_EQ(Value(3, 1), "real 3");
  EXPECT_EQ(Entry(2, 3), "=SUM(B1:B2)");
  EXPECT_EQ(Value(2, 3), "real 2");
  EXPECT_EQ(Entry(3, 4), "=A1*$B$1");
  FormulaContent* failed = Formula(1, 5);
  ASSERT_NE(failed, nullptr);
  EXPECT_NE(failed->GetErrorCode(), 0);
  // The failed formula keeps the field's raw form, with the semicolon still doubled.
  EXPECT_EQ(Entry(1, 5), "1;;2") << "the text is kept";
  EXPECT_EQ(Value(2, 5), "real 9") << "the records after it read";
  EXPECT_EQ(Value(3, 5), "none") << "\"2\" is an unknown field";
  EXPECT_NE(Formula(4, 5), nullptr) << "another program's function";
}

TEST_F(SylkReaderTest, AFormulaTextRepeatedDownAColumnReadsForEachCell) {
  // The same texts in many cells, a name given between two of them, and A1
  // references that depend on the cell.
  ASSERT_EQ(Read(Sylk({"C;Y1;X1;K1", "C;Y2;X1;ER[-1]C+1", "C;Y3;X1;ER[-1]C+1", "C;Y4;X1;ER[-1]C+1",
                       "C;Y2;X2;ERC[-1]*2", "C;Y3;X2;ERC[-1]*2", "C;Y1;X3;EPI*R1C1",
                       "NN;NPI;ER3C1", "C;Y2;X3;EPI*R1C1", "C;Y3;X3;E$A$1+R[-1]C",
                       "C;Y4;X3;E$A$1+R[-1]C", "C;Y5;X1;ER[-1]C+", "C;Y6;X1;ER[-1]C+"}),
                 0, 0),
            std::nullopt);
  // Column A counts up from 1 to 4, since each cell adds 1 to the one above it; the one text
  // R[-1]C+1 has to be resolved anew for each row.
  EXPECT_EQ(Entry(1, 2), "=A1+1");
  EXPECT_EQ(Entry(1, 4), "=A3+1");
  EXPECT_EQ(Value(1, 4), "real 4");
  EXPECT_EQ(Entry(2, 3), "=A3*2");
  EXPECT_EQ(Value(2, 3), "real 6");
  EXPECT_EQ(Entry(3, 2), "=PI*$A$1");
  EXPECT_EQ(Value(3, 1), "real 3.14159265358979") << "before the name: the function";
  EXPECT_EQ(Value(3, 2), "real 3") << "after it: the cell A3";
  EXPECT_EQ(Entry(3, 4), "=$A$1+C3");
  // C2 is 3, so C3 is 1 + 3 = 4 and C4 is 1 + 4 = 5.
  EXPECT_EQ(Value(3, 4), "real 5");
  for (const int32_t row : {5, 6}) {
    ASSERT_NE(Formula(1, row), nullptr);
    EXPECT_NE(Formula(1, row)->GetErrorCode(), 0) << row;
    EXPECT_EQ(Entry(1, row), "R[-1]C+") << row;
  }

  // Offsets move the cells of the same texts, and the A1 references with
  // them.
  Fresh();
  ASSERT_EQ(Read(Sylk({"C;Y1;X1;K2", "C;Y2;X1;ER[-1]C*3", "C;Y3;X1;ER[-1]C*3", "C;Y3;X2;E$A$1"}), 1,
                 2),
            std::nullopt);
  // With offsets 1 and 2 the constant 2 moves to B3, so B4 is 6 and B5 is 18. The A1-style $A$1
  // moves along to $B$3, in spite of its dollar signs.
  EXPECT_EQ(Entry(2, 4), "=B3*3");
  EXPECT_EQ(Value(2, 5), "real 18");
  EXPECT_EQ(Entry(3, 5), "=$B$3");
}

TEST_F(SylkReaderTest, AbsoluteReferencesKeepTheirNumbersUnderOffsets) {
  // The record lands at column 1 + 2, row 1 + 3. The relative part follows to D4, but R1C1 stays
  // $A$1, unlike an A1-style reference, which the offsets move.
  ASSERT_EQ(Read(Sylk({"C;X1;Y1;ER1C1+RC[1]"}), 2, 3), std::nullopt);
  EXPECT_EQ(Entry(3, 4), "=$A$1+D4");
}

TEST_F(SylkReaderTest, LineFeedFilesUseLineFeedsAndOtherFilesKeepThem) {
  // The first line break decides what ends a record, here a line feed. The IF formula with doubled
  // semicolons does not compile, yet the record after it still reads.
  ASSERT_EQ(Read("ID;PCALCOOO32;N;E\nC;Y1;X1;K1\nC;X2;K\"a;;b\"\nC;Y2;X1;EIF(A1>0;;\"p\";;\"n\")\n"
                 "C;X2;K2.5\nE\n"),
            std::nullopt);
  EXPECT_EQ(Value(1, 1), "real 1");
  EXPECT_EQ(Value(2, 1), "text a;b");
  ASSERT_NE(Formula(1, 2), nullptr);
  EXPECT_NE(Formula(1, 2)->GetErrorCode(), 0);
  EXPECT_EQ(Value(2, 2), "real 2.5");

  Fresh();
  // The line feed before ID is skipped. Once the ID record has ended in CR, a line feed inside a
  // text is data, a bare CR ends a record, and the empty line is ignored.
  ASSERT_EQ(Read("\nID;P\r\nC;X1;Y1;K\"a\nb\"\rC;X2;Y1;K3\r\n\r\nC;X3;Y1;K4"), std::nullopt);
  EXPECT_EQ(Value(1, 1), "text a\nb");
  EXPECT_EQ(Value(2, 1), "real 3");
  EXPECT_EQ(Value(3, 1), "real 4") << "a last record may end with the text";
}

TEST_F(SylkReaderTest, LongRecordsReadWhole) {
  const std::string text(3000, 'x');
  ASSERT_EQ(Read(Sylk({"C;X1;Y1;K\"" + text + "\"", "C;X2;Y1;K5"}) /* whole records */),
            std::nullopt);
  std::unique_ptr<VValue> value(Area().GetCellValue(1, 1));
  ASSERT_TRUE(value);
  VUniHandleString read;
  value->GetText(read, nullptr);
  EXPECT_EQ(read.GetLength(), 3000);
  EXPECT_EQ(Value(2, 1), "real 5");
}

TEST_F(SylkReaderTest, TheSpreadsheetProgramsThreeByFiveSheetReads) {
  ASSERT_EQ(Read(kThreeByFive, 0, 0, true, true), std::nullopt);
  EXPECT_EQ(Value(1, 1), "real 1");
  EXPECT_EQ(Value(2, 1), "real 2");
  EXPECT_EQ(Entry(3, 1), "=A1+B1");
  EXPECT_EQ(Value(3, 1), "real 3");
  EXPECT_EQ(Value(1, 2), "real 3.25");
  EXPECT_EQ(Value(2, 2), "text a;b");
  EXPECT_EQ(Entry(3, 2), "=SUM(A1:A2)");
  EXPECT_EQ(Value(3, 2), "real 4.25");
  // Whether TRUE reads as a boolean depends on the locale's word for it, so the expectation is
  // taken from what typing it gives.
  VUniStr15 truth;
  truth.SetFromWinCString("TRUE");
  std::unique_ptr<VValue> typed(truth.ToValue(true));
  EXPECT_EQ(Value(1, 3), typed->GetKind() == kBooleanKind ? "boolean 1" : "text TRUE");
  EXPECT_EQ(Value(2, 3), "text say \"hi\"");
  // Written with the area's own separator.
  EXPECT_EQ(Entry(3, 3), "=IF(A1>0;\"pos\";\"neg\")");
  EXPECT_EQ(Value(3, 3), "text pos");
  EXPECT_EQ(Entry(3, 4), "=A1*$B$1");
  EXPECT_EQ(Value(3, 4), "real 2");
  EXPECT_EQ(Entry(1, 5), "=1/0");
  EXPECT_NE(Shown(1, 5).find("Division by zero"), std::string::npos) << Shown(1, 5);
  EXPECT_EQ(Value(2, 5), "text 12");
  VUniStr63 sans;
  sans.SetFromWinCString("Sans");
  // Row 100 lies below the rows that have records, so the column formats at the top of the file
  // are what cover it.
  for (const auto& [column, row] : {std::pair{1, 1}, {3, 5}, {2, 4}, {3, 100}}) {
    CellAttributes attributes;
    Area().GetCellAttributes(attributes, column, row, true);
    EXPECT_EQ(attributes.font, Area().FindFontByName(sans)) << column << "," << row;
    EXPECT_EQ(attributes.size, 10);
  }
}

TEST_F(SylkReaderTest, TheExtentCoversTheRecordsUpToTheEndWithinTheGrid) {
  struct Case {
    const char* text;
    int32_t columnOffset;
    int32_t rowOffset;
    CellRect expected;
  };
  // The extent starts at (1, 1) moved by the offsets and reaches the furthest C and F numbers
  // before E, moved too. In the first case the last column is 5 + 1 = 6 and the last row 3 + 4 =
  // 7. Numbers past the grid stop at 256 and 8190, and a text without an ID record gives just the
  // starting cell.
  const Case kCases[] = {
      {"ID;P\r\nC;X2;Y3;K1\r\nF;C5;R2\r\nE\r\nC;X9;Y9;K1\r\n", 1, 4, {2, 5, 6, 7}},
      {"ID;P\r\nF;X3;Y1\r\nC;X1;Y2;K1\r\n", 0, 0, {1, 1, 3, 2}},
      {"ID;P\r\nC;X1;Y99999999;K1\r\nC;X99999999999;K1\r\nE\r\n", 0, 4, {1, 5, 256, 8190}},
      {"C;X2;Y3;K1\r\nE\r\n", 2, 2, {3, 3, 3, 3}},
      {"", 0, 0, {1, 1, 1, 1}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    VMemoryStream in(c.text, static_cast<int32_t>(std::strlen(c.text)));
    in.OpenForReading();
    CellRect extent;
    Area().SylkExtent(in, extent, c.columnOffset, c.rowOffset);
    EXPECT_EQ(extent.firstColumn, c.expected.firstColumn);
    EXPECT_EQ(extent.firstRow, c.expected.firstRow);
    EXPECT_EQ(extent.lastColumn, c.expected.lastColumn);
    EXPECT_EQ(extent.lastRow, c.expected.lastRow);
    in.CloseReading();
  }
  EXPECT_EQ(Value(2, 3), "none") << "the pass places nothing";
}

TEST_F(SylkReaderTest, TheStreamStandsAfterTheLastRecordRead) {
  const std::string text = "ID;P\r\nC;X1;Y1;K1\r\nE\r\nmore";
  VMemoryStream in(text.data(), static_cast<int32_t>(text.size()));
  in.OpenForReading();
  // The LF after "E" would start the next record.
  const auto afterEnd = static_cast<int32_t>(text.size() - std::strlen("\nmore"));
  Area().ReadSylk(in, 0, 0, true, false);
  EXPECT_EQ(in.GetPosition(), afterEnd);
  // The import has to leave the stream behind the E record and not at the end of the text; the
  // rewind lets the extent pass prove the same from the same start.
  in.SetPosition(0);
  CellRect extent;
  Area().SylkExtent(in, extent, 0, 0);
  EXPECT_EQ(in.GetPosition(), afterEnd);
  in.CloseReading();
}

// Numbers 8 to 11 give the same colours as 0, 2, 3 and 4. The numbers tested outside that range,
// 12 and -1, fall back to index 0.
TEST(SylkColorsTest, ColourNumbersMapToStandardColours) {
  const std::pair<int32_t, int16_t> kCases[] = {{0, 10}, {8, 10}, {1, 0},  {2, 11}, {9, 11},
                                                {3, 12}, {10, 12}, {4, 13}, {11, 13}, {5, 14},
                                                {6, 15}, {7, 16},  {12, 0}, {-1, 0}};
  for (const auto& [number, index] : kCases) EXPECT_EQ(SheetArea::SylkColorIndex(number), index) << number;
}

}  // namespace

}  // namespace sylk_reader_test
