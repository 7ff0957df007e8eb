/*
 * Tests how a sheet area sizes its columns and rows: fitting them to their contents, dragging and
 * double-clicking header dividers, undoing the changes, and the titles, name box and corner button
 * that go with them. SetUp builds a LoggingArea through Remake, and most tables of cases call
 * Remake again for each case, so no size, selection or undo step carries over. A reference taken
 * from Area() is good only until the next Remake. Many expected sizes are measured with the area's
 * own fonts instead of being written as numbers, after the case has set its cells and attributes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cells/CellAttributes.h"
#include "cells/ConstantContent.h"
#include "cells/NamedCell.h"
#include "cells/SharedAttributes.h"
#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/resources/VResourceFile.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/values/VValue.h"
#include "graphics/port/VBitmapPort.h"
#include "grid/VCellRange.h"
#include "grid/VCellsPane.h"
#include "grid/VGridPane.h"
#include "panes/VCommand.h"
#include "panes/VEventState.h"
#include "panes/VPaneMessage.h"
#include "sheet/CellNameBox.h"
#include "sheet/CornerButton.h"
#include "sheet/LineInfo.h"
#include "sheet/SheetArea.h"
#include "sheet/SizeUndoActions.h"
#include "sheet/TableLink.h"
#include "testing/SheetSession.h"
#include "testing/StubColumnSource.h"
#include "testing/host/StandInHost.h"
#include "testing/panes/PaneHarness.h"

namespace sheet_sizes_test {

namespace {

// The largest int32_t, given as the last row or column to leave a range open. For a selection this
// differs from ending at the grid's last line: only the open one also resizes the default, as
// SizingTheSelectionReachesTheGridsLastLine shows.
constexpr int32_t kOpenEnd = 2147483647;

std::u16string Chars(VString& text) {
  std::u16string out;
  // Characters of a VString count from 1, so the loop runs up to and including the length; an
  // empty string gives an empty result.
  for (int32_t i = 1; i <= text.GetLength(); ++i) out.push_back(text.GetCharAt(i));
  return out;
}

// The caller gets a new string to own. Tests that only measure it keep it in a unique_ptr; the
// others pass it on as a title, a cell's value or an entry.
VUniHandleString* Text(const std::u16string& text) {
  auto* out = new VUniHandleString();
  out->SetFromUniChars(text.data(), 0, static_cast<int32_t>(text.size()));
  return out;
}

// Reads a string from the plug-in's resources, so that an expected text can be built from the same
// words the area shows.
std::u16string Item(int16_t list, int16_t index) {
  VUniStr255 text;
  GetPlugInResourceFile()->GetIndexedString(text, list, index);
  return Chars(text);
}

/// A linked column's source that shows one text for every record and
/// counts the records it measures; each record measures twice its number.
class CountingSource : public StubColumnSource {
 public:
  explicit CountingSource(int32_t column, std::u16string text = u"")
      : StubColumnSource(column), text_(std::move(text)) {}
  // Doubling the record's number makes the result tell how far the measuring went: stopping at
  // record 21 gives 42, while reading all 100 records would give 200.
  int32_t MeasureWidth(SheetArea&, TableLink&, VPane*, int32_t record, VGraphicsPort&,
                       const CellAttributes&) override {
    measured.push_back(record);
    return record * 2;
  }
  // Makes a new string on each call, so a caller never holds text_ itself.
  VValue* GetValue(SheetArea&, int32_t, TableLink&) override { return Text(text_); }
  void GetDisplayText(VString& out, SheetArea&, TableLink&, VPane*, int32_t,
                      const CellAttributes&) override {
    out.SetFromUniChars(text_.data(), 0, static_cast<int32_t>(text_.size()));
  }
  int32_t GetElementKind() override { return kTextKind; }

  std::vector<int32_t> measured;

 private:
  std::u16string text_;
};

/// An area that knows the name box command, and logs the fits asked of it
/// and the messages sent to it.
class LoggingArea : public SheetArea {
 public:
  using SheetArea::SheetArea;
  // Answers with this area's own command for the name box, which lets NameBoxText read what was
  // written to it even when no box is on show. Other ids go on to SheetArea.
  VCommand* FindCommand(int32_t command) override {
    return command == CellNameBox::kCommand ? &nameBox_ : SheetArea::FindCommand(command);
  }
  // Logs before forwarding, so the log keeps the order of the calls, and returns the base's answer
  // unchanged. A test's own direct calls are logged too, which is why tests clear the log before
  // the run they compare.
  int16_t FitColumnWidth(int32_t column, int32_t firstRow, int32_t lastRow) override {
    log.push_back("column " + std::to_string(column));
    return SheetArea::FitColumnWidth(column, firstRow, lastRow);
  }
  int16_t FitRowHeight(int32_t row, int32_t firstColumn, int32_t lastColumn) override {
    log.push_back("row " + std::to_string(row));
    return SheetArea::FitRowHeight(row, firstColumn, lastColumn);
  }
  bool HandleMessage(VStreamable* sender, int32_t code, intptr_t argument) override {
    messages.push_back(code);
    return SheetArea::HandleMessage(sender, code, argument);
  }
  std::u16string NameBoxText() {
    VUniStr255 text;
    // Until a value is set the command has none, and the text stays empty.
    if (nameBox_.GetValue() != nullptr) nameBox_.GetValue()->GetText(text, nullptr);
    return Chars(text);
  }
  VCommand& NameBoxCommand() { return nameBox_; }

  std::vector<std::string> log;
  std::vector<int32_t> messages;

 private:
  VCommand nameBox_{CellNameBox::kCommand};
};

/// A Talo area of 10 columns and 30 rows in a document window, unzoomed,
/// over the pane world's timeline.
class SheetSizesTest : public ::testing::Test {
 protected:
  void SetUp() override { Remake(SheetArea::kTaloWindowId); }

  /// The session again, afresh, in a window of that id.
  void Remake(int32_t windowId) {
    // The old session must be gone before the next is built on the same host. Assigning the new
    // one alone would build it first and destroy the old one afterwards, with both alive in
    // between.
    session_.reset();
    session_ = std::make_unique<SheetSessionOf<LoggingArea>>(host_, 10, 30,
                                                             InDocumentWindow(windowId));
    CellAttributes defaults;
    {
      // The port is needed only to read the system font, and the inner block ends it before the
      // area is set up further.
      VBitmapPort port;
      defaults.FromSystemFont(Area(), port);
    }
    // A fixed size replaces the system font's own, so the heights measured do not depend on the
    // system's setting.
    defaults.size = 10;
    Area().SetDefaultAttributes(defaults);
    Area().SetHeaderAttributes(defaults);
    Area().ShowColumnHeaders(true, true);
    Area().ShowRowHeaders(true, true);
    Area().SetZoomPercent(100);
    Area().MoveTo(10, 10, kRedrawNone);
    Area().SetSize(600, 440, kRedrawNone);
    // Comes last, so that nothing done above counts as a step and tests can compare UndoCount with
    // exact numbers.
    Area().GetUndoManager().Clear();
  }

  LoggingArea& Area() { return session_->GetArea(); }
  UndoManager& Undo() { return Area().GetUndoManager(); }
  VGridPane* Pane() { return Area().PaneAt(1, 1); }
  VCellsPane* Header(bool rows) {
    // Null when the pane has no such header or it is another kind of view, so callers check it
    // before use.
    return dynamic_cast<VCellsPane*>(rows ? Pane()->RowHeaderView() : Pane()->ColumnHeaderView());
  }

  /// The link of 'rows' records from row 1; each column listed gets a
  /// source, owned by its column's item.
  std::vector<CountingSource*> Link(int32_t rows, std::vector<int32_t> columns,
                                    const std::u16string& text = u"") {
    auto* link = new TableLink(1);
    link->SetRowCount(rows);
    std::vector<CountingSource*> sources;
    for (int32_t column : columns) {
      auto* source = new CountingSource(column, text);
      link->AddSource(source);
      // The item takes ownership of the source while the link keeps a pointer to it too. The
      // pointers returned by Link are therefore good only as long as the column's item lives, and
      // not past a Remake.
      static_cast<ColumnInfo*>(Area().GetOrCreateColumnItem(column))->SetLinkSource(source, true);
      sources.push_back(source);
    }
    // The link goes to the area only when its row count and all its sources are in place.
    Area().SetTableLink(link);
    return sources;
  }
  void Put(int32_t column, int32_t row, const std::u16string& text) {
    Area().SetCell(column, row, new ConstantContent(Text(text)), true);
  }
  void ColumnAttributes(int32_t column, const CellAttributes& attributes) {
    // The holder is given to the column store first, and only then is the reference held here
    // released; the other order could free it before the store has it.
    auto* holder = new SharedAttributes(attributes);
    Area().GetColumnAttributes().Set(column, holder);
    SharedAttributes::Release(holder);
  }
  /// The width of the text in the column heading's font, unzoomed.
  int32_t HeadingWidth(int32_t column, const std::u16string& text) {
    VBitmapPort port;
    CellAttributes heading;
    // Row -1 stands for the column's heading, so this resolves the heading's font and not that of
    // a cell.
    Area().GetCellAttributes(heading, column, -1, true);
    heading.ApplyFontToPortScaled(Area(), port, false);
    std::unique_ptr<VUniHandleString> string(Text(text));
    return static_cast<int32_t>(port.TextWidth(*string));
  }

  /// Presses on the header at 'at' along its axis (10 across it), moves by
  /// each step, releases, and clicks there with the count.
  void Drag(bool rows, int32_t at, const std::vector<int32_t>& moves, int16_t clicks = 1) {
    VCellsPane* view = Header(rows);
    // A failed ASSERT here ends only this helper; the calling test goes on and then fails on its
    // own checks as well.
    ASSERT_NE(view, nullptr);
    const int32_t x = rows ? 10 : at;
    const int32_t y = rows ? at : 10;
    harness_.PressAt(*view, x, y);
    // The mouse moves in screen coordinates, whereas the press and the click event use those of
    // the header view.
    w32::POINT mouse = harness_.ScreenPoint(*view, x, y);
    // Each step starts from where the last one ended: {10, 20} ends 30 pixels from the press, and
    // {20, -20} ends back on it.
    for (const int32_t move : moves) {
      (rows ? mouse.y : mouse.x) += move;
      harness_.input.MoveTo(mouse.x, mouse.y);
    }
    harness_.input.Release();
    // The moves and the release are handed to the harness before the click is handled. The event
    // carries the point of the press, not the point where the mouse ended.
    VEventState event(x, y, 0, false, false, false, false, false, clicks, 0);
    view->HandleClick(event);
  }
  /// Just inside the far border of the column (row), in header pixels.
  int32_t NearBorder(bool rows, int32_t index) {
    // One pixel inside the border still belongs to this line's divider. The position depends on
    // the current sizes, so take it after they are set.
    return (rows ? Area().RowBottom(index, true) : Area().ColumnRight(index, true)) - 1;
  }

  // Members are destroyed in reverse order, so the session goes before the host it was built on.
  pane_testing::PaneHarness harness_;
  standin::StandInHost host_;
  std::unique_ptr<SheetSessionOf<LoggingArea>> session_;
};

// --- Fitting ------------------------------------------------------------------------------

TEST_F(SheetSizesTest, AColumnFitsItsCellsItsTitleOrItsLinkedRecords) {
  struct Case {
    const char* name;
    std::function<void()> setUp;
    // A function and not a number, since some widths can be measured only after setUp has put the
    // title or the cell in place.
    std::function<int32_t()> expected;
  };
  const std::u16string title = u"Quarterly revenue";
  // The smallest results are close together: an item with nothing to measure gives 40 and the
  // linked column 42, from 21 * 2. Measuring one record fewer would give 40 and could not be told
  // from the empty item. A title alone takes its text's width plus 3; with a wider cell, the
  // cell's need decides.
  const Case kCases[] = {
      {"no entry in the column store", [] {}, [] { return 108; }},
      {"a title only",
       [&] { Area().SetColumnTitle(3, Text(title), true, false); },
       [&] { return HeadingWidth(3, title) + 3; }},
      {"an item with nothing to measure",
       [&] { Area().SetColumnTitle(3, nullptr, false, true); },
       [] { return 40; }},
      {"a cell wider than the title",
       [&] {
         Area().SetColumnTitle(3, Text(u"T"), true, false);
         Put(3, 5, u"a text that is much wider than the title");
       },
       [&] {
         VBitmapPort port;
         CellAttributes attributes;
         Area().GetCellAttributes(attributes, 3, 5, true);
         return Area().GetCell(3, 5)->AsContent()->WidthNeeded(Area(), port, attributes, 3, 5);
       }},
      {"a linked column of 100 records: its 21st is the widest",
       [&] { Link(100, {3}); },
       [] { return 42; }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Remake(SheetArea::kTaloWindowId);
    c.setUp();
    EXPECT_EQ(Area().FitColumnWidth(3, 1, kOpenEnd), c.expected());
  }
}

// The rows asked bound the cells measured at both ends; fitting a column
// asks for every row, the grid's last among them.
TEST_F(SheetSizesTest, AColumnFitsOnlyTheCellsOfTheRowsAsked) {
  struct Case {
    const char* name;
    int32_t cellRow;
    int32_t firstRow;
    int32_t lastRow;
    bool measured;
  };
  const Case kCases[] = {
      {"the grid's last row", 30, 1, 30, true},
      {"the last row asked", 5, 1, 5, true},
      {"the first row asked", 5, 5, 30, true},
      {"after the last row asked", 6, 1, 5, false},
      {"before the first row asked", 4, 5, 30, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Remake(SheetArea::kTaloWindowId);
    Put(3, c.cellRow, u"a text that is much wider than a column");
    VBitmapPort port;
    CellAttributes attributes;
    Area().GetCellAttributes(attributes, 3, c.cellRow, true);
    const int32_t wide =
        Area().GetCell(3, c.cellRow)->AsContent()->WidthNeeded(Area(), port, attributes, 3, c.cellRow);
    // Without this the text might be no wider than a default column, and the last check of the
    // test would mean nothing.
    ASSERT_GT(wide, Area().ColumnWidth(0, false));
    // When no cell lies within the rows asked, the answer is -1, unlike the 108 of a column with
    // no entry in the store.
    EXPECT_EQ(Area().FitColumnWidth(3, c.firstRow, c.lastRow), c.measured ? wide : -1);
  }
  Remake(SheetArea::kTaloWindowId);
  Put(3, 30, u"a text that is much wider than a column");
  // The arguments are the first column and the number of columns. The next check measures row 30
  // alone, so equal widths show that the fit got as far as the grid's last row.
  Area().FitColumnWidths(3, 1, 0);
  EXPECT_EQ(Area().ColumnWidth(3, false), Area().FitColumnWidth(3, 30, 30));
  EXPECT_GT(Area().ColumnWidth(3, false), Area().ColumnWidth(0, false));
}

// The rows asked are open to the end and the link has 100 records, yet measuring stops after
// record 21. The whole list is compared, so a record skipped, repeated or out of order fails too.
TEST_F(SheetSizesTest, ALinkedColumnIsMeasuredOnItsFirst21RecordsOnly) {
  std::vector<CountingSource*> sources = Link(100, {2});
  Area().FitColumnWidth(2, 1, kOpenEnd);
  std::vector<int32_t> expected;
  for (int32_t record = 1; record <= 21; ++record) expected.push_back(record);
  EXPECT_EQ(sources[0]->measured, expected);
}

TEST_F(SheetSizesTest, ALinkedTextFitsItsBlockByItsRotation) {
  const std::u16string text = u"Linked text";
  struct Case {
    const char* name;
    uint8_t rotation;
    bool upright;
  };
  // Only 0 and 2 lie level; every other value listed counts as upright. 0xFE and 0x80 are even, so
  // a test of the lowest bit alone would get them wrong.
  const Case kCases[] = {
      {"level", 0, false},       {"rotation 1", 1, true},       {"rotation 2", 2, false},
      {"rotation 3", 3, true},   {"rotation 127", 127, true},   {"rotation -2", 0xFE, true},
      {"rotation -128", 0x80, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Remake(SheetArea::kTaloWindowId);
    Link(10, {2}, text);
    CellAttributes attributes;
    attributes.rotation = c.rotation;
    ColumnAttributes(2, attributes);
    VBitmapPort port;
    CellAttributes resolved;
    // The attributes are read back through the area, so the text is measured with the font that
    // record 4 of the column really gets.
    Area().GetCellAttributes(resolved, 2, 4, true);
    resolved.ApplyFontToPortScaled(Area(), port, false);
    int32_t width = 0;
    int32_t height = 0;
    std::unique_ptr<VUniHandleString> string(Text(text));
    port.MeasureTextBlock(*string, &width, &height);
    // Upright text needs its width as the row's height, plus 5; level text needs its height, plus
    // 3.
    EXPECT_EQ(Area().FitRowHeight(4, 2, 2), c.upright ? width + 5 : height + 3);
  }
}

// What comes back when there is nothing to measure depends on the case: the default height for an
// empty cell or for several columns without content, -1 for a linked record without text, and 0
// for the heading of a column that has no item. Row 4 over columns 1 to 4 must equal column 2
// alone, the only one of them with a cell.
TEST_F(SheetSizesTest, ARowFitsItsColumns) {
  Put(2, 4, u"x");
  Link(10, {5});  // no text in any record
  struct Case {
    const char* name;
    int32_t row;
    int32_t first;
    int32_t last;
    std::function<int32_t()> expected;
  };
  const Case kCases[] = {
      {"an empty cell", 3, 2, 2, [&] { return Area().RowHeight(0, false); }},
      {"a linked record without text", 4, 5, 5, [] { return -1; }},
      {"the heading of a column without an item", -1, 2, 2, [] { return 0; }},
      {"no measured column among several", 6, 1, 4, [&] { return Area().RowHeight(0, false); }},
      {"a cell among several",
       4, 1, 4,
       [&] { return Area().FitRowHeight(4, 2, 2); }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Area().FitRowHeight(c.row, c.first, c.last), c.expected());
  }
  EXPECT_GT(Area().FitRowHeight(4, 2, 2), 0);
}

// The columns asked bound the cells measured at both ends; fitting a row
// asks for every column, the grid's last among them.
TEST_F(SheetSizesTest, ARowFitsOnlyTheCellsOfTheColumnsAsked) {
  struct Case {
    const char* name;
    int32_t cellColumn;
    int32_t firstColumn;
    int32_t lastColumn;
    bool measured;
  };
  const Case kCases[] = {
      {"the grid's last column", 10, 1, 10, true},
      {"the last column asked", 4, 2, 4, true},
      {"the first column asked", 2, 2, 4, true},
      {"after the last column asked", 5, 2, 4, false},
      {"before the first column asked", 1, 2, 4, false},
  };
  CellAttributes large;
  // At this size a single letter needs more than the default height, so a measured cell can be
  // told from one passed over. The ASSERT below makes sure of it.
  large.size = 36;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Remake(SheetArea::kTaloWindowId);
    ColumnAttributes(c.cellColumn, large);
    Put(c.cellColumn, 4, u"x");
    const int32_t standard = Area().RowHeight(0, false);
    const int32_t tall = Area().FitRowHeight(4, c.cellColumn, c.cellColumn);
    ASSERT_GT(tall, standard);
    // A cell outside the columns asked leaves the default height, where the matching test for
    // columns gets -1.
    EXPECT_EQ(Area().FitRowHeight(4, c.firstColumn, c.lastColumn), c.measured ? tall : standard);
  }
  Remake(SheetArea::kTaloWindowId);
  ColumnAttributes(10, large);
  Put(10, 4, u"x");
  // Takes the first row and a count of one. Column 10 holds the only cell, so the row grows only
  // if the fit reaches the last column.
  Area().FitRowHeights(4, 1, 0);
  EXPECT_EQ(Area().RowHeight(4, false), Area().FitRowHeight(4, 10, 10));
  EXPECT_GT(Area().RowHeight(4, false), Area().RowHeight(0, false));
}

// Both calls take a first line and a count: 2 and 3 cover columns 2 to 4, logged as 4, 3, 2, and 5
// and 2 cover rows 5 and 6, logged as 6, 5.
TEST_F(SheetSizesTest, FittingSeveralGoesFromTheLastToTheFirst) {
  Area().log.clear();
  Area().FitColumnWidths(2, 3, 0);
  Area().FitRowHeights(5, 2, 0);
  const std::vector<std::string> expected = {"column 4", "column 3", "column 2", "row 6",
                                             "row 5"};
  EXPECT_EQ(Area().log, expected);
  EXPECT_EQ(Area().ColumnWidth(3, false), 108) << "a column without entry";
}

TEST_F(SheetSizesTest, FittingTheSelectedRowsOnlyGrowsThemOneStepEach) {
  Put(2, 3, u"x");
  Put(2, 4, u"x");
  // Forty more than row 4 needs, so a fit that also shrank rows would show.
  const int16_t tall = Area().FitRowHeight(4, 2, 2) + 40;
  // The size comes first and the line's index second. Setting a size this way records no undo
  // step, and the count of 1 below relies on that.
  Area().SetRowHeight(5, 3, kRedrawNone);
  Area().SetRowHeight(tall, 4, kRedrawNone);
  // Each axis is given as a first line and a count: columns 1 to 3, rows 3 and 4.
  Area().SelectBlock(1, 3, 3, 2, VGridArea::kSelectReplace, 1, 3, false);
  Area().FitSelectedRowHeights();
  EXPECT_EQ(Area().RowHeight(3, false), Area().FitRowHeight(3, 2, 2));
  EXPECT_GT(Area().RowHeight(3, false), 5);
  EXPECT_EQ(Area().RowHeight(4, false), tall) << "a row never shrinks";
  // The single step is that of row 3; row 4 was already tall enough and did not change.
  EXPECT_EQ(Undo().UndoCount(), 1);
  Undo().Undo(Area());
  EXPECT_EQ(Area().RowHeight(3, false), 5);
}

// Whole columns fit down to the grid's last row; without a selection
// nothing is measured and no step is recorded.
TEST_F(SheetSizesTest, FittingTheSelectedRowsReachesTheLastRowOfWholeColumns) {
  struct Case {
    const char* name;
    bool select;
    bool grows;
  };
  const Case kCases[] = {{"whole columns", true, true}, {"no selection", false, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Remake(SheetArea::kTaloWindowId);
    Put(2, 30, u"x");
    // Too low for any text, so the row must grow if it is measured at all.
    Area().SetRowHeight(5, 30, kRedrawNone);
    Undo().Clear();
    if (c.select) {
      Area().SelectColumns(1, 3, VGridArea::kSelectReplace, 1, 1, false);
    } else {
      Area().ClearSelection(0, 0, false);
    }
    Area().FitSelectedRowHeights();
    EXPECT_EQ(Area().RowHeight(30, false), c.grows ? Area().FitRowHeight(30, 2, 2) : 5);
    // The selection covers all 30 rows, but only the last was too low, and one step is recorded.
    EXPECT_EQ(Undo().UndoCount(), c.grows ? 1 : 0);
  }
}

TEST_F(SheetSizesTest, AnEntryGrowsItsRowWhenDoubleClicksFitRows) {
  struct Case {
    const char* name;
    bool fits;
    int16_t before;
    bool grows;
  };
  const Case kCases[] = {
      {"a taller entry", true, 5, true},
      {"a shorter entry", true, 60, false},
      {"without the option", false, 5, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Remake(SheetArea::kTaloWindowId);
    Area().SetDoubleClickFitsRow(c.fits);
    Area().SetRowHeight(c.before, 4, kRedrawNone);
    ASSERT_TRUE(Area().EnterCell(2, 4, Text(u"x")));
    // Only reports a height and leaves the row as it is; otherwise the check that row 4 is still
    // 60 could not hold.
    const int32_t fitting = Area().FitRowHeight(4, 2, 2);
    // The fitting height has to lie between the two starting heights, 5 and 60, or the cases would
    // not be one of growing and one of staying.
    ASSERT_GT(fitting, 5);
    ASSERT_LT(fitting, 60);
    EXPECT_EQ(Area().RowHeight(4, false), c.grows ? fitting : c.before);
  }
}

// --- Titles -------------------------------------------------------------------------------

TEST_F(SheetSizesTest, ClearingATitleDropsTheItemOfAnUnlinkedColumnOnly) {
  // Column 4 is linked and column 2 is not. Once cleared, both show their letter again, D and B,
  // but the item of column 4 must stay because it owns the link's source.
  Link(5, {4});
  for (int32_t column : {2, 4}) {
    SCOPED_TRACE(column);
    Area().SetColumnTitle(column, Text(u"Name"), true, true);
    VUniStr63 text;
    bool flag = false;
    Area().GetColumnTitle(column, text, flag);
    EXPECT_EQ(Chars(text), u"Name");
    EXPECT_TRUE(flag);
    Area().SetColumnTitle(column, nullptr, false, false);
    Area().GetColumnTitle(column, text, flag);
    EXPECT_EQ(Chars(text), column == 2 ? u"B" : u"D");
    EXPECT_FALSE(flag);
  }
  EXPECT_EQ(Area().GetColumnItem(2), nullptr);
  EXPECT_EQ(Area().GetColumnRecord(2), nullptr) << "the record went with it";
  ASSERT_NE(Area().GetColumnItem(4), nullptr);
  EXPECT_NE(static_cast<ColumnInfo*>(Area().GetColumnItem(4))->LinkSource(), nullptr);
}

// An untitled row shows its number. Here the title is passed as a pointer to a local string, not
// as a new one handed over. Clearing it removes both the row's item and its record, since nothing
// else needed them.
TEST_F(SheetSizesTest, ARowTitleComesAndGoes) {
  VUniStr63 text;
  Area().GetRowTitle(12, text);
  EXPECT_EQ(Chars(text), u"12");
  VUniStr63 title;
  title.SetFromWinCString("Totals");
  Area().SetRowTitle(12, &title, false);
  Area().GetRowTitle(12, text);
  EXPECT_EQ(Chars(text), u"Totals");
  Area().SetRowTitle(12, nullptr, false);
  EXPECT_EQ(Area().GetRowItem(12), nullptr);
  EXPECT_EQ(Area().GetRowRecord(12), nullptr);
}

// --- Undo of sizes --------------------------------------------------------------------------

TEST_F(SheetSizesTest, ASizeActionExchangesTheSizeItHolds) {
  struct Case {
    const char* name;
    bool rows;
    int32_t index;  // 0 the default
  };
  const Case kCases[] = {
      {"a column", false, 3}, {"the default width", false, 0},
      {"a row", true, 3},     {"the default height", true, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Remake(SheetArea::kTaloWindowId);
    auto size = [&] {
      return c.rows ? Area().RowHeight(c.index, false) : Area().ColumnWidth(c.index, false);
    };
    const int32_t before = size();
    std::unique_ptr<UndoAction> action;
    if (c.rows) {
      // The action reads the current size when it is made, so it has to be created before the size
      // changes.
      action = std::make_unique<RowHeightUndoAction>(Area(), c.index);
      Area().SetRowHeight(47, c.index, kRedrawNone);
    } else {
      action = std::make_unique<ColumnWidthUndoAction>(Area(), c.index);
      Area().SetColumnWidth(47, c.index, kRedrawNone);
    }
    EXPECT_EQ(action->GetKind(), c.rows ? 9 : 8);
    // Undo and Redo both swap the held size with the current one. For a row that was at h: the
    // action holds h, Undo sets h and keeps 47, Redo sets 47 and keeps h, and the second Undo sets
    // h again.
    action->Undo(Area());
    EXPECT_EQ(size(), before);
    action->Redo(Area());
    EXPECT_EQ(size(), 47);
    action->Undo(Area());
    EXPECT_EQ(size(), before);
  }
}

TEST_F(SheetSizesTest, SizingTheSelectionToTheLastColumnTakesTheDefaultToo) {
  const int32_t standard = Area().ColumnWidth(0, false);
  Area().SetColumnWidth(50, 3, kRedrawNone);
  Area().SetColumnWidth(60, 7, kRedrawNone);
  // The range gives first column, first row, last column, last row. Both ends are open, so the
  // selection runs past column 10 and counts as reaching the last column.
  Area().Select(VCellRange(2, 1, kOpenEnd, kOpenEnd), VGridArea::kSelectReplace, 2, 1, false);
  ASSERT_TRUE(Area().SelectionReachesLastColumn());
  Area().SetSelectedColumnWidths(33);
  EXPECT_EQ(Area().ColumnWidth(3, false), 33);
  EXPECT_EQ(Area().ColumnWidth(7, false), 33);
  EXPECT_EQ(Area().ColumnWidth(0, false), 33);
  // Column 1 lies before the selection, but with no width of its own it follows the new default.
  EXPECT_EQ(Area().ColumnWidth(1, false), 33) << "a column without record takes the default";
  EXPECT_EQ(Undo().UndoCount(), 1);
  Undo().Undo(Area());
  EXPECT_EQ(Area().ColumnWidth(3, false), 50);
  EXPECT_EQ(Area().ColumnWidth(7, false), 60);
  EXPECT_EQ(Area().ColumnWidth(0, false), standard);
}

// Open to the end, the selection sizes every stored line and the default;
// closed at the grid's last line, it sizes each of its lines, the last too,
// and leaves the default.
TEST_F(SheetSizesTest, SizingTheSelectionReachesTheGridsLastLine) {
  struct Case {
    const char* name;
    bool rows;
    bool open;
  };
  const Case kCases[] = {
      {"columns open to the end", false, true},
      {"columns 2 to the last", false, false},
      {"rows open to the end", true, true},
      {"rows 2 to the last", true, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Remake(SheetArea::kTaloWindowId);
    const int32_t last = c.rows ? 30 : 10;
    auto size = [&](int32_t index) {
      return c.rows ? Area().RowHeight(index, false) : Area().ColumnWidth(index, false);
    };
    auto set = [&](int16_t value, int32_t index) {
      if (c.rows) {
        Area().SetRowHeight(value, index, kRedrawNone);
      } else {
        Area().SetColumnWidth(value, index, kRedrawNone);
      }
    };
    const int32_t standard = size(0);
    set(50, 1);
    set(60, last);
    const int32_t end = c.open ? kOpenEnd : last;
    if (c.rows) {
      Area().Select(VCellRange(1, 2, kOpenEnd, end), VGridArea::kSelectReplace, 1, 2, false);
      Area().SetSelectedRowHeights(33);
    } else {
      Area().Select(VCellRange(2, 1, end, kOpenEnd), VGridArea::kSelectReplace, 2, 1, false);
      Area().SetSelectedColumnWidths(33);
    }
    EXPECT_EQ(size(last), 33);
    // The line before the last has no stored size. When open it follows the default of 33; when
    // closed it must be sized itself.
    EXPECT_EQ(size(last - 1), 33);
    EXPECT_EQ(size(0), c.open ? 33 : standard);
    EXPECT_EQ(size(1), c.open ? 33 : 50) << "stored, before the selection";
    EXPECT_EQ(Undo().UndoCount(), 1);
    // One step brings back the stored sizes and the default together.
    Undo().Undo(Area());
    EXPECT_EQ(size(last), 60);
    EXPECT_EQ(size(1), 50);
    EXPECT_EQ(size(0), standard);
  }
}

// --- Sizes from the headers ---------------------------------------------------------------

TEST_F(SheetSizesTest, ADoubleClickOnARowDividerGivesTheDefaultHeightAndOneStep) {
  struct Case {
    const char* name;
    bool taller;
    int32_t steps;
  };
  const Case kCases[] = {
      {"a taller row", true, 1},
      {"a row of the default height", false, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Remake(SheetArea::kTaloWindowId);
    const int32_t standard = Area().RowHeight(0, false);
    if (c.taller) Area().SetRowHeight(40, 3, kRedrawNone);
    VCellsPane* header = Header(true);
    ASSERT_NE(header, nullptr);
    // The last argument but one is the click count, here 2. The divider's place is read after the
    // row was made taller, so the click lands on its present border.
    VEventState event(10, NearBorder(true, 3), 0, false, false, false, false, false, 2, 0);
    header->HandleClick(event);
    // On the divider a double click gives the default height and does not fit the row to its
    // contents.
    EXPECT_EQ(Area().RowHeight(3, false), standard);
    EXPECT_EQ(Undo().UndoCount(), c.steps);
    // Holds in both cases, even where the height was already the default and no step was recorded.
    EXPECT_TRUE(Area().IsDocumentModified());
    if (c.steps == 0) continue;
    Undo().Undo(Area());
    EXPECT_EQ(Area().RowHeight(3, false), 40);
  }
}

TEST_F(SheetSizesTest, ADoubleClickInsideARowHeaderFitsTheRowWhenTheAreaFitsRows) {
  Put(2, 3, u"x");
  Put(5, 3, u"y");
  for (const bool fits : {true, false}) {
    SCOPED_TRACE(fits);
    // The area is not remade between the rounds, so the height and the undo list are reset here.
    Area().SetRowHeight(60, 3, kRedrawNone);
    Undo().Clear();
    Area().SetDoubleClickFitsRow(fits);
    // The middle of the row keeps clear of the dividers, where a double click would do something
    // else.
    const int32_t middle = (Area().RowTop(3, true) + Area().RowBottom(3, true)) / 2;
    VEventState event(10, middle, 0, false, false, false, false, false, 2, 0);
    Header(true)->HandleClick(event);
    // Here the row also shrinks, from 60 down to its text, unlike the fit of selected rows, which
    // only grows them. Column 2 alone gives the height, since the text in column 5 has the same
    // font.
    EXPECT_EQ(Area().RowHeight(3, false), fits ? Area().FitRowHeight(3, 2, 2) : 60);
    EXPECT_EQ(Undo().UndoCount(), fits ? 1 : 0);
  }
}

TEST_F(SheetSizesTest, DraggingABorderOfThreeSelectedColumnsSizesAllThreeInOneStep) {
  Area().SetColumnWidth(60, 2, kRedrawNone);
  Area().SetColumnWidth(100, 4, kRedrawNone);
  const int32_t standard = Area().ColumnWidth(0, false);
  Area().SelectColumns(2, 3, VGridArea::kSelectReplace, 2, 1, false);
  // The border of column 3, the middle one, moves by 10 + 20 = 30. All three columns take the
  // resulting width of column 3; columns 2 and 4 do not each gain 30 on their own 60 and 100.
  Drag(false, NearBorder(false, 3), {10, 20});
  for (int32_t column : {2, 3, 4}) {
    EXPECT_EQ(Area().ColumnWidth(column, false), standard + 30) << column;
  }
  EXPECT_EQ(Area().ColumnWidth(5, false), standard);
  ASSERT_EQ(Undo().UndoCount(), 1);
  Undo().Undo(Area());
  EXPECT_EQ(Area().ColumnWidth(2, false), 60);
  EXPECT_EQ(Area().ColumnWidth(3, false), standard);
  EXPECT_EQ(Area().ColumnWidth(4, false), 100);
}

// What counts is the size at the release: moves that add up to zero leave no step, however far the
// mouse went in between.
TEST_F(SheetSizesTest, ADividerDraggedRecordsOnlyAChangedSize) {
  struct Case {
    const char* name;
    bool rows;
    std::vector<int32_t> moves;
    int32_t steps;
  };
  const Case kCases[] = {
      {"a column dragged back", false, {20, -20}, 0},
      {"a column dragged wider", false, {20}, 1},
      {"a row dragged back", true, {10, -10}, 0},
      {"a row dragged taller", true, {10}, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Remake(SheetArea::kTaloWindowId);
    Drag(c.rows, NearBorder(c.rows, 3), c.moves);
    EXPECT_EQ(Undo().UndoCount(), c.steps);
  }
}

TEST_F(SheetSizesTest, AClickInsideAHeaderSelectsFromIt) {
  struct Case {
    const char* name;
    bool rows;
    int32_t index;
    std::u16string nameBox;
  };
  const Case kCases[] = {
      {"a column header", false, 3, u"C1"},
      {"a row header", true, 5, u"A5"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Remake(SheetArea::kTaloWindowId);
    Area().SetSelectionMode(9);
    const int32_t middle = c.rows ? (Area().RowTop(c.index, true) + Area().RowBottom(c.index, true)) / 2
                                  : (Area().ColumnLeft(c.index, true) +
                                     Area().ColumnRight(c.index, true)) / 2;
    // With no moves this is a plain press and release, followed by a single click.
    Drag(c.rows, middle, {});
    EXPECT_TRUE(c.rows ? Area().IsRowSelected(c.index) : Area().IsColumnSelected(c.index));
    EXPECT_EQ(c.rows ? Area().ClickRow() : Area().ClickColumn(), c.index);
    EXPECT_EQ(Undo().UndoCount(), 0);
    EXPECT_TRUE(session_->GetWindow()->IsRefreshScheduled());
    // The click itself updates the name box; the test never asks for it. A whole column is named
    // by its first cell, C1, and a whole row by A5.
    EXPECT_EQ(Area().NameBoxText(), c.nameBox);
  }
}

// --- Name box and corner -----------------------------------------------------------------

TEST_F(SheetSizesTest, TheNameBoxNamesTheCellOrTheSizeOfTheSelection) {
  VUniStr63 name;
  name.SetFromWinCString("Total");
  Area().GetNamedCells().InsertAt(new NamedCell(5, 9, name), 1);
  const std::u16string rows = Item(12364, 1);
  const std::u16string columns = Item(12364, 2);
  // If a word were empty, the expected text would be little more than the numbers, and a missing
  // resource could go unnoticed.
  ASSERT_FALSE(rows.empty());
  ASSERT_FALSE(columns.empty());
  struct Case {
    const char* name;
    std::function<void()> select;
    bool showSize;
    std::u16string expected;
  };
  // The cases share one area and each replaces the selection before it. The block covers columns 2
  // and 3 and rows 4 to 6; without its size it is named by the cell given last, column 2 and row
  // 4, so B4. A name given to a cell, as at column 5 and row 9, goes before its address.
  const Case kCases[] = {
      {"three rows by two columns",
       [&] { Area().SelectBlock(2, 2, 4, 3, VGridArea::kSelectReplace, 2, 4, false); }, true,
       u"3" + rows + u" x 2" + columns},
      {"the same without the size",
       [&] { Area().SelectBlock(2, 2, 4, 3, VGridArea::kSelectReplace, 2, 4, false); }, false,
       u"B4"},
      {"one cell", [&] { Area().SelectCell(3, 12, VGridArea::kSelectReplace, 3, 12, false); },
       true, u"C12"},
      {"a named cell", [&] { Area().SelectCell(5, 9, VGridArea::kSelectReplace, 5, 9, false); },
       true, u"Total"},
      {"the grid's last cell",
       [&] { Area().SelectCell(10, 30, VGridArea::kSelectReplace, 10, 30, false); }, true,
       u"J30"},
      {"the whole sheet",
       [&] { Area().SelectAll(VGridArea::kAutomatic, VGridArea::kAutomatic, false); }, true,
       u"30" + rows + u" x 10" + columns},
      {"no selection: the current cell",
       [&] {
         Area().ClearSelection(0, 0, false);
         Area().SetCurrentCell(7, 3, false, kRedrawNone);
       },
       true, u"G3"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    c.select();
    Area().UpdateCellNameBox(c.showSize);
    EXPECT_EQ(Area().NameBoxText(), c.expected);
  }
}

TEST_F(SheetSizesTest, TheNameBoxIsTheFirstPanesBarLeadInATaloAreaOnly) {
  Area().SelectCell(4, 7, VGridArea::kSelectReplace, 4, 7, false);
  Area().ShowCellNameBox(true);
  auto* box = dynamic_cast<CellNameBox*>(Pane()->HorizontalBarLeadView());
  ASSERT_NE(box, nullptr);
  // The box finds its command through the area, so it must be the very object LoggingArea offers.
  EXPECT_EQ(box->GetCommand(), &Area().NameBoxCommand());
  EXPECT_FALSE(box->AcceptsClicks());
  EXPECT_EQ(Area().NameBoxText(), u"D7");
  Area().ShowCellNameBox(true);
  EXPECT_EQ(Pane()->HorizontalBarLeadView(), box) << "one box";
  Area().ShowCellNameBox(false);
  EXPECT_EQ(Pane()->HorizontalBarLeadView(), nullptr);

  // A window of any id but kTaloWindowId gets no box, and an update then writes nothing to the
  // command.
  Remake(2);
  Area().ShowCellNameBox(true);
  EXPECT_EQ(Pane()->HorizontalBarLeadView(), nullptr);
  Area().UpdateCellNameBox(false);
  EXPECT_EQ(Area().NameBoxText(), u"");
}

TEST_F(SheetSizesTest, TheCornerButtonFitsOnADoubleClickAndSelectsAllOnOne) {
  CornerButton button(Area());
  // Three columns and two rows keep the expected log short. The counts are changed before the log
  // and messages are cleared, so nothing they cause is included.
  Area().SetColumnCount(3, false);
  Area().SetRowCount(2, false);
  Area().log.clear();
  Area().messages.clear();
  VEventState twice(2, 2, 0, false, false, false, false, false, 2, 0);
  EXPECT_TRUE(button.MouseDown(twice));
  // Rows are fitted before columns, each from the last to the first.
  const std::vector<std::string> fits = {"row 2", "row 1", "column 3", "column 2", "column 1"};
  EXPECT_EQ(Area().log, fits);
  EXPECT_EQ(Area().ColumnWidth(2, false), 108);
  auto selectsAll = [&] {
    // Counts this one message, as the area may be sent others during a click.
    return std::count(Area().messages.begin(), Area().messages.end(), kEditSelectAll);
  };
  EXPECT_EQ(selectsAll(), 0);

  Area().log.clear();
  VEventState once(2, 2, 0, false, false, false, false, false, 1, 0);
  EXPECT_TRUE(button.MouseDown(once));
  EXPECT_TRUE(Area().log.empty());
  // The messages were not cleared after the double click, but it sent no such message, so the one
  // counted comes from this single click.
  EXPECT_EQ(selectsAll(), 1);
}

}  // namespace

}  // namespace sheet_sizes_test
