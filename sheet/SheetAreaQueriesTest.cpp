/*
 * Checks the extents, editability, value kinds, linked-column notices and band items of a sheet
 * area, mostly through tables of cases. Where cases need different contents, each fills a fresh
 * Sheet, so none depends on what another left behind. Sheet wraps a session on a test host and has
 * helpers for cells, formulas, attributes and table links. The sources of those links are
 * TableColumn objects, whose numbers follow from the record and a base that a test can change.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "cells/BorderSpec.h"
#include "cells/BorderStore.h"
#include "cells/CellAttributes.h"
#include "cells/CellRect.h"
#include "cells/ConstantContent.h"
#include "cells/EmptyContent.h"
#include "cells/SharedAttributes.h"
#include "formula/FormulaContent.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/values/VScalarValues.h"
#include "grid/VCellRange.h"
#include "sheet/LineInfo.h"
#include "sheet/SheetArea.h"
#include "sheet/TableLink.h"
#include "testing/SheetSession.h"
#include "testing/StubColumnSource.h"
#include "testing/host/StandInHost.h"

namespace sheet_area_queries_test {

namespace {

constexpr int32_t kColumns = 20;
constexpr int32_t kRows = 30;
constexpr int32_t kOtherWindowId = 2;

VUniHandleString Text(const std::u16string& text) {
  VUniHandleString out;
  out.SetFromUniChars(text.data(), 0, static_cast<int32_t>(text.size()));
  return out;
}

/// A column of a table whose records hold numbers; the records listed as
/// read-only refuse edits.
class TableColumn : public StubColumnSource {
 public:
  explicit TableColumn(int32_t column) : StubColumnSource(column) {}

  // This and GetNumber both go through Number, so a record reads the same whichever way it is
  // asked.
  VValue* GetValue(SheetArea&, int32_t record, TableLink&) override {
    return new VReal(Number(record));
  }
  bool GetNumber(double& out, int32_t record, TableLink&) override {
    out = Number(record);
    return true;
  }
  // The set holds record numbers, which count from 1 at the link's first row, not sheet rows.
  bool IsReadOnly(int32_t record, TableLink&) override { return readOnly.count(record) > 0; }
  int32_t GetElementKind() override { return elementKind; }

  // With the base of 100, record 1 is 101. Changing base alters all records at once without
  // telling the area, which the notice test relies on.
  double Number(int32_t record) const { return base + record; }

  double base = 100;
  std::set<int32_t> readOnly;
  int32_t elementKind = kDateKind;
};

/// A content the host does not let anybody edit.
class ReadOnlyContent : public ConstantContent {
 public:
  // Holds a number, so the content is not empty and differs from a plain constant only in refusing
  // edits.
  ReadOnlyContent() : ConstantContent(new VReal(1)) {}
  bool IsReadOnly() override { return true; }
};

/// An area alone (or of another window identifier) with defaults whose
/// flags are off, as a new document has them.
class Sheet {
 public:
  explicit Sheet(int32_t identifier = SheetArea::kTaloWindowId)
      : session_(host_, kColumns, kRows, identifier) {
    // A new CellAttributes leaves its flags unset, which IsCellEditable takes as a refusal.
    // Setting both to 0 makes a cell without attributes of its own editable, so a case has to add
    // whatever is to forbid the edit.
    CellAttributes defaults;
    defaults.locked = 0;
    defaults.hidden = 0;
    Area().SetDefaultAttributes(defaults);
  }

  SheetArea& Area() { return session_.GetArea(); }

  /// A link whose rows first .. first + rows - 1 show records; each column
  /// listed gets a source, owned by its column's item.
  std::vector<TableColumn*> Link(int32_t firstRow, int32_t rows, std::vector<int32_t> columns) {
    auto* link = new TableLink(firstRow);
    link->SetRowCount(rows);
    std::vector<TableColumn*> sources;
    for (int32_t column : columns) {
      auto* source = new TableColumn(column);
      link->AddSource(source);
      // The source is entered twice: in the link, and in the column's item, which owns it.
      static_cast<ColumnInfo*>(Area().GetOrCreateColumnItem(column))->SetLinkSource(source, true);
      sources.push_back(source);
    }
    // Comes last, so that the area receives the link with its row count and sources already in
    // place.
    Area().SetTableLink(link);
    // The pointers are only borrowed, for tests that change a source after linking; they must not
    // be deleted or kept longer than the sheet.
    return sources;
  }
  void Number(int32_t column, int32_t row, double value) {
    Area().SetCell(column, row, new ConstantContent(new VReal(value)), true);
  }
  // Stores a content that is present but empty. That is not the same as a missing cell: the
  // extents have to step over it, and its value kind is kNullKind instead of 0.
  void Empty(int32_t column, int32_t row) { Area().SetCell(column, row, new EmptyContent(), true); }
  FormulaContent* Formula(int32_t column, int32_t row, const std::u16string& text) {
    auto* content = new FormulaContent();
    VUniHandleString source = Text(text);
    // Compiled for the cell it will stand in, before it is stored there. A text that fails to
    // compile fails the test but does not stop it, and the content is stored all the same.
    EXPECT_TRUE(content->CompileText(Area(), source, column, row));
    Area().SetCell(column, row, content, true);
    return content;
  }
  /// The cell's own attributes, on an empty content when it has none.
  void OwnAttributes(int32_t column, int32_t row, const CellAttributes& attributes) {
    auto* holder = new SharedAttributes(attributes);
    VGridItem* item = Area().GetOrCreateCell(column, row);
    item->AsContent()->SetAttributes(holder);
    // Gives up the reference this function got by creating the holder; the content keeps the
    // attributes through its own.
    SharedAttributes::Release(holder);
  }
  void ColumnAttributes(int32_t column, const CellAttributes& attributes) {
    auto* holder = new SharedAttributes(attributes);
    Area().GetColumnAttributes().Set(column, holder);
    SharedAttributes::Release(holder);
  }

 private:
  // Declared before session_, which is built on it and must be destroyed first.
  standin::StandInHost host_;
  SheetSession session_;
};

// Sets just the two flags that decide editability; the other attributes stay unset.
CellAttributes Flags(uint8_t locked, uint8_t hidden) {
  CellAttributes attributes;
  attributes.locked = locked;
  attributes.hidden = hidden;
  return attributes;
}

// --- Used and content extents ---------------------------------------------

TEST(SheetAreaExtentTest, UsedExtentCoversTheCellsThatShowSomething) {
  // The arguments are first column, first row, last column, last row: this range covers columns 1
  // to 3 and rows 1 to 4.
  const VCellRange topLeft(1, 1, 3, 4);
  const VCellRange middle(3, 4, 4, 5);
  const VCellRange lowerRight(3, 3, 6, 6);
  struct Case {
    const char* name;
    std::function<void(Sheet&)> fill;
    const VCellRange* range;
    int32_t lastColumn, lastRow;
    bool used;
  };
  const Case cases[] = {
      {"nothing", [](Sheet&) {}, nullptr, 0, 0, false},
      {"empty contents are skipped",
       [](Sheet& s) {
         // Lies beyond the number in both directions, so counting it would give (9, 12) instead of
         // (2, 3).
         s.Empty(9, 12);
         s.Number(2, 3, 1);
       },
       nullptr, 2, 3, true},
      {"only empty contents",
       [](Sheet& s) {
         s.Empty(9, 12);
       },
       nullptr, 0, 0, false},
      {"empty contents below the last cell of a column",
       [](Sheet& s) {
         // The search goes up from the column's end, past the empty contents in rows 9 and 4, and
         // stops at row 3.
         s.Number(2, 3, 1);
         s.Empty(2, 4);
         s.Empty(2, 9);
       },
       nullptr, 2, 3, true},
      {"an empty content in a range's last row",
       [](Sheet& s) {
         // The range ends at row 4, whose content is empty, so the search goes on up to row 2. The
         // number in row 5 is outside and must not count.
         s.Number(3, 2, 1);
         s.Empty(3, 4);
         s.Number(3, 5, 1);
       },
       &topLeft, 3, 2, true},
      {"column and row from different cells",
       [](Sheet& s) {
         // This cell gives the last column 4 and the next one the last row 6; (4, 6) itself holds
         // nothing.
         s.Number(4, 2, 1);
         s.Number(2, 6, 1);
       },
       nullptr, 4, 6, true},
      {"a range keeps out what lies beyond it",
       [](Sheet& s) {
         s.Number(2, 3, 1);
         // Column 3 is inside the range but row 9 is not; the next cell has its row inside and its
         // column outside.
         s.Number(3, 9, 1);
         s.Number(6, 2, 1);
       },
       &topLeft, 2, 3, true},
      {"a range keeps out what lies before it",
       [](Sheet& s) {
         s.Number(2, 5, 1);
         // Column 5 is within the range, but its only cell is in row 2, above the first row 3. If
         // it counted, the last column would be 5 instead of 4.
         s.Number(5, 2, 1);
         s.Number(4, 4, 1);
       },
       &lowerRight, 4, 4, true},
      {"a range holding no cell",
       [](Sheet& s) {
         // One cell lies before columns 3 to 4 and rows 4 to 5, the other after them.
         s.Number(2, 3, 1);
         s.Number(5, 6, 1);
       },
       &middle, 0, 0, false},
      {"an empty area with a 10-row link from row 1",
       [](Sheet& s) {
         s.Link(1, 10, {3, 5});
       },
       nullptr, 5, 10, true},
      {"cells past the link",
       [](Sheet& s) {
         s.Link(1, 10, {3, 5});
         s.Number(7, 12, 1);
       },
       nullptr, 7, 12, true},
      {"cells inside the link",
       [](Sheet& s) {
         // Ten rows from row 2 end at row 2 + 10 - 1 = 11. The number at (1, 4) lies within that
         // extent and changes nothing.
         s.Link(2, 10, {5});
         s.Number(1, 4, 1);
       },
       nullptr, 5, 11, true},
      // (first row, 0) is the linked row range of a link without rows.
      {"a link without rows raises no row",
       [](Sheet& s) {
         // The last linked row is 0, so only the column rises, to 4. The result is still false,
         // because it depends on the row alone.
         s.Link(3, 0, {4});
       },
       nullptr, 4, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sheet sheet;
    c.fill(sheet);
    // Starting from -1 shows that both coordinates are written even when the answer is false.
    int32_t lastColumn = -1;
    int32_t lastRow = -1;
    EXPECT_EQ(sheet.Area().GetUsedExtent(lastColumn, lastRow, c.range), c.used);
    EXPECT_EQ(lastColumn, c.lastColumn);
    EXPECT_EQ(lastRow, c.lastRow);
  }
}

TEST(SheetAreaExtentTest, UsedExtentReachesCellsAtTheOpenEnds) {
  Sheet sheet;
  // Both stores are widened first, so that they can take a cell at the open ends.
  sheet.Area().SetColumnStoreCapacity(VCellRange::kOpenEnd);
  sheet.Area().SetRowStoreCapacity(VCellRange::kOpenEnd);
  sheet.Number(VCellRange::kOpenEnd, VCellRange::kOpenEnd, 1);
  const VCellRange open(1, 1, VCellRange::kOpenEnd, VCellRange::kOpenEnd);
  // No range and a fully open one must agree. The cast gives both list entries the same type,
  // without which the loop's list would not compile.
  for (const VCellRange* range : {static_cast<const VCellRange*>(nullptr), &open}) {
    int32_t lastColumn = 0;
    int32_t lastRow = 0;
    EXPECT_TRUE(sheet.Area().GetUsedExtent(lastColumn, lastRow, range));
    EXPECT_EQ(lastColumn, VCellRange::kOpenEnd);
    EXPECT_EQ(lastRow, VCellRange::kOpenEnd);
  }
}

TEST(SheetAreaExtentTest, ContentExtentAlsoCoversTheBorders) {
  const BorderSpec line(1, 0, 0, 0);
  const VCellRange topLeft(1, 1, 4, 4);
  struct Case {
    const char* name;
    std::function<void(Sheet&)> fill;
    const VCellRange* range;
    int32_t lastColumn, lastRow;
    bool content;
  };
  const Case cases[] = {
      {"nothing", [](Sheet&) {}, nullptr, 0, 0, false},
      {"cells alone",
       [](Sheet& s) {
         s.Number(2, 3, 1);
       },
       nullptr, 2, 3, true},
      {"borders beyond the cells",
       [&line](Sheet& s) {
         s.Number(2, 3, 1);
         // Columns 3 to 5 at row 6: the border reaches past the cell (2, 3) in both directions.
         s.Area().GetBorders().SetHorizontalRange(CellRect(3, 6, 5, 6), line);
       },
       nullptr, 5, 6, true},
      {"borders without cells",
       [&line](Sheet& s) {
         // Column 1, rows 2 to 8. With no cell used and no range given, the border count alone
         // keeps GetContentExtent from returning early.
         s.Area().GetBorders().SetVerticalRange(CellRect(1, 2, 1, 8), line);
       },
       nullptr, 1, 8, true},
      {"borders outside the range",
       [&line](Sheet& s) {
         s.Number(2, 3, 1);
         s.Area().GetBorders().SetHorizontalRange(CellRect(10, 10, 12, 12), line);
       },
       &topLeft, 2, 3, true},
      {"a range given with nothing in it", [](Sheet&) {}, &topLeft, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sheet sheet;
    c.fill(sheet);
    int32_t lastColumn = -1;
    int32_t lastRow = -1;
    // The last case expects true along with (0, 0): given a range, the method does not report
    // missing content, so a caller has to look at the coordinates.
    EXPECT_EQ(sheet.Area().GetContentExtent(lastColumn, lastRow, c.range), c.content);
    EXPECT_EQ(lastColumn, c.lastColumn);
    EXPECT_EQ(lastRow, c.lastRow);
  }
}

// --- Editability ------------------------------------------------------------

// The cell asked is (kColumn, kRow); the link, when a case makes one, shows
// records from kFirstLinked on in column kColumn.
constexpr int32_t kColumn = 3;
constexpr int32_t kRow = 6;
// In a link from here, kRow is record 6 - 5 + 1 = 2.
constexpr int32_t kFirstLinked = 5;

TEST(SheetAreaEditableTest, WhatMakesACellEditable) {
  struct Case {
    const char* name;
    int32_t identifier;
    int16_t selectionMode;
    std::function<void(Sheet&)> fill;
    bool editable;
  };
  // The numbers after the name are the window identifier and the selection mode. Mode 9 is the one
  // in which a Talo area allows edits, so cases that use it are decided by what they fill in.
  const Case cases[] = {
      {"a missing cell", 1, 9, [](Sheet&) {}, true},
      {"a plain cell", 1, 9, [](Sheet& s) { s.Number(kColumn, kRow, 1); }, true},
      {"a Talo area in another selection mode", 1, 7,
       [](Sheet& s) { s.Number(kColumn, kRow, 1); }, false},
      {"an area of identifier 2 in any selection mode", kOtherWindowId, 7,
       [](Sheet& s) { s.Number(kColumn, kRow, 1); }, true},
      {"the cell locked", 1, 9, [](Sheet& s) { s.OwnAttributes(kColumn, kRow, Flags(1, 0)); },
       false},
      {"the cell hidden", 1, 9, [](Sheet& s) { s.OwnAttributes(kColumn, kRow, Flags(0, 1)); },
       false},
      {"its column locked", 1, 9, [](Sheet& s) { s.ColumnAttributes(kColumn, Flags(1, 0)); },
       false},
      {"its column hidden", 1, 9, [](Sheet& s) { s.ColumnAttributes(kColumn, Flags(0, 1)); },
       false},
      {"the cell unlocks what its column locks", 1, 9,
       [](Sheet& s) {
         // The column sets both flags and the cell clears both; the cell's own attributes win.
         s.ColumnAttributes(kColumn, Flags(1, 1));
         s.OwnAttributes(kColumn, kRow, Flags(0, 0));
       },
       true},
      {"the other flags set", 1, 9,
       [](Sheet& s) {
         CellAttributes attributes = Flags(0, 0);
         attributes.joined = 1;
         attributes.spellCheck = 1;
         attributes.fifthFlag = 1;
         s.OwnAttributes(kColumn, kRow, attributes);
       },
       true},
      // Only other than 0 counts: an unset flag is not 0.
      {"defaults that leave the flags unset", 1, 9,
       [](Sheet& s) { s.Area().SetDefaultAttributes(CellAttributes()); }, false},
      {"a read-only content", 1, 9,
       [](Sheet& s) { s.Area().SetCell(kColumn, kRow, new ReadOnlyContent(), true); }, false},
      {"a read-only content below the link", 1, 9,
       [](Sheet& s) {
         // Two rows from row 2 end at row 3, so row 6 is an ordinary cell and its content is
         // asked.
         s.Link(kFirstLinked - 3, 2, {kColumn});
         s.Area().SetCell(kColumn, kRow, new ReadOnlyContent(), true);
       },
       false},
      {"a read-only linked record", 1, 9,
       [](Sheet& s) { s.Link(kFirstLinked, 4, {kColumn})[0]->readOnly = {kRow - kFirstLinked + 1}; },
       false},
      {"another linked record read-only", 1, 9,
       [](Sheet& s) {
         // Records 1 and 3 refuse edits, the neighbours of record 2 on both sides. A record number
         // off by one in either direction would make this case fail.
         s.Link(kFirstLinked, 4, {kColumn})[0]->readOnly = {kRow - kFirstLinked, kRow - kFirstLinked + 2};
       },
       true},
      // The source answers for the record; the content under it is not asked.
      {"a read-only content under an editable record", 1, 9,
       [](Sheet& s) {
         s.Link(kFirstLinked, 4, {kColumn});
         s.Area().SetCell(kColumn, kRow, new ReadOnlyContent(), true);
       },
       true},
      {"a linked row whose column has no source", 1, 9,
       [](Sheet& s) {
         // The only source is in column 4. Row 6 still counts as linked, so in column 3 neither a
         // source nor the read-only content is asked, and the attributes decide.
         s.Link(kFirstLinked, 4, {kColumn + 1});
         s.Area().SetCell(kColumn, kRow, new ReadOnlyContent(), true);
       },
       true},
      {"an editable record in a locked column", 1, 9,
       [](Sheet& s) {
         // The record allows the edit, but the attributes are checked after the source as well,
         // and the column's lock refuses.
         s.Link(kFirstLinked, 4, {kColumn});
         s.ColumnAttributes(kColumn, Flags(1, 0));
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sheet sheet(c.identifier);
    sheet.Area().SetSelectionMode(c.selectionMode);
    c.fill(sheet);
    EXPECT_EQ(sheet.Area().IsCellEditable(kColumn, kRow), c.editable);
    // The same cell, once made current, must get the same answer through CurrentCellEditable.
    sheet.Area().SetCurrentCellRaw(kColumn, kRow);
    EXPECT_EQ(sheet.Area().CurrentCellEditable(), c.editable);
  }
}

TEST(SheetAreaEditableTest, NoCurrentCellIsNotEditable) {
  Sheet sheet;
  // The mode and the default flags would allow an edit, so only the check on the coordinates can
  // refuse.
  sheet.Area().SetSelectionMode(9);
  const struct {
    int32_t column, row;
  } cells[] = {{0, 0}, {0, 4}, {4, 0}};
  for (const auto& cell : cells) {
    SCOPED_TRACE(std::to_string(cell.column) + "," + std::to_string(cell.row));
    sheet.Area().SetCurrentCellRaw(cell.column, cell.row);
    EXPECT_FALSE(sheet.Area().CurrentCellEditable());
  }
}

// --- Value kinds ------------------------------------------------------------

TEST(SheetAreaValueKindTest, TheKindComesFromTheSourceOrTheContent) {
  Sheet sheet;
  // The link covers rows 3 and 4 of column 2. Its kind differs from that of the real numbers
  // stored in rows 4 and 5, so the answer shows whether source or content gave it.
  sheet.Link(3, 2, {2})[0]->elementKind = kDateKind;
  sheet.Formula(1, 1, u"=1+2");
  sheet.Area().SetCell(1, 2, new ConstantContent(new VUniHandleString(Text(u"abc"))), true);
  sheet.Number(2, 4, 7);  // under a linked record
  sheet.Number(2, 5, 7);  // below the link
  sheet.Empty(1, 3);
  struct Case {
    const char* name;
    int32_t column, row;
    int32_t kind;
  };
  // An empty content answers with its own kind, while a missing cell gives a plain 0 because there
  // is nobody to ask.
  const Case cases[] = {
      {"a linked cell", 2, 3, kDateKind},
      {"a content under a linked record", 2, 4, kDateKind},
      {"below the link", 2, 5, kRealKind},
      {"a formula", 1, 1, kRealKind},
      {"a constant", 1, 2, kTextKind},
      {"an empty content", 1, 3, kNullKind},
      {"a missing cell", 4, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(sheet.Area().CellValueKind(c.column, c.row), c.kind);
  }
}

// --- Linked columns ---------------------------------------------------------

// The formulas read a linked record, the row below the link in the same
// column, and the linked rows of a column without a source.
TEST(SheetAreaLinkedNoticeTest, TheLinkedRowsOfTheColumnsAreToldEvenWhenRecalculationIsOff) {
  struct Case {
    const char* name;
    int32_t firstColumn, lastColumn;
    std::vector<std::u16string> told;
  };
  const Case cases[] = {
      {"the linked column", 2, 2, {u"=B3"}},
      {"a band around it", 1, 3, {u"=B3", u"=C4"}},
      {"another column", 4, 6, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sheet sheet;
    // Rows 3 and 4 are linked in column 2 only: B3 reads record 1, B6 lies below the link, and C4
    // is in a linked row whose column has no source.
    TableColumn* source = sheet.Link(3, 2, {2})[0];
    sheet.Number(2, 6, 5);
    sheet.Number(3, 4, 6);
    sheet.Area().SetAutoRecalculate(false);
    struct Placed {
      std::u16string text;
      FormulaContent* content;
    };
    const std::vector<Placed> formulas = {{u"=B3", sheet.Formula(6, 1, u"=B3")},
                                          {u"=B6", sheet.Formula(6, 2, u"=B6")},
                                          {u"=C4", sheet.Formula(6, 3, u"=C4")}};
    double value = 0;
    // Evaluating the formula also fills its cache. The value is the base 100 plus record 1.
    ASSERT_TRUE(formulas[0].content->GetNumber(value, sheet.Area(), 6, 1));
    EXPECT_EQ(value, 101);
    // These two are evaluated only to give them a cached result, without which a formula that was
    // not told could not be told apart. The formula in row 2 has index 1.
    for (int32_t row = 2; row <= 3; ++row) {
      formulas[row - 1].content->GetValueKind(sheet.Area(), 6, row);
    }
    // Nobody hears of this change, so the cached results stay until the notice below.
    source->base = 200;

    sheet.Area().NotifyLinkedColumnsChanged(c.firstColumn, c.lastColumn);

    // Nothing waits for the columns; a formula told waits with its own
    // cell for its dependents.
    EXPECT_EQ(sheet.Area().PendingChangeCount(), static_cast<int32_t>(c.told.size()));
    for (const Placed& formula : formulas) {
      SCOPED_TRACE(std::string(formula.text.begin(), formula.text.end()));
      const bool told =
          std::find(c.told.begin(), c.told.end(), formula.text) != c.told.end();
      // A told formula has dropped its result; the others must still hold theirs.
      EXPECT_EQ(formula.content->HasCachedResult(), !told);
    }
    ASSERT_TRUE(formulas[0].content->GetNumber(value, sheet.Area(), 6, 1));
    // A told formula reads record 1 again and gets 200 + 1. One that was not told still answers
    // 101 from its cache, although its source has changed.
    EXPECT_EQ(value, c.told.empty() ? 101 : 201);
  }
}

// --- Items ------------------------------------------------------------------

TEST(SheetAreaItemsQueryTest, ABandCellIsAnEmptyContentWithoutAttributes) {
  Sheet sheet;
  VGridItem* item = sheet.Area().GetOrCreateColumnBandItem(3);
  ASSERT_NE(item, nullptr);
  CellContent* content = item->AsContent();
  ASSERT_NE(content, nullptr);
  EXPECT_TRUE(content->IsEmpty());
  // Null means the band item has no attributes of its own.
  EXPECT_EQ(content->GetAttributes(), nullptr);
}

}  // namespace

}  // namespace sheet_area_queries_test
