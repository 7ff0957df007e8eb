#pragma once

#include <cstdint>

#include "cells/CellRect.h"
#include "foundation/collections/VValueList.h"

class VStream;

/// A list of rectangles by value, 1-based; an area keeps its output ranges
/// in one.
///
/// Stream form, in the stream's byte order: 16-bit version 1, 32-bit count,
/// then each rectangle's four 32-bit coordinates.
class CellRectList : public VValueList<CellRect> {
 public:
  enum : int16_t { kStreamVersion = 1 };

  void Write(VStream& stream);
  /// Appends the rectangles read. A version newer than 1 throws
  /// LumoLanguageErrorKind 24 before anything else is read; a count the
  /// bytes left cannot hold keeps the whole rectangles there are and ends
  /// the stream with kStreamEndOfData.
  void Read(VStream& stream);
};
