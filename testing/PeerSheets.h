#pragma once

// The cells another spreadsheet program made of a file, read from the
// program's own document (Gnumeric's XML, LibreOffice's flat ODS), and the
// same cells as the area holds them, so that the two can be compared cell
// by cell. Texts are UTF-8 throughout.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class SheetArea;

namespace peer_sheets {

struct PeerCell {
  enum class Kind {
    kNumber,
    kText,
    kBoolean,  // text holds "TRUE" or "FALSE"
    kDate,     // text holds the program's own form of the date or time
    kError,    // text holds the error as the program shows it
    kFormula,  // a formula whose value the document does not hold; text is its text
  };
  Kind kind = Kind::kText;
  double number = 0;
  std::string text;

  static PeerCell Number(double value) { return {Kind::kNumber, value, {}}; }
  static PeerCell Text(std::string value) { return {Kind::kText, 0, std::move(value)}; }
};

/// (column, row), both from 1.
using CellKey = std::pair<int32_t, int32_t>;

/// Row by row, each row column by column, as a person reads a sheet.
struct RowOrder {
  bool operator()(const CellKey& a, const CellKey& b) const {
    return a.second != b.second ? a.second < b.second : a.first < b.first;
  }
};

/// The cells of one sheet that hold something.
using PeerSheet = std::map<CellKey, PeerCell, RowOrder>;

/// The first sheet of an uncompressed Gnumeric workbook (ssconvert's
/// Gnumeric_XmlIO:sax:0): gnm:Cell's Row and Col from 0, ValueType 40 (and
/// 30) a number, 60 a text, 20 a boolean, 50 an error, none a formula.
/// False with the reason when the document cannot be read.
bool ReadGnumericXml(std::string_view xml, PeerSheet& sheet, std::string& error);

/// The first table of a flat ODS document: rows and cells counted with
/// their repeat counts, office:value-type float (percentage, currency) a
/// number from office:value, boolean, date and time, string from
/// office:string-value or else the paragraphs joined by line feeds.
bool ReadFlatOds(std::string_view xml, PeerSheet& sheet, std::string& error);

/// How the area's values become the cells a peer should show.
struct Expectation {
  /// Texts end at their first CR or LF (both peers cut a SYLK text there).
  bool cutTextsAtLineBreak = false;
  /// Booleans are texts: a SYLK file writes them as quoted texts.
  bool booleansAsText = true;
};

/// The cells (1, 1) to the used extent of the area by their values
/// (GetCellValue, a constant's text without the apostrophe GetCellValue
/// puts before a text that reads as another kind): reals and integers as
/// numbers, texts, booleans as the locale's text; nothing for empty cells
/// and for kinds without a form in SYLK (dates, times, pictures, null).
PeerSheet ExpectedValues(SheetArea& area, const Expectation& expectation);

/// What the cell shows (CellDisplayText), in UTF-8; empty for an empty
/// cell.
std::string DisplayText(SheetArea& area, int32_t column, int32_t row);
/// A text that is a number in the C locale as that number, any other text
/// as a text: what a program reading texts makes of it.
PeerCell TextOrNumber(std::string text);

/// The cells (1, 1) to the used extent by their display texts, as a
/// program reading tab text makes them: a text that is a number in the C
/// locale as that number, any other non-empty text as a text.
PeerSheet ExpectedDisplayTexts(SheetArea& area);

/// One line per cell that differs: program, file, the cell's name with its
/// column and row, our cell and the program's. Numbers agree within a
/// relative 1e-13 (14 significant digits).
std::vector<std::string> Differences(const PeerSheet& ours, const PeerSheet& theirs,
                                     const std::string& program, const std::string& file);

/// The cell's description in a difference line: number 0.5, text "a;b",
/// boolean TRUE, ..., or "no cell".
std::string Describe(const PeerCell* cell);

}  // namespace peer_sheets
