#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cells/CellAttributes.h"
#include "cells/CellRect.h"
#include "cells/ConstantContent.h"
#include "foundation/streams/LumoLanguageErrorKind.h"
#include "foundation/streams/VMemoryStream.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/values/VValue.h"
#include "grid/VCellRange.h"
#include "host/VHostReport.h"
#include "panes/VPane.h"
#include "plugin/VPackage.h"
#include "services/VEnvironment.h"
#include "sheet/SheetArea.h"
#include "testing/DocumentSession.h"
#include "testing/PlainText.h"
#include "testing/host/BlockView.h"
#include "testing/host/FormRunModel.h"
#include "testing/host/StandInHost.h"

namespace host_report_import_test {

namespace {

using standin::FormRunModel;

constexpr int32_t kTaloId = 1;
constexpr int32_t kLumoId = 2;
constexpr int16_t kReportTable = 3;
// Selectors of the host calls that run and load a report; tests override, fail or count calls by
// these numbers.
constexpr int32_t kReportRun = 522;
constexpr int32_t kReportLoad = 520;
// The block fields of the report calls: the report at 266, the text's
// handle at 272.
constexpr int32_t kReportField = 266;
constexpr int32_t kTextField = 272;

/// SYLK lines, each ended by CR LF.
std::string Sylk(std::initializer_list<const char*> lines) {
  std::string text;
  for (const char* line : lines) text += std::string(line) + "\r\n";
  return text;
}

/// A stream open for reading over the bytes, which must outlive it.
class TextStream {
 public:
  // Works on its own copy of the text, so a temporary such as the result of Sylk can be passed in.
  explicit TextStream(const std::string& bytes)
      : bytes_(bytes), stream_(bytes_.data(), static_cast<int32_t>(bytes_.size())) {
    stream_.OpenForReading();
  }
  VStream& Get() { return stream_; }

 private:
  // Must stay declared before stream_, which is built over this string's bytes and is destroyed
  // before them.
  std::string bytes_;
  VMemoryStream stream_;
};

/// An area in a document window of either edition over the stand-in host,
/// with the table choice's forms and a table for reports.
class HostReportImportTest : public ::testing::Test {
 protected:
  // The default table is the third one, so a report seen running against 3 cannot have got its
  // number from a zero default or from the first table.
  HostReportImportTest() {
    host_.Forms().DefineChooseTableForms();
    host_.Tables().AddTable(1, "Customers");
    host_.Tables().AddTable(2, "Lines");
    host_.Tables().AddTable(kReportTable, "Orders");
    host_.Tables().SetDefaultTable(kReportTable);
  }

  /// A Talo area gets a new document's layout; a Lumo area, which has no
  /// kind defaults, a grid of 256 x 8190 of unlocked cells.
  SheetArea& Open(int32_t windowId) {
    // The global goes back first so that it does not point into the session about to be destroyed.
    // The explicit reset ends the old session before the next is built; assigning alone would have
    // both alive on one host for a while.
    gEnvironment = previousEnvironment_;
    session_.reset();
    session_ = std::make_unique<DocumentSession>(host_, DocumentPlace{windowId, 96});
    // The window schedules its command refresh on the environment's clock.
    gEnvironment = &session_->Environment();
    SheetArea& area = session_->Area();
    if (windowId == kTaloId) {
      area.ApplyKindDefaults(kTaloId);
    } else {
      area.SetColumnCount(256, false);
      area.SetRowCount(8190, false);
      // Its cells are open to a person, so that a paste may clear them.
      CellAttributes unlocked;
      unlocked.locked = 0;
      area.ApplyAttributesToRect(CellRect(1, 1, 256, 8190), unlocked);
    }
    // Opening makes host calls of its own; forgetting them lets CountCalls see just what the test
    // causes.
    host_.ClearCalls();
    return area;
  }
  SheetArea& Area() { return session_->Area(); }

  void Put(int32_t column, int32_t row, const std::string& text) {
    Area().SetCellContent(column, row, new ConstantContent(plain_text::Text(text).Clone()), true);
  }
  /// The cell's value as plain text; "" for none.
  std::string ValueAt(int32_t column, int32_t row) {
    // The value handed back belongs to the caller, hence the owning pointer; a null one means the
    // cell has no value.
    std::unique_ptr<VValue> value(Area().GetCellValue(column, row));
    if (!value) return "";
    VUniHandleString text;
    value->GetText(text, nullptr);
    return plain_text::Narrow(text);
  }
  // Gives the UTF-16 units unchanged, for texts with letters outside ASCII. The string counts its
  // characters from 1, so the loop runs up to and including the length.
  std::u16string UnitsAt(int32_t column, int32_t row) {
    std::unique_ptr<VValue> value(Area().GetCellValue(column, row));
    if (!value) return u"";
    VUniHandleString text;
    value->GetText(text, nullptr);
    std::u16string units;
    for (int32_t i = 1; i <= text.GetLength(); ++i) units.push_back(text.GetCharAt(i));
    return units;
  }

  /// What the host saw of a report it ran.
  struct Ran {
    int16_t table = 0;
    std::string definition;
  };
  /// The host runs every report into the text, noting what it ran.
  void AnswerReports(const std::string& text) {
    // The text is captured by value because the answer runs later, when the argument of
    // AnswerReports may be gone.
    host_.Override(kReportRun, [this, text](standin::BlockView block) {
      const auto* report = host_.Requests().FindReport(block.U32(kReportField));
      if (report == nullptr) {
        ADD_FAILURE() << "522 names no live report";
        block.SetI16(standin::kErrorOffset, standin::kHostFailed);
        return;
      }
      // Built from a pair of iterators, so zero bytes inside the definition are kept.
      ran_.push_back({report->table, std::string(report->loaded.begin(), report->loaded.end())});
      block.SetU32(kTextField, standin::NewHandleWith(text.data(), text.size()));
    });
  }
  int32_t CountCalls(int32_t selector) const {
    int32_t count = 0;
    for (const standin::HostCall& call : host_.Calls()) count += call.selector == selector;
    return count;
  }

  // The body runs before the members are destroyed, so the global is restored while the session's
  // environment still exists.
  ~HostReportImportTest() override { gEnvironment = previousEnvironment_; }

  // Declared before session_, which is built on it, so that the host outlives the session.
  standin::StandInHost host_;
  // Taken when the fixture is built, before Open changes the global; both Open and the destructor
  // rely on it.
  VEnvironment* previousEnvironment_ = gEnvironment;
  std::unique_ptr<DocumentSession> session_;
  std::vector<Ran> ran_;
};

// --- PasteSylk ------------------------------------------------------------------

TEST_F(HostReportImportTest, PastingInsertsTheRowsTheTextCoversLessOne) {
  // The extent is rows 5 to 7, so 7 - 5 = 2 rows go in at row 5. The old row 5 moves to 7 and the
  // old row 6 to 8. Cell (1, 7) then lies inside the extent and loses "old 5", while column 4 lies
  // outside it and keeps its texts. The selection made for the clearing is still there afterwards.
  SheetArea& area = Open(kTaloId);
  Put(1, 5, "old 5");
  Put(4, 5, "beside 5");
  Put(4, 6, "beside 6");
  const int32_t rows = area.RowCount();
  // Rows 5 to 7 and columns 1 to 2 at (1, 5).
  TextStream text(Sylk({"ID;P", "C;X1;Y1;K1", "C;X2;Y3;K3", "E"}));
  EXPECT_EQ(area.PasteSylk(text.Get(), 1, 5, false, true), 0);

  EXPECT_EQ(area.RowCount(), rows + 2);
  EXPECT_EQ(ValueAt(4, 7), "beside 5") << "the row that stood at 5 is the extent's last";
  EXPECT_EQ(ValueAt(4, 8), "beside 6");
  EXPECT_EQ(ValueAt(1, 7), "") << "what moved into the extent is cleared";
  EXPECT_EQ(ValueAt(1, 5), "1");
  EXPECT_EQ(ValueAt(2, 7), "3");
  VCellRange selected;
  ASSERT_TRUE(area.GetSelectionRange(selected, 1));
  EXPECT_EQ(selected, VCellRange(1, 5, 2, 7));
}

// The same extent, columns 1 to 2 and rows 5 to 7, with one text inside it, one a column to the
// right and one a row below, so clearing too much in either direction shows.
TEST_F(HostReportImportTest, PastingWithoutInsertionClearsOnlyTheExtent) {
  SheetArea& area = Open(kTaloId);
  Put(1, 6, "inside");
  Put(3, 6, "right of it");
  Put(1, 8, "below it");
  const int32_t rows = area.RowCount();
  TextStream text(Sylk({"ID;P", "C;X1;Y1;K1", "C;X2;Y3;K3", "E"}));
  EXPECT_EQ(area.PasteSylk(text.Get(), 1, 5, false, false), 0);

  EXPECT_EQ(area.RowCount(), rows);
  EXPECT_EQ(ValueAt(1, 6), "");
  EXPECT_EQ(ValueAt(3, 6), "right of it");
  EXPECT_EQ(ValueAt(1, 8), "below it");
  EXPECT_EQ(ValueAt(1, 5), "1");
  EXPECT_EQ(ValueAt(2, 7), "3");
}

// Measuring the text succeeds without the ID record, so the one-cell extent is cleared before
// ReadSylk throws kind 22. PasteSylk turns that into its answer and does not put the old content
// back.
TEST_F(HostReportImportTest, TextWithoutItsIdRecordClearsTheCellAndAnswersItsKind) {
  SheetArea& area = Open(kTaloId);
  Put(2, 3, "old");
  Put(3, 3, "beside");
  TextStream text(Sylk({"C;X1;Y1;K5", "E"}));
  EXPECT_EQ(area.PasteSylk(text.Get(), 2, 3, false, true), 22);
  EXPECT_EQ(ValueAt(2, 3), "");
  EXPECT_EQ(ValueAt(3, 3), "beside");
}

// The locked cell makes ClearSelection fail, and PasteSylk then returns 0, the same answer as for
// success. The position is 0 because the stream was set back after the extent was measured and
// ReadSylk was not reached.
TEST_F(HostReportImportTest, ARefusedClearReadsNothing) {
  SheetArea& area = Open(kTaloId);
  Put(2, 3, "locked");
  CellAttributes locked;
  locked.locked = 1;
  area.ApplyAttributesToRect(CellRect(2, 3, 2, 3), locked);
  const int32_t rows = area.RowCount();
  TextStream text(Sylk({"ID;P", "C;X1;Y1;K5", "C;X2;Y1;K6", "E"}));
  host_.ClearAlerts();

  EXPECT_EQ(area.PasteSylk(text.Get(), 2, 3, false, false), 0);
  EXPECT_EQ(ValueAt(2, 3), "locked");
  EXPECT_EQ(ValueAt(3, 3), "");
  EXPECT_EQ(text.Get().GetPosition(), 0) << "the text is left where it was";
  EXPECT_EQ(area.RowCount(), rows);
  EXPECT_EQ(host_.Alerts().size(), 1u) << "the clearing says why";
}

// Pasted at row 5, Y99999999 means row 100000003. The extent is cut to the 20 rows of the grid
// before anything is inserted, leaving rows 5 to 20 and 20 - 5 = 15 new rows. The old row 5 ends
// up at 20.
TEST_F(HostReportImportTest, AFarRowInsertsOnlyUpToTheGridsEnd) {
  SheetArea& area = Open(kTaloId);
  area.SetRowCount(20, true);
  Put(4, 5, "beside 5");
  TextStream text(Sylk({"ID;P", "C;X1;Y1;K1", "C;X1;Y99999999;K2", "E"}));
  EXPECT_EQ(area.PasteSylk(text.Get(), 1, 5, false, true), 0);
  EXPECT_EQ(area.RowCount(), 20 + 15) << "rows 5 to 20 cover 16 rows";
  EXPECT_EQ(ValueAt(4, 20), "beside 5");
  EXPECT_EQ(ValueAt(1, 5), "1");
}

// Y1, Y2 and Y4 land in rows 5, 6 and 8. Rows 5 and 8 start too low for their text and row 6
// higher than it needs, so one paste shows both growing and not shrinking.
TEST_F(HostReportImportTest, AutomaticRowHeightOnlyGrowsThePastedRows) {
  for (const bool automatic : {true, false}) {
    SCOPED_TRACE(automatic ? "automatic row height" : "fixed row heights");
    SheetArea& area = Open(kTaloId);
    area.SetDoubleClickFitsRow(automatic);
    area.SetRowHeight(3, 5, kRedrawNone);
    area.SetRowHeight(200, 6, kRedrawNone);
    area.SetRowHeight(3, 8, kRedrawNone);
    TextStream text(Sylk({"ID;P", "C;X1;Y1;K1", "C;X1;Y2;K2", "C;X1;Y4;K4", "E"}));
    ASSERT_EQ(area.PasteSylk(text.Get(), 1, 5, false, false), 0);

    const int16_t fitted = area.FitRowHeight(5, 1, 1);
    // Without this the check of row 5 could pass although nothing had grown.
    ASSERT_GT(fitted, 3);
    EXPECT_EQ(area.RowHeight(5, false), automatic ? fitted : 3);
    EXPECT_EQ(area.RowHeight(6, false), 200) << "rows never shrink here";
    EXPECT_EQ(area.RowHeight(8, false), automatic ? area.FitRowHeight(8, 1, 1) : 3);
  }
}

// The stream is never opened. PasteSylk answers 1 both for a negative start position and for an
// exception that is not an error kind; the kept cell shows that it gave up before clearing.
TEST_F(HostReportImportTest, AStreamThatCannotBeReadAnswersOne) {
  SheetArea& area = Open(kTaloId);
  Put(1, 1, "kept");
  const std::string bytes = Sylk({"ID;P", "C;X1;Y1;K1", "E"});
  VMemoryStream closed(bytes.data(), static_cast<int32_t>(bytes.size()));
  EXPECT_EQ(area.PasteSylk(closed, 1, 1, false, false), 1);
  EXPECT_EQ(ValueAt(1, 1), "kept");
}

// --- ImportHostReport -----------------------------------------------------------

TEST_F(HostReportImportTest, AnAcceptedReportLandsAtTheCurrentCell) {
  struct Case {
    const char* name;
    int32_t windowId;
    const char* form;
    // A Talo area's kind defaults make (1, 1) current before the paste.
    int32_t column;
    int32_t row;
  };
  const Case kCases[] = {
      {"Lumo", kLumoId, "LumoChooseTable", 3, 2},
      {"Talo", kTaloId, "TaloChooseTable", 1, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SheetArea& area = Open(c.windowId);
    // ImportHostReport applies the kind defaults before it looks at the current cell. The Lumo
    // area has none and keeps (3, 2); the Talo area is moved to (1, 1).
    area.SetCurrentCell(3, 2, false, kRedrawNone);
    ran_.clear();
    // Byte E9 is é in Windows text but È in Mac Roman, so an answer converted on its way through
    // the Mac string would show up in the cell.
    AnswerReports(Sylk({"ID;P", "C;X1;Y1;K7", "C;X2;Y1;K\"\xE9t\xE9\"", "E"}));
    host_.FormRuns().Script(c.form, {FormRunModel::Report("bOK")});
    // The definition is the rest of the stream, bytes as they are.
    TextStream stream(std::string("HEAD") + std::string("REPORT\0\x01\xFF\r\n", 11));
    // Skips "HEAD", since the import reads from the current position and not from the start.
    ASSERT_EQ(stream.Get().SetPosition(4), kStreamOK);

    area.ImportHostReport(stream.Get());
    EXPECT_EQ(ValueAt(c.column, c.row), "7");
    EXPECT_EQ(UnitsAt(c.column + 1, c.row), u"\u00E9t\u00E9") << "the answer is Windows text";
    ASSERT_EQ(ran_.size(), 1u);
    EXPECT_EQ(ran_[0].table, kReportTable) << "the host's default table, accepted";
    // The length 11 is given because the definition holds a zero byte, where a plain C string
    // would end.
    EXPECT_EQ(ran_[0].definition, std::string("REPORT\0\x01\xFF\r\n", 11));
    EXPECT_EQ(host_.Requests().LiveReports(), 0) << "the report is released";
    EXPECT_EQ(area.HostReportRequest(), nullptr) << "the area's own request is another";
    host_.Override(kReportRun, nullptr);
  }
}

TEST_F(HostReportImportTest, ARefusedDefinitionIsErrorTwentyThree) {
  SheetArea& area = Open(kLumoId);
  host_.FailSelector(kReportLoad, standin::kHostFailed);
  AnswerReports(Sylk({"ID;P", "C;X1;Y1;K7", "E"}));
  host_.FormRuns().Script("LumoChooseTable", {FormRunModel::Report("bOK")});
  TextStream stream("REPORT");
  try {
    // ImportHostReport does not catch the error kind, unlike PasteSylk and ImportHostReportData,
    // so it reaches the caller. The failed load comes before the run, and unwinding destroys the
    // local report, which leaves none alive at the host.
    area.ImportHostReport(stream.Get());
    ADD_FAILURE() << "no error";
  } catch (const LumoLanguageErrorKind& failure) {
    EXPECT_EQ(failure.kind, 23);
  }
  EXPECT_TRUE(ran_.empty());
  EXPECT_EQ(ValueAt(1, 1), "");
  EXPECT_EQ(host_.Requests().LiveReports(), 0);
}

TEST_F(HostReportImportTest, WithoutATableOnlyTheKindDefaultsAreApplied) {
  for (const bool packageRuns : {true, false}) {
    SCOPED_TRACE(packageRuns ? "the table dialog cancelled" : "no package runs");
    SheetArea& area = Open(kTaloId);
    Put(2, 2, "kept");
    const int32_t newWidth = area.ColumnWidth(0, false);
    // Three times the default, so that the defaults putting the width back can be seen.
    area.SetColumnWidth(static_cast<int16_t>(newWidth * 3), 0, kRedrawNone);
    AnswerReports(Sylk({"ID;P", "C;X1;Y1;K7", "E"}));
    if (packageRuns) host_.FormRuns().Script("TaloChooseTable", {FormRunModel::Cancel("bCancel")});
    TextStream stream("HEADREPORT");
    ASSERT_EQ(stream.Get().SetPosition(4), kStreamOK);

    if (!packageRuns) VPackage::SetPackage(nullptr);
    area.ImportHostReport(stream.Get());
    // The package is global state; it is put back before the session is used further or replaced.
    if (!packageRuns) VPackage::SetPackage(&session_->Package());

    EXPECT_EQ(stream.Get().GetPosition(), 4) << "the definition is not read";
    EXPECT_EQ(area.ColumnWidth(0, false), newWidth) << "a new document's default width";
    EXPECT_EQ(ValueAt(2, 2), "kept") << "the area is not emptied";
    EXPECT_EQ(ValueAt(1, 1), "");
    EXPECT_EQ(CountCalls(kReportLoad), 0);
    EXPECT_EQ(CountCalls(kReportRun), 0);
  }
}

// --- ImportHostReportData -------------------------------------------------------

TEST_F(HostReportImportTest, TheRequestsAnswerIsReadAtTheCurrentCell) {
  struct Case {
    const char* name;
    int32_t windowId;
    int32_t column;  // current cell
    int32_t row;
    int32_t firstColumn;  // where (1, 1) of the answer lands
    int32_t firstRow;
    bool gridLines;  // "F;G" hides them only where formats apply
  };
  // The offsets are the current cell less one and at least 0. From (3, 2) they are 2 and 1, so
  // X2;Y3 lands at (4, 4); without a current cell they are 0 and the text starts at (1, 1).
  const Case kCases[] = {
      {"Lumo", kLumoId, 3, 2, 3, 2, false},
      {"Lumo without a current cell", kLumoId, 0, 0, 1, 1, false},
      // The offsets are taken before the kind defaults move the current cell.
      {"Talo", kTaloId, 3, 2, 3, 2, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SheetArea& area = Open(c.windowId);
    area.SetShowHorizontalGridLines(true);
    // Sits in the row between the two cells the answer fills. Unlike PasteSylk, this import goes
    // straight to ReadSylk without clearing an extent, so the text survives.
    Put(c.firstColumn, c.firstRow + 1, "not cleared");
    area.SetCurrentCell(c.column, c.row, false, kRedrawNone);
    auto* request = new VHostReport();
    // The area takes ownership in SetHostReportRequest and deletes the request later, so the test
    // must not.
    request->SetTable(kReportTable);
    area.SetHostReportRequest(request);
    ran_.clear();
    AnswerReports(Sylk({"ID;P", "C;X1;Y1;K1", "C;X2;Y3;K2", "F;G", "E"}));

    area.ImportHostReportData();
    EXPECT_EQ(ValueAt(c.firstColumn, c.firstRow), "1");
    EXPECT_EQ(ValueAt(c.firstColumn + 1, c.firstRow + 2), "2");
    EXPECT_EQ(ValueAt(c.firstColumn, c.firstRow + 1), "not cleared");
    EXPECT_EQ(area.ShowsHorizontalGridLines(), c.gridLines);
    ASSERT_EQ(ran_.size(), 1u);
    EXPECT_EQ(ran_[0].table, kReportTable);
    EXPECT_EQ(area.HostReportRequest(), request) << "the request stays the area's";
    host_.Override(kReportRun, nullptr);
  }
}

TEST_F(HostReportImportTest, ReportDataDropsErrorKindsAndNeedsARequest) {
  SheetArea& area = Open(kLumoId);
  Put(1, 1, "kept");
  // The missing ID record makes ReadSylk throw. ImportHostReportData swallows the error kind, and
  // as it clears nothing beforehand, the cell keeps its text.
  AnswerReports(Sylk({"C;X1;Y1;K5", "E"}));
  area.ImportHostReportData();
  EXPECT_EQ(CountCalls(kReportRun), 0) << "no request, no report";

  area.SetHostReportRequest(new VHostReport());
  EXPECT_NO_THROW(area.ImportHostReportData());
  EXPECT_EQ(CountCalls(kReportRun), 1);
  EXPECT_EQ(ValueAt(1, 1), "kept");
}

TEST_F(HostReportImportTest, EmptyingTheAreaReleasesItsRequest) {
  SheetArea& area = Open(kLumoId);
  auto* request = new VHostReport();
  request->SetTable(kReportTable);
  ASSERT_TRUE(request->Create());
  area.SetHostReportRequest(request);
  // Makes sure the host really holds a report first; otherwise the count of 0 after emptying would
  // prove nothing.
  ASSERT_EQ(host_.Requests().LiveReports(), 1);
  area.ResetToEmpty();
  EXPECT_EQ(area.HostReportRequest(), nullptr);
  EXPECT_EQ(host_.Requests().LiveReports(), 0) << "the host's report is released";
}

}  // namespace

}  // namespace host_report_import_test
