// Reading the older chunked document into an area: the signature decides
// the byte order, the "REC " header sizes and styles the sheet, then each
// chunk in the order the document lays them out. Mac files store their
// numbers big-endian, files written on Windows little-endian.
//
// Everything past the signature comes from outside. A chunk is framed by
// its length: reading always goes on at the chunk's start plus its length,
// never back, and entries its count promises beyond that are not read.
// Counted loops also stop where the stream fails, pool offsets and the
// strings there must lie inside their pool, and cells, sizes, names and
// pictures outside the 256 x 8,190 grid are dropped. The only moves back
// are the format chunks found ahead of time and the pictures, whose records
// follow "OBJS".

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "cells/BorderSpec.h"
#include "cells/BorderStore.h"
#include "cells/CellAttributes.h"
#include "cells/CellRect.h"
#include "cells/ConstantContent.h"
#include "cells/PictureObject.h"
#include "cells/SharedAttributes.h"
#include "document/DocumentWindow.h"
#include "document/formats/LegacyStylePrivate.h"
#include "document/formats/NativeDocumentReadingPrivate.h"
#include "formula/CoerceToCellValue.h"
#include "formula/FormulaContent.h"
#include "foundation/collections/PointerList.h"
#include "foundation/streams/ByteOrder.h"
#include "foundation/streams/LumoLanguageErrorKind.h"
#include "foundation/streams/VStream.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/values/VScalarValues.h"
#include "graphics/port/VGraphicsModule.h"
#include "grid/VCellRange.h"
#include "host/VHostFieldRef.h"
#include "services/VWinPrintRecord.h"
#include "services/pictures/VPictData.h"
#include "sheet/SheetArea.h"
#include "sheet/SheetWindow.h"

namespace {

using native_document::MoveForwardTo;
using namespace legacy_document;

constexpr uint32_t Tag(const char (&code)[5]) {
  return static_cast<uint32_t>(static_cast<uint8_t>(code[0])) << 24 |
         static_cast<uint32_t>(static_cast<uint8_t>(code[1])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(code[2])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(code[3]));
}

/// The signature as read in the document's own order, and from the other.
constexpr uint32_t kSignature = Tag("NVss");
constexpr uint32_t kSignatureSwapped = Tag("ssVN");
constexpr uint32_t kHeaderTag = Tag("REC ");
constexpr uint32_t kPictureTag = Tag("PICT");
constexpr uint32_t kPrintPreferencesTag = Tag("PREF");

// Versions that change the layout.
constexpr int16_t kLongDataCountVersion = 10;  // "DATA" counts in a long from here
constexpr int16_t kHostFieldVersion = 9;       // objects carry four more bytes from here
constexpr int16_t kOutputRangesVersion = 5;    // "OUTP" from here

// The header: its data up to the print style, wide and narrow, and the
// length whose tail holds the page-border flag.
constexpr int32_t kWideHeaderLength = 490;
constexpr int32_t kNarrowHeaderLength = 478;
constexpr int32_t kPageBorderHeaderLength = 630;
// Skipped runs of the header, in its order.
constexpr int32_t kHeaderSkipBeforeSize = 16;
constexpr int32_t kHeaderSkipBeforeHeaders = 36 + 4;  // and the two ignored shorts
constexpr int32_t kHeaderSkipBeforeBars = 78;
constexpr int32_t kHeaderSkipBeforeCell = 60;
constexpr int32_t kHeaderSkipBeforeCellStyle = 76;
constexpr int32_t kHeaderSkipAfterOptions = 1;
constexpr int32_t kHeaderSkipBeforePictures = 84;
constexpr int32_t kHeaderSkipBeforeMargins = 19;
constexpr int32_t kHeaderSkipBeforePrintStyle = 24;
constexpr int32_t kHeaderSkipBeforePageBorder = 135 + 2;
/// The alignment byte of the heading style: centred, bottom.
constexpr uint8_t kHeadingAlignment = 9;

/// Option bits of the header.
enum HeaderOption : uint8_t {
  kPageBreaksShown = 0x02,
  kPrintHeadings = 0x04,
  kPrintCentred = 0x08,
  kPrintCompact = 0x10,
};

/// Every document has this grid, whatever it held.
constexpr int32_t kColumns = 256;
constexpr int32_t kRows = 8190;

// "DATA" entries: a reference of -1 gives nothing, the top bit marks a
// formula at the masked pool offset.
constexpr int32_t kNoReference = -1;
constexpr uint32_t kFormulaBit = 0x80000000;
constexpr uint32_t kPoolOffsetMask = 0x00FFFFFF;
constexpr int32_t kDataEntrySize = 18;
constexpr int32_t kDataEntrySkip = 8;

// Entry sizes of the counted chunks.
constexpr int32_t kSizeEntrySize = 4;
constexpr int32_t kRectEntrySize = 8;
constexpr int32_t kStyleRectEntrySize = 10;
constexpr int32_t kNameEntrySize = 6;
/// The chunk head: a short count and two bytes.
constexpr int32_t kCountSkip = 2;

/// Output areas past this many rectangles, or leaving more pieces than
/// this outside them, are taken as damaged and flag nothing: stored
/// documents hold a handful, and each rectangle walks and may split every
/// piece left.
constexpr int32_t kMostOutputAreas = 4096;
constexpr int32_t kMostOutsidePieces = 1024;

// Objects: a rectangle, a side byte and a kind byte, then 14 bytes (18 from
// the host field version) whatever the kind.
constexpr int32_t kObjectHeadSize = 10;
constexpr int32_t kObjectTailSize = 14;
constexpr int32_t kHostFieldBytes = 4;
constexpr uint8_t kPictureObject = 7;
constexpr uint8_t kLineObject = 4;
constexpr uint8_t kLastBorderObject = 5;
constexpr uint8_t kWidestLine = 6;
constexpr int32_t kPictureSkip = 4;
constexpr int32_t kPictureGap = 2;
/// A picture's scale in 16.16: this is 1.
constexpr int64_t kFullScale = 0x10000;
constexpr int32_t kPointsPerInch = 72;

// "PREF": the margins from 24 bytes on, the orientation and scale from 116.
constexpr uint32_t kPreferencesMarginsLength = 24;
constexpr uint32_t kPreferencesPageLength = 116;
constexpr int32_t kPreferencesSkipBeforePage = 8 + 4;
constexpr int32_t kPreferencesSkipBeforeOrientation = 58 + 16;
constexpr int32_t kPreferencesSkipBeforeScale = 14;
constexpr int16_t kLandscape = 2;

constexpr int32_t kPageParts = 6;

[[noreturn]] void Raise(int32_t kind) { throw LumoLanguageErrorKind{kind}; }
[[noreturn]] void RaiseUnknownTag() { Raise(LumoLanguageErrorKind::kUnknownTag); }

int16_t Clamped16(int64_t value) {
  return static_cast<int16_t>(std::clamp<int64_t>(value, std::numeric_limits<int16_t>::min(),
                                                  std::numeric_limits<int16_t>::max()));
}

/// The data of one chunk: where it starts and how many bytes it has.
struct Chunk {
  int64_t start = 0;
  int64_t length = 0;
  int64_t End() const { return start + length; }
};

/// The next chunk, which must carry the tag.
Chunk ExpectChunk(VStream& stream, uint32_t tag) {
  const uint32_t read = stream.GetULong();
  const int32_t length = stream.GetLong();
  if (stream.GetStatus() != kStreamOK || read != tag || length < 0) RaiseUnknownTag();
  return {stream.GetPosition(), length};
}

/// Goes on after the chunk; entries it did not read are left.
void LeaveChunk(VStream& stream, const Chunk& chunk) { MoveForwardTo(stream, chunk.End()); }

/// The data of the first chunk with the tag from the stream's position on,
/// skipping the others; 25 when the stream ends first.
Chunk FindChunk(VStream& stream, uint32_t tag) {
  for (;;) {
    const uint32_t read = stream.GetULong();
    const int32_t length = stream.GetLong();
    if (stream.GetStatus() != kStreamOK || length < 0) RaiseUnknownTag();
    const Chunk chunk{stream.GetPosition(), length};
    if (read == tag) return chunk;
    if (!MoveForwardTo(stream, chunk.End())) RaiseUnknownTag();
  }
}

/// How many entries of the size to read: the count (negative is none),
/// cut to what the chunk holds from the stream's position.
int32_t EntriesInChunk(VStream& stream, const Chunk& chunk, int32_t count, int32_t entrySize) {
  if (count <= 0) return 0;
  const int64_t room = std::max<int64_t>(0, chunk.End() - stream.GetPosition());
  return static_cast<int32_t>(std::min<int64_t>(count, room / entrySize));
}

/// The short count that most chunks start with, and the two bytes after it.
int32_t ReadCount(VStream& stream) {
  const int32_t count = stream.GetShort();
  stream.Skip(kCountSkip);
  return count;
}

/// The chunk's bytes from the stream's position, as many as the stream
/// holds; 18 when there is no memory for them.
std::vector<uint8_t> ReadChunkBytes(VStream& stream, const Chunk& chunk) {
  const int64_t held = std::max<int64_t>(0, stream.GetLength() - stream.GetPosition());
  const int64_t wanted = std::clamp<int64_t>(chunk.End() - stream.GetPosition(), 0, held);
  std::vector<uint8_t> bytes;
  try {
    bytes.resize(static_cast<size_t>(wanted));
  } catch (const std::bad_alloc&) {
    Raise(LumoLanguageErrorKind::kNoMemoryForTokens);
  }
  auto read = static_cast<int32_t>(wanted);
  if (read > 0) stream.ReadBytes(bytes.data(), &read);
  bytes.resize(static_cast<size_t>(std::max(read, 0)));
  return bytes;
}

/// The length-prefixed string at the pool offset, when it lies wholly
/// inside the pool.
bool PoolString(const std::vector<uint8_t>& pool, int64_t offset, VString& text) {
  if (offset < 0 || offset >= static_cast<int64_t>(pool.size())) return false;
  const int64_t length = pool[static_cast<size_t>(offset)];
  if (offset + 1 + length > static_cast<int64_t>(pool.size())) return false;
  text.SetFromChars8(pool.data(), static_cast<int32_t>(offset + 1), static_cast<int32_t>(length),
                     kMacCharset);
  return true;
}

/// A legacy rectangle (top, left, bottom, right; 0-based, bottom and right
/// outside) as cells.
CellRect ReadRect(VStream& stream) {
  const int32_t top = stream.GetShort();
  const int32_t left = stream.GetShort();
  const int32_t bottom = stream.GetShort();
  const int32_t right = stream.GetShort();
  return CellRect(left + 1, top + 1, right, bottom);
}

/// The rectangle cut to the grid; empty when nothing of it is inside.
CellRect InGrid(CellRect rect, int32_t columns, int32_t rows) {
  rect.firstColumn = std::max(rect.firstColumn, 1);
  rect.firstRow = std::max(rect.firstRow, 1);
  rect.lastColumn = std::min(rect.lastColumn, columns);
  rect.lastRow = std::min(rect.lastRow, rows);
  if (rect.IsEmpty()) return CellRect();
  return rect;
}

/// A stored line kind: 6 and above draw as 6, negative ones none.
uint8_t LineKind(int16_t stored) {
  if (stored < 0) return BorderSpec::kNone;
  return static_cast<uint8_t>(std::min<int16_t>(stored, kWidestLine));
}

/// Each of the colour's components halfway to white.
uint32_t Lightened(uint32_t color) {
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t c = (color >> shift) & 0xFF;
    out |= (c + (255 - c) / 2) << shift;
  }
  return out;
}

/// A picture's length along one axis: points at the resolution, times the
/// 16.16 scale. A frame or a scale below 0 gives no length.
int16_t PictureLength(int32_t points, int32_t pixelsPerInch, int32_t scale) {
  const int64_t pixels = int64_t{points} * pixelsPerInch / kPointsPerInch;
  return std::max<int16_t>(Clamped16(pixels * scale / kFullScale), 0);
}

}  // namespace

struct SheetArea::LegacyImport {
  explicit LegacyImport(VStream& in) : stream(in) {}
  LegacyImport(const LegacyImport&) = delete;
  LegacyImport& operator=(const LegacyImport&) = delete;
  ~LegacyImport() {
    for (SharedAttributes* holder : styleHolders) SharedAttributes::Release(holder);
    outputAreas.RemoveAll(false);
  }

  /// Points to pixels, with the rounding of the document's era.
  int16_t Pixels(int16_t points) const {
    return Clamped16(static_cast<int64_t>(points / pointsPerPixel + 0.5));
  }
  bool Wide() const { return version >= kWideStyleVersion; }

  VStream& stream;
  bool swaps = false;
  int16_t version = 0;
  int32_t pixelsPerInch = 0;
  double pointsPerPixel = 1;
  int32_t displayedColumns = 0;
  int32_t displayedRows = 0;
  /// Where the chunks after "OARA" start: the format chunks are found from
  /// here, and reading comes back here.
  int64_t afterOutputAreas = 0;
  /// The custom format texts of "FMT#", Mac bytes.
  std::vector<std::string> formatTexts;
  /// One per style of "FMT "; null for a style that changes nothing.
  std::vector<SharedAttributes*> styleHolders;
  /// The cells outside the output areas, once "OARA" had data.
  PointerList outputAreas;
  bool flagOutsideOutputAreas = false;
  /// Where the next picture's record lies.
  int64_t pictureCursor = 0;
};

void SheetArea::ReadLegacyDocument(VStream& stream) {
  const uint32_t signature = stream.GetULong();
  if (signature == kSignatureSwapped) {
    stream.SetByteOrders(kByteOrderBig, kByteOrderKeep);
  } else if (signature != kSignature) {
    Raise(LumoLanguageErrorKind::kOtherEdition);
  }
  if (stream.GetLong() != 0) Raise(LumoLanguageErrorKind::kOtherEdition);
  if (stream.GetULong() != kHeaderTag || stream.GetStatus() != kStreamOK) RaiseUnknownTag();

  ResetToEmpty();
  LegacyImport import(stream);
  import.swaps = stream.NeedsSwap();
  import.pixelsPerInch = GetScreenResolutionX();
  // The era's conversion: a whole number of ten-thousandths of a pixel per
  // point.
  const auto perTenThousand = static_cast<int32_t>(import.pixelsPerInch * 10000 * (1.0 / 72));
  if (perTenThousand > 0) import.pointsPerPixel = 10000.0 / perTenThousand;

  ReadLegacyHeader(import);
  ReadLegacySizes(import);
  ReadLegacyRanges(import);
  ReadLegacyStyles(import);
  ReadLegacyCells(import);
  ApplyLegacyStyleRects(import);
  ReadLegacyNames(import);
  ReadLegacyObjects(import);
  ReadLegacyPageParts(import);
  ReadLegacyPrintPreferences(import);
  SetDisplayedSize(import.displayedColumns, import.displayedRows);
}

void SheetArea::ReadLegacyHeader(LegacyImport& import) {
  VStream& stream = import.stream;
  const int32_t length = stream.GetLong();
  if (length <= 0) RaiseUnknownTag();
  const int64_t start = stream.GetPosition();
  import.version = stream.GetShort();
  const bool wide = import.Wide();
  // Shorter, its fields would be read from the chunks after it.
  if (length < (wide ? kWideHeaderLength : kNarrowHeaderLength)) RaiseUnknownTag();

  stream.Skip(kHeaderSkipBeforeSize);
  import.displayedColumns = stream.GetShort();
  import.displayedRows = stream.GetShort();
  stream.Skip(kHeaderSkipBeforeHeaders);
  const int16_t columnHeaderHeight = stream.GetShort();
  const int16_t rowHeaderWidth = stream.GetShort();
  PackedStyle headingStyle = ReadHeaderStyle(stream, wide);
  stream.Skip(kHeaderSkipBeforeBars);
  const int16_t bars = stream.GetShort();
  stream.Skip(kHeaderSkipBeforeCell);
  const int32_t currentRow = stream.GetShort();
  const int32_t currentColumn = stream.GetShort();
  stream.Skip(kHeaderSkipBeforeCellStyle);
  PackedStyle cellStyle = ReadHeaderStyle(stream, wide);
  const uint8_t alignment = stream.GetByte();
  stream.GetByte();
  const int16_t columnWidth = stream.GetShort();
  const int16_t rowHeight = stream.GetShort();
  const uint8_t options = stream.GetByte();
  const bool headersShown = stream.GetByte() != 0;
  const bool horizontalGrid = stream.GetByte() != 0;
  const bool verticalGrid = stream.GetByte() != 0;
  const bool horizontalBars = stream.GetByte() != 0;
  const bool verticalBars = stream.GetByte() != 0;
  const bool autoRecalculate = stream.GetByte() != 0;
  stream.Skip(kHeaderSkipAfterOptions);
  const uint32_t gridColor = stream.GetULong();
  const uint32_t colorA = stream.GetULong();
  const uint32_t colorB = stream.GetULong();
  stream.Skip(kHeaderSkipBeforePictures);
  const bool picturesShown = stream.GetByte() != 0;
  stream.Skip(kHeaderSkipBeforeMargins);
  const int16_t topMargin = stream.GetShort();
  const int16_t leftMargin = stream.GetShort();
  const int16_t bottomMargin = stream.GetShort();
  const int16_t rightMargin = stream.GetShort();
  stream.Skip(kHeaderSkipBeforePrintStyle);
  PackedStyle printStyle = ReadHeaderStyle(stream, wide);
  // The older header of that length ends 12 bytes earlier: its tail is not
  // this one.
  if (wide && length == kPageBorderHeaderLength) {
    stream.Skip(kHeaderSkipBeforePageBorder);
    pageSetup_.SetPrintsPageBorder(stream.GetByte() != 0);
  }
  MoveForwardTo(stream, start + length);

  SetColumnCount(kColumns, true);
  SetRowCount(kRows, true);
  SetColumnHeaderHeight(columnHeaderHeight);
  SetRowHeaderWidth(rowHeaderWidth);

  const std::vector<std::string> noFormats;
  headingStyle.bytes[CellAttributes::kLegacyAlignment] = kHeadingAlignment;
  CellAttributes heading = LegacyStyleAttributes(headingStyle.bytes, noFormats);
  heading.joined = 0;
  SetHeaderAttributes(heading);
  if (auto* window = dynamic_cast<DocumentWindow*>(SheetWindow::Of(*this))) {
    window->ShowBars(bars != 0);
  }
  if (currentColumn >= 0 && currentColumn < kColumns && currentRow >= 0 && currentRow < kRows) {
    SetCurrentCell(currentColumn + 1, currentRow + 1, true, kRedrawLater);
  }

  cellStyle.bytes[CellAttributes::kLegacyAlignment] = alignment;
  CellAttributes defaults = LegacyStyleAttributes(cellStyle.bytes, noFormats);
  defaults.joined = 0;
  defaults.zeroEven = defaults.zeroOdd = colorB;
  defaults.minusEven = defaults.minusOdd = colorA;
  SetDefaultAttributes(defaults);
  SetColumnWidth(import.Pixels(columnWidth), 0, kRedrawLater);
  SetRowHeight(import.Pixels(rowHeight), 0, kRedrawLater);

  SetShowPageBreaks((options & kPageBreaksShown) != 0);
  pageSetup_.SetPrintsHeadings((options & kPrintHeadings) != 0);
  pageSetup_.SetCentered((options & kPrintCentred) != 0);
  pageSetup_.SetCompact((options & kPrintCompact) != 0);
  // The other edition keeps its own display options.
  if (IsTaloMode()) {
    ShowColumnHeaders(headersShown, false);
    ShowRowHeaders(headersShown, false);
    SetShowHorizontalGridLines(horizontalGrid);
    SetShowVerticalGridLines(verticalGrid);
    // The cell name box sits in the horizontal bar's row and follows it.
    ShowHorizontalScrollBars(horizontalBars, true);
    ShowCellNameBox(horizontalBars);
    ShowVerticalScrollBars(verticalBars, true);
    SetAutoRecalculate(autoRecalculate);
    SetShowPictures(picturesShown);
  }
  const uint32_t grid = Lightened(gridColor);
  SetHorizontalGridColor(grid, true);
  SetVerticalGridColor(grid, true);

  pageSetup_.SetMargins(leftMargin, topMargin, rightMargin, bottomMargin);
  printStyle.bytes[CellAttributes::kLegacyAlignment] = alignment;
  CellAttributes printing = LegacyStyleAttributes(printStyle.bytes, noFormats);
  printing.joined = 0;
  SetPageSetupAttributes(printing);
}

void SheetArea::ReadLegacySizes(LegacyImport& import) {
  VStream& stream = import.stream;
  const Chunk columns = ExpectChunk(stream, Tag("CDIM"));
  SuspendUpdates();
  // Resumed however the reading ends.
  struct Resume {
    SheetArea& area;
    ~Resume() { area.ResumeUpdates(); }
  } resume{*this};
  for (const bool rows : {false, true}) {
    const Chunk chunk = rows ? ExpectChunk(stream, Tag("LDIM")) : columns;
    const int32_t entries =
        chunk.length == 0 ? 0 : EntriesInChunk(stream, chunk, ReadCount(stream), kSizeEntrySize);
    for (int32_t i = 0; i < entries && stream.GetStatus() == kStreamOK; ++i) {
      const int32_t number = stream.GetShort();
      const int16_t points = stream.GetShort();
      if (stream.GetStatus() != kStreamOK || number < 0) break;
      if (rows && number < RowCount()) SetRowHeight(import.Pixels(points), number + 1, kRedrawLater);
      if (!rows && number < ColumnCount()) {
        SetColumnWidth(import.Pixels(points), number + 1, kRedrawLater);
      }
    }
    LeaveChunk(stream, chunk);
  }
}

void SheetArea::ReadLegacyRanges(LegacyImport& import) {
  // The extents follow the sizes once they are all read.
  UpdateRowExtent(kRedrawLater);
  UpdateColumnExtent(kRedrawLater);
  VStream& stream = import.stream;

  const Chunk selection = ExpectChunk(stream, Tag("SEL "));
  int32_t entries = selection.length == 0
                        ? 0
                        : EntriesInChunk(stream, selection, ReadCount(stream), kRectEntrySize);
  for (int32_t i = 0; i < entries && stream.GetStatus() == kStreamOK; ++i) {
    const CellRect cells = InGrid(ReadRect(stream), ColumnCount(), RowCount());
    if (stream.GetStatus() != kStreamOK || cells.IsEmpty()) continue;
    VCellRange range;
    Select(cells.ToCellRange(range), kSelectAdd, kAutomatic, kAutomatic, true);
  }
  LeaveChunk(stream, selection);

  const Chunk printRanges = ExpectChunk(stream, Tag("PARA"));
  const int32_t stored = printRanges.length == 0 ? 0 : ReadCount(stream);
  entries = EntriesInChunk(stream, printRanges, stored, kRectEntrySize);
  for (int32_t i = 0; i < entries && stream.GetStatus() == kStreamOK; ++i) {
    const CellRect stated = ReadRect(stream);
    const CellRect cells = InGrid(stated, ColumnCount(), RowCount());
    if (stream.GetStatus() != kStreamOK || cells.IsEmpty()) continue;
    // One range over the whole grid is what the older program stored for
    // "print everything".
    const bool wholeGrid = stated.firstColumn <= 1 && stated.firstRow <= 1 &&
                           stated.lastColumn >= ColumnCount() && stated.lastRow >= RowCount();
    if (stored == 1 && wholeGrid) continue;
    pageSetup_.GetPrintRanges().Append(cells);
  }
  LeaveChunk(stream, printRanges);

  const Chunk outputAreas = ExpectChunk(stream, Tag("OARA"));
  if (outputAreas.length != 0) {
    entries = EntriesInChunk(stream, outputAreas, ReadCount(stream), kRectEntrySize);
    VCellRange(1, 1, ColumnCount(), RowCount()).AddToList(import.outputAreas);
    import.flagOutsideOutputAreas = entries <= kMostOutputAreas;
    for (int32_t i = 0; i < entries && import.flagOutsideOutputAreas; ++i) {
      const CellRect area = ReadRect(stream);
      if (stream.GetStatus() != kStreamOK) break;
      VCellRange range;
      if (!area.IsEmpty()) area.ToCellRange(range).SubtractFromList(import.outputAreas);
      if (import.outputAreas.Count() > kMostOutsidePieces) import.flagOutsideOutputAreas = false;
    }
  }
  LeaveChunk(stream, outputAreas);
  import.afterOutputAreas = stream.GetPosition();
}

void SheetArea::ReadLegacyStyles(LegacyImport& import) {
  VStream& stream = import.stream;
  const Chunk formatTexts = FindChunk(stream, Tag("FMT#"));
  stream.GetShort();
  // Codes reach at most this many texts.
  constexpr size_t kMostFormatTexts = 128 - 40;
  while (import.formatTexts.size() < kMostFormatTexts && stream.GetStatus() == kStreamOK) {
    const int64_t at = stream.GetPosition();
    if (at >= formatTexts.End()) break;
    const uint8_t length = stream.GetByte();
    if (at + 1 + length > formatTexts.End()) break;
    std::string text(length, '\0');
    int32_t read = length;
    if (length > 0) stream.ReadBytes(text.data(), &read);
    if (stream.GetStatus() != kStreamOK) break;
    import.formatTexts.push_back(std::move(text));
  }
  stream.SetPosition(static_cast<int32_t>(import.afterOutputAreas));

  const Chunk styles = FindChunk(stream, Tag("FMT "));
  const int32_t count = stream.GetShort();
  stream.GetShort();
  const bool wide = import.Wide();
  const int32_t entries =
      EntriesInChunk(stream, styles, count, wide ? kWideStyleEntrySize : kNarrowStyleEntrySize);
  try {
    import.styleHolders.reserve(static_cast<size_t>(entries));
  } catch (const std::bad_alloc&) {
    Raise(LumoLanguageErrorKind::kNoMemoryForTokens);
  }
  for (int32_t i = 0; i < entries && stream.GetStatus() == kStreamOK; ++i) {
    const PackedStyle style = ReadStyleEntry(stream, wide);
    if (stream.GetStatus() != kStreamOK) break;
    const CellAttributes attributes = LegacyStyleAttributes(style.bytes, import.formatTexts);
    // A style the defaults already give changes nothing where it applies.
    import.styleHolders.push_back(
        attributes.Matches(defaultAttributes_) ? nullptr : new SharedAttributes(attributes));
  }
  stream.SetPosition(static_cast<int32_t>(import.afterOutputAreas));
}

void SheetArea::ReadLegacyCells(LegacyImport& import) {
  VStream& stream = import.stream;
  const Chunk strings = ExpectChunk(stream, Tag("STR#"));
  const std::vector<uint8_t> pool = ReadChunkBytes(stream, strings);
  LeaveChunk(stream, strings);

  const Chunk data = ExpectChunk(stream, Tag("DATA"));
  if (data.length != 0) {
    const int32_t count =
        import.version >= kLongDataCountVersion ? stream.GetLong() : stream.GetShort();
    stream.Skip(kCountSkip);
    const int32_t entries = EntriesInChunk(stream, data, count, kDataEntrySize);
    for (int32_t i = 0; i < entries && stream.GetStatus() == kStreamOK; ++i) {
      const int32_t row = stream.GetShort();
      const int32_t column = stream.GetShort();
      stream.GetShort();
      const int32_t reference = stream.GetLong();
      stream.Skip(kDataEntrySkip);
      if (stream.GetStatus() != kStreamOK) break;
      if (reference == kNoReference) continue;
      if (column < 0 || column >= ColumnCount() || row < 0 || row >= RowCount()) continue;
      std::unique_ptr<CellContent> content(
          LegacyCellContent(import, pool, reference, column + 1, row + 1));
      if (content) SetCellContent(column + 1, row + 1, content.release(), true);
    }
  }
  LeaveChunk(stream, data);
}

CellContent* SheetArea::LegacyCellContent(LegacyImport& import, const std::vector<uint8_t>& pool,
                                          int32_t reference, int32_t column, int32_t row) {
  const auto bits = static_cast<uint32_t>(reference);
  if (bits & kFormulaBit) {
    const size_t offset = bits & kPoolOffsetMask;
    if (offset >= pool.size()) return nullptr;
    auto content = std::make_unique<FormulaContent>();
    content->SetFromLegacyFormula(*this, pool.data() + offset, pool.size() - offset, import.swaps,
                                  column, row);
    return content.release();
  }
  VUniHandleString text;
  if (!PoolString(pool, reference, text)) return nullptr;
  VValue* value = nullptr;
  const int32_t length = text.GetLength();
  const char16_t first = length == 1 ? text.GetCharAt(1) : 0;
  if (length == 0) {
    value = new VUniHandleString();
  } else if (first >= u'0' && first <= u'9') {
    value = new VReal(first - u'0');
  } else {
    value = CoerceToCellValue(text.ToValue(true), false);
  }
  return new ConstantContent(value);
}

void SheetArea::ApplyLegacyStyleRects(LegacyImport& import) {
  VStream& stream = import.stream;
  LeaveChunk(stream, ExpectChunk(stream, Tag("FMT ")));

  const Chunk rects = ExpectChunk(stream, Tag("FMTR"));
  const int32_t entries =
      rects.length == 0 ? 0 : EntriesInChunk(stream, rects, ReadCount(stream), kStyleRectEntrySize);
  const auto styles = static_cast<int32_t>(import.styleHolders.size());
  for (int32_t i = 0; i < entries && stream.GetStatus() == kStreamOK; ++i) {
    const CellRect cells = InGrid(ReadRect(stream), ColumnCount(), RowCount());
    const int32_t style = stream.GetShort();
    if (stream.GetStatus() != kStreamOK) break;
    if (cells.IsEmpty() || style < 1 || style > styles) continue;
    if (SharedAttributes* holder = import.styleHolders[static_cast<size_t>(style - 1)]) {
      ApplyAttributeHolder(cells, holder, true);
    }
  }
  LeaveChunk(stream, rects);

  if (import.flagOutsideOutputAreas) {
    CellAttributes outside;
    outside.joined = 1;
    for (int32_t i = 1; i <= import.outputAreas.Count(); ++i) {
      const auto* range = static_cast<const VCellRange*>(import.outputAreas.GetAt(i));
      const CellRect cells =
          InGrid(CellRect(range->firstColumn, range->firstRow, range->lastColumn, range->lastRow),
                 ColumnCount(), RowCount());
      if (!cells.IsEmpty()) ApplyAttributesToRect(cells, outside);
    }
  }
  import.outputAreas.RemoveAll(false);
}

void SheetArea::ReadLegacyNames(LegacyImport& import) {
  VStream& stream = import.stream;
  LeaveChunk(stream, ExpectChunk(stream, Tag("FMT#")));

  const Chunk namePool = ExpectChunk(stream, Tag("NAM#"));
  const std::vector<uint8_t> pool = ReadChunkBytes(stream, namePool);
  LeaveChunk(stream, namePool);

  // Names and titles as the document held them, not steps to undo.
  const UndoManager::ReplayScope replay(undo_);
  for (const bool titles : {false, true}) {
    if (titles) LeaveChunk(stream, ExpectChunk(stream, Tag("LINK")));
    const Chunk chunk = ExpectChunk(stream, titles ? Tag("CRNM") : Tag("NAME"));
    const int32_t entries =
        chunk.length == 0 ? 0 : EntriesInChunk(stream, chunk, ReadCount(stream), kNameEntrySize);
    for (int32_t i = 0; i < entries && stream.GetStatus() == kStreamOK; ++i) {
      const auto offset = static_cast<uint16_t>(stream.GetShort());
      const int32_t row = stream.GetShort();
      const int32_t column = stream.GetShort();
      if (stream.GetStatus() != kStreamOK) break;
      const bool columnInGrid = column >= 0 && column < ColumnCount();
      const bool rowInGrid = row >= 0 && row < RowCount();
      auto text = std::make_unique<VUniHandleString>();
      if (!PoolString(pool, offset, *text)) continue;
      if (!titles) {
        if (columnInGrid && rowInGrid) SetCellName(column + 1, row + 1, *text);
      } else if (row == -1) {
        if (columnInGrid) SetColumnTitle(column + 1, text.release(), true, false);
      } else if (column == -1) {
        if (rowInGrid) SetRowTitle(row + 1, text.release(), true);
      }
    }
    LeaveChunk(stream, chunk);
  }
}

void SheetArea::ReadLegacyObjects(LegacyImport& import) {
  VStream& stream = import.stream;
  const Chunk objects = ExpectChunk(stream, Tag("OBJS"));
  // The pictures' records follow the chunk, one after another.
  import.pictureCursor = objects.End();
  const bool hostFields = import.version >= kHostFieldVersion;
  const int32_t entrySize = kObjectHeadSize + kObjectTailSize + (hostFields ? kHostFieldBytes : 0);
  const int32_t entries =
      objects.length == 0 ? 0 : EntriesInChunk(stream, objects, ReadCount(stream), entrySize);
  for (int32_t i = 0; i < entries && stream.GetStatus() == kStreamOK; ++i) {
    const CellRect stated = ReadRect(stream);
    const uint8_t side = stream.GetByte();
    const uint8_t kind = stream.GetByte();
    if (kind == kPictureObject) {
      ReadLegacyPicture(import, stated);
      continue;
    }
    BorderSpec a;
    BorderSpec b;
    const int32_t color = stream.GetLong();
    a.SetColor(color);
    b.SetColor(color);
    a.kind = LineKind(stream.GetShort());
    b.kind = LineKind(stream.GetShort());
    stream.Skip(entrySize - kObjectHeadSize - 8);
    if (stream.GetStatus() != kStreamOK || kind > kLastBorderObject) continue;
    BorderSet sides;
    sides.SetNone();
    if (kind != kLineObject) {
      sides.left = sides.right = b;
      sides.top = sides.bottom = a;
    } else if (side == 0) {
      sides.top = a;
    } else if (side == 1) {
      sides.bottom = a;
    } else if (side == 2) {
      sides.left = b;
    } else if (side == 3) {
      sides.right = b;
    }
    const CellRect cells = InGrid(stated, ColumnCount(), RowCount());
    if (!cells.IsEmpty()) borders_.SetRectBorder(cells, sides);
  }
  MoveForwardTo(stream, import.pictureCursor);
}

void SheetArea::ReadLegacyPicture(LegacyImport& import, const CellRect& stated) {
  VStream& stream = import.stream;
  stream.Skip(kPictureSkip);
  const int32_t horizontalScale = stream.GetLong();
  const int32_t verticalScale = stream.GetLong();
  stream.Skip(kPictureGap);
  int16_t table = 0;
  int16_t field = 0;
  if (import.version >= kHostFieldVersion) {
    table = stream.GetShort();
    field = stream.GetShort();
  }
  if (stream.GetStatus() != kStreamOK) return;

  const int64_t resume = stream.GetPosition();
  stream.SetPosition(static_cast<int32_t>(
      std::min<int64_t>(import.pictureCursor, std::numeric_limits<int32_t>::max())));
  const uint32_t tag = stream.GetULong();
  const uint32_t length = stream.GetULong();
  if (stream.GetStatus() != kStreamOK || tag != kPictureTag) RaiseUnknownTag();
  const int64_t held = int64_t{stream.GetLength()} - stream.GetPosition();
  if (length > held) RaiseUnknownTag();
  const Chunk record{stream.GetPosition(), length};
  std::vector<uint8_t> bytes = ReadChunkBytes(stream, record);
  if (stream.GetStatus() != kStreamOK || bytes.size() != length) RaiseUnknownTag();
  // The head (the size word and the frame) is kept in the machine's order,
  // the opcodes as they are.
  if (import.swaps && length > kPictHeadSize) SwapBytes16Array(bytes.data(), kPictHeadSize / 2);
  import.pictureCursor = record.End();
  stream.SetPosition(static_cast<int32_t>(resume));

  const int32_t column = stated.firstColumn;
  const int32_t row = stated.firstRow;
  if (column < 1 || column > ColumnCount() || row < 1 || row > RowCount()) return;
  // The frame gives the picture's size in points.
  int32_t width = 0;
  int32_t height = 0;
  if (bytes.size() >= static_cast<size_t>(kPictHeadSize)) {
    const auto frame = [&](size_t at) { return static_cast<int16_t>(ReadLE16(bytes.data(), at)); };
    height = frame(6) - frame(2);
    width = frame(8) - frame(4);
  }
  PictureObject* picture = nullptr;
  if (table == 0 && field == 0) {
    auto data = std::make_unique<VPictData>(bytes.data(), static_cast<int32_t>(bytes.size()));
    picture = new PictureObject(column, row, data->HasData() ? data.release() : nullptr);
  } else {
    picture = new PictureObject(column, row, new VHostFieldRef(table, field, false));
  }
  picture->SetSize(PictureLength(width, import.pixelsPerInch, horizontalScale),
                   PictureLength(height, import.pixelsPerInch, verticalScale));
  // Its size is the document's, whatever the host field brings later.
  picture->SetKeepSize(true);
  pictures_.Append(picture);
}

void SheetArea::ReadLegacyPageParts(LegacyImport& import) {
  VStream& stream = import.stream;
  for (int32_t part = 0; part < kPageParts; ++part) {
    const Chunk chunk = ExpectChunk(stream, Tag("HDR "));
    const std::vector<uint8_t> bytes = ReadChunkBytes(stream, chunk);
    VUniHandleString text;
    text.SetFromChars8(bytes.data(), 0, static_cast<int32_t>(bytes.size()), kMacCharset);
    pageSetup_.SetPart(static_cast<PageSetup::Part>(part), &text);
    LeaveChunk(stream, chunk);
  }
  if (import.version < kOutputRangesVersion) return;
  const Chunk ranges = ExpectChunk(stream, Tag("OUTP"));
  const int32_t entries =
      ranges.length == 0 ? 0 : EntriesInChunk(stream, ranges, ReadCount(stream), kRectEntrySize);
  for (int32_t i = 0; i < entries && stream.GetStatus() == kStreamOK; ++i) {
    const CellRect cells = InGrid(ReadRect(stream), ColumnCount(), RowCount());
    if (stream.GetStatus() != kStreamOK) break;
    if (!cells.IsEmpty()) outputRanges_.Append(cells);
  }
  LeaveChunk(stream, ranges);
}

void SheetArea::ReadLegacyPrintPreferences(LegacyImport& import) {
  VStream& stream = import.stream;
  if (stream.GetULong() != kPrintPreferencesTag || stream.GetStatus() != kStreamOK) return;
  const uint32_t length = stream.GetULong();
  if (length < kPreferencesMarginsLength) return;
  stream.Skip(kPreferencesSkipBeforePage);
  const int32_t pageBottom = stream.GetShort();
  const int32_t pageRight = stream.GetShort();
  const int32_t paperTop = stream.GetShort();
  const int32_t paperLeft = stream.GetShort();
  const int32_t paperBottom = stream.GetShort();
  const int32_t paperRight = stream.GetShort();
  if (length >= kPreferencesPageLength) {
    stream.Skip(kPreferencesSkipBeforeOrientation);
    const int16_t orientation = stream.GetShort();
    stream.Skip(kPreferencesSkipBeforeScale);
    const int16_t scale = stream.GetShort();
    if (GetPrintRecord() == nullptr) SetPrintRecord(new VWinPrintRecord());
    GetPrintRecord()->SetLandscape(orientation == kLandscape);
    GetPrintRecord()->SetScale(scale);
  }
  // The margins counted from the printable page; the paper reaches past it.
  pageSetup_.SetMargins(pageSetup_.LeftMargin() - paperLeft, pageSetup_.TopMargin() - paperTop,
                        pageSetup_.RightMargin() + (paperRight - pageRight),
                        pageSetup_.BottomMargin() + (paperBottom - pageBottom));
}
