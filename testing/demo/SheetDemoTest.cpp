// Checks what the demo program's CTest run left in the build folder: the
// texts it printed, the cells it copied as text, its HTML page, and its
// picture of the window.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "testing/ReferenceImage.h"
#include "testing/demo/SheetDemo.h"

namespace sheet_demo_test {

namespace {

using namespace sheet_demo;

// Every cell that shows a text, row by row: the titles, the goods with
// Pears' quantity changed from 4 to 6 while recalculation was off, the
// totals recalculated with it, and their sum.
constexpr const char* kPrinted =
    "A1\tItem\nB1\tQty\nC1\tPrice\nD1\tTotal\n"
    "A2\tApples\nB2\t3\nC2\t0.5\nD2\t1.5\n"
    "A3\tPears\nB3\t6\nC3\t1.25\nD3\t7.5\n"
    "A4\tPlums\nB4\t2\nC4\t2.75\nD4\t5.5\n"
    "D5\t14.5\n";

// The routine session's steps on the saved document: references of the
// second block, the tax on the goods' sum entered as typed and as a real,
// read back as text, formula and real, the tax cell named and found, an
// offset past the area failing into the error method with the column's
// message, and routine 3 answering that message.
constexpr const char* kRoutineSteps =
    "routine 11: A8 0x00000007, B8 0x00010007, C8 0x00020007\n"
    "routine 51: A8 \"Tax\", C8 \"=D5*B8\"\n"
    "routine 75: B8 0.25\n"
    "routine 53: C8 \"3.625\"\n"
    "routine 54: C8 \"=D5*B8\"\n"
    "routine 74: C8 3.625\n"
    "routine 29: C8 named \"TaxDue\"\n"
    "routine 30: \"TaxDue\" 0x00020007 (C8)\n"
    "routine 87: error method \"OnErr\"\n"
    "routine 13: C8 by (300, 0) fails: OnErr(0, 2, \"The column lies outside the area.\")\n"
    "routine 3: 2 \"The column lies outside the area.\"\n";

// The cells as tab-delimited text: each cell ended by a tab, each row by
// CR LF.
constexpr const char* kText =
    "Item\tQty\tPrice\tTotal\t\r\n"
    "Apples\t3\t0.5\t1.5\t\r\n"
    "Pears\t6\t1.25\t7.5\t\r\n"
    "Plums\t2\t2.75\t5.5\t\r\n"
    "\t\t\t14.5\t\r\n";

// The values as SYLK cell records: the column and row only where they
// change, texts quoted, the totals as the values of their formulas.
constexpr const char* kSylkCells =
    "C;X1;Y1;K\"Item\"\r\nC;X2;K\"Qty\"\r\nC;X3;K\"Price\"\r\nC;X4;K\"Total\"\r\n"
    "C;X1;Y2;K\"Apples\"\r\nC;X2;K3\r\nC;X3;K0.5\r\nC;X4;K1.5\r\n"
    "C;X1;Y3;K\"Pears\"\r\nC;X2;K6\r\nC;X3;K1.25\r\nC;X4;K7.5\r\n"
    "C;X1;Y4;K\"Plums\"\r\nC;X2;K2\r\nC;X3;K2.75\r\nC;X4;K5.5\r\n"
    "C;Y5;K14.5\r\nE\r\n";

// Grid lines, the title row's line and the current cell's frame lie on a
// cell's edges; text keeps inside them.
constexpr int32_t kInset = 2;

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

/// The names of the cells the printed lines name.
std::set<std::string> PrintedCells(const std::string& printed) {
  std::set<std::string> names;
  std::istringstream lines(printed);
  for (std::string line; std::getline(lines, line);) names.insert(line.substr(0, line.find('\t')));
  return names;
}

/// The pixels of the rectangle whose colour is not its most common one:
/// the text drawn on the cell's background, whatever the two colours (a
/// selected cell shows inverted).
int32_t InkIn(const testimages::Image& image, const w32::RECT& rect) {
  std::map<w32::COLORREF, int32_t> counts;
  for (int32_t y = rect.top; y < rect.bottom; ++y)
    for (int32_t x = rect.left; x < rect.right; ++x) ++counts[image.At(x, y)];
  if (counts.empty()) return 0;
  int32_t total = 0;
  int32_t background = 0;
  for (const auto& [color, count] : counts) {
    total += count;
    background = std::max(background, count);
  }
  return total - background;
}

/// What the demo printed: the cells' lines, the routine steps' lines and
/// the list of files.
struct Printed {
  std::string cells;
  std::string routines;
  std::vector<std::string> files;
};

Printed PrintedParts() {
  const std::string printed = ReadFile(SHEETDEMO_OUTPUT);
  const std::string heading = "sheetdemo wrote:\n";
  const size_t list = printed.find(heading);
  Printed parts;
  std::istringstream lines(printed.substr(0, list));
  for (std::string line; std::getline(lines, line);)
    (line.rfind("routine ", 0) == 0 ? parts.routines : parts.cells) += line + "\n";
  if (list == std::string::npos) return parts;
  std::istringstream listed(printed.substr(list + heading.size()));
  for (std::string line; std::getline(listed, line);) parts.files.push_back(line);
  return parts;
}

// Asked with --verbose, it prints the cells once the files are written.
TEST(SheetDemoTest, ItPrintsTheTextsOfTheFilledCellsWithTheChangeRecalculated) {
  EXPECT_EQ(PrintedParts().cells, kPrinted);
}

// And then each routine it called on the saved document, with the answer.
TEST(SheetDemoTest, ItPrintsEachRoutineStepOnTheSavedDocumentWithItsAnswer) {
  EXPECT_EQ(PrintedParts().routines, kRoutineSteps);
}

TEST(SheetDemoTest, ItListsEachFileItWroteWithItsSize) {
  const std::string image = SHEETDEMO_IMAGE;
  const std::string stem = image.substr(0, image.size() - std::string(".png").size());
  std::vector<std::string> expected;
  for (const std::string& path :
       {stem + ".TAD", image, stem + ".txt", stem + ".slk", stem + ".html"}) {
    expected.push_back("  " + path + "  " + std::to_string(std::filesystem::file_size(path)) +
                       " bytes");
  }
  EXPECT_EQ(PrintedParts().files, expected);
}

TEST(SheetDemoTest, ItWritesTheCellsAsTabDelimitedTextBesideThePicture) {
  EXPECT_EQ(ReadFile(SHEETDEMO_TEXT), kText);
}

TEST(SheetDemoTest, ItWritesTheValuesAsSylkBesideThePicture) {
  const std::string sylk = ReadFile(SHEETDEMO_SYLK);
  EXPECT_EQ(sylk.rfind("ID;PLUMO;N;E\r\nP;PGeneral\r\n", 0), 0u) << sylk;
  const std::string cells = kSylkCells;
  ASSERT_GE(sylk.size(), cells.size()) << sylk;
  EXPECT_EQ(sylk.substr(sylk.size() - cells.size()), cells);
}

/// The texts of the page's cells, row by row: what a cell shows once its
/// markup is gone and its entities read (only "&nbsp;" and "&amp;" may
/// appear in the demo's texts).
std::vector<std::vector<std::string>> PageCells(const std::string& page) {
  std::vector<std::vector<std::string>> rows;
  for (size_t row = page.find("<tr>"); row != std::string::npos; row = page.find("<tr>", row + 1)) {
    const size_t rowEnd = page.find("</tr>", row);
    if (rowEnd == std::string::npos) break;
    std::vector<std::string> cells;
    for (size_t cell = page.find("<td ", row); cell < rowEnd; cell = page.find("<td ", cell + 1)) {
      const size_t cellEnd = page.find("</td>", cell);
      std::string text;
      bool inTag = false;
      for (size_t i = cell; i < cellEnd; ++i) {
        if (page[i] == '<') inTag = true;
        if (!inTag) text.push_back(page[i]);
        if (page[i] == '>') inTag = false;
      }
      for (const auto& [entity, character] : {std::pair<std::string, std::string>{"&nbsp;", ""},
                                              std::pair<std::string, std::string>{"&amp;", "&"}}) {
        for (size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at)) {
          text.replace(at, entity.size(), character);
        }
      }
      cells.push_back(text);
    }
    rows.push_back(cells);
  }
  return rows;
}

TEST(SheetDemoTest, ItWritesTheCellsAsAnHtmlPageBesideThePicture) {
  const std::string page = ReadFile(SHEETDEMO_HTML);
  ASSERT_EQ(page.rfind("<html>\r\n<head>\r\n", 0), 0u) << page;
  EXPECT_EQ(page.find("<table "), page.rfind("<table ")) << "one table of the used cells";
  // The printed cells at their places, every other cell of the table
  // empty.
  std::map<std::string, std::string> expected;
  std::istringstream lines(kPrinted);
  for (std::string line; std::getline(lines, line);) {
    expected[line.substr(0, line.find('\t'))] = line.substr(line.find('\t') + 1);
  }
  const std::vector<std::vector<std::string>> rows = PageCells(page);
  ASSERT_EQ(rows.size(), static_cast<size_t>(kSumRow));
  std::set<std::string> seen;
  for (size_t r = 0; r < rows.size(); ++r) {
    ASSERT_EQ(rows[r].size(), static_cast<size_t>(kTotalColumn)) << "row " << r + 1;
    for (size_t c = 0; c < rows[r].size(); ++c) {
      const std::string name = CellName(static_cast<int32_t>(c) + 1, static_cast<int32_t>(r) + 1);
      const auto shown = expected.find(name);
      EXPECT_EQ(rows[r][c], shown == expected.end() ? "" : shown->second) << name;
      seen.insert(name);
    }
  }
  for (const auto& [name, text] : expected) EXPECT_EQ(seen.count(name), 1u) << name << " is missing";
}

TEST(SheetDemoTest, ThePictureShowsTextInEveryFilledCellAndNoneInTheEmptyOnes) {
  const std::string bytes = ReadFile(SHEETDEMO_IMAGE);
  testimages::Image image;
  ASSERT_TRUE(testimages::DecodePng(std::vector<uint8_t>(bytes.begin(), bytes.end()), image))
      << SHEETDEMO_IMAGE;
  ASSERT_EQ(image.width, pane_testing::PaneHarness::kClientWidth);
  ASSERT_EQ(image.height, pane_testing::PaneHarness::kClientHeight);

  // The same window, unfilled: where each cell lies.
  DemoWindow layout;
  const std::set<std::string> filled = PrintedCells(kPrinted);
  for (int32_t row = 1; row <= kRows; ++row) {
    for (int32_t column = 1; column <= kColumns; ++column) {
      const std::string name = CellName(column, row);
      SCOPED_TRACE(name);
      const w32::RECT cell = layout.CellRectInWindow(column, row);
      const w32::RECT inside{cell.left + kInset, cell.top + kInset, cell.right - kInset,
                             cell.bottom - kInset};
      if (filled.count(name) != 0) {
        ASSERT_LT(inside.left, inside.right) << "a filled cell lies outside the picture";
        EXPECT_GT(InkIn(image, inside), 0) << "no text drawn";
      } else {
        EXPECT_EQ(InkIn(image, inside), 0) << "something drawn in an empty cell";
      }
    }
  }
}

}  // namespace

}  // namespace sheet_demo_test
