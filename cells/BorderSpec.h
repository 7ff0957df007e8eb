#pragma once

#include <cstdint>

#include "cells/CellRect.h"

class VGraphicsPort;
class VStream;

/// The line kind and colour of one line position, four bytes by value:
/// kind, red, green, blue. Kind 0 is an instruction (remove the lines, store
/// nothing); kind 255 is stored but never drawn. The colour (1, 2, 3) is the
/// default colour. There is deliberately no integer view: the bytes are the
/// value, whatever the machine's order.
struct BorderSpec {
  enum Kind : uint8_t {
    kNoLine = 0,
    kFirstDouble = 7,
    kDoubleLeft = 8,   // the two asymmetric doubles, exchanged by Mirror
    kDoubleRight = 9,
    kLastDouble = 12,
    kNone = 255,
  };
  enum DefaultColor : uint8_t { kDefaultRed = 1, kDefaultGreen = 2, kDefaultBlue = 3 };
  /// GetColor's answer, and SetColor's argument, for the default colour.
  static constexpr int32_t kDefaultColor = -1;
  /// Stream size in bytes.
  static constexpr int32_t kStreamSize = 4;

  /// Kind 255 in the default colour: what a lookup finds where nothing is set.
  constexpr BorderSpec() = default;
  constexpr BorderSpec(uint8_t k, uint8_t r, uint8_t g, uint8_t b)
      : kind(k), red(r), green(g), blue(b) {}

  /// All four bytes 255: SetRectBorder leaves such a side as it is.
  static constexpr BorderSpec Unchanged() { return BorderSpec(255, 255, 255, 255); }

  /// -1 for the default colour, otherwise red | green << 8 | blue << 16.
  int32_t GetColor() const;
  /// Takes a colour as GetColor answers it.
  void SetColor(int32_t color);
  bool IsDouble() const { return kind >= kFirstDouble && kind <= kLastDouble; }
  /// Exchanges the two asymmetric doubles; other kinds stay.
  void Mirror();
  /// Kind 255, default colour.
  void SetNone();
  /// Kind 0 in the colour of colour code 10 (black).
  void SetNoLine();
  bool Equals(const BorderSpec& other) const { return *this == other; }
  bool operator==(const BorderSpec& other) const = default;

  /// The kind as a sample across the box, centred on its middle row: the
  /// line or the two lines of a drawn kind in the border's own colour, the
  /// sample text of kind 0 or of kind 255; nothing for other kinds.
  void DrawSample(VGraphicsPort& port, int32_t x, int32_t y, int32_t width, int32_t height) const;

  /// The four bytes in order; byte order does not apply.
  void Read(VStream& stream);
  void Write(VStream& stream) const;

  uint8_t kind = kNone;
  uint8_t red = kDefaultRed;
  uint8_t green = kDefaultGreen;
  uint8_t blue = kDefaultBlue;
};

static_assert(sizeof(BorderSpec) == 4, "a border line is four bytes");

/// The six sides of a cell rectangle in this order: left, inner vertical,
/// right, top, inner horizontal, bottom.
struct BorderSet {
  /// All six kind 255 in the default colour.
  void SetNone();
  /// All six kind 0 in black.
  void SetNoLine();
  bool operator==(const BorderSet& other) const = default;

  BorderSpec left;
  BorderSpec innerVertical;
  BorderSpec right;
  BorderSpec top;
  BorderSpec innerHorizontal;
  BorderSpec bottom;
};

static_assert(sizeof(BorderSet) == 24, "a border set is six four-byte lines");

/// One stored block of line positions sharing one line kind and colour.
/// For horizontal lines the rectangle's rows are row boundaries; for
/// vertical lines its columns are column boundaries.
struct BorderSegment {
  static constexpr int32_t kStreamSize = BorderSpec::kStreamSize + kCellRectStreamSize;

  void InsertColumns(int32_t position, int32_t count) { rect.InsertColumns(position, count); }
  void InsertRows(int32_t position, int32_t count) { rect.InsertRows(position, count); }
  /// True when the rectangle became empty.
  bool DeleteColumns(int32_t position, int32_t count);
  bool DeleteRows(int32_t position, int32_t count);

  /// The line's four bytes, then the rectangle in the stream's byte order.
  void Read(VStream& stream);
  void Write(VStream& stream) const;

  bool operator==(const BorderSegment& other) const = default;

  BorderSpec spec;
  CellRect rect;
};

static_assert(sizeof(BorderSegment) == 20, "a segment is listed by value as 20 bytes");
