#pragma once

// Hand-written images of the older chunked document ("NVss") for tests,
// seed corpora and the benchmark, laid out field by field as the format has
// them. The same document builds in the Windows order (little-endian, the
// signature's bytes "ssVN") and in the Mac order (big-endian, "NVss"):
// shorts and longs are reversed, bytes stay, and the 16-bit words of the
// pooled formulas and of the pictures' heads follow the order too.
// Header-only so the fuzz corpus generator and doc_bench can use it.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "testing/NativeImage.h"

namespace legacy_test {

using native_test::ByteList;
using native_test::NativeImage;

/// A rectangle as the format stores it: 0-based, bottom and right outside.
struct Rect {
  int16_t top = 0;
  int16_t left = 0;
  int16_t bottom = 0;
  int16_t right = 0;
};

/// The fields of a packed style; each "none" unless set.
struct Style {
  int16_t font = -1;
  int16_t size = -1;
  uint8_t face = 0x80;
  uint8_t filler = 0;
  uint32_t text = 0xFFFFFFFF;
  uint32_t second = 0xFFFFFFFF;  // stored from version 15 on
  uint8_t alignment = 0;
  int8_t format = 0;
  uint16_t flags = 0;
  int16_t last = 0;
};

/// The header's fields; the skipped runs are written as zeros.
struct Header {
  int16_t version = 15;
  /// 0: the shortest the version allows (490 from 15 on, else 478).
  int32_t length = 0;
  int16_t displayedColumns = 256;
  int16_t displayedRows = 8190;
  int16_t columnHeaderHeight = 18;
  int16_t rowHeaderWidth = 40;
  Style headingStyle;
  int16_t bars = 1;
  int16_t currentRow = 0;
  int16_t currentColumn = 0;
  Style cellStyle;  // with its alignment byte
  int16_t columnWidth = 54;
  int16_t rowHeight = 12;
  uint8_t options = 0;
  uint8_t headersShown = 1;
  uint8_t horizontalGrid = 1;
  uint8_t verticalGrid = 1;
  uint8_t horizontalBars = 1;
  uint8_t verticalBars = 1;
  uint8_t autoRecalculate = 1;
  uint32_t gridColor = 0;
  uint32_t colorA = 0x000000FF;
  uint32_t colorB = 0x00FF0000;
  uint8_t picturesShown = 1;
  int16_t topMargin = 36;
  int16_t leftMargin = 36;
  int16_t bottomMargin = 36;
  int16_t rightMargin = 36;
  Style printStyle;
  /// Written only in a header of 630 bytes from version 15 on.
  uint8_t pageBorder = 1;
};

/// A string pool: length-prefixed texts and formulas at offsets. A formula
/// names the offsets of its 16-bit words, written in the image's order.
class Pool {
 public:
  /// The offset of the text, as a "DATA" reference.
  int32_t Text(const std::string& text) {
    ByteList bytes{static_cast<uint8_t>(text.size())};
    bytes.insert(bytes.end(), text.begin(), text.end());
    return Add({bytes, {}});
  }
  /// The reference of a formula (its length byte first); words are offsets
  /// of 16-bit values held little-endian in body.
  int32_t Formula(const ByteList& body, const std::vector<size_t>& words = {}) {
    return static_cast<int32_t>(0x80000000u | static_cast<uint32_t>(Add({body, words})));
  }
  size_t Size() const { return size_; }
  bool Empty() const { return items_.empty(); }
  ByteList Bytes(bool bigEndian) const {
    ByteList out;
    for (const Item& item : items_) {
      ByteList bytes = item.bytes;
      if (bigEndian) {
        for (size_t at : item.words) std::swap(bytes.at(at), bytes.at(at + 1));
      }
      out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return out;
  }

 private:
  struct Item {
    ByteList bytes;
    std::vector<size_t> words;
  };
  int32_t Add(Item item) {
    const auto offset = static_cast<int32_t>(size_);
    size_ += item.bytes.size();
    items_.push_back(std::move(item));
    return offset;
  }
  std::vector<Item> items_;
  size_t size_ = 0;
};

/// One "DATA" entry.
struct Entry {
  int16_t row = 0;
  int16_t column = 0;
  int32_t reference = -1;
};

/// One "NAME" or "CRNM" entry.
struct Name {
  int16_t offset = 0;
  int16_t row = 0;
  int16_t column = 0;
};

/// A picture record: the frame (in points) and the opcodes after the head.
struct Picture {
  int16_t top = 0;
  int16_t left = 0;
  int16_t bottom = 0;
  int16_t right = 0;
  ByteList opcodes = {0x00, 0x11, 0x02, 0xFF, 0x00, 0xFF};
};

/// One "OBJS" entry: a line or box (any kind but 7) or a picture (7).
struct Object {
  Rect rect;
  uint8_t side = 0;
  uint8_t kind = 0;
  uint32_t color = 0;
  int16_t kindA = 0;
  int16_t kindB = 0;
  int32_t horizontalScale = 0x10000;
  int32_t verticalScale = 0x10000;
  int16_t table = 0;
  int16_t field = 0;
  Picture picture;
};

/// The "PREF" print record's fields that are read.
struct Preferences {
  uint32_t length = 120;
  int16_t pageBottom = 0;
  int16_t pageRight = 0;
  int16_t paperTop = 0;
  int16_t paperLeft = 0;
  int16_t paperBottom = 0;
  int16_t paperRight = 0;
  int16_t orientation = 1;
  int16_t scale = 100;
};

/// A whole document; empty lists give chunks of length 0.
struct Document {
  const char* signature = "NVss";
  int32_t zero = 0;
  const char* headerTag = "REC ";
  Header header;
  std::vector<std::pair<int16_t, int16_t>> columnWidths;  // column, points
  std::vector<std::pair<int16_t, int16_t>> rowHeights;
  std::vector<Rect> selection;
  std::vector<Rect> printRanges;
  /// "OARA" has data (a count and the rectangles) only when stored.
  bool outputAreasStored = false;
  std::vector<Rect> outputAreas;
  Pool strings;
  std::vector<Entry> data;
  std::vector<Style> styles;
  std::vector<std::pair<Rect, int16_t>> styleRects;  // rectangle, style number
  std::vector<std::string> formats;
  Pool names;
  std::vector<Name> cellNames;
  std::vector<Name> titles;
  std::vector<Object> objects;
  std::string pageParts[6];
  std::vector<Rect> outputRanges;
  std::optional<Preferences> preferences;
  /// Damage for the error cases: a chunk tag written as another, chunks
  /// left out, counts that differ from the entries written.
  std::map<std::string, std::string> renamed;
  std::set<std::string> omitted;
  std::map<std::string, int32_t> counts;

  static constexpr int32_t kWideHeaderLength = 490;
  static constexpr int32_t kNarrowHeaderLength = 478;
  static constexpr int32_t kPageBorderHeaderLength = 630;

  ByteList Build(bool bigEndian) const {
    NativeImage image(bigEndian);
    image.Tag(signature).Long(zero).Tag(headerTag);
    WriteHeader(image);
    Chunk(image, "CDIM", [&](NativeImage& body) { Sizes(body, "CDIM", columnWidths); });
    Chunk(image, "LDIM", [&](NativeImage& body) { Sizes(body, "LDIM", rowHeights); });
    Chunk(image, "SEL ", [&](NativeImage& body) { Rects(body, "SEL ", selection); });
    Chunk(image, "PARA", [&](NativeImage& body) { Rects(body, "PARA", printRanges); });
    Chunk(image, "OARA", [&](NativeImage& body) {
      if (outputAreasStored) Rects(body, "OARA", outputAreas, true);
    });
    Chunk(image, "STR#", [&](NativeImage& body) { body.Bytes(strings.Bytes(bigEndian)); });
    Chunk(image, "DATA", [&](NativeImage& body) {
      if (data.empty() && !counts.count("DATA")) return;
      const int32_t count = CountOf("DATA", data.size());
      if (header.version >= 10) {
        body.Long(count);
      } else {
        body.Short(count);
      }
      body.Short(0);
      for (const Entry& entry : data) {
        body.Short(entry.row).Short(entry.column).Short(0).Long(entry.reference).Repeat(0, 8);
      }
    });
    Chunk(image, "FMT ", [&](NativeImage& body) {
      if (styles.empty()) return;
      body.Short(CountOf("FMT ", styles.size())).Short(0);
      for (const Style& style : styles) StyleEntry(body, style);
    });
    Chunk(image, "FMTR", [&](NativeImage& body) {
      if (styleRects.empty()) return;
      body.Short(CountOf("FMTR", styleRects.size())).Short(0);
      for (const auto& [rect, style] : styleRects) Put(body, rect).Short(style);
    });
    Chunk(image, "FMT#", [&](NativeImage& body) {
      if (formats.empty()) return;
      body.Short(static_cast<int32_t>(formats.size()));
      for (const std::string& text : formats) {
        body.Byte(static_cast<uint8_t>(text.size()));
        for (char c : text) body.Byte(static_cast<uint8_t>(c));
      }
    });
    Chunk(image, "NAM#", [&](NativeImage& body) { body.Bytes(names.Bytes(bigEndian)); });
    Chunk(image, "NAME", [&](NativeImage& body) { Names(body, "NAME", cellNames); });
    Chunk(image, "LINK", [](NativeImage&) {});
    Chunk(image, "CRNM", [&](NativeImage& body) { Names(body, "CRNM", titles); });
    Chunk(image, "OBJS", [&](NativeImage& body) { Objects(body); });
    for (const Object& object : objects) {
      if (object.kind == 7) PictureRecord(image, object.picture);
    }
    for (const std::string& part : pageParts) {
      Chunk(image, "HDR ", [&](NativeImage& body) {
        for (char c : part) body.Byte(static_cast<uint8_t>(c));
      });
    }
    if (header.version > 4) {
      Chunk(image, "OUTP", [&](NativeImage& body) { Rects(body, "OUTP", outputRanges); });
    }
    if (preferences) WritePreferences(image, *preferences);
    return image.Data();
  }

 private:
  const char* TagOf(const char* tag) const {
    const auto found = renamed.find(tag);
    return found == renamed.end() ? tag : found->second.c_str();
  }
  int32_t CountOf(const char* tag, size_t entries) const {
    const auto found = counts.find(tag);
    return found == counts.end() ? static_cast<int32_t>(entries) : found->second;
  }

  template <typename Body>
  void Chunk(NativeImage& image, const char* tag, const Body& body) const {
    if (omitted.count(tag)) return;
    image.Tag(TagOf(tag));
    const int64_t lengthAt = image.Position();
    image.Long(0);
    body(image);
    image.PatchLong(lengthAt, image.Position() - lengthAt - 4);
  }

  static NativeImage& Put(NativeImage& image, const Rect& rect) {
    return image.Short(rect.top).Short(rect.left).Short(rect.bottom).Short(rect.right);
  }

  void Sizes(NativeImage& body, const char* tag,
             const std::vector<std::pair<int16_t, int16_t>>& sizes) const {
    if (sizes.empty()) return;
    body.Short(CountOf(tag, sizes.size())).Short(0);
    for (const auto& [number, points] : sizes) body.Short(number).Short(points);
  }
  void Rects(NativeImage& body, const char* tag, const std::vector<Rect>& rects,
             bool evenEmpty = false) const {
    if (rects.empty() && !evenEmpty) return;
    body.Short(CountOf(tag, rects.size())).Short(0);
    for (const Rect& rect : rects) Put(body, rect);
  }
  void Names(NativeImage& body, const char* tag, const std::vector<Name>& entries) const {
    if (entries.empty()) return;
    body.Short(CountOf(tag, entries.size())).Short(0);
    for (const Name& name : entries) body.Short(name.offset).Short(name.row).Short(name.column);
  }

  /// The style's font to text colour; the second colour from version 15.
  void StyleHead(NativeImage& image, const Style& style) const {
    image.Short(style.font).Short(style.size).Byte(style.face).Byte(style.filler).Long(style.text);
    if (header.version >= 15) image.Long(style.second);
  }
  void StyleEntry(NativeImage& image, const Style& style) const {
    StyleHead(image, style);
    image.Byte(style.alignment).Byte(static_cast<uint8_t>(style.format));
    image.Short(style.flags).Short(style.last);
  }

  void WriteHeader(NativeImage& image) const {
    const Header& h = header;
    const int32_t shortest = h.version >= 15 ? kWideHeaderLength : kNarrowHeaderLength;
    const int32_t length = h.length != 0 ? h.length : shortest;
    image.Long(length);
    const int64_t start = image.Position();
    image.Short(h.version).Repeat(0, 16);
    image.Short(h.displayedColumns).Short(h.displayedRows).Repeat(0, 36).Short(0).Short(0);
    image.Short(h.columnHeaderHeight).Short(h.rowHeaderWidth);
    StyleHead(image, h.headingStyle);
    image.Repeat(0, 78).Short(h.bars).Repeat(0, 60);
    image.Short(h.currentRow).Short(h.currentColumn).Repeat(0, 76);
    StyleHead(image, h.cellStyle);
    image.Byte(h.cellStyle.alignment).Byte(0);
    image.Short(h.columnWidth).Short(h.rowHeight);
    image.Byte(h.options).Byte(h.headersShown).Byte(h.horizontalGrid).Byte(h.verticalGrid);
    image.Byte(h.horizontalBars).Byte(h.verticalBars).Byte(h.autoRecalculate).Byte(0);
    image.Long(h.gridColor).Long(h.colorA).Long(h.colorB).Repeat(0, 84);
    image.Byte(h.picturesShown).Repeat(0, 19);
    image.Short(h.topMargin).Short(h.leftMargin).Short(h.bottomMargin).Short(h.rightMargin);
    image.Repeat(0, 24);
    StyleHead(image, h.printStyle);
    if (h.version >= 15 && length == kPageBorderHeaderLength) {
      image.Repeat(0, 135 + 2).Byte(h.pageBorder).Short(0);
    }
    // Whatever the length asks for beyond the fields; a length shorter than
    // the fields leaves them all written.
    while (image.Position() < start + length) image.Byte(0);
  }

  void Objects(NativeImage& body) const {
    if (objects.empty()) return;
    body.Short(CountOf("OBJS", objects.size())).Short(0);
    const bool hostFields = header.version > 8;
    for (const Object& object : objects) {
      Put(body, object.rect).Byte(object.side).Byte(object.kind);
      if (object.kind == 7) {
        body.Long(0).Long(object.horizontalScale).Long(object.verticalScale).Short(0);
        if (hostFields) body.Short(object.table).Short(object.field);
      } else {
        body.Long(object.color).Short(object.kindA).Short(object.kindB);
        body.Repeat(0, hostFields ? 10 : 6);
      }
    }
  }

  void PictureRecord(NativeImage& image, const Picture& picture) const {
    const auto length = static_cast<int32_t>(10 + picture.opcodes.size());
    image.Tag(TagOf("PICT")).Long(length);
    image.Short(length).Short(picture.top).Short(picture.left).Short(picture.bottom);
    image.Short(picture.right).Bytes(picture.opcodes);
  }

  static void WritePreferences(NativeImage& image, const Preferences& p) {
    image.Tag("PREF").Long(p.length);
    const int64_t start = image.Position();
    if (p.length >= 24) {
      image.Repeat(0, 8).Short(0).Short(0).Short(p.pageBottom).Short(p.pageRight);
      image.Short(p.paperTop).Short(p.paperLeft).Short(p.paperBottom).Short(p.paperRight);
    }
    if (p.length >= 116) image.Repeat(0, 58 + 16).Short(p.orientation).Repeat(0, 14).Short(p.scale);
    while (image.Position() < start + p.length) image.Byte(0);
  }
};

/// The 16-bit word at body[at] little-endian, for a pooled formula.
inline void PutWord(ByteList& body, size_t at, uint16_t value) {
  body.at(at) = static_cast<uint8_t>(value);
  body.at(at + 1) = static_cast<uint8_t>(value >> 8);
}

/// A formula of one cell reference (code 'c'): the row word, then the
/// column word; bit 15 makes a word relative, its other bits then a 15-bit
/// offset.
inline int32_t ReferenceFormula(Pool& pool, uint16_t rowWord, uint16_t columnWord) {
  ByteList body = {5, 'c', 0, 0, 0, 0};
  PutWord(body, 2, rowWord);
  PutWord(body, 4, columnWord);
  return pool.Formula(body, {2, 4});
}

/// A relative word of the offset.
inline uint16_t Relative(int32_t offset) {
  return static_cast<uint16_t>(0x8000 | (static_cast<uint32_t>(offset) & 0x7FFF));
}

/// A document with something in every chunk.
inline Document EveryChunk(int16_t version) {
  Document d;
  d.header.version = version;
  d.header.displayedColumns = 12;
  d.header.displayedRows = 40;
  d.header.currentRow = 2;
  d.header.currentColumn = 1;
  d.header.gridColor = 0x00804000;
  d.header.options = 0x1E;
  d.header.cellStyle.font = 3;
  d.header.cellStyle.size = 10;
  d.header.cellStyle.face = 0;
  d.header.cellStyle.alignment = 0x0F;
  d.header.headingStyle.font = 3;
  d.header.headingStyle.size = 9;
  d.columnWidths = {{0, 80}, {3, 30}};
  d.rowHeights = {{1, 20}};
  d.selection = {{1, 1, 3, 3}};
  d.printRanges = {{0, 0, 20, 5}};
  d.outputAreasStored = true;
  d.outputAreas = {{0, 0, 30, 8}};

  Pool& strings = d.strings;
  d.data = {{0, 0, strings.Text("7")},
            {1, 0, strings.Text("12.5")},
            {2, 0, strings.Text("")},
            {3, 0, strings.Text("Total")},
            {4, 0, -1},
            {1, 1, ReferenceFormula(strings, Relative(0),
                                                 Relative(-1))},
            {2, 1, strings.Formula({5, 'B', 2, 'B', 3, '+'})}};

  Style bold;
  bold.font = 3;
  bold.size = 12;
  bold.face = 1;
  bold.alignment = 0x19;
  bold.format = 20;
  Style custom;
  custom.text = 0x000000FF;
  custom.second = 0x00EEEEEE;
  custom.format = 41;
  custom.flags = 0x8001;
  d.styles = {bold, custom};
  d.styleRects = {{Rect{0, 0, 1, 2}, 1}, {Rect{1, 1, 3, 2}, 2}};
  d.formats = {"0.0", "#,##0.00", "mmm d"};

  Pool& names = d.names;
  d.cellNames = {{static_cast<int16_t>(names.Text("rate")), 1, 1}};
  d.titles = {{static_cast<int16_t>(names.Text("Amount")), -1, 0},
              {static_cast<int16_t>(names.Text("Week")), 3, -1}};

  Object box;
  box.rect = {5, 1, 7, 3};
  box.kind = 0;
  box.color = 0x000000FF;
  box.kindA = 2;
  box.kindB = 9;
  Object line;
  line.rect = {8, 1, 9, 3};
  line.kind = 4;
  line.side = 1;
  line.kindA = -1;
  line.kindB = 3;
  Object picture;
  picture.rect = {10, 0, 12, 2};
  picture.kind = 7;
  picture.horizontalScale = 0x8000;
  picture.picture = {0, 0, 20, 30};
  Object bound = picture;
  bound.rect = {10, 3, 12, 4};
  bound.table = 1;
  bound.field = 2;
  d.objects = {box, line, picture, bound};

  d.pageParts[0] = "Left";
  d.pageParts[1] = "Page #p";
  d.pageParts[5] = "#D";
  d.outputRanges = {{0, 0, 10, 4}};
  Preferences preferences;
  preferences.paperLeft = -18;
  preferences.pageRight = 558;
  preferences.paperRight = 594;
  preferences.orientation = 2;
  d.preferences = preferences;
  return d;
}

}  // namespace legacy_test
