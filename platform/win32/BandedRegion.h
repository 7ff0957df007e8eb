#pragma once

#include <cstdint>
#include <vector>

#include "platform/win32/GdiObjects.h"

namespace w32 {

/// The geometry of a region: horizontal bands, top to bottom, that do not
/// touch with equal spans, each holding sorted, separated spans. The form is
/// canonical, so two regions cover the same pixels exactly when they are
/// equal. Coordinates are int32; a rectangle covers [left, right) x
/// [top, bottom).
class BandedRegion {
 public:
  enum class Op { And, Or, Xor, Diff };

  BandedRegion() = default;
  /// The rectangle with its edges put in order; empty when it has no area.
  static BandedRegion FromRect(const RECT& rect);
  /// The union of the rectangles, which may overlap and come in any order;
  /// rectangles without area add nothing.
  static BandedRegion FromRects(const std::vector<RECT>& rects);
  static BandedRegion Combine(const BandedRegion& a, const BandedRegion& b, Op op);

  /// A [left, right) span of one pixel row.
  struct RowSpan {
    int32_t left;
    int32_t right;
  };
  /// Adds the pixel row y, below every row added so far (a row above the
  /// last one is ignored). Spans may overlap and come in any order; spans
  /// without width add nothing. Lets scan converters build a region row by
  /// row without combining rectangles.
  void AddRow(int32_t y, std::vector<RowSpan> spans);

  bool IsEmpty() const { return bands_.empty(); }
  /// The rectangles band by band, each band's from left to right.
  std::vector<RECT> Rects() const;
  size_t RectCount() const;
  /// The bounding box; all zeros when empty.
  RECT Box() const;
  bool Contains(int32_t x, int32_t y) const;
  /// True when the rectangle (edges put in order) shares a pixel with it.
  bool Intersects(const RECT& rect) const;
  /// Moves it; false, and unchanged, when a coordinate would leave int32.
  bool Offset(int32_t dx, int32_t dy);

  friend bool operator==(const BandedRegion&, const BandedRegion&) = default;

 private:
  struct Span {
    int32_t left;
    int32_t right;
    friend bool operator==(const Span&, const Span&) = default;
  };
  struct Band {
    int32_t top;
    int32_t bottom;
    std::vector<Span> spans;
    friend bool operator==(const Band&, const Band&) = default;
  };

  static std::vector<Span> CombineSpans(const std::vector<Span>& a, const std::vector<Span>& b,
                                        Op op);
  /// Appends a band, joining it to the last one when they touch with equal
  /// spans; empty bands are dropped.
  void Append(int32_t top, int32_t bottom, std::vector<Span> spans);

  std::vector<Band> bands_;
};

}  // namespace w32
