// SYLK written by Gnumeric and by LibreOffice, read by the area. The files
// are committed beside their sources (document/external): Gnumeric's are
// written by `ssconvert -T Gnumeric_sylk:sylk source.gnumeric file.slk`,
// and a check writes them again when ssconvert is on PATH, so a change in
// Gnumeric shows. LibreOffice's are written by
// `soffice --headless --convert-to slk:SYLK source.fods`: LF line ends,
// A1 formulas with ";;" between arguments.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "cells/CellAttributes.h"
#include "cells/CellContent.h"
#include "cells/ConstantContent.h"
#include "document/external/ExternalTestSupport.h"
#include "formula/FormulaContent.h"
#include "formula/FormulaEvaluator.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/values/VValue.h"
#include "grid/VGridItem.h"
#include "sheet/SheetArea.h"
#include "testing/PeerPrograms.h"
#include "testing/PlainText.h"

namespace sylk_written_there_test {

namespace {

namespace fs = std::filesystem;
using external_checks::FixturePath;
using plain_text::Narrow;

/// What a cell holds after the read.
struct Cell {
  const char* name;
  int32_t column;
  int32_t row;
  enum class Is { kReal, kText, kFormulaReal, kFormulaText, kFormulaError, kBrokenFormula } is;
  double real = 0;
  /// The text; for a formula its text in A1 syntax as entered, for a
  /// formula that does not compile the text it keeps.
  const char* text = "";
  /// The formula's result when it is a text.
  const char* result = "";
};

std::string Bytes(const char* fixture) {
  const std::optional<std::string> bytes = peer_programs::ReadFile(FixturePath(fixture));
  return bytes.value_or("");
}

FormulaContent* FormulaAt(SheetArea& area, int32_t column, int32_t row) {
  VGridItem* item = area.GetCell(column, row);
  CellContent* content = item ? item->AsContent() : nullptr;
  return content && content->IsFormula() ? static_cast<FormulaContent*>(content) : nullptr;
}

std::string EntryText(SheetArea& area, int32_t column, int32_t row) {
  std::unique_ptr<VValue> entry(area.GetCellEntryValue(column, row));
  auto* text = dynamic_cast<VString*>(entry.get());
  return text ? Narrow(*text) : std::string("(not a text)");
}

void ExpectCell(SheetArea& area, const Cell& cell) {
  SCOPED_TRACE(cell.name);
  std::unique_ptr<VValue> value(area.GetCellValue(cell.column, cell.row));
  FormulaContent* formula = FormulaAt(area, cell.column, cell.row);
  switch (cell.is) {
    case Cell::Is::kReal:
      EXPECT_EQ(formula, nullptr);
      ASSERT_TRUE(value);
      ASSERT_EQ(value->GetKind(), kRealKind);
      EXPECT_DOUBLE_EQ(value->GetReal(), cell.real);
      return;
    case Cell::Is::kText: {
      // The constant's own text: GetCellValue marks one that reads as
      // another kind ("12") for typing it again.
      VGridItem* item = area.GetCell(cell.column, cell.row);
      auto* constant = dynamic_cast<ConstantContent*>(item ? item->AsContent() : nullptr);
      ASSERT_NE(constant, nullptr);
      auto* text = dynamic_cast<VString*>(constant->GetValue());
      ASSERT_NE(text, nullptr);
      EXPECT_EQ(Narrow(*text), cell.text);
      return;
    }
    case Cell::Is::kFormulaReal:
    case Cell::Is::kFormulaText:
    case Cell::Is::kFormulaError:
      ASSERT_NE(formula, nullptr);
      EXPECT_EQ(formula->GetErrorCode(), 0);
      EXPECT_EQ(EntryText(area, cell.column, cell.row), cell.text);
      if (cell.is == Cell::Is::kFormulaError) {
        EXPECT_EQ(formula->Evaluate(area, cell.column, cell.row), kFormulaErrorDivisionByZero);
      } else if (cell.is == Cell::Is::kFormulaReal) {
        ASSERT_TRUE(value);
        ASSERT_EQ(value->GetKind(), kRealKind);
        EXPECT_DOUBLE_EQ(value->GetReal(), cell.real);
      } else {
        auto* text = dynamic_cast<VString*>(value.get());
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(Narrow(*text), cell.result);
      }
      return;
    case Cell::Is::kBrokenFormula:
      // Kept as a formula in its compile-failure state, with the text it
      // came with for editing.
      ASSERT_NE(formula, nullptr);
      EXPECT_NE(formula->GetErrorCode(), 0);
      EXPECT_EQ(EntryText(area, cell.column, cell.row), cell.text);
      return;
  }
}

/// Reads the committed fixture as OpenDocumentByType's SYLK path does.
void ReadFixture(SheetArea& area, const char* fixture) {
  const std::string bytes = Bytes(fixture);
  ASSERT_FALSE(bytes.empty()) << "no fixture " << FixturePath(fixture);
  const std::optional<int32_t> raised = external_checks::ReadSylkInto(area, bytes);
  ASSERT_FALSE(raised.has_value()) << fixture << " raises " << *raised;
}

TEST(SylkWrittenThere, GnumericFixturesAreWhatSsconvertWrites) {
  SKIP_WITHOUT_PROGRAM(peer_programs::kGnumeric);
  external_checks::TestFolder folder;
  for (const char* name : {"gnumeric-3x5", "gnumeric-round"}) {
    SCOPED_TRACE(name);
    const fs::path source = FixturePath(std::string(name) + ".gnumeric");
    const fs::path written = folder / (std::string(name) + ".slk");
    const peer_programs::RunResult run = external_checks::RunGnumeric(
        peer_programs::GnumericToSylk(source, written), folder, std::string(name) + ".log");
    ASSERT_TRUE(external_checks::Converted(run, written));
    const std::string committed = Bytes((std::string(name) + ".slk").c_str());
    EXPECT_EQ(peer_programs::ReadFile(written).value_or(""), committed)
        << "ssconvert now writes " << written.string() << " otherwise than the committed "
        << FixturePath(std::string(name) + ".slk").string()
        << ": look at the difference and commit the new file if the reader still takes it";
  }
}

TEST(SylkWrittenThere, GnumericThreeByFiveReadsCellByCell) {
  external_checks::ExchangeSession session;
  SheetArea& area = session.Area();
  ReadFixture(area, "gnumeric-3x5.slk");

  using Is = Cell::Is;
  const Cell cells[] = {
      {"A1", 1, 1, Is::kReal, 1},
      {"B1", 2, 1, Is::kReal, 2},
      {"C1", 3, 1, Is::kFormulaReal, 3, "=A1+B1"},
      {"A2", 1, 2, Is::kReal, 3.25},
      {"B2", 2, 2, Is::kText, 0, "a;b"},
      {"C2", 3, 2, Is::kFormulaReal, 4.25, "=SUM(A1:A2)"},
      {"B3", 2, 3, Is::kText, 0, "say \"hi\""},
      // The area's own argument separator in its A1 text.
      {"C3", 3, 3, Is::kFormulaText, 0, "=IF(A1>0;\"pos\";\"neg\")", "pos"},
      {"C4", 3, 4, Is::kFormulaReal, 2, "=A1*$B$1"},
      {"A5", 1, 5, Is::kFormulaError, 0, "=1/0"},
      {"B5", 2, 5, Is::kText, 0, "12"},
  };
  for (const Cell& cell : cells) ExpectCell(area, cell);

  // KTRUE, unquoted, is what the text TRUE reads as (a boolean where the
  // locale's true text is TRUE).
  VUniHandleString typed = plain_text::Text("TRUE");
  std::unique_ptr<VValue> meant(typed.ToValue(true));
  std::unique_ptr<VValue> a3(area.GetCellValue(1, 3));
  ASSERT_TRUE(meant);
  ASSERT_TRUE(a3);
  EXPECT_EQ(a3->GetKind(), meant->GetKind());
  if (meant->GetKind() == kBooleanKind) {
    EXPECT_TRUE(a3->GetBoolean());
  } else if (auto* text = dynamic_cast<VString*>(a3.get())) {
    EXPECT_EQ(Narrow(*text), "TRUE");
  }

  // Gnumeric's font (P;ESans;M200, then SM1 on every used cell).
  for (const Cell& cell : cells) {
    CellAttributes attributes;
    area.GetCellAttributes(attributes, cell.column, cell.row, true);
    VUniHandleString font;
    ASSERT_TRUE(area.GetFontName(attributes.font, font)) << cell.name;
    EXPECT_EQ(Narrow(font), "Sans") << cell.name;
    EXPECT_EQ(attributes.size, 10) << cell.name;
  }
}

// round is none of the exchange syntax's functions: its cell keeps the
// text in error and every later cell reads.
TEST(SylkWrittenThere, GnumericFormulaOutsideTheExchangeFunctionsStaysInError) {
  external_checks::ExchangeSession session;
  SheetArea& area = session.Area();
  ReadFixture(area, "gnumeric-round.slk");
  using Is = Cell::Is;
  const Cell cells[] = {
      {"A1", 1, 1, Is::kReal, 1.25},
      {"B1", 2, 1, Is::kBrokenFormula, 0, "round(RC[-1],1)"},
      {"C1", 3, 1, Is::kFormulaReal, 2.5, "=A1*2"},
      {"A2", 1, 2, Is::kText, 0, "after"},
      {"B2", 2, 2, Is::kFormulaReal, 3.75, "=A1+C1"},
  };
  for (const Cell& cell : cells) ExpectCell(area, cell);
}

TEST(SylkWrittenThere, LibreOfficeConstantsReadEveryValue) {
  external_checks::ExchangeSession session;
  SheetArea& area = session.Area();
  ReadFixture(area, "libreoffice-constants.slk");
  using Is = Cell::Is;
  const Cell cells[] = {
      {"A1", 1, 1, Is::kReal, 1},
      {"B1", 2, 1, Is::kReal, -2.5},
      {"C1", 3, 1, Is::kText, 0, "a;b"},
      {"A2", 1, 2, Is::kText, 0, "say \"hi\""},
      {"C2", 3, 2, Is::kReal, 0.333333333333333},
      {"A3", 1, 3, Is::kReal, 1e20},
      {"B3", 2, 3, Is::kText, 0, "12"},
      // LibreOffice writes its boolean as the number 1.
      {"C3", 3, 3, Is::kReal, 1},
  };
  for (const Cell& cell : cells) ExpectCell(area, cell);
  std::unique_ptr<VValue> empty(area.GetCellValue(2, 2));
  EXPECT_FALSE(empty);
}

// LibreOffice's A1 formulas with ";;" are not exchange syntax: the cell
// keeps the text in error and the rest reads.
TEST(SylkWrittenThere, LibreOfficeFormulaStaysInErrorAndTheRestReads) {
  external_checks::ExchangeSession session;
  SheetArea& area = session.Area();
  ReadFixture(area, "libreoffice-formula.slk");
  using Is = Cell::Is;
  const Cell cells[] = {
      {"A1", 1, 1, Is::kReal, 1},
      {"B1", 2, 1, Is::kBrokenFormula, 0, "IF(A1>0;;\"pos\";;\"neg\")"},
      {"C1", 3, 1, Is::kReal, 2.5},
      {"A2", 1, 2, Is::kText, 0, "after"},
      {"B2", 2, 2, Is::kReal, 4},
  };
  for (const Cell& cell : cells) ExpectCell(area, cell);
}

}  // namespace

}  // namespace sylk_written_there_test
