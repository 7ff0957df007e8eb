// Routines of cell references, colours, fonts and the palette, which need no
// area, and of cell values, entries, names and pictures, which run inside
// the routine bracket of their area.

#include "routines/CellRoutines.h"

#include <memory>

#include "cells/CellContent.h"
#include "foundation/memory/VMemoryHandle.h"
#include "foundation/streams/LumoLanguageErrorKind.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/values/VDateTime.h"
#include "foundation/values/VScalarValues.h"
#include "grid/VGridItem.h"
#include "host/HostFieldKinds.h"
#include "host/VHostBridge.h"
#include "host/VHostFieldRef.h"
#include "platform/tbport/Memory.h"
#include "routines/RoutineArguments.h"
#include "routines/SheetPackage.h"
#include "services/VEnvironment.h"
#include "services/pictures/VPictData.h"
#include "sheet/SheetArea.h"

namespace {

// The host passes these numbers in call.routine, so a value must stay as it is. A new routine
// needs an entry here, a case in RunCellRoutine and a case in the helper that serves it; without
// the last, the helper's default returns quietly and the call still counts as handled.
enum CellRoutine : int32_t {
  kMakeCellReference = 11,
  kSplitCellReference = 12,
  kOffsetCellReference = 13,
  kCellReferenceDistance = 14,
  kMakeColor = 15,
  kSplitColor = 16,
  kSetCellName = 29,
  kFindNamedCell = 30,
  kGetCellName = 31,
  kEnterHostText = 50,
  kEnterText = 51,
  kGetCellHostText = 52,
  kGetCellText = 53,
  kGetCellFormula = 54,
  kSetCellPicture = 59,
  kObsolete60 = 60,
  kObsolete61 = 61,
  kObsolete62 = 62,
  kObsolete63 = 63,
  kGetCellReal = 74,
  kEnterReal = 75,
  kGetCellDate = 76,
  kEnterDate = 77,
  kObsolete83 = 83,
  kObsoleteZero = 85,
  kFontNumber = 89,
  kFontName = 90,
  kNearestPaletteColor = 93,
  kPaletteColorAt = 94,
  kRoutinesAvailable = 112,
};

// These errors share values with routine numbers but are unrelated to them: 60 is a column outside
// here and an old routine above, 75 a missing picture field here and the entry of a real above.
enum CellRoutineError : int32_t {
  kNoPicture = 13,
  kPaletteIndexOutside = 46,
  kColumnOutside = 60,
  kRowOutside = 61,
  kEntryRefused = 66,
  kInvalidCellName = 69,
  kNoPictureField = 75,
  kNotPictureField = 78,
};

// The sheet's limits, which no area's extent exceeds.
constexpr int32_t kColumnLimit = 256;
constexpr int32_t kRowLimit = 8190;

// Routine 11 marks the half that is out of range.
constexpr uint32_t kMarkedHalf = 0x8000;
constexpr uint32_t kLowHalf = 0xFFFF;
constexpr uint32_t kHighHalf = 0xFFFF0000;

// Font names go both ways at this length at most.
constexpr int32_t kFontNameMax = 80;

// Host pictures carry 6 bytes after the picture, whose own header takes 10.
constexpr int32_t kPictureTrailer = 6;
constexpr int32_t kPictureHeader = 10;

// The host's field kinds routine 52 answers for the value kinds.
enum HostTextKind : int32_t {
  kHostAlphaField = 0,
  kHostRealField = 1,
  kHostDateField = 4,
  kHostBooleanField = 6,
  kHostTimeField = 11,
  kHostNoField = -1,
};

// Both parts count from 1. A 0 comes from a packed half of 0xFFFF and has to be caught by a range
// check before the cell is used.
struct Cell {
  int32_t column;
  int32_t row;
};

Cell Unpacked(int32_t packed) {
  int16_t column = 0;
  int16_t row = 0;
  UnpackCellReference(packed, &column, &row);
  return {column, row};
}

/// The packed cell, checked against the area (an open end would pass).
Cell CheckedCell(SheetArea& area, int32_t packed) {
  const Cell cell = Unpacked(packed);
  area.CheckColumnArgument(cell.column);
  area.CheckRowArgument(cell.row);
  return cell;
}

/// The packed cell, which must lie in the area.
Cell StrictlyCheckedCell(SheetArea& area, int32_t packed) {
  // The bounds are the area's own counts, so a cell within the sheet's 256 by 8190 can still fail
  // here. The column is tested first: with both parts outside, the error is 60.
  const Cell cell = Unpacked(packed);
  if (cell.column < 1 || cell.column > area.ColumnCount()) area.SetErrorAndThrow(kColumnOutside);
  if (cell.row < 1 || cell.row > area.RowCount()) area.SetErrorAndThrow(kRowOutside);
  return cell;
}

// --- References, colours, fonts and the palette -------------------------------

int32_t MakeCellReference(SheetPackage& package, int32_t column, int32_t row) {
  // A bad argument is recorded as the last error and a marked reference is still returned, whereas
  // routine 13 throws.
  const auto packed = static_cast<uint32_t>(PackCellReference(column, row));
  const bool columnFits = column >= 1 && column <= kColumnLimit;
  if (row >= 1 && row <= kRowLimit) {
    if (columnFits) return static_cast<int32_t>(packed);
    package.RecordLastError(kColumnOutside);
    return static_cast<int32_t>((packed & kHighHalf) | kMarkedHalf);
  }
  // A bad row wins over a bad column.
  package.RecordLastError(kRowOutside);
  const uint32_t low = columnFits ? packed & kLowHalf : kMarkedHalf;
  return static_cast<int32_t>((kMarkedHalf << 16) | low);
}

// Just the resulting cell is checked, not the one passed in: -1 unpacks to (0, 0), and offsets of
// 1 and 1 turn it into the valid cell (1, 1). The sums are made in 32 bits, so two 16-bit values
// cannot wrap back into range before the checks.
int32_t OffsetCellReference(int32_t packed, int16_t columnOffset, int16_t rowOffset) {
  const Cell cell = Unpacked(packed);
  const int32_t column = cell.column + columnOffset;
  const int32_t row = cell.row + rowOffset;
  if (column < 1 || column > kColumnLimit) throw LumoLanguageErrorKind{kColumnOutside};
  if (row < 1 || row > kRowLimit) throw LumoLanguageErrorKind{kRowOutside};
  return PackCellReference(column, row);
}

// Red goes into the lowest byte, then green, then blue: 17, 34 and 51 give 0x332211. The masks
// come before the shifts because a negative part is sign-extended and would otherwise set the bits
// of its neighbours. Out-of-range parts keep their low byte, so 256 becomes 0 and -1 becomes 255.
int32_t MakeColor(int16_t red, int16_t green, int16_t blue) {
  return static_cast<int32_t>((static_cast<uint32_t>(red) & 0xFF) |
                              ((static_cast<uint32_t>(green) & 0xFF) << 8) |
                              ((static_cast<uint32_t>(blue) & 0xFF) << 16));
}

// The inverse of MakeColor: 0x332211 writes 17, 34 and 51 to arguments 2, 3 and 4. The top byte of
// the colour is ignored.
void SplitColor(RoutineArguments& arguments) {
  const auto colour = static_cast<uint32_t>(arguments.GetLong(1));
  for (int32_t part = 0; part < 3; ++part)
    arguments.SetLong(2 + part, static_cast<int32_t>((colour >> (8 * part)) & 0xFF));
}

void RunReferenceRoutine(RoutineCall& call) {
  RoutineArguments& arguments = call.arguments;
  switch (call.routine) {
    case kMakeCellReference:
      arguments.SetLongResult(
          MakeCellReference(call.package, arguments.GetInteger(1), arguments.GetInteger(2)));
      return;
    case kSplitCellReference: {
      int16_t column = 0;
      int16_t row = 0;
      UnpackCellReference(arguments.GetLong(1), &column, &row);
      arguments.SetInteger(2, column);
      arguments.SetInteger(3, row);
      return;
    }
    case kOffsetCellReference:
      arguments.SetLongResult(OffsetCellReference(arguments.GetLong(1), arguments.GetInteger(2),
                                                  arguments.GetInteger(3)));
      return;
    // The distance runs from the first cell to the second and is signed: from (2, 3) to (5, 1) it
    // is 3 columns and -2 rows. Neither cell is checked against the sheet.
    case kCellReferenceDistance: {
      const Cell first = Unpacked(arguments.GetLong(1));
      const Cell second = Unpacked(arguments.GetLong(2));
      arguments.SetInteger(3, static_cast<int16_t>(second.column - first.column));
      arguments.SetInteger(4, static_cast<int16_t>(second.row - first.row));
      return;
    }
    case kMakeColor:
      arguments.SetLongResult(
          MakeColor(arguments.GetInteger(1), arguments.GetInteger(2), arguments.GetInteger(3)));
      return;
    case kSplitColor:
      SplitColor(arguments);
      return;
    default:
      return;
  }
}

void RunFontOrPaletteRoutine(RoutineCall& call) {
  RoutineArguments& arguments = call.arguments;
  switch (call.routine) {
    case kFontNumber: {
      VUniStr80 name;
      arguments.GetText(1, name, kFontNameMax);
      arguments.SetLongResult(VEnvironment::FontIdFromName(name));
      return;
    }
    case kFontName: {
      VUniStr255 name;
      VEnvironment::FontNameFromId(arguments.GetInteger(1), name);
      arguments.SetTextResult(name, kFontNameMax);
      return;
    }
    case kNearestPaletteColor:
      arguments.SetLongResult(
          call.package.NearestPaletteIndex(static_cast<uint32_t>(arguments.GetLong(1))));
      return;
    case kPaletteColorAt: {
      // Palette indexes count from 1, so both 0 and 257 are refused. No area is open here to carry
      // the error, hence the direct throw.
      const int16_t index = arguments.GetInteger(1);
      if (index < 1 || index > 256) throw LumoLanguageErrorKind{kPaletteIndexOutside};
      arguments.SetLongResult(static_cast<int32_t>(call.package.PaletteColor(index)));
      return;
    }
    default:
      return;
  }
}

// --- Names ----------------------------------------------------------------------

bool IsRefusedNameCharacter(char16_t c) {
  return c <= 47 || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) || (c >= 123 && c <= 126) ||
         (c >= 160 && c <= 162) || (c >= 164 && c <= 166) || (c >= 168 && c <= 191) || c == 215 ||
         c == 247;
}

/// No digit among the first three characters and none of the refused
/// characters; the empty name is valid (it removes a name).
bool IsValidCellName(VString& name) {
  // Positions count from 1: "Tax1" passes with its digit in fourth place, "AB1" fails with its
  // digit in third.
  for (int32_t i = 1; i <= name.GetLength(); ++i) {
    const char16_t c = name.GetCharAt(i);
    if (c >= u'0' && c <= u'9') {
      if (i <= 3) return false;
      continue;
    }
    if (IsRefusedNameCharacter(c)) return false;
  }
  return true;
}

// Drops the plain space and no other blank. A tab or a no-break space (160) stays in the name and
// is refused by IsValidCellName.
void RemoveSpaces(VString& name) {
  VUniStr255 kept;
  for (int32_t i = 1; i <= name.GetLength(); ++i)
    if (name.GetCharAt(i) != u' ') kept.AppendUniChar(name.GetCharAt(i));
  name.Assign(kept);
}

void SetCellName(RoutineArguments& arguments, SheetArea& area) {
  const Cell cell = StrictlyCheckedCell(area, arguments.GetLong(2));
  VUniStr255 name;
  arguments.GetText(3, name);
  // Spaces go before the check, which would refuse them, and digit positions count in the
  // shortened name: "Tax 1" is stored as "Tax1", but "Ta 1" becomes "Ta1" and fails with 69. A
  // name of nothing but spaces ends up empty and so removes the cell's name.
  RemoveSpaces(name);
  if (!IsValidCellName(name)) area.SetErrorAndThrow(kInvalidCellName);
  area.SetCellName(cell.column, cell.row, name);
}

void FindNamedCell(RoutineArguments& arguments, SheetArea& area) {
  VUniStr255 name;
  arguments.GetText(2, name);
  int32_t column = 0;
  int32_t row = 0;
  // Zeroes make PackCellReference answer -1, the host's sign for no cell, whatever the search left
  // in the two variables.
  if (!area.FindNamedCell(name, &column, &row)) column = row = 0;
  arguments.SetLongResult(PackCellReference(column, row));
}

void GetCellName(RoutineArguments& arguments, SheetArea& area) {
  const Cell cell = CheckedCell(area, arguments.GetLong(2));
  VUniStr255 name;
  area.GetCellName(cell.column, cell.row, name);
  arguments.SetTextResult(name);
}

// --- Entries ----------------------------------------------------------------------

/// The text entered as if typed; 66 when the area refuses it.
void EnterTyped(SheetArea& area, const Cell& cell, VString& text) {
  // The entry is not deleted here on either outcome of EnterCell, so it must not be used after
  // that call.
  auto* entry = new VUniHandleString();
  entry->Assign(text);
  // A refusal throws, so the area is marked as modified just for an entry that was taken.
  if (!area.EnterCell(cell.column, cell.row, entry)) area.SetErrorAndThrow(kEntryRefused);
  area.SetModified();
}

void EnterText(RoutineCall& call, SheetArea& area) {
  RoutineArguments& arguments = call.arguments;
  const Cell cell = CheckedCell(area, arguments.GetLong(2));
  VUniHandleString text;
  // The two routines differ in how argument 3 is read; from there on both texts are entered alike,
  // so "=1+1" becomes a formula through either.
  if (call.routine == kEnterHostText) {
    arguments.GetHostText(3, text);
  } else {
    arguments.GetText(3, text);
  }
  EnterTyped(area, cell, text);
}

void EnterValue(RoutineCall& call, SheetArea& area) {
  RoutineArguments& arguments = call.arguments;
  const Cell cell = CheckedCell(area, arguments.GetLong(2));
  // The dispatcher sends routines 75 and 77 here, so whatever is not a real is read as a date.
  // Another kind of value would need its own branch. The value goes in as it is, without being
  // parsed as typed text.
  VValue* value = nullptr;
  if (call.routine == kEnterReal) {
    value = new VReal(arguments.GetReal(3));
  } else {
    value = new VDate(arguments.GetDate(3));
  }
  // A value the area does not take is no error of these routines.
  area.EnterCell(cell.column, cell.row, value);
  area.SetModified();
}

// --- Values -----------------------------------------------------------------------

int32_t HostTextKindOf(VValueKind kind) {
  switch (kind) {
    case kBooleanKind:
      return kHostBooleanField;
    case kShortKind:
    case kLongKind:
    case kRealKind:
      return kHostRealField;
    case kTimeKind:
      return kHostTimeField;
    case kDateKind:
      return kHostDateField;
    case kTextKind:
      return kHostAlphaField;
    default:
      return kHostNoField;
  }
}

void GetCellHostText(RoutineArguments& arguments, SheetArea& area) {
  const Cell cell = CheckedCell(area, arguments.GetLong(2));
  // Checked first: a refused call leaves the host's text as it was.
  uint8_t* record = arguments.GetHostTextResult();
  // The still empty text is written first, so an empty cell replaces the host's old text with an
  // empty one. The kind in argument 3 is then left alone: a 99 passed in is still 99 afterwards.
  VUniHandleString text;
  VHostBridge::TextToHostText(text, record);
  // The value returned by GetCellValue belongs to the caller, and the unique_ptr frees it on every
  // way out.
  std::unique_ptr<VValue> value(area.GetCellValue(cell.column, cell.row));
  if (!value) return;
  arguments.SetLong(3, HostTextKindOf(value->GetKind()));
  text.AssignFrom(*value);
  VHostBridge::TextToHostText(text, record);
}

void GetCellText(RoutineArguments& arguments, SheetArea& area) {
  const Cell cell = CheckedCell(area, arguments.GetLong(2));
  VUniHandleString text;
  std::unique_ptr<VValue> value(area.GetCellValue(cell.column, cell.row));
  // For a formula this is its result: a cell holding "=1+1" answers "2" here and "=1+1" from
  // GetCellFormula. An empty cell answers the empty text.
  if (value) text.AssignFrom(*value);
  arguments.SetTextResult(text);
}

void GetCellFormula(RoutineArguments& arguments, SheetArea& area) {
  const Cell cell = CheckedCell(area, arguments.GetLong(2));
  VUniHandleString text;
  // Unlike a value from GetCellValue, the item stays the area's own and must not be deleted. A
  // missing item, an item without content and a content that is no formula all lead to the empty
  // text.
  VGridItem* item = area.GetCell(cell.column, cell.row);
  CellContent* content = item != nullptr ? item->AsContent() : nullptr;
  if (content != nullptr && content->IsFormula()) {
    content->GetText(text, area, cell.column, cell.row);
  }
  arguments.SetTextResult(text);
}

void GetCellReal(RoutineArguments& arguments, SheetArea& area) {
  const Cell cell = CheckedCell(area, arguments.GetLong(2));
  std::unique_ptr<VValue> value(area.GetCellValue(cell.column, cell.row));
  // Just kRealKind is read. Text, dates, whole-number kinds and empty cells all answer 0.0, so the
  // caller cannot tell these from a real 0.
  arguments.SetRealResult(value && value->GetKind() == kRealKind ? value->GetReal() : 0.0);
}

void GetCellDate(RoutineArguments& arguments, SheetArea& area) {
  const Cell cell = CheckedCell(area, arguments.GetLong(2));
  // The zero date is set before the lookup because an empty cell returns early below. It is set
  // after the cell check, so a refused cell leaves the host's date untouched.
  arguments.SetDateResult(VDateRecord{});
  std::unique_ptr<VValue> value(area.GetCellValue(cell.column, cell.row));
  if (!value) return;
  // Any other kind leaves day, month and year 0.
  VDateRecord record;
  if (value->GetKind() == kDateKind) {
    value->GetDate(record);
  } else if (value->GetKind() == kLongLongKind) {
    // Seconds since the start of year 0.
    VDate date;
    date.SetFromSecondsSince(value->GetLongLong(), 0);
    date.GetDate(record);
  }
  arguments.SetDateResult(record);
}

// --- Pictures ---------------------------------------------------------------------

void SetCellPicture(RoutineArguments& arguments, SheetArea& area) {
  const Cell cell = CheckedCell(area, arguments.GetLong(3));
  const int16_t table = arguments.GetInteger(4);
  const int16_t field = arguments.GetInteger(5);
  // Either number being nonzero selects a host field, and the handle in argument 2 is then not
  // looked at. Both must be 0 for the handle to be used.
  if (table != 0 || field != 0) {
    // A negative kind means there is no such field and gives 75; an existing field of another kind
    // gives 78.
    const int32_t kind = VHostBridge::GetFieldKind(table, field, false);
    if (kind < 0) area.SetErrorAndThrow(kNoPictureField);
    if (kind != host_field_kind::kPicture) area.SetErrorAndThrow(kNotPictureField);
    area.AddPicture(cell.column, cell.row, new VHostFieldRef(table, field, false));
    area.SetModified();
    return;
  }
  const ToolboxHandle handle = arguments.GetHandle(2);
  // A null handle counts as size 0 and so fails the length test below with error 13, like a block
  // that is too short. The smallest size accepted is 6 + 10 = 16 bytes.
  const int32_t size = handle != 0 ? tbport::GetHandleSize(handle) : 0;
  // Anything shorter holds no picture before the trailer.
  if (size < kPictureTrailer + kPictureHeader) area.SetErrorAndThrow(kNoPicture);
  // The address is good just while the handle is locked, so the picture is built before HUnlock.
  // The trailer is left out: a handle of 200 bytes gives a picture of 194. The handle remains the
  // host's and is not disposed of here.
  const void* bytes = tbport::HLock(handle);
  if (bytes == nullptr) area.SetErrorAndThrow(kNoPicture);
  auto* picture = new VPictData(bytes, size - kPictureTrailer);
  tbport::HUnlock(handle);
  area.AddPictureObject(cell.column, cell.row, picture);
  area.SetModified();
}

// --- Dispatch ---------------------------------------------------------------------

void RunAreaRoutine(RoutineCall& call) {
  // The scope opens the bracket on the area in argument 1 and must live until the routine has
  // finished. Being a local object, it is also destroyed when a routine throws.
  RoutineAreaScope scope(call.package, call.arguments.GetArea(1));
  SheetArea& area = scope.Area();
  RoutineArguments& arguments = call.arguments;
  switch (call.routine) {
    case kSetCellName:
      SetCellName(arguments, area);
      return;
    case kFindNamedCell:
      FindNamedCell(arguments, area);
      return;
    case kGetCellName:
      GetCellName(arguments, area);
      return;
    case kEnterHostText:
    case kEnterText:
      EnterText(call, area);
      return;
    case kGetCellHostText:
      GetCellHostText(arguments, area);
      return;
    case kGetCellText:
      GetCellText(arguments, area);
      return;
    case kGetCellFormula:
      GetCellFormula(arguments, area);
      return;
    case kSetCellPicture:
      SetCellPicture(arguments, area);
      return;
    case kGetCellReal:
      GetCellReal(arguments, area);
      return;
    case kEnterReal:
    case kEnterDate:
      EnterValue(call, area);
      return;
    case kGetCellDate:
      GetCellDate(arguments, area);
      return;
    default:
      // The routines kept for old methods do no more than the bracket.
      return;
  }
}

}  // namespace

// Cell (2, 3) packs to 0x00010002. The low half is sign-extended before the two are joined, so a
// row whose value less 1 is negative in 16 bits overwrites the column with ones; callers check the
// range where the column matters.
int32_t PackCellReference(int32_t column, int32_t row) {
  const uint32_t high = (static_cast<uint32_t>(column) << 16) - 0x10000u;
  const auto low = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(row - 1)));
  return static_cast<int32_t>(high | low);
}

// The high half is shifted as a signed number, so 0xFFFF0000 gives column 0 and row 1. No range is
// checked: a column of 0 reaches the caller, who has to refuse it.
void UnpackCellReference(int32_t cell, int16_t* column, int16_t* row) {
  const auto bits = static_cast<uint32_t>(cell);
  *row = static_cast<int16_t>((bits & 0xFFFF) + 1);
  *column = static_cast<int16_t>((cell >> 16) + 1);
}

// True means that the number belongs to these routines, not that the call succeeded, since
// failures leave as exceptions or as a recorded last error. For a number that is not listed, false
// is returned before any argument is touched.
bool RunCellRoutine(RoutineCall& call) {
  switch (call.routine) {
    case kMakeCellReference:
    case kSplitCellReference:
    case kOffsetCellReference:
    case kCellReferenceDistance:
    case kMakeColor:
    case kSplitColor:
      RunReferenceRoutine(call);
      return true;
    case kFontNumber:
    case kFontName:
    case kNearestPaletteColor:
    case kPaletteColorAt:
      RunFontOrPaletteRoutine(call);
      return true;
    case kObsoleteZero:
      call.arguments.SetLongResult(0);
      return true;
    case kRoutinesAvailable:
      call.arguments.SetLongResult(1);
      return true;
    case kSetCellName:
    case kFindNamedCell:
    case kGetCellName:
    case kEnterHostText:
    case kEnterText:
    case kGetCellHostText:
    case kGetCellText:
    case kGetCellFormula:
    case kSetCellPicture:
    // The old routines 60 to 63 and 83 still go through RunAreaRoutine, so their area argument is
    // read and the bracket runs; routine 85 needs no area and just answers 0.
    case kObsolete60:
    case kObsolete61:
    case kObsolete62:
    case kObsolete63:
    case kGetCellReal:
    case kEnterReal:
    case kGetCellDate:
    case kEnterDate:
    case kObsolete83:
      RunAreaRoutine(call);
      return true;
    default:
      return false;
  }
}
