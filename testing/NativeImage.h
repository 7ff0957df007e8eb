#pragma once

// Hand-written native document images for tests and seed corpora, laid out
// field by field as the document form has them rather than as the area's
// own writer does. Little-endian unless the image is made big-endian, in
// which case every short, long, real and UTF-16 unit is reversed and bytes
// stay as they are: the same builder calls give an image and its twin.
// Header-only so the fuzz corpus generator can use it too.

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace native_test {

using ByteList = std::vector<uint8_t>;

/// One image, field by field. Positions count from the origin, the stream
/// position the image will start at (documents behind a preview picture
/// start past it), so block end offsets come out absolute.
class NativeImage {
 public:
  explicit NativeImage(bool bigEndian = false, int64_t origin = 0)
      : bigEndian_(bigEndian), origin_(origin) {}

  bool BigEndian() const { return bigEndian_; }
  const ByteList& Data() const { return bytes_; }
  int64_t Position() const { return origin_ + static_cast<int64_t>(bytes_.size()); }

  NativeImage& Byte(uint8_t value) {
    bytes_.push_back(value);
    return *this;
  }
  NativeImage& Short(int32_t value) { return Field(static_cast<uint16_t>(value), 2); }
  NativeImage& Long(int64_t value) { return Field(static_cast<uint32_t>(value), 4); }
  /// A four-character code, stored as the long whose big-endian bytes are
  /// its characters.
  NativeImage& Tag(const char* code) { return Long(TagValue(code)); }
  NativeImage& Real(double value) {
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return Field(bits, 8);
  }
  NativeImage& Bytes(const ByteList& data) {
    bytes_.insert(bytes_.end(), data.begin(), data.end());
    return *this;
  }
  NativeImage& Repeat(uint8_t value, int32_t count) {
    bytes_.insert(bytes_.end(), static_cast<size_t>(count), value);
    return *this;
  }
  /// The tag-0 string form of a UTF-16 text: length, then only when there
  /// are characters the charset 2 and the units with their closing 0.
  NativeImage& String(const std::u16string& text) {
    Long(static_cast<int32_t>(text.size()));
    if (text.empty()) return *this;
    Long(kUtf16Charset);
    for (char16_t unit : text) Short(unit);
    return Short(0);
  }
  /// The same form with one byte a character in the given charset.
  NativeImage& ByteString(const std::string& text, int32_t charset) {
    Long(static_cast<int32_t>(text.size()));
    if (text.empty()) return *this;
    Long(charset);
    for (char c : text) Byte(static_cast<uint8_t>(c));
    return Byte(0);
  }
  /// Overwrites the long at an absolute position.
  NativeImage& PatchLong(int64_t at, int64_t value) {
    const size_t index = static_cast<size_t>(at - origin_);
    for (int i = 0; i < 4; ++i) {
      const int shift = bigEndian_ ? (3 - i) * 8 : i * 8;
      bytes_.at(index + i) = static_cast<uint8_t>(static_cast<uint32_t>(value) >> shift);
    }
    return *this;
  }
  /// Cuts the image at an absolute position.
  NativeImage& CutAt(int64_t at) {
    bytes_.resize(static_cast<size_t>(at - origin_));
    return *this;
  }
  /// Names the current position; documents mark the start of each item.
  NativeImage& Mark(const std::string& name) {
    marks_[name] = Position();
    return *this;
  }
  int64_t MarkOf(const std::string& name) const { return marks_.at(name); }

  static constexpr int32_t kUtf16Charset = 2;

  static int32_t TagValue(const char* code) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint8_t>(code[0])) << 24 |
                                static_cast<uint32_t>(static_cast<uint8_t>(code[1])) << 16 |
                                static_cast<uint32_t>(static_cast<uint8_t>(code[2])) << 8 |
                                static_cast<uint32_t>(static_cast<uint8_t>(code[3])));
  }

 private:
  NativeImage& Field(uint64_t value, int size) {
    for (int i = 0; i < size; ++i) {
      const int shift = bigEndian_ ? (size - 1 - i) * 8 : i * 8;
      bytes_.push_back(static_cast<uint8_t>(value >> shift));
    }
    return *this;
  }

  bool bigEndian_;
  int64_t origin_;
  ByteList bytes_;
  std::map<std::string, int64_t> marks_;
};

// --- Sub-records as the documents hold them ---

/// The 62 bytes of a cell attribute record with nothing set but the
/// locked flag byte given (2 is unset), after the version short when it
/// has one.
inline void UnsetAttributes(NativeImage& image, bool withVersion = true, uint8_t locked = 2) {
  if (withVersion) image.Short(1);
  image.Byte(locked).Repeat(2, 4).Byte(0);        // five flags, reserved
  image.Short(-1).Short(-1);                      // style, input filter
  image.Long(-1).Long(-1);                        // back colours
  image.Short(-1).Short(255).Short(0xAAA8);       // font, size, face
  for (int i = 0; i < 6; ++i) image.Long(-1);     // text, zero, minus colours
  image.Byte(255).Byte(255).Byte(255).Byte(0);    // alignments, rotation, 0
  for (int i = 0; i < 5; ++i) image.Short(-1);    // formats
}

/// The settings record: no texts, both stamps at the date and time.
inline void Settings(NativeImage& image, int32_t year = 2026, int32_t month = 12, int32_t day = 14,
                     int32_t seconds = 36000) {
  image.Short(1);
  for (int i = 0; i < 5; ++i) image.Long(0);
  for (int i = 0; i < 2; ++i) image.Short(year).Short(month).Short(day).Long(seconds);
}

/// A new page setup: 125 bytes.
inline void NewPageSetup(NativeImage& image) {
  image.Short(1);
  for (int i = 0; i < 4; ++i) image.Short(16);   // margins
  image.Byte(1).Byte(0).Byte(1).Byte(0).Byte(0);  // border, headings, grid, centred, compact
  for (int i = 0; i < 4; ++i) image.Long(0);     // title rows and columns
  image.Short(1).Long(0);                         // print ranges
  UnsetAttributes(image);
  for (int i = 0; i < 6; ++i) image.Long(0);     // header and footer parts
}

/// A block: its tag, its absolute end offset, then what the body writes.
inline void Block(NativeImage& image, const char* tag, const std::function<void(NativeImage&)>& body) {
  image.Tag(tag);
  const int64_t end = image.Position();
  image.Long(0);
  if (body) body(image);
  image.PatchLong(end, image.Position());
}

/// The pane block of the form the writer gives: count, sizes, lock flags
/// least significant bit first. No sizes writes the count 0 alone.
inline void PaneBlock(NativeImage& image, const char* tag, const std::vector<int32_t>& sizes,
                      const std::vector<bool>& locks = {}) {
  Block(image, tag, [&](NativeImage& body) {
    body.Long(static_cast<int32_t>(sizes.size()));
    if (sizes.empty()) return;
    body.Long(static_cast<int32_t>(sizes.size()));
    for (int32_t size : sizes) body.Short(size);
    body.Long(static_cast<int32_t>(sizes.size()));
    for (size_t first = 0; first < sizes.size(); first += 8) {
      uint8_t flags = 0;
      for (size_t i = first; i < first + 8 && i < sizes.size(); ++i)
        if (i < locks.size() && locks[i]) flags |= static_cast<uint8_t>(1u << (i - first));
      body.Byte(flags);
    }
  });
}

/// "COLB" or "ROWB" listing the numbers.
inline void BreakBlock(NativeImage& image, const char* tag, const std::vector<int32_t>& numbers) {
  Block(image, tag, [&](NativeImage& body) {
    body.Long(static_cast<int32_t>(numbers.size()));
    for (int32_t number : numbers) body.Long(number);
  });
}

/// "PRFS" with its four option bytes.
inline void PreferencesBlock(NativeImage& image, uint8_t autoWidth, uint8_t autoHeight,
                             uint8_t recompute, uint8_t formulas) {
  Block(image, "PRFS", [&](NativeImage& body) {
    body.Byte(autoWidth).Byte(autoHeight).Byte(recompute).Byte(formulas);
  });
}

/// The blocks a new area gets written with.
inline void DefaultBlocks(NativeImage& image) {
  PaneBlock(image, "VSPI", {});
  PaneBlock(image, "HSPI", {});
  BreakBlock(image, "COLB", {});
  BreakBlock(image, "ROWB", {});
  PreferencesBlock(image, 0, 0, 1, 0);
}

/// A cell record: the Lumo size long around column, row and content, then
/// the has-attributes byte (from version 4) and the attributes.
struct CellImage {
  int32_t column = 1;
  int32_t row = 1;
  std::function<void(NativeImage&)> content;  // tag and body
  bool withAttributes = false;
  std::function<void(NativeImage&)> attributes = [](NativeImage& image) { UnsetAttributes(image); };
  int32_t extraSize = 0;      // added to the Lumo size: bytes the reader skips
  int32_t extraAttrSize = 0;  // the same for the attribute size
};

inline void Cell(NativeImage& image, bool talo, uint32_t version, const CellImage& cell) {
  const int64_t start = image.Position();
  if (!talo) image.Long(0);
  image.Long(cell.column).Long(cell.row);
  cell.content(image);
  if (!talo) {
    image.Repeat(0xEE, cell.extraSize);
    image.PatchLong(start, image.Position() - start);
  }
  if (version < 4) return;
  image.Byte(cell.withAttributes ? 1 : 0);
  if (!cell.withAttributes) return;
  const int64_t attrStart = image.Position();
  if (!talo) image.Long(0);
  cell.attributes(image);
  if (!talo) {
    image.Repeat(0xEE, cell.extraAttrSize);
    image.PatchLong(attrStart, image.Position() - attrStart);
  }
}

/// "VVAL" holding a real.
inline std::function<void(NativeImage&)> RealContent(double value) {
  return [value](NativeImage& image) { image.Tag("VVAL").Short(1).Long(5).Real(value); };
}

/// "EMPT".
inline std::function<void(NativeImage&)> EmptyContent() {
  return [](NativeImage& image) { image.Tag("EMPT").Short(1); };
}

/// One cell of each content kind: nothing but attributes, a real, a text,
/// a host variable, a host field and a bound check box.
inline std::vector<CellImage> EveryContentKind() {
  CellImage empty{1, 1, EmptyContent()};
  empty.withAttributes = true;
  CellImage text{1, 3, [](NativeImage& image) { image.Tag("VVAL").Short(1).Long(8).Long(2).String(u"ab"); }};
  CellImage variable{1, 4, [](NativeImage& image) { image.Tag("VAR4").Short(1).Short(1).String(u"vRate"); }};
  CellImage field{1, 5, [](NativeImage& image) { image.Tag("FILD").Short(1).Short(3).Short(7); }};
  CellImage control{2, 1, [](NativeImage& image) {
                      image.Tag("LUCC").Long(3).Short(2).Short(1).String(u"vRate");
                      image.String(u"").Long(10000).Byte(0);
                    }};
  return {empty, {1, 2, RealContent(1.5)}, text, variable, field, control};
}

/// The first byte of a native document fuzz input, and the preview its
/// seeds put before a document.
namespace fuzz_input {
enum Setup : uint8_t {
  kLumoArea = 0x01,
  kPreviewFirst = 0x02,
};
constexpr int32_t kPreviewSize = 300;
}  // namespace fuzz_input

// --- Whole documents ---

/// A native document, item by item. Every item has the minimal document's
/// contents unless a test gives its own; each item's start is marked with
/// its name ("cells", "selection", "blocks", ...) and "cellsEnd" follows
/// the last cell record.
struct DocumentImage {
  using Part = std::function<void(NativeImage&)>;

  bool talo = true;
  const char* tag = nullptr;  // the form's own unless given
  uint32_t version = 9;
  int32_t columnCount = 256;
  int32_t rowCount = 8190;
  int32_t columnHeaderTwips = 300;
  int32_t rowHeaderTwips = 600;
  int32_t defaultWidthTwips = 1620;
  int32_t defaultHeightTwips = 225;
  int32_t formulaOption = 0;

  struct SizeEntry {
    int32_t number;
    int32_t twips;
    uint8_t visible;
  };
  struct TitleEntry {
    int32_t number;
    std::u16string title;
  };
  std::vector<SizeEntry> columnWidths, rowHeights;
  std::vector<TitleEntry> columnTitles, rowTitles;
  Part tableLink;              // "DYNR" and the link; long 0 when none
  std::vector<CellImage> cells;
  Part cellCount;              // its own count long instead of the number of cells
  Part afterCells;             // items 14 to 25 instead of the empty ones
  uint8_t toolBars = 1;
  struct Range {
    int32_t firstColumn, firstRow, lastColumn, lastRow;
  };
  std::vector<Range> selection;
  Part selectionCount;         // its own count long
  int32_t currentColumn = 0;
  int32_t currentRow = 0;
  int32_t displayedColumns = 0;  // Talo only
  int32_t displayedRows = 0;
  Part blocks = DefaultBlocks;
  bool endZeros = true;        // the five longs after the end

  const char* FormTag() const { return tag ? tag : (talo ? "LUTD" : "LUMD"); }

  NativeImage Build(bool bigEndian = false, int64_t origin = 0) const {
    NativeImage image(bigEndian, origin);
    image.Tag(FormTag()).Long(static_cast<int32_t>(version));
    Settings(image);
    image.Long(columnCount).Long(rowCount);
    image.Short(columnHeaderTwips).Short(rowHeaderTwips);
    image.Long(defaultWidthTwips).Long(defaultHeightTwips);
    if (!talo) image.Long(formulaOption);
    Sizes(image, columnWidths);
    if (version >= 2) Titles(image, columnTitles);
    Sizes(image, rowHeights);
    if (version >= 2) Titles(image, rowTitles);
    image.Mark("tableLink");
    if (tableLink) tableLink(image); else image.Long(0);
    image.Mark("cells");
    if (cellCount) cellCount(image); else image.Long(static_cast<int32_t>(cells.size()));
    for (const CellImage& cell : cells) {
      image.Mark("cell" + std::to_string(&cell - cells.data() + 1));
      Cell(image, talo, version, cell);
    }
    image.Mark("cellsEnd");
    if (afterCells) afterCells(image); else EmptyTables(image);
    image.Mark("displayOptions");
    DisplayOptions(image);
    if (talo) image.Byte(toolBars);
    UnsetAttributes(image);
    image.Mark("selection");
    if (selectionCount) selectionCount(image); else image.Long(static_cast<int32_t>(selection.size()));
    for (const Range& range : selection)
      image.Long(range.firstColumn).Long(range.firstRow).Long(range.lastColumn).Long(range.lastRow);
    image.Mark("currentCell");
    image.Long(currentColumn).Long(currentRow);
    if (talo) image.Long(displayedColumns).Long(displayedRows);
    image.Mark("blocks");
    if (blocks) blocks(image);
    image.Mark("end");
    image.Long(0);
    if (endZeros) for (int i = 0; i < 5; ++i) image.Long(0);
    return image;
  }

  /// Items 14 to 25 of an area with nothing in its tables.
  static void EmptyTables(NativeImage& image) {
    image.Short(2).Long(0);                // named cells
    image.Short(1).Short(256).Long(0);     // display formats
    image.Short(1).Long(0).Long(0);        // borders
    UnsetAttributes(image);                // default cell attributes
    image.Short(1).Long(0);                // output ranges
    image.Short(1).Short(1).Long(0);       // fonts
    image.Short(1).Short(1).Long(0);       // ids and names
    image.Short(1).Long(0);                // pictures
    image.Mark("printRecord");
    image.Long(0);                         // no print record
    image.Mark("pageSetup");
    NewPageSetup(image);
    image.Short(1).Long(0);                // range attributes
    image.Short(1).Short(1).Long(0);       // styles
  }

  /// Grid shown, both lines, no patterns, grey lines, pictures, no breaks,
  /// both headers and both scroll bars.
  static void DisplayOptions(NativeImage& image) {
    image.Byte(1).Byte(0).Byte(1).Byte(1).Byte(0).Byte(0);
    image.Long(0x00C0C0C0).Long(0x00C0C0C0);
    image.Byte(1).Byte(0).Byte(1).Byte(1).Byte(1).Byte(1);
  }

 private:
  static void Sizes(NativeImage& image, const std::vector<SizeEntry>& entries) {
    image.Long(static_cast<int32_t>(entries.size()));
    for (const SizeEntry& entry : entries) image.Long(entry.number).Long(entry.twips).Byte(entry.visible);
  }
  static void Titles(NativeImage& image, const std::vector<TitleEntry>& entries) {
    image.Long(static_cast<int32_t>(entries.size()));
    for (const TitleEntry& entry : entries) image.Long(entry.number).String(entry.title);
  }
};

}  // namespace native_test
