/*
 * Reads, lists and replaces the style, display format, font and id name tables that a sheet area
 * holds, and checks that a column and row name one of its cells. Lookups go straight to the table
 * concerned. Listings of formats and fonts share one template that walks a table by position, and
 * each table setter copies the given table and then flags the change through MarkTablesChanged.
 */
#include <cstdint>

#include "foundation/arrays/VLongArray.h"
#include "foundation/arrays/VTextArray.h"
#include "foundation/strings/VString.h"
#include "foundation/strings/VUniStr.h"
#include "services/VEnvironment.h"
#include "sheet/SheetArea.h"

namespace {

// Both lists get one element per entry, in the table's order; the room
// holds a font name, the longest of the texts.
template <typename Table>
void ListTable(Table& table, bool (Table::*textOf)(uint16_t, VString&), VTextArray& texts,
               VLongArray* ids) {
  const int32_t count = table.Count();
  texts.SetCount(count, true);
  if (ids != nullptr) ids->SetCount(count, true);
  VUniStr63 text;
  for (int32_t position = 1; position <= count; ++position) {
    const uint16_t id = table.IdAt(position);
    // The buffer is reused and a lookup that fails leaves it as it was, so without this an entry
    // could show the text of the one before it.
    text.SetEmpty(false);
    (table.*textOf)(id, text);
    texts.SetFromString(text, position);
    if (ids != nullptr) ids->SetLong(id, position);
  }
}

// A smaller buffer could not hold the longest name or format whole, so a growth of either limit
// stops the build here.
static_assert(VUniStr63::kCapacity >= FontEntry::kNameRoom);
static_assert(VUniStr63::kCapacity >= DisplayFormatEntry::kTextRoom);

}  // namespace

// --- Styles ------------------------------------------------------------------------------

void SheetArea::ExportStyleNames(VTextArray& names, VLongArray* ids) {
  styles_.ExportNames(names, ids);
}

void SheetArea::SetStyleTable(StyleTable& table) {
  // Only the copy is skipped when the area is given its own table; the command refresh and the
  // change flags still follow.
  if (&table != &styles_) styles_ = table;
  RefreshStyleCommand();
  MarkTablesChanged();
}

// --- Display formats ---------------------------------------------------------------------

uint16_t SheetArea::FindDisplayFormat(VString& text) { return formats_.AddByText(text); }

uint16_t SheetArea::FindDisplayFormatByText(VString& text) { return formats_.FindByText(text); }

// For an unknown id the caller's text stays as it was; GetDisplayFormatText empties it instead.
bool SheetArea::GetDisplayFormat(uint16_t id, VString& text) {
  return formats_.GetFormat(id, text);
}

bool SheetArea::GetDisplayFormatText(uint16_t id, VString& text) {
  text.SetEmpty(false);
  return formats_.GetFormat(id, text);
}

void SheetArea::ListDisplayFormats(VTextArray& texts, VLongArray* ids) {
  ListTable(formats_, &DisplayFormatTable::GetFormat, texts, ids);
}

void SheetArea::DeleteDisplayFormat(uint16_t id) {
  if (formats_.RemoveById(id)) MarkTablesChanged();
}

void SheetArea::SetDisplayFormatTable(DisplayFormatTable& table) {
  formats_.CopyFrom(table);
  MarkTablesChanged();
}

// --- Fonts -------------------------------------------------------------------------------

bool SheetArea::GetFont(uint16_t id, VString& name, int16_t& number) {
  VUniStr255 found;
  // Leaving here keeps both outputs untouched for an unknown id.
  if (!fonts_.GetFont(id, found)) return false;
  name.Assign(found);
  number = VEnvironment::FontIdFromName(found);
  return true;
}

bool SheetArea::GetFontName(uint16_t id, VString& name) {
  name.SetEmpty(false);
  return fonts_.GetFont(id, name);
}

void SheetArea::ListFonts(VTextArray& names, VLongArray* ids) {
  ListTable(fonts_, &FontTable::GetFont, names, ids);
}

void SheetArea::SetFontTable(FontTable& table) {
  fonts_.CopyFrom(table);
  MarkTablesChanged();
}

// --- Id names ----------------------------------------------------------------------------

void SheetArea::SetIdNameTable(const IdNameTable& table) {
  if (&table != &idNames_) idNames_ = table;
  MarkTablesChanged();
}

void SheetArea::MarkTablesChanged() {
  // SetModified sets only the area's own flag, so the document's flag needs the second call.
  SetModified();
  SetDocumentModified(true);
}

// --- Routine arguments -------------------------------------------------------------------

void SheetArea::CheckCellArgument(int32_t column, int32_t row) {
  // Unlike the column and row checks, the open end names no cell here.
  if (column < 1 || column > ColumnCount()) SetErrorAndThrow(kBadColumnArgument);
  // The column is checked first and its error throws, so 0, 0 reports the column and never gets
  // here.
  if (row < 1 || row > RowCount()) SetErrorAndThrow(kBadRowArgument);
}
