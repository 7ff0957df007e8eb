/*
 * Lays a sheet area out as a new Talo document, empties it again, and holds a few option setters.
 * ApplyKindDefaults starts InitNewDocument for the Talo identifier alone. That method fixes the
 * zoom first, because the default column and row sizes are stored divided by it, and sets the
 * counts before the displayed size and the current cell. ResetToEmpty ends editing and clears the
 * undo history, then removes panes, cells and tables inside a replay scope. It does not restore
 * the Talo layout, so ApplyKindDefaults has to run again afterwards.
 */
#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "graphics/port/VBitmapPort.h"
#include "graphics/port/VGraphicsModule.h"
#include "grid/VGridColumn.h"
#include "grid/VGridPane.h"
#include "sheet/CornerButton.h"
#include "sheet/OpenSheetAreas.h"
#include "sheet/SheetArea.h"

namespace {

constexpr int32_t kLineColorCode = 10;
constexpr uint8_t kSolidLine = 1;

// A new Talo document. Its zoom makes a point of the screen a pixel:
// 10000 / trunc(10000 x pixels per inch / 72).
constexpr int64_t kZoomScale = 10000;
constexpr int64_t kPointsPerInch = 72;
// Until graphics start the screen has no resolution: a new document is laid
// out for the usual one instead of dividing by nothing.
constexpr int32_t kUsualResolution = 96;
constexpr uint16_t kNewDocumentFontSize = 9;
constexpr const char* kHeaderFace = "Arial";
constexpr int16_t kRoutineValue = 2;
constexpr int16_t kNewDocumentSelectionMode = 9;  // cells
constexpr uint32_t kNewDocumentEditBits = 1;
constexpr int32_t kCornerButtonMode = 5;
constexpr uint32_t kNewDocumentGridColor = 0xFF7F7F;
constexpr int16_t kHeaderHeight = 16;
constexpr int16_t kHeaderWidth = 36;
// The default column and row sizes as shown, in pixels.
constexpr int32_t kShownColumnWidth = 108;
constexpr int32_t kShownRowHeight = 15;
constexpr int32_t kNewDocumentColumns = 256;
constexpr int32_t kNewDocumentRows = 8190;
constexpr int32_t kNewDocumentLineBreakSetting = 3;
constexpr int32_t kNewDocumentArrowSetting = 0;

// trunc(unzoomed / zoom + 0.5): the stored size shown as that many pixels.
int16_t StoredForShown(int32_t shown, double zoom) {
  // At a zoom of 10000 / 13333 a shown 108 becomes 143.996 + 0.5 and is stored as 144; a shown 15
  // is stored as 20. The clamp comes before the cast because converting a double outside the
  // int16_t range is undefined.
  return static_cast<int16_t>(std::clamp(shown / zoom + 0.5, 0.0, 32767.0));
}

}  // namespace

uint32_t SheetArea::StandardLineColor() { return StandardColor(kLineColorCode); }

BorderSpec SheetArea::StandardBorderLine() {
  BorderSpec line;
  line.kind = kSolidLine;
  SplitStandardColor(kLineColorCode, &line.red, &line.green, &line.blue);
  return line;
}

// --- Options ----------------------------------------------------------------------

void SheetArea::SetShowPictures(bool show) {
  const uint8_t value = show ? 1 : 0;
  if (showPictures_ == value) return;
  showPictures_ = value;
  SetModified();
}

void SheetArea::SetShowFormulas(bool show) {
  const uint8_t value = show ? 1 : 0;
  if (showFormulas_ == value) return;
  showFormulas_ = value;
  SetModified();
}

void SheetArea::ExchangeFlags(bool& first, bool& second) {
  // The arguments are input and output at once, so the stored flags are saved before being
  // overwritten, and the arguments are written last.
  const bool oldFirst = exchangeFirst_ != 0;
  const bool oldSecond = exchangeSecond_ != 0;
  exchangeFirst_ = first ? 1 : 0;
  exchangeSecond_ = second ? 1 : 0;
  first = oldFirst;
  second = oldSecond;
}

void SheetArea::ExchangeFitOptions(bool& columns, bool& rows) {
  const bool oldColumns = DoubleClickFitsColumn();
  const bool oldRows = DoubleClickFitsRow();
  SetDoubleClickFitsColumn(columns);
  SetDoubleClickFitsRow(rows);
  columns = oldColumns;
  rows = oldRows;
}

void SheetArea::SetRoutineValues(int16_t first, int16_t second, uint32_t color) {
  // Stores the values without calling SetModified, unlike the two show options above.
  routineFirst_ = first;
  routineSecond_ = second;
  routineColor_ = color;
}

void SheetArea::GetRoutineValues(int16_t& first, int16_t& second, uint32_t& color) const {
  first = routineFirst_;
  second = routineSecond_;
  color = routineColor_;
}

void SheetArea::SetRangeAttributes(const RangeAttributeStore& store) {
  rangeAttributes_.CopyFrom(store);
}

// --- Editing and panes ----------------------------------------------------------------

void SheetArea::RemoveRowOrColumn(bool row, int32_t index) {
  // Editing ends while the panes still stand as they were; false accepts the entry instead of
  // discarding it.
  EndEditing(false);
  VGridArea::RemoveRowOrColumn(row, index);
}

void SheetArea::SetCurrentPane(VGridPane* pane) {
  const int32_t column = CurrentColumn();
  const int32_t row = CurrentRow();
  // Parking the current cell at (0, 0) takes it out of the old pane before the switch. Its
  // position must be read first, because parking overwrites it.
  SetCurrentCell(0, 0, false, kRedrawLater);
  VGridArea::SetCurrentPane(pane);
  SetCurrentCell(column, row, false, kRedrawLater);
}

// --- New document ---------------------------------------------------------------------

void SheetArea::ApplyKindDefaults(int32_t kind) {
  if (kind == kTaloWindowId) InitNewDocument();
}

void SheetArea::InitNewDocument() {
  // Integer division truncates: 96 pixels per inch give 960000 / 72 = 13333 and a zoom of about
  // 0.75, 120 give 16666 and about 0.6.
  int64_t points = kZoomScale * GetScreenResolutionX() / kPointsPerInch;
  if (points <= 0) points = kZoomScale * kUsualResolution / kPointsPerInch;
  SetZoom(static_cast<double>(kZoomScale) / static_cast<double>(points));

  {
    VBitmapPort port;
    defaultAttributes_.FromSystemFont(*this, port);
  }
  defaultAttributes_.size = kNewDocumentFontSize;
  undo_.SetLimit(1);
  // Copied after the size is set, so the headers share the default background; their font is
  // replaced further down.
  headerAttributes_ = defaultAttributes_;
  headerAttributes_.horizontal = CellAttributes::kAlignCentre;
  headerAttributes_.vertical = CellAttributes::kAlignEnd;
  headerAttributes_.rotation = 0;
  pageSetup_.SetAttributes(defaultAttributes_);

  SetRoutineValues(kRoutineValue, kRoutineValue, StandardLineColor());
  SetSelectionMode(kNewDocumentSelectionMode);
  ShowCurrentCell(true);
  ShowSelection(true);
  editBits_ = kNewDocumentEditBits;

  VGridPane* first = PaneAt(1, 1);
  if (first != nullptr) {
    first->SetTopLeftCornerView(new CornerButton(*this), true);
    first->SetCornerMode(kCornerTopLeft, kCornerButtonMode);
  }

  VUniStr63 face;
  face.SetFromWinCString(kHeaderFace);
  headerAttributes_.font = fonts_.AddByName(face);
  headerAttributes_.size = kNewDocumentFontSize;

  gridLines_ = horizontalGridLines_ = verticalGridLines_ = 1;
  horizontalGridColor_ = verticalGridColor_ = kNewDocumentGridColor;

  ShowColumnHeaders(true, false);
  ShowRowHeaders(true, false);
  SetColumnHeaderHeight(kHeaderHeight);
  SetRowHeaderWidth(kHeaderWidth);
  ShowColumnBand(false);
  FreezeColumn(1, false);
  FreezeRow(1, false);
  ShowHorizontalScrollBars(true, true);
  ShowVerticalScrollBars(true, true);
  if (first != nullptr) {
    first->SetLeftRightSplittable(false, true);
    first->SetTopBottomSplittable(false, true);
  }

  const double zoom = GetZoom();
  SetColumnSizeLimits(0, kLargestLimit, 0);
  // Index 0 addresses the default size, which columns without a width of their own follow.
  SetColumnWidth(StoredForShown(kShownColumnWidth, zoom), 0, kRedrawNone);
  SetColumnsResizable(true);
  SetSnapColumns(false);
  SetKeepTotalWidth(false);
  SetRowSizeLimits(0, kLargestLimit, 0);
  SetRowHeight(StoredForShown(kShownRowHeight, zoom), 0, kRedrawNone);
  SetRowsResizable(true);
  SetSnapRows(false);
  SetKeepTotalHeight(false);

  int32_t columns = kNewDocumentColumns;
  int32_t rows = kNewDocumentRows;
  const OpenSheetAreas* package = OpenSheetAreas::GetRunning();
  // Without a preference the full extent is shown. A preferred 300 x 9000 is cut to 256 x 8190,
  // while 12 x 40 is taken as it is. The real counts stay at the full extent either way.
  if (package != nullptr && package->PreferredExtent(&columns, &rows)) {
    columns = std::min(columns, kNewDocumentColumns);
    rows = std::min(rows, kNewDocumentRows);
  }
  SetColumnCount(kNewDocumentColumns, true);
  SetRowCount(kNewDocumentRows, true);
  SetDisplayedCounts(columns, rows);
  SetDisplayedSize(columns, rows);
  SetKeepDisplayedCounts(true);
  // Set here as well, because SetDisplayedSize leaves the extents alone in an area whose own
  // identifier is not the Talo one.
  displayedExtentRight_ = ColumnRight(columns, true);
  displayedExtentBottom_ = RowBottom(rows, true);
  if (columns != 0 && rows != 0) SetCurrentCell(1, 1, false, kRedrawNone);

  lineBreakSetting_ = kNewDocumentLineBreakSetting;
  arrowSetting_ = kNewDocumentArrowSetting;
  // The layout must not count as an edit of the document: its modified flag is cleared, and
  // SetModified then raises the area's changed mark without setting that flag again.
  documentModified_ = 0;
  SetModified();
}

// --- Emptying -------------------------------------------------------------------------

void SheetArea::RemoveExtraPanes(bool rows) {
  // Index 2 takes the second pane row (column) away, the last one when only
  // two are left.
  for (int32_t count = rows ? PaneRows() : PaneColumns(); count > 1;) {
    RemoveRowOrColumn(rows, 2);
    const int32_t left = rows ? PaneRows() : PaneColumns();
    // If a removal took nothing away the loop would not end, so it gives up.
    if (left >= count) break;
    count = left;
  }
}

void SheetArea::RemoveCellsPastCounts() {
  // Documents may hold cells past the counts; the stores keep them until
  // they are removed here.
  for (int32_t column = 1; VStreamable* found = ColumnStore().FindFrom(column); ++column) {
    std::vector<int32_t> rows;
    // The rows are gathered before the first removal, because SetCell changes the very column
    // being walked.
    static_cast<VGridColumn*>(found)->ForEachCell([&](int32_t row, VGridItem*) { rows.push_back(row); });
    for (int32_t row : rows) SetCell(column, row, nullptr, true);
    CompactColumn(column);
    // Leaves before ++column could overflow.
    if (column == std::numeric_limits<int32_t>::max()) break;
  }
}

void SheetArea::ResetToEmpty() {
  EndEditing(true);
  undo_.Clear();
  {
    // Keeps the removals below from being recorded as undo steps; recording resumes when the scope
    // closes.
    const UndoManager::ReplayScope replay(undo_);
    RemoveExtraPanes(false);
    RemoveExtraPanes(true);

    dependencies_.Clear();
    SetColumnCount(0, true);
    SetRowCount(0, true);
    // With both counts at 0, whatever cells are still stored lie past them and are removed here.
    RemoveCellsPastCounts();
    outputRanges_.RemoveAll(false);
    // Cleared a second time so that nothing entered during the removals stays behind.
    dependencies_.Clear();
    pendingChanges_.RemoveAll(false);
    formats_.Clear();
    namedCells_.RemoveAll(false);
    fonts_.Clear(false);
    // Assigning a fresh table also starts the ids over, which the style table below needs too.
    idNames_ = IdNameTable();
    styles_ = StyleTable();
    rangeAttributes_.Clear();
    columnAttributes_.Clear();
    rowAttributes_.Clear();
    columnHeaderAttributes_.Clear();
    columnBandAttributes_.Clear();
    borders_.Clear();
    pictures_.RemoveAll();
    watchedReferences_.RemoveAll(true);

    // The link stops watching the host and drops its blocks first.
    DropTableLink();

    settings_.Reset();
    // The report request is kept with the print record and goes with it.
    SetPrintRecord(nullptr);
    SetHostReportRequest(nullptr);
    pageSetup_.CopyFrom(PageSetup());
    // A document read into the area adds its selection to what is left.
    ClearSelection(0, 0, false);
  }
  formulaOption_ = 0;
  SetZoomPercent(100);
}
